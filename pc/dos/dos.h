#pragma once
// DOS services over the current Linux directory: directory search with 8.3 names,
// handle-based file access, file date and time, running a command through the command
// interpreter, and ending the program. Every call returns 0 or a DOS error code.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/dos_alias.h"

namespace pc {

class DosTable;

// DOS error codes.
enum : int {
  kDosOk = 0,
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosInvalidFormat = 11,
  kDosInvalidAccess = 12,
  kDosInvalidDrive = 15,
  kDosNoMoreFiles = 18,
  kDosWriteProtected = 19,
  kDosNotReady = 21,
  kDosGeneralFailure = 31,
  kDosSharingViolation = 32,
  kDosDiskFull = 39,  // reported by callers as a short write, never returned by write()
  kDosFileExists = 80,
  kDosInvalidParameter = 87,
};

// The one mapping from errno to a DOS error code.
int dosErrorFromErrno(int error);

// Directory entry attributes.
enum : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// Open access modes.
enum : int { kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2 };
// Seek origins.
enum : int { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// The DOS find result (the disk transfer area of find first / find next), 43 bytes:
// offsets 0-20 reserved, 21 attribute, 22 time, 24 date, 26 size, 30 the name with its
// terminating NUL (13 bytes).
struct FindData {
  uint8_t bytes[43] = {};
};

// A DOS-valid 8.3 name: 1-8 name characters, optionally "." and 1-3 extension
// characters; letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ only.
bool isDosName(std::string_view name);
// DOS pattern match, case-insensitive, with * and ? in name and extension.
bool dosPatternMatches(std::string_view pattern, std::string_view name);
// Whether a name with this extension can match the pattern (its extension field alone).
bool dosPatternExtensionMatches(std::string_view pattern, std::string_view extension);

// A command line made safe for the POSIX shell: split into words at blanks, and every
// word holding a character the shell would act on single-quoted, so the shell sees the
// words as plain text ("PULS SONG" stays as it is, "PULS $(id)" becomes "PULS '$(id)'").
std::string shellQuotedLine(std::string_view line);

// DOS packed date and time of a Unix time, in local time (clamped to 1980-2107).
uint16_t dosPackedDate(int64_t unixTime);
uint16_t dosPackedTime(int64_t unixTime);

class Dos {
 public:
  static constexpr int kMaxHandles = 20;
  // Handles 0-4 belong to the standard devices and are never handed out for files.
  static constexpr int kFirstFileHandle = 5;

  Dos() = default;
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;
  ~Dos();

  // Closes every open file and forgets the search.
  void powerOn();

  // Find first (4Eh) / find next (4Fh) in the current directory. `attributes` is the
  // search mask: directories only with bit 4; hidden and system entries only with bits
  // 1 and 2 (the Linux view has none). Regular files and directories are seen, in the
  // directory's own order, each under its DOS name: its own 8.3 name, or the short alias
  // of the alias table (pc/dos/dos_alias.h). Error 18 at the end.
  int findFirst(std::string_view pattern, uint8_t attributes, FindData& result);
  int findNext(FindData& result);

  // Files. A name is the DOS name of an entry of the current directory (its 8.3 name or
  // its alias, in any case; else a host name in any case). Write access to a read-only
  // file (owner has no write permission) is refused with error 5 by this layer itself,
  // whoever runs the program.
  int open(std::string_view name, int access, int& handle);
  // Creates or empties the named file with normal attributes, opened for read and write;
  // error 5 for a read-only file, a directory or a device. Error 4 when every handle is
  // taken, checked before anything is emptied.
  int create(std::string_view name, int& handle);
  // Create new (5Bh): creates the named file only when no entry of that name exists
  // (error 80 otherwise, also for a dangling symbolic link), in one step, opened for
  // read and write.
  int createNew(std::string_view name, int& handle);
  // A position beyond the end is allowed; one before the start, or past 4 GiB, is not.
  int seek(int handle, int32_t offset, int origin, uint32_t& position);
  // The size of an open file as DOS can hold it: 4 GiB - 1 for anything larger.
  int fileSize(int handle, uint32_t& size);
  // Short counts come back through `done` with no error: at the end of the file for
  // read, when the disk or the file size limit is full for write.
  int read(int handle, void* buffer, uint16_t count, uint16_t& done);
  int write(int handle, const void* buffer, uint16_t count, uint16_t& done);
  int close(int handle);
  // Commit file (68h): what was written to the file is on the disk when this returns.
  int commit(int handle);
  int fileDateTime(int handle, uint16_t& date, uint16_t& time);
  // The attribute byte of an open file, as attributes() gives it for its name; saves a
  // second look through the directory when the file is open anyway.
  int fileAttributes(int handle, uint8_t& attributes);
  // The host's file descriptor behind an open handle (-1 for none), for a lock on it.
  int hostDescriptor(int handle);
  // Attributes of a named file or directory (43h).
  int attributes(std::string_view name, uint8_t& attributes);

  // Renames a file; used to replace a file in one step. An existing target keeps its
  // spelling; a read-only target or a directory is refused with 5.
  int rename(std::string_view from, std::string_view to);
  int remove(std::string_view name);

  // Runs `program` with `commandTail` (4Bh) and waits for it; `exitCode` gets its exit
  // code. The program "\COMMAND.COM" (the default when no COMSPEC is set) is /bin/sh;
  // any other names a real program. A tail "/C command line" runs that command line
  // through the interpreter; each word whose characters the shell would act on is
  // quoted, so a file name can never run a command of its own. Another program gets "/C"
  // and the quoted line as its two arguments; a tail without "/C" is split into words
  // as the program's arguments. The host steps aside meanwhile, the child has SIGINT and
  // SIGQUIT while the caller ignores them. Error 2 when the program cannot be started.
  // Code page 437 letters in the program name and tail reach Linux as UTF-8.
  int exec(std::string_view program, std::string_view commandTail, int& exitCode);

  // The value of an environment variable, empty when unset.
  std::string environment(std::string_view name) const;

  // Ends the program (4Ch) through the host; `message` is left on the normal output.
  [[noreturn]] void terminate(int exitCode, std::string_view message = {});

 private:
  struct OpenFile {
    int fd = -1;
    int access = kOpenRead;
  };
  // The search of find first / find next: the directory's table as it was when the
  // search started, walked in directory order; each entry whose DOS name matches is
  // examined again when its turn comes.
  struct Search {
    bool active = false;
    uint8_t attributes = 0;
    std::string pattern;
    std::shared_ptr<const DosTable> table;
    uint32_t next = 0;
  };

  OpenFile* file(int handle);
  bool hasFreeHandle() const;
  int addFile(int fd, int access, int& handle);
  void closeAll();

  OpenFile files_[kMaxHandles];
  Search search_;
};

Dos& dos();

}  // namespace pc
