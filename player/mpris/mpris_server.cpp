/*
 * Serves two D-Bus interfaces on one object through sd-bus: calls end as entries in a command
 * queue, and the last published state answers property reads. The constructor connects, registers
 * both tables and requests a name; process() then dispatches messages to the static handlers,
 * which get the Server back through their data pointer. Handlers queue commands or read now_ but
 * never change it, so a call shows its effect only after the owner has taken the commands and
 * published again. A failed setup or a bus error leaves bus_ null, and process() and publish()
 * then do nothing.
 */
#include "player/mpris/mpris_server.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "player/mpris/mpris_calls.h"

namespace player::mpris {

namespace {

constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
// Most messages handled in one pass, so that a flood of calls cannot hold the song up.
constexpr int kMessagesPerPass = 64;

// Writes one dictionary entry: key, then a variant whose signature is the single character `type`.
// sd-bus takes strings and object paths as the char pointer itself but numbers by address, so
// `value` is the text for 's' and 'o' and a pointer to the number for 'x'. The first negative
// result skips the remaining steps and is returned.
int appendEntry(sd_bus_message* reply, const char* key, char type, const void* value) {
  const char contents[2] = {type, '\0'};
  int r = sd_bus_message_open_container(reply, 'e', "sv");
  if (r >= 0) r = sd_bus_message_append_basic(reply, 's', key);
  if (r >= 0) r = sd_bus_message_open_container(reply, 'v', contents);
  if (r >= 0) r = sd_bus_message_append_basic(reply, type, value);
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_message_close_container(reply);
  return r;
}

// An empty list still opens and closes the array, which gives a valid empty "as" value. After an
// error the remaining texts are skipped and the error is returned.
int appendStrings(sd_bus_message* reply, const std::vector<std::string>& texts) {
  int r = sd_bus_message_open_container(reply, 'a', "s");
  for (const std::string& text : texts) {
    if (r >= 0) r = sd_bus_message_append_basic(reply, 's', text.c_str());
  }
  return r >= 0 ? sd_bus_message_close_container(reply) : r;
}

}  // namespace

// The vtables' functions; `data` is the server.
struct Handlers {
  static Server& server(void* data) { return *static_cast<Server*>(data); }

  // The caller gets an empty success reply whether or not there is a command, so a SetPosition
  // outside the song is ignored without an error. The reply does not wait for the player to carry
  // the command out.
  static int reply(sd_bus_message* m, Server& s, std::optional<Command> command) {
    if (command) s.queue(*command);
    return sd_bus_reply_method_return(m, "");
  }
  // A call without arguments that asks for one command.
  template <Command::Kind kind>
  static int ask(sd_bus_message* m, void* data, sd_bus_error*) {
    return reply(m, server(data), Command{kind});
  }
  static int raise(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "");
  }
  static int seek(sd_bus_message* m, void* data, sd_bus_error*) {
    int64_t offset = 0;
    int r = sd_bus_message_read(m, "x", &offset);
    // A negative return makes sd-bus answer the caller with an error; nothing has been queued by
    // then.
    if (r < 0) return r;
    return reply(m, server(data), seekCommand(offset));
  }
  static int setPosition(sd_bus_message* m, void* data, sd_bus_error*) {
    const char* track = nullptr;
    int64_t position = 0;
    // `track` points into the message and is valid only while the message lives, which is enough
    // for the comparison below.
    int r = sd_bus_message_read(m, "ox", &track, &position);
    if (r < 0) return r;
    return reply(m, server(data), setPositionCommand(track, position, server(data).now_));
  }
  static int openUri(sd_bus_message*, void*, sd_bus_error* error) {
    // The error keeps pointers to these texts instead of copying them, so they must be literals or
    // live as long. The call returns a negative errno, which marks the method as failed.
    return sd_bus_error_set_const(error, SD_BUS_ERROR_NOT_SUPPORTED,
                                  "The player plays the songs it was started with");
  }

  static int boolean(sd_bus_message* reply, bool value) {
    // sd-bus reads a 'b' through a pointer to int; the address of a bool would make it read past
    // the value.
    int b = value;
    return sd_bus_message_append_basic(reply, 'b', &b);
  }
  static int text(sd_bus_message* reply, const char* value) {
    return sd_bus_message_append_basic(reply, 's', value);
  }
  static int one(sd_bus_message* reply) {
    double rate = 1.0;
    return sd_bus_message_append_basic(reply, 'd', &rate);
  }

  static int yes(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                 sd_bus_error*) {
    return boolean(reply, true);
  }
  static int no(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                sd_bus_error*) {
    return boolean(reply, false);
  }
  static int identity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                      sd_bus_error*) {
    return text(reply, "Puls");
  }
  static int desktopEntry(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                          void*, sd_bus_error*) {
    return text(reply, "puls");
  }
  static int uriSchemes(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                        void*, sd_bus_error*) {
    return appendStrings(reply, {"file"});
  }
  static int mimeTypes(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                       void* data, sd_bus_error*) {
    return appendStrings(reply, server(data).mimeTypes_);
  }
  static int status(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                    void* data, sd_bus_error*) {
    return text(reply, statusName(server(data).now_.status));
  }
  static int rate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                  sd_bus_error*) {
    return one(reply);
  }
  // The song plays at its own pace only; a rate of 0 is a pause, as the interface asks.
  static int setRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                     void* data, sd_bus_error*) {
    double rate = 1.0;
    int r = sd_bus_message_read(value, "d", &rate);
    if (r < 0) return r;
    // Other rates are ignored, yet the write is reported as successful.
    if (rate == 0.0) server(data).queue(Command{Command::Kind::Pause});
    return 0;
  }
  static int metadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                      void* data, sd_bus_error*) {
    const NowPlaying& now = server(data).now_;
    // Held in a variable so that the characters outlive the append below.
    std::string track = trackId(now.track);
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    if (r >= 0) r = appendEntry(reply, "mpris:trackid", 'o', track.c_str());
    if (r >= 0) r = appendEntry(reply, "mpris:length", 'x', &now.lengthUs);
    if (r >= 0) r = appendEntry(reply, "xesam:title", 's', now.title.c_str());
    // The URL is empty when the song's path could not be made absolute; the key is then left out
    // rather than sent empty.
    if (r >= 0 && !now.url.empty()) r = appendEntry(reply, "xesam:url", 's', now.url.c_str());
    return r >= 0 ? sd_bus_message_close_container(reply) : r;
  }
  static int volume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                    void* data, sd_bus_error*) {
    return sd_bus_message_append_basic(reply, 'd', &server(data).now_.volume);
  }
  static int setVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                       void* data, sd_bus_error*) {
    double volume = 1.0;
    int r = sd_bus_message_read(value, "d", &volume);
    if (r < 0) return r;
    // now_.volume stays as it is here, so a read before the next publish still gives the old
    // volume.
    server(data).queue(volumeCommand(volume, server(data).maxVolume_));
    return 0;
  }
  static int position(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                      void* data, sd_bus_error*) {
    // This is the position at the last publish, not one worked out for the moment of the read.
    return sd_bus_message_append_basic(reply, 'x', &server(data).now_.positionUs);
  }
  static int canGoNext(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                       void* data, sd_bus_error*) {
    return boolean(reply, server(data).now_.canGoNext);
  }
  static int canGoPrevious(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void* data, sd_bus_error*) {
    return boolean(reply, server(data).now_.canGoPrevious);
  }
};

namespace {

constexpr uint64_t kConst = SD_BUS_VTABLE_PROPERTY_CONST;
// PropertiesChanged can only name properties that carry this flag or the invalidating one, so what
// changedProperties() returns must be marked with it in the player table.
constexpr uint64_t kSignalled = SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE;
// Lets callers without special privileges use a method or write a property; writable properties
// need it as well as methods.
constexpr uint64_t kCall = SD_BUS_VTABLE_UNPRIVILEGED;

// sd-bus keeps a pointer to the table rather than a copy, so both tables are static and outlive
// every Server registration.
const sd_bus_vtable kRootTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Raise", "", "", Handlers::raise, kCall),
    SD_BUS_METHOD("Quit", "", "", Handlers::ask<Command::Kind::Stop>, kCall),
    SD_BUS_PROPERTY("CanQuit", "b", Handlers::yes, 0, kConst),
    SD_BUS_PROPERTY("CanRaise", "b", Handlers::no, 0, kConst),
    SD_BUS_PROPERTY("HasTrackList", "b", Handlers::no, 0, kConst),
    SD_BUS_PROPERTY("Identity", "s", Handlers::identity, 0, kConst),
    SD_BUS_PROPERTY("DesktopEntry", "s", Handlers::desktopEntry, 0, kConst),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", Handlers::uriSchemes, 0, kConst),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", Handlers::mimeTypes, 0, kConst),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kPlayerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Next", "", "", Handlers::ask<Command::Kind::NextSong>, kCall),
    SD_BUS_METHOD("Previous", "", "", Handlers::ask<Command::Kind::PreviousSong>, kCall),
    SD_BUS_METHOD("Pause", "", "", Handlers::ask<Command::Kind::Pause>, kCall),
    SD_BUS_METHOD("PlayPause", "", "", Handlers::ask<Command::Kind::TogglePause>, kCall),
    SD_BUS_METHOD("Stop", "", "", Handlers::ask<Command::Kind::Stop>, kCall),
    SD_BUS_METHOD("Play", "", "", Handlers::ask<Command::Kind::Play>, kCall),
    SD_BUS_METHOD("Seek", "x", "", Handlers::seek, kCall),
    SD_BUS_METHOD("SetPosition", "ox", "", Handlers::setPosition, kCall),
    SD_BUS_METHOD("OpenUri", "s", "", Handlers::openUri, kCall),
    SD_BUS_SIGNAL("Seeked", "x", 0),
    SD_BUS_PROPERTY("PlaybackStatus", "s", Handlers::status, 0, kSignalled),
    SD_BUS_WRITABLE_PROPERTY("Rate", "d", Handlers::rate, Handlers::setRate, 0, kCall),
    SD_BUS_PROPERTY("Metadata", "a{sv}", Handlers::metadata, 0, kSignalled),
    SD_BUS_WRITABLE_PROPERTY("Volume", "d", Handlers::volume, Handlers::setVolume, 0,
                             kSignalled | kCall),
    // The position moves all the time: read, never signalled (a jump is Seeked).
    SD_BUS_PROPERTY("Position", "x", Handlers::position, 0, 0),
    SD_BUS_PROPERTY("MinimumRate", "d", Handlers::rate, 0, kConst),
    SD_BUS_PROPERTY("MaximumRate", "d", Handlers::rate, 0, kConst),
    SD_BUS_PROPERTY("CanGoNext", "b", Handlers::canGoNext, 0, kSignalled),
    SD_BUS_PROPERTY("CanGoPrevious", "b", Handlers::canGoPrevious, 0, kSignalled),
    SD_BUS_PROPERTY("CanPlay", "b", Handlers::yes, 0, kConst),
    SD_BUS_PROPERTY("CanPause", "b", Handlers::yes, 0, kConst),
    SD_BUS_PROPERTY("CanSeek", "b", Handlers::yes, 0, kConst),
    SD_BUS_PROPERTY("CanControl", "b", Handlers::yes, 0, kConst),
    SD_BUS_VTABLE_END,
};

}  // namespace

Server::Server(int maxVolume, std::vector<std::string> mimeTypes)
    : maxVolume_(maxVolume), mimeTypes_(std::move(mimeTypes)) {
  if (sd_bus_open_user(&bus_) < 0) {
    bus_ = nullptr;
    return;
  }
  // Both objects are registered before the name is requested, so whoever finds the player by name
  // finds its interfaces too. sd-bus keeps `this` as the handlers' data, so the Server must stay
  // at one address.
  if (sd_bus_add_object_vtable(bus_, &root_, kObjectPath, kRootInterface, kRootTable, this) < 0 ||
      sd_bus_add_object_vtable(bus_, &player_, kObjectPath, kPlayerInterface, kPlayerTable, this) <
          0) {
    drop();
    return;
  }
  name_ = kBusName;
  int r = sd_bus_request_name(bus_, name_.c_str(), 0);
  // With no flags the request neither waits in line nor replaces the owner, so a taken name fails
  // at once with -EEXIST. Process 4321 then asks for org.mpris.MediaPlayer2.puls.instance4321; if
  // that fails too, the connection is dropped.
  if (r == -EEXIST) {
    name_ += ".instance" + std::to_string(getpid());
    r = sd_bus_request_name(bus_, name_.c_str(), 0);
  }
  if (r < 0) drop();
}

Server::~Server() {
  if (!bus_) return;
  // The desktop learns the song has stopped before the name goes.
  if (published_ && now_.status != Status::Stopped) {
    // Only the status differs in the copy, so publish() signals PlaybackStatus alone and no
    // Seeked. It has to come before drop(), which flushes the signal out while closing.
    NowPlaying stopped = now_;
    stopped.status = Status::Stopped;
    publish(stopped);
  }
  drop();
}

// Works from a half-finished constructor as well as a full connection, since unreferencing a null
// slot does nothing. The slots go before the bus they belong to. Commands already queued stay and
// can still be taken.
void Server::drop() {
  sd_bus_slot_unref(root_);
  sd_bus_slot_unref(player_);
  root_ = player_ = nullptr;
  if (bus_) sd_bus_flush_close_unref(bus_);
  bus_ = nullptr;
  name_.clear();
}

void Server::process() {
  for (int i = 0; bus_ && i < kMessagesPerPass; ++i) {
    // Each call handles at most one message: a positive result means there may be more, 0 that
    // nothing is left to do now. A 65th step waits for the next process().
    int r = sd_bus_process(bus_, nullptr);
    if (r < 0) {
      // The bus went away: the player plays on without it.
      drop();
      return;
    }
    if (r == 0) return;
  }
}

std::vector<Command> Server::takeCommands() {
  std::vector<Command> taken;
  // The swap empties the queue, so each command is handed out once.
  taken.swap(commands_);
  return taken;
}

void Server::publish(const NowPlaying& now) {
  if (!bus_) return;
  // The first state has nothing to be compared with and is stored without a signal; until then,
  // reads give the defaults of NowPlaying.
  if (!published_) {
    now_ = now;
    published_ = true;
    return;
  }
  // Both comparisons need the old state, so they come before now_ is replaced.
  std::vector<const char*> names = changedProperties(now_, now);
  bool jumped = positionJumped(now_, now);
  // Must precede the signal: sd-bus fills PropertiesChanged by calling the getters above, which
  // read now_, and would otherwise send the old values.
  now_ = now;
  if (!names.empty()) {
    // sd-bus finds the end of the list by its null pointer.
    names.push_back(nullptr);
    sd_bus_emit_properties_changed_strv(bus_, kObjectPath, kPlayerInterface,
                                        const_cast<char**>(names.data()));
  }
  if (jumped)
    sd_bus_emit_signal(bus_, kObjectPath, kPlayerInterface, "Seeked", "x", now.positionUs);
}

}  // namespace player::mpris
