#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "velmo/base/scheduler.h"
#include "velmo/data/account/account_services.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// The managed copies of one user's attachment files under a storage root,
// "attachments/<user>/<task>/<attachment>/content.bin". Synced ids only ever
// name a path here when they are UUID-shaped, and every path is checked to
// lie inside the root right before it is used. Plain blocking file work: run
// it on a file thread, never on the application or storage thread.
class ManagedAttachmentFiles {
 public:
  ManagedAttachmentFiles(std::filesystem::path root, std::string userId)
      : root_(std::move(root)), userId_(std::move(userId)) {}

  const std::filesystem::path& root() const { return root_; }
  // The canonical path below the root; ArgumentError for ids that make none.
  std::filesystem::path relativePathOf(const TaskAttachment& attachment) const;
  // The full path, checked to stay inside the root (links resolved).
  std::filesystem::path fileOf(const TaskAttachment& attachment) const;

  bool exists(const TaskAttachment& attachment) const;
  // Writes the bytes to a new ".partial" file (0600, never through a link)
  // and renames it over the file; folders (0700) are made only here.
  void write(const TaskAttachment& attachment, std::string_view bytes) const;
  // Removes the file and its ".partial" file where they exist.
  void remove(const TaskAttachment& attachment) const;

 private:
  std::filesystem::path root_;
  std::string userId_;
};

// Makes every missing folder of `directory` below `root` with mode 0700.
void makePrivateDirectories(const std::filesystem::path& root, const std::filesystem::path& directory);

// Lower-case hexadecimal SHA-256.
std::string sha256Hex(std::string_view bytes);

// Runs blocking file work on the file thread and hands its outcome back to
// the application thread.
class FileWork {
 public:
  FileWork(Scheduler& files, Scheduler& application) : files_(files), application_(application) {}

  template <class Job, class R = std::invoke_result_t<Job>>
  void run(Job job, std::function<void(AccountOutcome<R>)> done) {
    files_.post([job = std::move(job), done = std::move(done), application = &application_]() mutable {
      auto outcome = std::make_shared<AccountOutcome<R>>(std::unexpected(std::exception_ptr()));
      try {
        if constexpr (std::is_void_v<R>) {
          job();
          *outcome = {};
        } else {
          *outcome = job();
        }
      } catch (...) {
        *outcome = std::unexpected(std::current_exception());
      }
      application->post([done = std::move(done), outcome] { done(std::move(*outcome)); });
    });
  }

 private:
  Scheduler& files_;
  Scheduler& application_;
};

}  // namespace velmo
