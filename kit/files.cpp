// The kit's file services: FindFile (one step of a directory search) and FileStamp
// (a named file's attribute, size and date).
#include "kit/kit.h"
#include "pc/dos/dos.h"

namespace kit {
namespace {

// Where the find record's 21 bytes start in the DOS find result.
constexpr int kRecordStart = 21;
constexpr size_t kRecordSize = 21;
constexpr size_t kAlwaysCopied = 10;  // attribute, time, date, size, first name byte

}  // namespace

void FindFile(std::string& pattern, Int& attributes, Int& state, std::string& record) {
  if (pattern.empty() || record.size() < kRecordSize || (state != 0 && state != 1)) {
    state = -3;
    return;
  }
  pc::FindData data;
  int error = state == 0 ? pc::dos().findFirst(pattern, static_cast<uint8_t>(attributes), data)
                         : pc::dos().findNext(data);
  if (error != pc::kDosOk) {
    state = error == pc::kDosNoMoreFiles ? -1 : -2;
    return;
  }
  for (size_t i = 0; i < kAlwaysCopied; ++i) {
    record[i] = static_cast<char>(data.bytes[kRecordStart + i]);
  }
  // The rest of the name only up to its terminating NUL; what follows stays.
  for (size_t i = kAlwaysCopied; i < kRecordSize; ++i) {
    uint8_t byte = data.bytes[kRecordStart + i];
    if (byte == 0) break;
    record[i] = static_cast<char>(byte);
  }
  state = 1;
}

void FileStamp(std::string& name, Int& attribute, Long& size, Int& day, Int& month, Int& year,
               Int& status) {
  pc::Dos& dos = pc::dos();
  // Opened first and the attribute taken from the open file, so that the directory is
  // read once. A name that cannot be opened (a directory, an unreadable file) still
  // gives its attribute, with the open's error as the status.
  int handle = 0;
  int error = dos.open(name, pc::kOpenRead, handle);
  if (error != pc::kDosOk) {
    uint8_t attributes = 0;
    const int lookUp = dos.attributes(name, attributes);
    if (lookUp == pc::kDosOk) attribute = attributes;
    status = static_cast<Int>(lookUp != pc::kDosOk ? lookUp : error);
    return;
  }
  uint8_t attributes = 0;
  error = dos.fileAttributes(handle, attributes);
  if (error == pc::kDosOk) attribute = attributes;
  // The size as DOS holds it (unsigned 32-bit; the largest for a bigger file) and the
  // date apart, so that a file past 4 GiB still shows its real date.
  uint32_t length = 0;
  if (error == pc::kDosOk) error = dos.fileSize(handle, length);
  if (error == pc::kDosOk) {
    size = static_cast<Long>(length);
    uint16_t date = 0, time = 0;
    error = dos.fileDateTime(handle, date, time);
    if (error == pc::kDosOk) {
      day = static_cast<Int>(date & 31);
      month = static_cast<Int>((date >> 5) & 15);
      year = static_cast<Int>(1980 + (date >> 9));
    }
  }
  int closed = dos.close(handle);
  status = static_cast<Int>(error != pc::kDosOk ? error : closed);
}

}  // namespace kit
