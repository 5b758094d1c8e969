// DOS packed dates and times: date = (year - 1980) << 9 | month << 5 | day,
// time = hour << 11 | minute << 5 | second / 2, both in local time.
#include <ctime>

#include "pc/dos/dos.h"

namespace pc {

namespace {

// The local calendar time of `unixTime`, held inside the range a DOS date can show.
std::tm dosLocalTime(int64_t unixTime) {
  std::tm parts{};
  const std::time_t value = static_cast<std::time_t>(unixTime);
  if (localtime_r(&value, &parts) == nullptr || parts.tm_year < 80) {
    parts = std::tm{};
    parts.tm_year = 80;  // 1 January 1980, 00:00:00
    parts.tm_mday = 1;
  } else if (parts.tm_year > 207) {
    parts = std::tm{};
    parts.tm_year = 207;  // 31 December 2107, 23:59:58
    parts.tm_mon = 11;
    parts.tm_mday = 31;
    parts.tm_hour = 23;
    parts.tm_min = 59;
    parts.tm_sec = 58;
  }
  return parts;
}

}  // namespace

uint16_t dosPackedDate(int64_t unixTime) {
  const std::tm parts = dosLocalTime(unixTime);
  return static_cast<uint16_t>(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) |
                               parts.tm_mday);
}

uint16_t dosPackedTime(int64_t unixTime) {
  const std::tm parts = dosLocalTime(unixTime);
  const int seconds = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // a leap second
  return static_cast<uint16_t>((parts.tm_hour << 11) | (parts.tm_min << 5) | (seconds / 2));
}

}  // namespace pc
