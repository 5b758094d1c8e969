/*
 * Joins the bus server to the playing session: each pass applies the queued commands first and
 * then publishes a fresh snapshot, so a changed status or volume can go out in the same pass.
 */
#include "player/mpris/session_link.h"

#include <cstring>
#include <filesystem>
#include <iterator>

#include "pc/timer.h"
#include "player/mpris/module_types.h"

namespace player::mpris {

NowPlaying trackOf(const Song& song, const Decoder& decoder, int number) {
  NowPlaying track;
  track.track = number;
  const xmp_module* module = decoder.module().mod;
  std::string_view title;
  // The length is bounded because the name may fill its array without a terminator; an empty title
  // makes shownTitle() use the file name.
  if (module) title = std::string_view(module->name, strnlen(module->name, sizeof module->name));
  track.title = shownTitle(title, song.hostName);
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(song.path, error);
  if (!error) track.url = fileUrl(absolute.lexically_normal().string());
  const xmp_module_info& info = decoder.module();
  if (info.seq_data[0].duration > 0) track.lengthUs = int64_t{info.seq_data[0].duration} * 1000;
  return track;
}

SessionLink::SessionLink()
    : server_(kMaxVolume,
              std::vector<std::string>(std::begin(kModuleTypes), std::end(kModuleTypes))) {}

void SessionLink::exchange(PlayerSession& session) {
  if (!server_.connected()) return;
  server_.process();
  for (const Command& command : server_.takeCommands()) {
    // Commands left after the session has stopped are discarded, since the whole queue was already
    // taken.
    if (session.stopped()) break;
    session.apply(command);
  }
  const Heard& heard = session.heard();
  NowPlaying now = track_;
  // Until the frame has a total time, the length from trackOf() stands.
  if (heard.frame.total_time > 0) now.lengthUs = int64_t{heard.frame.total_time} * 1000;
  now.positionUs = int64_t{heard.frame.time} * 1000;
  now.sampledMs = pc::timer().milliseconds();
  now.status = session.stopped() ? Status::Stopped
               : heard.paused    ? Status::Paused
                                 : Status::Playing;
  now.volume = session.volume() / 100.0;
  server_.publish(now);
}

}  // namespace player::mpris
