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
  saveBuffer.fill(0);
  songCount = 0;
  enhanced = 0;
}

}  // namespace menu
