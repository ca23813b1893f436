/*
 * Stores the app preferences as JSON text under one key through a pluggable storage, either one
 * file per key with atomic replacement or an in-memory map. AppPreferencesRepository::load reads
 * the stored text once and chooses how to start. If the read throws, it falls back to an in-memory
 * repository with defaults and records the message in loadProblem_. If the text fails
 * isStoredValue, it moves the file aside and starts from defaults. Otherwise it parses the text,
 * or its absence, into preferences. save holds current_ at the value being written and restores
 * lastStored_ when the write fails, so afterwards current_ is a value the storage accepted.
 */
#include "velmo/app_core/app_preferences_repository.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace velmo {
namespace {

// errno is read at call time, so this must run right after the failing call and before any other
// call can overwrite errno.
std::string systemMessage(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes the text to a fresh temporary file beside the target, flushes it to
// disk and renames it over the target.
Result<void, PreferencesWriteFailure> writeAtomically(const std::filesystem::path& target, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return std::unexpected(PreferencesWriteFailure{error.message()});

  // mkstemp replaces the trailing six X characters in place, so afterwards temporary names the
  // file it created, and that name is used for the rename and the cleanup. Creating it in the
  // target's directory keeps the rename within one filesystem.
  std::string temporary = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return std::unexpected(PreferencesWriteFailure{systemMessage("Cannot create " + temporary)});
  const char* data = text.data();
  std::size_t left = text.size();
  bool ok = true;
  // write may accept fewer bytes than asked, so the loop moves data and left forward by what was
  // taken. It retries after a signal interruption (EINTR), and any other zero or negative result
  // stops it.
  while (ok && left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    ok = written > 0;
    if (ok) {
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  std::string failure;
  if (!ok) failure = systemMessage("Cannot write " + temporary);
  // The data is flushed before the rename, so the target is only ever replaced by contents already
  // on disk.
  if (ok && ::fsync(fd) != 0) failure = systemMessage("Cannot flush " + temporary);
  ::close(fd);
  // rename swaps the target in one step, so readers see either the old file or the complete new
  // one.
  if (failure.empty() && std::rename(temporary.c_str(), target.c_str()) != 0) {
    failure = systemMessage("Cannot replace " + target.string());
  }
  if (!failure.empty()) {
    // On any failure the temporary file is removed and the first failure message is returned; the
    // outcome of the removal itself is not reported.
    std::filesystem::remove(temporary, error);
    return std::unexpected(PreferencesWriteFailure{failure});
  }
  return {};
}

}  // namespace

FilePreferencesStorage::FilePreferencesStorage(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::filesystem::path FilePreferencesStorage::pathOf(std::string_view key) const {
  // For example, key "prefs" maps to directory_/prefs.json.
  return directory_ / (std::string(key) + ".json");
}

std::optional<std::string> FilePreferencesStorage::read(std::string_view key) {
  const auto path = pathOf(key);
  std::error_code error;
  // A missing file means nothing is stored and gives nullopt, while a failed check throws, so load
  // can tell the two cases apart.
  if (!std::filesystem::exists(path, error)) {
    if (error) throw std::runtime_error("Cannot read " + path.string() + ": " + error.message());
    return std::nullopt;
  }
  // A directory opens as an empty stream: it is unreadable, not empty.
  if (!std::filesystem::is_regular_file(path, error)) throw std::runtime_error("Cannot read " + path.string());
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("Cannot open " + path.string());
  std::ostringstream text;
  text << file.rdbuf();
  // Only a hard stream error counts here; an empty file returns an empty string.
  if (file.bad()) throw std::runtime_error("Cannot read " + path.string());
  return text.str();
}

Result<void, PreferencesWriteFailure> FilePreferencesStorage::write(std::string_view key, const std::string& text) {
  return writeAtomically(pathOf(key), text);
}

bool FilePreferencesStorage::setAside(std::string_view key) {
  std::error_code error;
  const auto path = pathOf(key);
  // The file keeps its contents under its name with ".unreadable" appended, so prefs.json becomes
  // prefs.json.unreadable. The result is false when the rename fails, including when there is no
  // file.
  std::filesystem::rename(path, std::filesystem::path(path).concat(".unreadable"), error);
  return !error;
}

std::filesystem::path FilePreferencesStorage::defaultDirectory() {
  // XDG_CONFIG_HOME is used only when set and non-empty. Otherwise HOME/.config/velmo is used, and
  // the call throws when neither variable is usable.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "velmo";
  const char* home = std::getenv("HOME");
  if (!home || !*home) throw std::runtime_error("Neither XDG_CONFIG_HOME nor HOME is set.");
  return std::filesystem::path(home) / ".config" / "velmo";
}

std::optional<std::string> InMemoryPreferencesStorage::read(std::string_view key) {
  const auto found = texts_.find(key);
  if (found == texts_.end()) return std::nullopt;
  return found->second;
}

Result<void, PreferencesWriteFailure> InMemoryPreferencesStorage::write(std::string_view key, const std::string& text) {
  // In-memory writes always succeed and overwrite any earlier text for the key.
  texts_.insert_or_assign(std::string(key), text);
  return {};
}

AppPreferencesRepository::AppPreferencesRepository(std::unique_ptr<AppPreferencesStorage> storage,
                                                   AppPreferences loaded, bool inMemory)
    : storage_(std::move(storage)), initial_(loaded), current_(loaded), lastStored_(loaded), inMemory_(inMemory) {}

std::unique_ptr<AppPreferencesRepository> AppPreferencesRepository::load(std::unique_ptr<AppPreferencesStorage> storage) {
  std::optional<std::string> text;
  try {
    text = storage->read(kAppPreferencesKey);
  } catch (const std::exception& error) {
    // A read error leaves the repository backed only by memory, with default preferences, so
    // nothing reaches disk. The reason is kept in loadProblem_.
    auto repository = inMemory();
    repository->loadProblem_ = error.what();
    return repository;
  }
  // Absent text is not a problem; only text that is present but not a stored value is set aside.
  if (text && !AppPreferences::isStoredValue(*text)) {
    const bool kept = storage->setAside(kAppPreferencesKey);
    AppPreferences defaults;
    defaults.onboardingCompleted = true;
    std::unique_ptr<AppPreferencesRepository> repository(new AppPreferencesRepository(std::move(storage), defaults, false));
    repository->loadProblem_ = kept ? "The preferences file could not be read; it was kept beside the new one."
                                    : "The preferences file could not be read.";
    return repository;
  }
  // text may be nullopt here when nothing was stored, and fromJsonString receives the optional as
  // it is.
  auto loaded = AppPreferences::fromJsonString(text);
  return std::unique_ptr<AppPreferencesRepository>(new AppPreferencesRepository(std::move(storage), loaded, false));
}

std::unique_ptr<AppPreferencesRepository> AppPreferencesRepository::inMemory() {
  return std::unique_ptr<AppPreferencesRepository>(
      new AppPreferencesRepository(std::make_unique<InMemoryPreferencesStorage>(), AppPreferences{}, true));
}

Result<void, PreferencesWriteFailure> AppPreferencesRepository::save(const AppPreferences& next) {
  // current_ takes the new value before the write and is rolled back below if the write fails.
  current_ = next;
  auto written = storage_->write(kAppPreferencesKey, next.toJsonString());
  if (written) {
    lastStored_ = next;
  } else {
    // Rolling back to lastStored_ is what lets the controller republish the last saved value after
    // a failure.
    current_ = lastStored_;
  }
  return written;
}

}  // namespace velmo
