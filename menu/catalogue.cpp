// The song catalogue: the "*.mod" files of the current directory, collected once, in
// the directory's own order. Directories are skipped; after the 201st song the search
// stops, as the list has no room for more.
#include "menu/catalogue.h"

#include <string>

#include "kit/kit.h"

namespace menu {
namespace {

constexpr size_t kRecordSize = 21;
constexpr size_t kNameField = 9;
constexpr size_t kNameSize = 12;
constexpr uint8_t kDirectory = 16;

}  // namespace

void BuildSongList(Int& count) {
  std::string pattern = "*.mod";
  Int attributes = 16;
  Int state = 0;
  Int n = 0;
  std::string record;
  while (state >= 0 && n < kListSize) {
    record.assign(kRecordSize, '\0');
    kit::FindFile(pattern, attributes, state, record);
    if (state != 1) continue;
    if (static_cast<uint8_t>(record[0]) & kDirectory) continue;
    songList[n] = record.substr(kNameField, kNameSize);
    ++n;
  }
  count = n;
}

}  // namespace menu
