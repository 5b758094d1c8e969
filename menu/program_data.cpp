#include "menu/program_data.h"

namespace menu {

SongList songList;
Int songCount = 0;
SongList menuItems;
std::array<uint16_t, kSaveWords> saveBuffer{};
Int enhanced = 0;

void CreateProgramData() {
  for (auto& entry : songList) entry.clear();
  for (auto& item : menuItems) item.clear();
  // The buffer starts as zero storage: writing only the words that are not zero keeps
  // its pages untouched (and so out of memory) until a window is saved into it.
  for (auto& word : saveBuffer) {
    if (word != 0) word = 0;
  }
  songCount = 0;
  enhanced = 0;
}

}  // namespace menu
