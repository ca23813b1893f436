/*
 * Answers the host calendar channel's "firstWeekday" call with the locale's first day of the week,
 * looked up through ICU; any other method gets notImplemented.
 */
#include "velmo/host/calendar_channel.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <QLocale>
#include <memory>

namespace velmo {
namespace {

// The user's locale for dates: LC_ALL, then LC_TIME, then LANG.
std::string userLocaleName() {
  // The first non-empty variable wins, so LC_ALL overrides LC_TIME and LANG; with none set, en_US
  // is used.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const QByteArray value = qgetenv(variable);
    if (!value.isEmpty()) return value.toStdString();
  }
  return "en_US";
}

}  // namespace

int systemFirstWeekday(const std::string& localeName) {
  std::string name = localeName.empty() ? userLocaleName() : localeName;
  name = name.substr(0, name.find_first_of(".@"));  // "de_DE.UTF-8" -> "de_DE"
  if (name == "C" || name == "POSIX") name = "en_US_POSIX";
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icu::Locale(name.c_str()), status));
  // Any ICU failure here or below falls back to 1.
  if (U_FAILURE(status) || !calendar) return 1;
  // ICU numbers Sunday 1 ... Saturday 7, as the wire format's source does.
  const int weekday = static_cast<int>(calendar->getFirstDayOfWeek(status));
  if (U_FAILURE(status)) return 1;
  // Maps ICU's Sunday-first numbering to Monday 1 ... Sunday 7: Sunday 1 gives (6 % 7) + 1 = 7,
  // and Monday 2 gives (7 % 7) + 1 = 1.
  return ((weekday + 5) % 7) + 1;
}

void installCalendarChannelHandler(MethodChannel& channel) {
  channel.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
    if (call.method == "firstWeekday") return result.success(systemFirstWeekday());
    result.notImplemented();
  });
}

}  // namespace velmo
