/*
 * Shared test data for the transfer tests: fixed user and task ids, generated attachment ids, a
 * frozen clock, and a seeder. The seeder writes task, attachment and attachment-file rows straight
 * into the local database and reads file rows back.
 */
#pragma once

#include <chrono>
#include <string>

#include "velmo/attachment_transfers/managed_files.h"
#include "velmo/attachment_transfers/transfer_rows.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo::testing {

inline const std::string kUser = "00000000-0000-4000-8000-00000000aaaa";
inline const std::string kOtherUser = "00000000-0000-4000-8000-00000000bbbb";
inline const std::string kTask = "00000000-0000-4000-8000-00000000cccc";

// "00000000-0000-4000-8000-0000000000<nn>"
inline std::string attachmentId(int number) {
  // Pads the number with zeros to twelve digits after a fixed prefix. For example, 12 gives ten
  // zeros and then 12, so small numbers are told apart by their last two characters.
  std::string digits = std::to_string(number);
  return "00000000-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits;
}

// 2026-03-05 09:00 UTC.
inline Instant fixedNow() {
  return Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 5}} + std::chrono::hours{9};
}

inline RepositoryClocks fixedClocks() {
  // Both clocks read fixedNow. The second floors it to whole seconds and uses the time since the
  // epoch as a local date-time.
  return RepositoryClocks{[] { return fixedNow(); },
                          [] { return LocalDateTime{std::chrono::floor<std::chrono::seconds>(fixedNow()).time_since_epoch()}; }};
}

// Rows of the open user's tasks, attachments and attachment files.
struct TransferRowsSeed {
  LocalDatabase& db;

  void task(const std::string& id = kTask, const std::string& title = "Quarterly report") {
    // The fixed fields give an active anytime task that is owned by kUser and scoped to kUser.
    db.tasks().insert(TasksCompanion::insert({.id = id,
                                              .accessScopeId = kUser,
                                              .userId = kUser,
                                              .title = title,
                                              .status = TaskStatus::active,
                                              .homeType = TaskHomeType::none,
                                              .whenKind = TaskWhenKind::anytime,
                                              .whenSlot = TaskWhenSlot::day,
                                              .sortKey = "1",
                                              .createdAt = "2026-01-01T00:00:00.000Z",
                                              .updatedAt = "2026-01-01T00:00:00.000Z"}));
  }

  void attachment(const std::string& id, const std::string& content, const std::string& filename = "notes.txt",
                  const std::string& userId = kUser, const std::string& createdAt = "2026-03-01T10:00:00.000Z",
                  const std::string& mimeType = "text/plain") {
    // The size and checksum come from content, so tests pass different content whenever
    // attachments must not count as duplicates.
    db.taskAttachments().insert(TaskAttachmentsCompanion::insert({.id = id,
                                                                  .accessScopeId = userId,
                                                                  .userId = userId,
                                                                  .taskId = kTask,
                                                                  .filename = filename,
                                                                  .mimeType = mimeType,
                                                                  .byteSize = static_cast<std::int64_t>(content.size()),
                                                                  .checksumSha256 = sha256Hex(content),
                                                                  .remoteState = TaskAttachmentRemoteState::available,
                                                                  .createdAt = createdAt,
                                                                  .updatedAt = createdAt}));
  }

  void file(const std::string& id, TaskAttachmentDeviceState state,
            std::optional<TaskAttachmentTransferErrorCode> code = std::nullopt, const std::string& userId = kUser) {
    // Raw SQL with zero bytes, zero retries and zero timestamps. The error code is NULL when none
    // is given. The relative path follows the managed layout that the preparation test asserts.
    db.execute(
        "INSERT INTO attachment_files (attachment_id, user_id, managed_relative_path, device_state, total_bytes, "
        "retry_count, error_code, created_at, updated_at) VALUES (?, ?, ?, ?, 0, 0, ?, 0, 0)",
        {id, userId, "attachments/" + userId + "/" + kTask + "/" + id + "/content.bin",
         std::string(storageValue(state)),
         code ? SqlValue(std::string(storageValue(*code))) : SqlValue()});
  }

  struct FileRow {
    TaskAttachmentDeviceState state;
    std::optional<std::string> errorCode;
    std::int64_t retryCount = 0;
    std::int64_t totalBytes = 0;
    std::string path;
  };
  // Returns nothing when the id and user have no row.
  std::optional<FileRow> fileRow(const std::string& id, const std::string& userId = kUser) {
    const auto rows = db.select(
        "SELECT device_state, error_code, retry_count, total_bytes, managed_relative_path FROM attachment_files "
        "WHERE attachment_id = ? AND user_id = ?",
        {id, userId});
    if (rows.empty()) return std::nullopt;
    const auto& row = rows.front();
    return FileRow{parse<TaskAttachmentDeviceState>(row.text("device_state")), row.optionalText("error_code"),
                   row.integer("retry_count"), row.integer("total_bytes"), row.text("managed_relative_path")};
  }
};

}  // namespace velmo::testing
