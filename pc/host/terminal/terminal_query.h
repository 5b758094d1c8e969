#pragma once
// Asks the terminal whether it draws pictures: the kitty graphics query, XTSMGRAPHICS
// (colour registers, the largest sixel picture), the cell and text area sizes in pixels,
// whether it reports the mouse in pixels (?1016), and last Primary Device Attributes
// (sixel is attribute 4), which every terminal answers, so that its answer ends the wait.
// The cursor is saved before and restored after, with the rest of its line erased, so
// that a terminal that shows a question it does not know leaves nothing on the screen.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pc/host/terminal/input_decoder.h"
#include "pc/host/terminal/picture_presenter.h"

namespace pc::term {

// How long the terminal has to answer.
inline constexpr int kQueryTimeoutMs = 300;

// The questions, in the order they are sent.
std::string_view pictureQuestions();

// What the answers say: the protocol to use (kitty where it answered OK, else sixel
// where attribute 4 is listed), or nothing. Pure, for tests.
std::optional<PictureAbilities> picturesFromReplies(std::span<const Reply> replies);

struct QueryResult {
  std::optional<PictureAbilities> pictures;
  bool answered = false;          // the device attributes came
  std::vector<InputEvent> typed;  // keys and clicks that came meanwhile
};

// Sends the questions on `outFd` and reads the answers from `inFd` (both terminals),
// with the terminal in raw mode meanwhile and put back as it was.
QueryResult askTerminal(int inFd, int outFd, int timeoutMs = kQueryTimeoutMs);

}  // namespace pc::term
