#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "velmo/app_core/app_preferences.h"
#include "velmo/base/result.h"

namespace velmo {

// The key the preferences text is stored under.
inline constexpr std::string_view kAppPreferencesKey = "velmo.app_preferences.presentation.v1";

// A failed write of the store, with the system's description.
struct PreferencesWriteFailure {
  std::string message;
  friend bool operator==(const PreferencesWriteFailure&, const PreferencesWriteFailure&) = default;
};

// Where the preferences text lives: a key-value store of texts.
class AppPreferencesStorage {
 public:
  virtual ~AppPreferencesStorage() = default;
  // The stored text, nothing when nothing is stored. Throws when the store
  // cannot be read.
  virtual std::optional<std::string> read(std::string_view key) = 0;
  virtual Result<void, PreferencesWriteFailure> write(std::string_view key, const std::string& text) = 0;
  // Moves an unreadable stored text out of the way, keeping it for the user;
  // true when it was kept.
  virtual bool setAside(std::string_view) { return false; }
};

// The key-value store of the Linux desktop: one file per key in a directory
// under the XDG config directory, holding exactly the stored text. A write goes
// to a temporary file that is then renamed over the old one, so the file is
// always either the old text or the new one.
class FilePreferencesStorage final : public AppPreferencesStorage {
 public:
  explicit FilePreferencesStorage(std::filesystem::path directory);
  std::optional<std::string> read(std::string_view key) override;
  Result<void, PreferencesWriteFailure> write(std::string_view key, const std::string& text) override;
  // Renames the file to "<key>.json.unreadable", replacing an older one.
  bool setAside(std::string_view key) override;

  std::filesystem::path pathOf(std::string_view key) const;

  // $XDG_CONFIG_HOME/velmo, else ~/.config/velmo.
  static std::filesystem::path defaultDirectory();

 private:
  std::filesystem::path directory_;
};

// A map in memory; writes never fail and nothing outlives the process.
class InMemoryPreferencesStorage final : public AppPreferencesStorage {
 public:
  std::optional<std::string> read(std::string_view key) override;
  Result<void, PreferencesWriteFailure> write(std::string_view key, const std::string& text) override;

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

// Owns the stored preferences: the value loaded at start, the current value,
// and every change written as one JSON text, in the order of the saves. Writes
// are synchronous on the app thread (one small file), so each save has
// finished before the next starts.
class AppPreferencesRepository {
 public:
  // Reads and decodes the stored text. When the store cannot be read, the run
  // goes on with an in-memory repository holding the defaults; nothing is
  // written to the store then. A stored text that is not a preferences value
  // at all is set aside and the run goes on with the defaults, onboarding
  // counted as done (the user had been using the app). Either way
  // `loadProblem()` says what happened.
  static std::unique_ptr<AppPreferencesRepository> load(std::unique_ptr<AppPreferencesStorage> storage);
  static std::unique_ptr<AppPreferencesRepository> inMemory();

  const AppPreferences& initial() const { return initial_; }
  const AppPreferences& current() const { return current_; }
  bool isInMemory() const { return inMemory_; }
  const std::optional<std::string>& loadProblem() const { return loadProblem_; }

  // Makes `next` the current value and writes it. When the write fails the
  // current value goes back to the last value stored, and the failure is
  // returned.
  Result<void, PreferencesWriteFailure> save(const AppPreferences& next);

 private:
  AppPreferencesRepository(std::unique_ptr<AppPreferencesStorage> storage, AppPreferences loaded, bool inMemory);

  std::unique_ptr<AppPreferencesStorage> storage_;
  AppPreferences initial_;
  AppPreferences current_;
  AppPreferences lastStored_;
  bool inMemory_;
  std::optional<std::string> loadProblem_;
};

}  // namespace velmo
