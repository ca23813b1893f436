/*
 * Tests the JSON form of AppPreferences: decoding that falls back field by field, the exact
 * encoded document with its key order, round trips, and order-free set comparison. It also covers
 * the helpers for sets, time-of-day folding, labels and scale.
 */
#include "velmo/app_core/app_preferences.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmo {
namespace {

AppPreferences decode(const char* text) { return AppPreferences::fromJsonString(std::string(text)); }

TEST(AppPreferences, MissingOrMalformedTextGivesTheDefaults) {
  EXPECT_EQ(AppPreferences::fromJsonString(std::nullopt), AppPreferences{});
  EXPECT_EQ(decode("not json"), AppPreferences{});
  // Any non-object gives the defaults, where onboardingCompleted is false. An object, even an
  // empty one, sets it true when the key is absent.
  EXPECT_EQ(decode("[1, 2]"), AppPreferences{});
  EXPECT_FALSE(decode("[]").onboardingCompleted);

  AppPreferences fromEmptyObject = decode("{}");
  EXPECT_TRUE(fromEmptyObject.onboardingCompleted);
  fromEmptyObject.onboardingCompleted = false;
  EXPECT_EQ(fromEmptyObject, AppPreferences{});
}

TEST(AppPreferences, EachMalformedFieldFallsBackOnItsOwn) {
  // Values must match in exact spelling and type. "Dark", the number 3, the string "800", "yes",
  // "no" and 0 all fall back to defaults while their valid neighbours survive, and unknown keys
  // are ignored.
  const auto p = decode(R"({
    "themePreference": "Dark", "accentColor": "sage", "interfaceScale": 3,
    "collapsedProjectTaskListIds": ["b", "", 7, "a", "b"],
    "hiddenCalendarIds": "x",
    "windowWidth": 1200, "windowHeight": "800", "windowIsMaximized": "yes",
    "tasks": {"weekStart": "monday", "recognizeTitleMetadata": "no"},
    "sidebarVisible": 0, "lastSignInMethod": "email", "unknown": true
  })");
  EXPECT_EQ(p.themePreference, AppThemePreference::system);
  EXPECT_EQ(p.accentColor, AppAccentColor::sage);
  EXPECT_EQ(p.interfaceScale, AppInterfaceScale::standard);
  // The id list keeps only non-empty strings, drops repeats and keeps first-seen order: b, "", 7,
  // a, b gives b, a.
  EXPECT_EQ(p.collapsedProjectTaskListIds.inInsertionOrder(), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(p.hiddenCalendarIds.empty());
  EXPECT_EQ(p.windowWidth, 1200.0);
  EXPECT_EQ(p.windowHeight, std::nullopt);
  EXPECT_EQ(p.windowIsMaximized, std::nullopt);
  EXPECT_EQ(p.taskPreferences, (TaskPreferences{.weekStart = WeekStart::monday}));
  EXPECT_TRUE(p.sidebarVisible);
  EXPECT_EQ(p.lastSignInMethod, "email");
  EXPECT_EQ(decode(R"({"themePreference": "dark"})").themePreference, AppThemePreference::dark);
  // A tasks value that is not an object gives default task preferences.
  EXPECT_EQ(decode(R"({"tasks": "monday"})").taskPreferences, TaskPreferences{});
}

TEST(AppPreferences, EncodesTheExactDocument) {
  // The defaults leave out every unset optional field, such as window bounds, sidebar width and
  // sign-in method.
  EXPECT_EQ(AppPreferences{}.toJsonString(),
            R"({"collapsedProjectTaskListIds":[],"hiddenCalendarIds":[],"themePreference":"system",)"
            R"("darkThemeVariant":"neutral","accentColor":"terracotta","interfaceScale":"standard",)"
            R"("tasks":{"todayTimesOfDay":"evening","completedTaskVisibility":"untilLeaveList","weekStart":"system",)"
            R"("recognizeTitleMetadata":true},"openOn":"inbox","onboardingCompleted":false,"sidebarVisible":true,)"
            R"("showRemindersOnThisDevice":true,"smartListsSectionCollapsed":false,"betaUpdatesEnabled":false,)"
            R"("calendarPanelShown":true,"calendarPanelOpen":false})");

  AppPreferences p;
  p.collapsedProjectTaskListIds = {"b", "a"};
  p.windowWidth = 1000.5;
  p.windowIsMaximized = false;
  p.sidebarWidth = 240;
  p.lastSignInMethod = "google";
  const std::string text = p.toJsonString();
  // Sets are written sorted, and optional fields appear at fixed places among the others. The
  // width 240 is written as the double 240.0.
  EXPECT_NE(text.find(R"("collapsedProjectTaskListIds":["a","b"])"), std::string::npos);
  EXPECT_NE(text.find(R"("windowWidth":1000.5,"windowIsMaximized":false,"themePreference")"), std::string::npos);
  EXPECT_NE(text.find(R"("sidebarVisible":true,"showRemindersOnThisDevice":true,"sidebarWidth":240.0)"),
            std::string::npos);
  EXPECT_NE(text.find(R"("betaUpdatesEnabled":false,"lastSignInMethod":"google","calendarPanelShown")"),
            std::string::npos);
}

TEST(AppPreferences, RoundTripsAndComparesSetsIgnoringOrder) {
  AppPreferences p;
  p.hiddenCalendarIds = {"cal-2", "cal-1"};
  p.windowX = -300;
  p.windowY = 12.25;
  p.themePreference = AppThemePreference::dark;
  p.darkThemeVariant = DarkThemeVariant::pureBlack;
  p.taskPreferences = {TodayTimesOfDay::fullDay, CompletedTaskVisibility::hideRightAway, WeekStart::sunday, false};
  p.calendarPanelWidth = 320;
  p.onboardingCompleted = true;
  EXPECT_EQ(AppPreferences::fromJsonString(p.toJsonString()), p);

  AppPreferences reordered = p;
  // Equality treats the calendar ids as a set, so insertion order does not matter.
  reordered.hiddenCalendarIds = {"cal-1", "cal-2"};
  EXPECT_EQ(reordered, p);
}

TEST(AppPreferences, SetHelpersAndTimeOfDayFolding) {
  // Expanding with false adds the id to the collapsed set; true takes it out again.
  const auto collapsed = AppPreferences{}.withProjectsExpanded(false, "inbox");
  EXPECT_FALSE(collapsed.isProjectsExpanded("inbox"));
  EXPECT_TRUE(collapsed.withProjectsExpanded(true, "inbox").isProjectsExpanded("inbox"));
  EXPECT_TRUE(AppPreferences{}.withCalendarHidden("c", true).hiddenCalendarIds.contains("c"));

  using namespace std::chrono;
  const TaskWhenDate morning{2026y / 3 / 10, TaskWhenSlot::morning};
  const TaskWhenDate evening{2026y / 3 / 10, TaskWhenSlot::evening};
  const auto eveningOnly = enabledSlots(TodayTimesOfDay::evening);
  // With only the evening slot enabled, a morning date folds to the plain day slot on the same
  // date, while an enabled slot passes through unchanged.
  EXPECT_EQ(foldDisabledTimeOfDay(morning, eveningOnly), (TaskWhenDate{2026y / 3 / 10, TaskWhenSlot::day}));
  EXPECT_EQ(foldDisabledTimeOfDay(evening, eveningOnly), evening);
  EXPECT_EQ(enabledSlots(TodayTimesOfDay::fullDay).size(), 3u);
  EXPECT_EQ(preferenceLabel(TodayTimesOfDay::morningAndEvening), "Morning & Evening");
  EXPECT_DOUBLE_EQ(scaleFactor(AppInterfaceScale::large), 1.2);
}

}  // namespace
}  // namespace velmo
