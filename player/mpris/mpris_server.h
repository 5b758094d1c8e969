#pragma once
// The player on the session bus as MPRIS 2 describes a media player
// (org.mpris.MediaPlayer2 and its .Player interface), through sd-bus: the desktop's
// now-playing controls and playerctl read the song's facts and steer it. Calls become
// commands the player takes; what it publishes goes out as PropertiesChanged and
// Seeked. The bus is worked through without blocking, a little each pass of the
// player's loop. Without a session bus it is not there, and says nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/command.h"
#include "player/mpris/now_playing.h"

struct sd_bus;
struct sd_bus_slot;

namespace player::mpris {

// The bus name playerctl and the desktops find the player by; a second player adds
// ".instance<pid>", as the interface asks.
inline constexpr const char* kBusName = "org.mpris.MediaPlayer2.puls";
inline constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

class Server {
 public:
  // Connects to the session bus and takes the player's name; `maxVolume` is the
  // highest volume in percent, `mimeTypes` the module types it plays.
  Server(int maxVolume, std::vector<std::string> mimeTypes);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // On the bus under a name of its own.
  bool connected() const { return bus_ != nullptr; }
  const std::string& name() const { return name_; }

  // Handles what has come from the bus, without waiting; the calls' commands are queued.
  void process();
  // The commands asked for since the last take, oldest first.
  std::vector<Command> takeCommands();
  // The player's state now: the properties that changed are signalled.
  void publish(const NowPlaying& now);

 private:
  friend struct Handlers;
  void drop();
  void queue(Command command) { commands_.push_back(command); }

  sd_bus* bus_ = nullptr;
  sd_bus_slot* root_ = nullptr;
  sd_bus_slot* player_ = nullptr;
  std::string name_;
  int maxVolume_;
  std::vector<std::string> mimeTypes_;
  NowPlaying now_;
  bool published_ = false;
  std::vector<Command> commands_;
};

}  // namespace player::mpris
