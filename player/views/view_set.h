#pragma once
// Which view the body shows, and the keys that steer the views: c channels, t pattern,
// i instruments and samples, m message, ? or F1 help; Up/Down and PgUp/PgDn move the
// cursor or scroll in the view shown; Tab and Shift-Tab move the channel cursor; in the
// channel and pattern views s solos and Enter mutes the channel at the cursor. The key
// of the view shown brings back the first view: the displays alone where the variant
// has displays, else the channels. The views take their keys before the player's
// commands.

#include <cstdint>
#include <optional>

#include "player/command.h"
#include "player/displays/layout.h"
#include "player/views/view_input.h"

namespace player {

enum class View { Displays, Channels, Pattern, Instruments, Message, Help };

class ViewSet {
 public:
  // `displays`: the variant shows displays, which then fill the body at first.
  ViewSet(const xmp_module_info& module, int channels, bool displays);

  // Takes a view key; false for a key the views leave to the player.
  bool key(uint16_t code);
  // What a key just taken asks of the session (mute, solo), once.
  std::optional<Command> takeCommand();

  View shown() const { return shown_; }
  int cursor() const { return cursor_; }

  // Draws the view shown (not the displays) into `area`.
  void draw(CellRect area, const ViewInput& input);

 private:
  void show(View view);
  void move(int by, bool page);
  int pageRows() const;

  const xmp_module_info& module_;
  int channels_;
  View first_;
  View shown_;
  int cursor_ = 0;  // the channel at the cursor
  int channelTop_ = 0, patternFirst_ = 0;
  int instrument_ = 0, instrumentTop_ = 0;
  int messageTop_ = 0, helpTop_ = 0;
  int areaRows_ = 18, areaColumns_ = 80;  // of the latest drawing, for the page keys
  std::optional<Command> command_;
};

}  // namespace player
