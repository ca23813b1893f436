/*
 * Tests AppPreferencesController and AppPreferencesRepository against storage that counts writes
 * and can fail on demand, and against FilePreferencesStorage on a real directory. They pin down
 * that unchanged values write and publish nothing, that compound setters write once, and that a
 * failed write restores the last stored value and is reported. They also cover how unreadable
 * stores or files are handled at load.
 */
#include "velmo/app_core/app_preferences_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "velmo/app_core/app_preferences_repository.h"
#include "velmo/app_core/caught_errors.h"
#include "velmo/testing/temp_directory.h"

namespace velmo {
namespace {

// A store that counts writes and can be told to fail the next ones.
class ScriptedStorage final : public AppPreferencesStorage {
 public:
  explicit ScriptedStorage(std::optional<std::string> initial = std::nullopt) : stored(std::move(initial)) {}
  std::optional<std::string> read(std::string_view) override {
    if (failRead) throw std::runtime_error("store unavailable");
    return stored;
  }
  // Every call counts as a write, failed or not. While failWrites is positive the call fails and
  // leaves stored as it was.
  Result<void, PreferencesWriteFailure> write(std::string_view, const std::string& text) override {
    ++writes;
    if (failWrites > 0) {
      --failWrites;
      return std::unexpected(PreferencesWriteFailure{"disk full"});
    }
    stored = text;
    return {};
  }

  std::optional<std::string> stored;
  int writes = 0;
  int failWrites = 0;
  bool failRead = false;
};

// storage is a raw pointer into an object the repository now owns. The controller, declared last,
// is destroyed first, before the repository it refers to.
struct ControllerFixture {
  ControllerFixture() {
    auto owned = std::make_unique<ScriptedStorage>();
    storage = owned.get();
    repository = AppPreferencesRepository::load(std::move(owned));
    controller = std::make_unique<AppPreferencesController>(*repository);
  }
  ScriptedStorage* storage;
  std::unique_ptr<AppPreferencesRepository> repository;
  std::unique_ptr<AppPreferencesController> controller;
};

TEST(AppPreferencesController, AChangeThatChangesNothingWritesNothing) {
  ControllerFixture f;
  int published = 0;
  auto subscription = f.controller->changes().subscribe([&](const AppPreferences&) { ++published; });
  // Sidebar visibility defaults to true, so this set writes nothing; the toggle then writes once
  // and publishes once.
  f.controller->setSidebarVisible(true);
  EXPECT_EQ(f.storage->writes, 0);
  EXPECT_EQ(published, 0);
  f.controller->toggleSidebar();
  EXPECT_EQ(f.storage->writes, 1);
  EXPECT_EQ(published, 1);
  EXPECT_FALSE(f.controller->state().sidebarVisible);
  EXPECT_EQ(AppPreferences::fromJsonString(f.storage->stored).sidebarVisible, false);
}

TEST(AppPreferencesController, CompoundChangesAreOneWrite) {
  ControllerFixture f;
  f.controller->setCalendarPanelOpen(true);
  // Hiding the panel also closes it within the same write, so the two setters made two writes.
  // Showing it again does not reopen it.
  f.controller->setCalendarPanelShown(false);
  EXPECT_EQ(f.storage->writes, 2);
  EXPECT_FALSE(f.controller->state().calendarPanelShown);
  EXPECT_FALSE(f.controller->state().calendarPanelOpen);
  f.controller->setCalendarPanelShown(true);
  EXPECT_FALSE(f.controller->state().calendarPanelOpen);

  f.controller->setTaskPreferences({.todayTimesOfDay = TodayTimesOfDay::fullDay, .weekStart = WeekStart::monday});
  f.controller->setOpenOn(OpenOnTaskList::today);
  // The reset restores week start and the open-on list but keeps the today times of day.
  f.controller->resetGeneralDefaults();
  EXPECT_EQ(f.controller->state().taskPreferences.todayTimesOfDay, TodayTimesOfDay::fullDay);
  EXPECT_EQ(f.controller->state().taskPreferences.weekStart, WeekStart::system);
  EXPECT_EQ(f.controller->state().openOn, OpenOnTaskList::inbox);
}

TEST(AppPreferencesController, AFailedWritePutsTheLastStoredValueBack) {
  ControllerFixture f;
  f.storage->failWrites = 1;
  f.controller->setAccentColor(AppAccentColor::amber);
  // The failed write rolls both controller and repository back to the stored value, the default
  // terracotta.
  EXPECT_EQ(f.controller->state().accentColor, AppAccentColor::terracotta);
  EXPECT_EQ(f.repository->current().accentColor, AppAccentColor::terracotta);
  // A later save still goes through.
  f.controller->setAccentColor(AppAccentColor::sage);
  EXPECT_EQ(AppPreferences::fromJsonString(f.storage->stored).accentColor, AppAccentColor::sage);

  // Completing onboarding reports true again when it is already done, without another write.
  EXPECT_TRUE(f.controller->setOnboardingCompleted());
  const int writes = f.storage->writes;
  EXPECT_TRUE(f.controller->setOnboardingCompleted());
  EXPECT_EQ(f.storage->writes, writes);
}

TEST(AppPreferencesController, CarriesAlongWindowBoundsSavedOnTheRepository) {
  ControllerFixture f;
  AppPreferences bounds = f.repository->current();
  bounds.windowWidth = 900;
  ASSERT_TRUE(f.repository->save(bounds));
  // The controller's write keeps the width saved straight on the repository, so it builds on the
  // repository's current value.
  f.controller->setAccentColor(AppAccentColor::graphite);
  const auto stored = AppPreferences::fromJsonString(f.storage->stored);
  EXPECT_EQ(stored.windowWidth, 900.0);
  EXPECT_EQ(stored.accentColor, AppAccentColor::graphite);
}

TEST(AppPreferencesRepository, AnUnreadableStoreGivesAnInMemoryRepository) {
  auto storage = std::make_unique<ScriptedStorage>(R"({"accentColor":"sage"})");
  // The read throws, so the stored sage is never seen: the repository holds defaults in memory and
  // reports a load problem.
  storage->failRead = true;
  const auto repository = AppPreferencesRepository::load(std::move(storage));
  EXPECT_TRUE(repository->isInMemory());
  EXPECT_EQ(repository->current(), AppPreferences{});
  EXPECT_TRUE(repository->loadProblem());
}

TEST(AppPreferencesRepository, AFileThatIsNoPreferencesValueIsSetAsideAndOnboardingStaysDone) {
  const testing::TempDirectory directory;
  const auto file = directory.path() / "velmo.app_preferences.presentation.v1.json";
  // Text that is not JSON is moved aside to a .unreadable file with its bytes intact. The
  // repository stays file-backed, and onboarding counts as done while the other fields take
  // defaults.
  std::ofstream(file) << "{\"accentColor\": \"sage\", truncated";
  auto repository = AppPreferencesRepository::load(std::make_unique<FilePreferencesStorage>(directory.path()));
  EXPECT_FALSE(repository->isInMemory());
  ASSERT_TRUE(repository->loadProblem());
  EXPECT_TRUE(repository->initial().onboardingCompleted);
  EXPECT_EQ(repository->initial().accentColor, AppAccentColor::terracotta);
  EXPECT_FALSE(std::filesystem::exists(file));
  std::ifstream kept(std::filesystem::path(file).concat(".unreadable"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{\"accentColor\": \"sage\", truncated");

  // A value with malformed fields is still a value: nothing is set aside.
  std::ofstream(file) << R"({"accentColor": 7})";
  repository = AppPreferencesRepository::load(std::make_unique<FilePreferencesStorage>(directory.path()));
  EXPECT_FALSE(repository->loadProblem());
}

TEST(AppPreferencesController, AFailedSaveIsReported) {
  ControllerFixture f;
  std::vector<CaughtError> reports;
  // The sink is cleared before the expectations so no later report writes into this test's vector
  // after it is gone.
  setCaughtErrorSink([&](const CaughtError& e) { reports.push_back(e); });
  f.storage->failWrites = 1;
  f.controller->setAccentColor(AppAccentColor::amber);
  setCaughtErrorSink({});
  EXPECT_EQ(reports, (std::vector<CaughtError>{{"disk full", "preferences/save"}}));
}

TEST(FilePreferencesStorage, WritesTheDocumentAtomicallyUnderItsKey) {
  // The process id keeps parallel runs apart. The directory is removed first so leftovers from an
  // earlier run cannot count as entries.
  const auto directory = std::filesystem::temp_directory_path() / ("velmo-prefs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(directory);
  {
    // The inner velmo directory does not exist yet, and the save succeeding shows it gets created.
    // The scope ends the repository before the file is read.
    auto repository = AppPreferencesRepository::load(std::make_unique<FilePreferencesStorage>(directory / "velmo"));
    EXPECT_FALSE(repository->isInMemory());
    AppPreferences next = repository->current();
    next.themePreference = AppThemePreference::dark;
    ASSERT_TRUE(repository->save(next));
  }
  const auto file = directory / "velmo" / "velmo.app_preferences.presentation.v1.json";
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, [] {
    AppPreferences p;
    p.themePreference = AppThemePreference::dark;
    return p.toJsonString();
  }());
  // Only the document remains: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory / "velmo"), {}), 1);
  auto reloaded = AppPreferencesRepository::load(std::make_unique<FilePreferencesStorage>(directory / "velmo"));
  EXPECT_EQ(reloaded->initial().themePreference, AppThemePreference::dark);

  // A directory that cannot be written reports the failure and keeps the old value.
  std::filesystem::permissions(directory / "velmo", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  AppPreferences next = reloaded->current();
  next.accentColor = AppAccentColor::sage;
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_FALSE(reloaded->save(next));
    EXPECT_EQ(reloaded->current().accentColor, AppAccentColor::terracotta);
  }
  // Full rights come back so the later remove and remove_all can succeed.
  std::filesystem::permissions(directory / "velmo", std::filesystem::perms::owner_all);

  // A directory where the document should be is unreadable: the preferences live in memory.
  std::filesystem::remove(file);
  // A directory at the document's path cannot be read as a file, so load falls back to memory.
  std::filesystem::create_directory(file);
  EXPECT_TRUE(AppPreferencesRepository::load(std::make_unique<FilePreferencesStorage>(directory / "velmo"))->isInMemory());
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace velmo
