#pragma once
// The song menu's program-wide data, created at start-up and alive until the end.

#include <array>
#include <cstdint>
#include <string>

namespace menu {

using Int = int16_t;

constexpr int kListSize = 201;  // song list and menu items: indices 0 to 200
constexpr int kSaveWords = 32001;

using SongList = std::array<std::string, kListSize>;

extern SongList songList;   // 12-character DOS name fields, filled by the catalogue
extern Int songCount;       // filled entries of songList
extern SongList menuItems;  // the menu screen's copy, shown by its list
extern std::array<uint16_t, kSaveWords> saveBuffer;
extern Int enhanced;  // 1 in the enhanced display class, else 0

// Empties every program-wide array and flag (start-up step 1).
void CreateProgramData();

}  // namespace menu
