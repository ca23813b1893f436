#pragma once

#include <string>

#include "velmo/channels/method_channel.h"

namespace velmo {

inline constexpr const char* kHostCalendarChannel = "com.dorvex.velmotasks/calendar";

// The first day of the week in the locale's calendar (ICU), as an ISO weekday
// (1 Monday ... 7 Sunday). An empty locale name means the user's locale
// (LC_ALL, LC_TIME or LANG), read afresh at each call.
int systemFirstWeekday(const std::string& localeName = {});

// "firstWeekday" answers systemFirstWeekday(); anything else is not implemented.
void installCalendarChannelHandler(MethodChannel& channel);

}  // namespace velmo
