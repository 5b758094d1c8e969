/*
 * Sends keys and drawing to the view shown and keeps the cursors and scroll positions of them all.
 * A key only changes state, which the next draw shows; draw also stores the area's size, from
 * which the page keys take their step. Solo and mute are not carried out here: key leaves a
 * command for takeCommand, and a second one before that call replaces the first.
 */
#include "player/views/view_set.h"

#include <algorithm>

#include "player/key_codes.h"
#include "player/views/channels_view.h"
#include "player/views/help_view.h"
#include "player/views/instruments_view.h"
#include "player/views/message_view.h"
#include "player/views/pattern_view.h"

namespace player {

using keys::kDown;
using keys::kEnter;
using keys::kF1;
using keys::kPageDown;
using keys::kPageUp;
using keys::kShiftTab;
using keys::kTab;
using keys::kUp;

ViewSet::ViewSet(const xmp_module_info& module, int channels, bool displays)
    : module_(module),
      channels_(std::clamp(channels, 0, XMP_MAX_CHANNELS)),
      first_(displays ? View::Displays : View::Channels),
      shown_(first_) {}

std::optional<Command> ViewSet::takeCommand() {
  std::optional<Command> command;
  // Moving from an optional would leave it engaged; the swap leaves command_ empty.
  command.swap(command_);
  return command;
}

// Where first_ is the channels view, its own key changes nothing there.
void ViewSet::show(View view) { shown_ = shown_ == view ? first_ : view; }

int ViewSet::pageRows() const {
  return std::max(1, shown_ == View::Channels ? areaRows_ : areaRows_ - 1);
}

void ViewSet::move(int by, bool page) {
  // In the pattern view the cursor runs across channels, so a page is the number that fit side by
  // side: 5 in 80 columns.
  if (page) by *= shown_ == View::Pattern ? patternChannelsFitting(areaColumns_) : pageRows();
  switch (shown_) {
    case View::Channels:
    // Without channels the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    case View::Pattern: cursor_ = std::clamp(cursor_ + by, 0, std::max(0, channels_ - 1)); break;
    case View::Instruments: {
      const int rows = module_.mod ? static_cast<int>(instrumentRows(*module_.mod).size()) : 0;
      instrument_ = std::clamp(instrument_ + by, 0, std::max(0, rows - 1));
      break;
    }
    case View::Message: messageTop_ = std::max(0, messageTop_ + by); break;
    case View::Help: helpTop_ = std::max(0, helpTop_ + by); break;
    case View::Displays: break;
  }
}

bool ViewSet::key(uint16_t code) {
  switch (code) {
    case 'c':
    case 'C': show(View::Channels); return true;
    case 't':
    case 'T': show(View::Pattern); return true;
    case 'i':
    case 'I': show(View::Instruments); return true;
    case 'm':
    case 'M': show(View::Message); return true;
    case '?':
    case kF1: show(View::Help); return true;
    default: break;
  }
  // With the displays alone, the arrow and page keys are left to the player.
  if (shown_ == View::Displays) return false;
  const bool channelCursor = shown_ == View::Channels || shown_ == View::Pattern;
  switch (code) {
    case kUp: move(-1, false); return true;
    case kDown: move(1, false); return true;
    case kPageUp: move(-1, true); return true;
    case kPageDown: move(1, true); return true;
    default: break;
  }
  // The keys below act on the channel at the cursor, so they need a view that has one and a song
  // with channels.
  if (!channelCursor || channels_ == 0) return false;
  switch (code) {
    case kTab: move(1, false); return true;
    case kShiftTab: move(-1, false); return true;
    case 's':
    case 'S': command_ = Command{Command::Kind::Solo, cursor_}; return true;
    case kEnter: command_ = Command{Command::Kind::ToggleMute, cursor_}; return true;
    default: return false;
  }
}

void ViewSet::draw(CellRect area, const ViewInput& input) {
  areaRows_ = area.rows;
  areaColumns_ = area.columns;
  switch (shown_) {
    case View::Channels: drawChannelsView(area, input, cursor_, channelTop_); break;
    case View::Pattern: drawPatternView(area, input, cursor_, patternFirst_); break;
    case View::Instruments: drawInstrumentsView(area, input, instrument_, instrumentTop_); break;
    case View::Message: drawMessageView(area, input, messageTop_); break;
    case View::Help: drawHelpView(area, helpTop_); break;
    case View::Displays: break;
  }
}

}  // namespace player
