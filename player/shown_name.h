#pragma once
// A file name as it may be shown. Names are bytes from the file system: they may hold
// control characters or invalid UTF-8, which must never reach a terminal as they are.

#include <string>
#include <string_view>

namespace player {

// For a message on the terminal: valid UTF-8 stays, every control character and every
// byte that is not valid UTF-8 is written as an escape (\n, \t, \x1b).
std::string messageName(std::string_view name);

// For the screen: code page 437 bytes, a character that code page lacks as "?". Control
// characters stay bytes: the screen draws every byte as its glyph.
std::string screenName(std::string_view name);

// UTF-8 text (as the menu passes a DOS name) as code page 437 bytes; a text that is not
// valid UTF-8, or has a character code page 437 lacks, is taken as the bytes it is.
std::string dosSpelling(std::string_view argument);

}  // namespace player
