#pragma once
// The run-time error stop: "Runtime error NNN at SSSS:OOOO." and a line break at the
// cursor, then the end of the program with the error number as its exit code.

#include <cstdint>
#include <string>

// Error numbers besides the DOS error codes (1-99).
inline constexpr int kErrorShortRead = 100;
inline constexpr int kErrorShortWrite = 101;
inline constexpr int kErrorHardwareBase = 150;  // plus the critical-error code

// The operations that can fail; each has its own fixed place in the message.
enum ErrorPlace : int {
  kPlaceOpenArchive,
  kPlaceSeekArchive,
  kPlaceReadArchive,
  kPlaceCloseArchive,
  kPlaceCreatePlayer,
  kPlaceWritePlayer,
  kPlaceClosePlayer,
  kPlaceModePlayer,
  kPlaceReplacePlayer,
  kPlaceCount
};

// The error number of a failed DOS call: its DOS error code, except that a disk
// hardware error (DOS codes 19 write-protected to 31 general failure) becomes 150 plus
// its critical-error code (150 write-protected, 152 not ready, 162 general failure).
int ErrorNumberFromDos(int dosError);

// The message without its line break, for example "Runtime error 005 at 0C4A:01F3.".
std::string RuntimeErrorMessage(int number, ErrorPlace place);
[[noreturn]] void RuntimeError(int number, ErrorPlace place);
