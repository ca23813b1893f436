/*
 * Tests the task_attachments and attachment_files tables. Two builders make insert companions that
 * fill the required fields and leave the rest to the defaults. The tests cover those defaults,
 * fallback reads for unknown state text, integer times and zeroed counters in file rows, and the
 * reference a file row declares to its attachment.
 */
#include <gtest/gtest.h>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

// Every call gets the same checksum unless one is given, so two attachments can share content.
// accessScopeId is left unset so that its default applies.
TaskAttachmentsCompanion newAttachment(std::string id, std::string checksum = std::string(64, 'a')) {
  return TaskAttachmentsCompanion::insert({
      .id = std::move(id),
      .userId = "user-1",
      .taskId = "t1",
      .filename = "plan.pdf",
      .mimeType = "application/pdf",
      .byteSize = 1500,
      .checksumSha256 = std::move(checksum),
      .remoteState = TaskAttachmentRemoteState::pendingUpload,
      .createdAt = "2026-01-05T00:00:00.000Z",
      .updatedAt = "2026-01-05T00:00:00.000Z",
  });
}

// Times here are integers, unlike the text times in task_attachments. The pendingUpload device
// state is stored as "staged".
AttachmentFilesCompanion newFile(std::string attachmentId) {
  return AttachmentFilesCompanion::insert({
      .attachmentId = std::move(attachmentId),
      .userId = "user-1",
      .managedRelativePath = "attachments/user-1/t1/a1/content.bin",
      .deviceState = TaskAttachmentDeviceState::pendingUpload,
      .totalBytes = 1500,
      .createdAt = 1500,
      .updatedAt = 1500,
  });
}

// Each test gets its own in-memory database; the two table references point into it.
class AttachmentTablesTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();
  TaskAttachmentsTable& attachments = db->taskAttachments();
  AttachmentFilesTable& files = db->attachmentFiles();
};

// Two rows on the same task with the same checksum are both stored, so the table does not refuse
// duplicate content. An unset accessScopeId reads back as "local". The remote state's stored text
// is the same as its name.
TEST_F(AttachmentTablesTest, AttachmentDefaultsAndDuplicateContentIsTheWritersConcern) {
  attachments.insert(newAttachment("a1"));
  attachments.insert(newAttachment("a2"));  // same task, same checksum
  const auto rows = attachments.select("ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].accessScopeId, "local");
  EXPECT_EQ(rows[0].deletedAt, std::nullopt);
  EXPECT_EQ(rows[0].remoteState, TaskAttachmentRemoteState::pendingUpload);
  EXPECT_EQ(db->select("SELECT remote_state FROM task_attachments")[0].text("remote_state"), "pendingUpload");
}

// Unlike status columns, unknown state text does not fail the read. Remote "pending_upload" reads
// as failed, and device "pendingUpload" reads as notLocal.
TEST_F(AttachmentTablesTest, UnknownStatesReadAsTheirFallbacks) {
  attachments.insert(newAttachment("a1"));
  files.insert(newFile("a1"));
  db->execute("UPDATE task_attachments SET remote_state = 'pending_upload'");
  db->execute("UPDATE attachment_files SET device_state = 'pendingUpload'");  // the name, not "staged"
  EXPECT_EQ(attachments.select()[0].remoteState, TaskAttachmentRemoteState::failed);
  EXPECT_EQ(files.select()[0].deviceState, TaskAttachmentDeviceState::notLocal);
}

// typeof confirms the times are stored as integers and not as text. The device state is stored as
// "staged" and reads back as pendingUpload. Counters that are not given start at 0, and the
// optional fields read as nullopt. An absent totalBytes is caught by the integrity check, so
// InvalidDataError is thrown before SQLite is reached.
TEST_F(AttachmentTablesTest, FileRowKeepsIntegerTimesAndCountsFromZero) {
  files.insert(newFile("a1"));
  const auto stored = db->select(
      "SELECT typeof(created_at) AS kind, created_at, updated_at, device_state, "
      "bytes_transferred, retry_count FROM attachment_files")[0];
  EXPECT_EQ(stored.text("kind"), "integer");
  EXPECT_EQ(stored.integer("created_at"), 1500);
  EXPECT_EQ(stored.integer("updated_at"), 1500);
  EXPECT_EQ(stored.text("device_state"), "staged");
  EXPECT_EQ(stored.integer("bytes_transferred"), 0);
  EXPECT_EQ(stored.integer("retry_count"), 0);

  const AttachmentFile file = files.select()[0];
  EXPECT_EQ(file.deviceState, TaskAttachmentDeviceState::pendingUpload);
  EXPECT_EQ(file.errorCode, std::nullopt);
  EXPECT_EQ(file.uploadUrlExpiresAt, std::nullopt);

  AttachmentFilesCompanion sizeless = newFile("a2");
  sizeless.totalBytes = Value<std::int64_t>::absent();
  EXPECT_THROW(files.insert(sizeless), InvalidDataError);
}

// The reference is declared, from attachment_id to task_attachments.id. Foreign-key enforcement
// stays off in these databases.
TEST_F(AttachmentTablesTest, FileRowDeclaresItsAttachment) {
  const auto references =
      db->select("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('attachment_files')");
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(references[0].text("table"), "task_attachments");
  EXPECT_EQ(references[0].text("from"), "attachment_id");
  EXPECT_EQ(references[0].text("to"), "id");
}

}  // namespace
}  // namespace velmo
