#pragma once
// Showing a song's facts and running the player.

#include <string>

namespace menu {

void PlaySong(std::string& entry);
void NextToken(std::string& text, std::string& delimiters, std::string& token);

}  // namespace menu
