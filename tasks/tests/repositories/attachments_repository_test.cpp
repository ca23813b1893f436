/*
 * Tests the attachment list stream of AttachmentsRepositoryImpl, which carries each attachment
 * with its task's id, title and state and a per-device file state. SetUp subscribes once,
 * appending every emitted list to lists and every stream error, mapped to a TaskFailure, to
 * errors. Helpers insert attachment and file rows directly, so each test changes the database and
 * checks the latest emission.
 */
#include <gtest/gtest.h>

#include "repositories/repository_fixture.h"
#include "velmo/tasks/repositories/attachments_repository.h"

namespace velmo::testing {
namespace {

class AttachmentsRepositoryTest : public RepositoryFixture {
 protected:
  // The scope fills both the access scope and the user id, so passing another scope gives the row
  // to a different user.
  void addAttachment(const std::string& id, const std::string& taskId, const std::string& createdAt,
                     const std::string& scope = kScope) {
    db.taskAttachments().insert(TaskAttachmentsCompanion::insert({.id = id,
                                                                  .accessScopeId = scope,
                                                                  .userId = scope,
                                                                  .taskId = taskId,
                                                                  .filename = id + ".pdf",
                                                                  .mimeType = "application/pdf",
                                                                  .byteSize = 10,
                                                                  .checksumSha256 = "sum-" + id,
                                                                  .remoteState = TaskAttachmentRemoteState::available,
                                                                  .createdAt = createdAt,
                                                                  .updatedAt = createdAt}));
  }

  // Device state and error code are raw text, so a test can store values the repository does not
  // know.
  void addFile(const std::string& attachmentId, const std::string& deviceState, std::optional<std::string> errorCode) {
    db.execute(
        "INSERT INTO attachment_files (attachment_id, user_id, managed_relative_path, device_state, total_bytes, "
        "error_code, created_at, updated_at) VALUES (?, ?, 'p', ?, 10, ?, 0, 0)",
        {attachmentId, kScope, deviceState, errorCode});
  }

  std::vector<std::string> listedIds() const {
    std::vector<std::string> ids;
    for (const auto& item : lists.back()) ids.push_back(item.attachment.id);
    return ids;
  }

  void SetUp() override {
    subscription = attachments.watchAttachments().subscribe(
        [this](const std::vector<TaskAttachmentItem>& list) { lists.push_back(list); },
        [this](std::exception_ptr error) { errors.push_back(mapTaskError(error)); });
  }

  AttachmentsRepositoryImpl attachments{db, LocalTaskScope{kScope, kScope}};
  std::vector<std::vector<TaskAttachmentItem>> lists;
  std::vector<TaskFailure> errors;
  // Held for the whole test so the stream keeps delivering after each change.
  Subscription subscription;
};

TEST_F(AttachmentsRepositoryTest, ListsAttachmentsInUseNewestFirst) {
  addTask(taskRow("t1", "Report"));
  addAttachment("old", "t1", "2026-01-01T00:00:00.000Z");
  addAttachment("new", "t1", "2026-01-02T00:00:00.000Z");
  addAttachment("foreign", "t1", "2026-01-03T00:00:00.000Z", "someone-else");
  addAttachment("orphan", "missing-task", "2026-01-04T00:00:00.000Z");
  // Attachments come newest createdAt first. The other scope's attachment and the one whose task
  // does not exist are left out.
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"new", "old"}));
  EXPECT_EQ(lists.back()[0].taskTitle, "Report");
  EXPECT_EQ(lists.back()[0].taskId, "t1");

  // A soft-deleted attachment drops out on the next emission.
  db.execute("UPDATE task_attachments SET deleted_at = 'x' WHERE id = 'new'");
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"old"}));
}

TEST_F(AttachmentsRepositoryTest, AttachmentsOfTrashedTasksComeBackWithTheirTask) {
  addTask(taskRow("t1"));
  addAttachment("a", "t1", "2026-01-01T00:00:00.000Z");
  // While its task is trashed the attachment is hidden, and it returns once the trash fields are
  // cleared.
  db.execute("UPDATE tasks SET deleted_at = 'x', trash_group_id = 'g'");
  EXPECT_TRUE(lists.back().empty());
  db.execute("UPDATE tasks SET deleted_at = NULL, trash_group_id = NULL");
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"a"}));
}

TEST_F(AttachmentsRepositoryTest, CarriesTheTaskStateAndTheFileState) {
  auto completed = taskRow("done");
  completed.status = TaskStatus::completed;
  auto canceled = taskRow("dropped");
  canceled.status = TaskStatus::canceled;
  addTask(completed);
  addTask(canceled);
  addAttachment("no-file", "done", "2026-01-03T00:00:00.000Z");
  addAttachment("failed", "dropped", "2026-01-02T00:00:00.000Z");
  addAttachment("odd", "dropped", "2026-01-01T00:00:00.000Z");
  addFile("failed", "upload_failed", "rate_limited");
  addFile("odd", "somewhere", "gremlins");

  // With no file row the state is notLocal with no error. Known state and code strings map to
  // their enum values, and unknown ones fall back to notLocal and no error. Only a completed task
  // counts as completed; a canceled one does not.
  ASSERT_EQ(lists.back().size(), 3u);
  const auto& noFile = lists.back()[0];
  EXPECT_TRUE(noFile.isTaskCompleted);
  EXPECT_EQ(noFile.deviceState, TaskAttachmentDeviceState::notLocal);
  EXPECT_EQ(noFile.errorCode, std::nullopt);
  const auto& failed = lists.back()[1];
  EXPECT_FALSE(failed.isTaskCompleted);
  EXPECT_EQ(failed.deviceState, TaskAttachmentDeviceState::uploadFailed);
  EXPECT_EQ(failed.errorCode, TaskAttachmentTransferErrorCode::rateLimited);
  const auto& odd = lists.back()[2];
  EXPECT_EQ(odd.deviceState, TaskAttachmentDeviceState::notLocal);
  EXPECT_EQ(odd.errorCode, std::nullopt);
}

TEST_F(AttachmentsRepositoryTest, AnUnreadableRowIsAnErrorEventAndTheStreamGoesOn) {
  addTask(taskRow("t1"));
  addAttachment("a", "t1", "not a time");
  // A row whose time cannot be parsed turns the emission into one storage failure instead of a
  // list. Once the times are fixed, the same subscription emits a list again.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(errors[0]));
  db.execute("UPDATE task_attachments SET created_at = '2026-01-01T00:00:00.000Z', updated_at = '2026-01-01T00:00:00.000Z'");
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace velmo::testing
