/*
 * Checks the app core's host-facing pieces: build-channel parsing, the release and backend target
 * read for the build, the first-weekday choice, and the method-channel adapters for the host
 * calendar and launch-at-login. The channel tests join a library side and a host side through one
 * MessengerLink. A handler registered on the host end answers the calls an adapter sends from the
 * library end.
 */
#include <gtest/gtest.h>

#include "velmo/app_core/build_config.h"
#include "velmo/app_core/channel_call.h"
#include "velmo/app_core/first_weekday.h"
#include "velmo/app_core/launch_at_login.h"
#include "velmo/base/errors.h"

namespace velmo {
namespace {

TEST(BuildConfig, ChannelNamesAreExact) {
  EXPECT_EQ(parseBuildChannel("beta"), BuildChannel::beta);
  EXPECT_EQ(defaultBuildChannel(), BuildChannel::beta);
  EXPECT_EQ(toString(BuildChannel::stable), "BuildChannel.stable");
  // Case, a leading or trailing blank and the empty string are all rejected, so parsing must match
  // the whole text exactly. Each failure must quote the bad text in the StateError message.
  for (const char* wrong : {"Beta", " beta", "beta ", ""}) {
    try {
      parseBuildChannel(wrong);
      // Reached only when parsing did not throw; the wrong text is printed to show which input
      // slipped through.
      ADD_FAILURE() << wrong;
    } catch (const StateError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("VELMO_BUILD_CHANNEL must be one of dev, beta, stable; got \"") + wrong + "\".");
    }
  }
  EXPECT_TRUE(isDevBuild(BuildChannel::dev));
  EXPECT_FALSE(isDevBuild(BuildChannel::stable));
}

TEST(BuildConfig, ReleaseFallsBackWhenThePackageInformationFails) {
  const AppRelease fallback{"unknown", "0"};
  // A reader that throws and one that answers nothing both end on the same fallback release.
  EXPECT_EQ(readAppRelease([]() -> std::optional<AppRelease> { throw std::runtime_error("no package"); }), fallback);
  EXPECT_EQ(readAppRelease([] { return std::optional<AppRelease>(); }), fallback);
  EXPECT_EQ(errorReportingReleaseName(fallback), "velmo@unknown");
  // Without a reader argument the real package information is read, and the test expects it to
  // report 0.1.0.
  EXPECT_EQ(readAppRelease().version, "0.1.0");
  const auto target = backendTargetForBuild();
  // https, or the local backend service on this machine (the debug build's target).
  EXPECT_TRUE(target.backendUrl.starts_with("https://") || target.backendUrl.starts_with("http://127.0.0.1:"))
      << target.backendUrl;
  // Only the key's length is checked: the fixed prefix plus 31 characters.
  EXPECT_EQ(target.publishableKey.size(), std::string("sb_publishable_").size() + 31);
}

TEST(FirstWeekday, FollowsTheChoiceTheHostAndTheRegion) {
  struct Case {
    WeekStart start;
    const char* locale;
    std::optional<int> host;
    int expected;
  };
  // Days run from 1 for Monday to 7 for Sunday. An explicit sunday or monday wins over the host.
  // With system, the host's answer wins when there is one. Otherwise the locale's region decides,
  // whether written with _ or -, with an encoding suffix, in lower case or after a script part. fr
  // and C.UTF-8, which name no region, give 1.
  const std::vector<Case> cases = {
      {WeekStart::sunday, "de_DE", 1, 7},   {WeekStart::monday, "en_US", 7, 1},
      {WeekStart::system, "de_DE", 6, 6},   {WeekStart::system, "en_US.UTF-8", std::nullopt, 7},
      {WeekStart::system, "de-DE", {}, 1},  {WeekStart::system, "ar_EG", {}, 6},
      {WeekStart::system, "fr", {}, 1},     {WeekStart::system, "my_BU", {}, 7},
      {WeekStart::system, "en_us", {}, 7},  {WeekStart::system, "zh_Hant_TW", {}, 7},
      {WeekStart::system, "C.UTF-8", {}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(firstWeekdayFor(c.start, c.locale, c.host), c.expected) << c.locale;
}

// A host calendar channel answering with whatever the test puts in `reply`.
struct CalendarHost {
  explicit CalendarHost(BinaryMessenger& messenger) : channel(messenger, kCalendarChannel) {
    // Every call, whatever its method, gets the same answer: an error when fail is set, otherwise
    // the current reply. A test can change either one between refreshes.
    channel.setMethodCallHandler([this](const MethodCall&, MethodResult result) {
      if (fail) return result.error("unavailable", "no calendar");
      result.success(reply);
    });
  }
  MethodChannel channel;
  StandardValue reply;
  bool fail = false;
};

TEST(FirstWeekday, HostAnswersOutsideOneToSevenCountAsNone) {
  MessengerLink link;
  CalendarHost host(link.host());
  MethodChannelOsFirstWeekdayAdapter adapter(link.library());
  OsFirstWeekday os(adapter);
  const std::vector<std::pair<StandardValue, std::optional<int>>> cases = {
      {6, 6}, {0, std::nullopt}, {8, std::nullopt}, {{}, std::nullopt}, {"7", std::nullopt}};
  for (const auto& [reply, expected] : cases) {
    host.reply = reply;
    os.refresh();
    EXPECT_EQ(os.state(), expected) << reply;
  }
  // A failing host call also clears the state even though reply holds a valid day, and refresh
  // does not throw on it.
  host.reply = 2;
  host.fail = true;
  os.refresh();
  EXPECT_EQ(os.state(), std::nullopt);
}

TEST(LaunchAtLogin, SendsTheBoolItselfAndPassesFailuresOn) {
  MessengerLink link;
  MethodChannelLaunchAtLoginAdapter adapter(link.library());
  // No host handler: both calls fail.
  EXPECT_THROW(adapter.readEnabled(), ChannelCallFailure);
  EXPECT_THROW(adapter.setEnabled(true), ChannelCallFailure);

  MethodChannel host(link.host(), kLoginChannel);
  std::vector<MethodCall> calls;
  host.setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
    calls.push_back(call);
    // isEnabled answers an empty value, which readEnabled turns into none rather than false. Every
    // other method answers not implemented.
    if (call.method == "isEnabled") return result.success({});
    result.notImplemented();
  });
  EXPECT_EQ(adapter.readEnabled(), std::nullopt);
  try {
    adapter.setEnabled(true);
    ADD_FAILURE();
  } catch (const ChannelCallFailure& failure) {
    // A host that lacks the method surfaces as a ChannelCallFailure with the code not-implemented
    // instead of being ignored.
    EXPECT_EQ(failure.code(), "not-implemented");
  }
  // The call's argument is the plain bool true.
  EXPECT_EQ(calls.back(), (MethodCall{"setEnabled", true}));
}

}  // namespace
}  // namespace velmo
