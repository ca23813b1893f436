/*
 * Checks the local side of attachment transfers. AttachmentTransferRows runs over an in-memory
 * database whose clock is the fixture's now. The tests check which of a user's rows are
 * actionable, how begin and mark calls move a row's state, error code, retry count and size, and
 * that no call touches another user's rows or places a row for a path-unsafe task id.
 * ManagedAttachmentFiles and AttachmentFileCopies run over a temporary directory. Their tests
 * cover owner-only modes, replacement that leaves no .partial file, refusal of ids and links that
 * lead outside the root, and preview copies named by MIME type and refreshed when the managed file
 * changes.
 */
#include <sys/stat.h>

#include <fstream>

#include "transfer_fixture.h"
#include "velmo/attachment_transfers/attachment_file_copies.h"
#include "velmo/base/errors.h"
#include "velmo/testing/temp_directory.h"

namespace velmo::testing {
namespace {

using State = TaskAttachmentDeviceState;
using Code = TaskAttachmentTransferErrorCode;

class TransferRowsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so now exists before the clock lambdas of db and rows
  // can read it. The body then opens the database and seeds a task row before any test adds
  // attachments.
  TransferRowsTest() : db(SqliteConnection::open(":memory:"), [this] { return now; }) {
    db.open();
    seed.task();
  }

  // Sorted so the checks compare sets of ids and do not depend on the order in which rows come
  // back.
  std::vector<std::string> ids(const TaskAttachmentTransferRecords& records) {
    std::vector<std::string> found;
    for (const auto& record : records) found.push_back(record.attachment.id);
    std::ranges::sort(found);
    return found;
  }

  Instant now = fixedNow();
  LocalDatabase db;
  TransferRowsSeed seed{db};
  AttachmentTransferRows rows{db, kUser, [this] { return now; }};
};

// Attachments 1 to 4 belong to kUser and 5 to kOtherUser. The watched stream holds 1 (pending
// upload) and 3 (deleted), but not the failed 2 and 4 or the other user's 5. actionable(true) also
// takes in the upload-failed 2, but still not the download-failed 4.
TEST_F(TransferRowsTest, ActionableRowsFollowStateDeletionAndUser) {
  seed.attachment(attachmentId(1), "a");
  seed.attachment(attachmentId(2), "b");
  seed.attachment(attachmentId(3), "c");
  seed.attachment(attachmentId(4), "d");
  seed.attachment(attachmentId(5), "e", "x.txt", kOtherUser);
  seed.file(attachmentId(1), State::pendingUpload);
  seed.file(attachmentId(2), State::uploadFailed, Code::server);
  seed.file(attachmentId(3), State::local);
  seed.file(attachmentId(4), State::downloadFailed);
  seed.file(attachmentId(5), State::pendingUpload, std::nullopt, kOtherUser);
  // A removed attachment is deleted whatever its stored state, local included.
  db.execute("UPDATE task_attachments SET deleted_at = '2026-03-05T09:00:00.000Z' WHERE id = ?", {attachmentId(3)});

  std::vector<TaskAttachmentTransferRecords> emitted;
  auto subscription = AttachmentTransferRows::watchActionable(db, kUser).subscribe(
      [&](const TaskAttachmentTransferRecords& records) { emitted.push_back(records); });

  EXPECT_EQ(ids(emitted.back()), (std::vector{attachmentId(1), attachmentId(3)}));
  EXPECT_EQ(ids(rows.actionable(true)), (std::vector{attachmentId(1), attachmentId(2), attachmentId(3)}));
  // Row 3 was stored as local, but its attachment's deleted_at makes it read back as deleted.
  EXPECT_EQ(rows.recordFor(attachmentId(3))->deviceState, State::deleted);
  EXPECT_EQ(rows.recordFor(attachmentId(2))->errorCode, Code::server);
  // Another user's row is not visible through this user's rows.
  EXPECT_FALSE(rows.recordFor(attachmentId(5)));

  // Beginning an upload of 2 makes it actionable, and the subscription emits again, so writes
  // reach watchers without resubscribing.
  rows.beginUpload(attachmentId(2), kTask, 1);
  EXPECT_EQ(ids(emitted.back()), (std::vector{attachmentId(1), attachmentId(2), attachmentId(3)}));

  // Writes for another user's attachment are ignored: its row keeps pendingUpload after both a
  // remove and a mark.
  rows.removeRecord(attachmentId(5));
  rows.markUploaded(attachmentId(5));
  EXPECT_EQ(seed.fileRow(attachmentId(5), kOtherUser)->state, State::pendingUpload);
}

// Each failed attempt adds one to retryCount (three here) and stores the code as its string, and
// totalBytes comes from the last beginUpload. A later success sets the row local and clears the
// code but keeps the count at 3.
TEST_F(TransferRowsTest, FailuresCountAndSuccessClearsTheCodeOnly) {
  seed.attachment(attachmentId(1), "a");
  seed.file(attachmentId(1), State::pendingUpload);
  for (int i = 0; i < 3; ++i) {
    rows.beginUpload(attachmentId(1), kTask, 7);
    rows.markUploadFailed(attachmentId(1), Code::network);
  }
  auto row = seed.fileRow(attachmentId(1));
  EXPECT_EQ(row->state, State::uploadFailed);
  EXPECT_EQ(row->errorCode, "network");
  EXPECT_EQ(row->retryCount, 3);
  EXPECT_EQ(row->totalBytes, 7);

  rows.beginUpload(attachmentId(1), kTask, 7);
  rows.markUploaded(attachmentId(1));
  row = seed.fileRow(attachmentId(1));
  EXPECT_EQ(row->state, State::local);
  EXPECT_EQ(row->errorCode, std::nullopt);
  EXPECT_EQ(row->retryCount, 3);
}

// Mark calls on an attachment with no file row place none. Only beginDownload creates one, as
// downloading with retryCount 0 and the relative path attachments/<user>/<task>/<id>/content.bin.
TEST_F(TransferRowsTest, OnlyABegunTransferOfUuidIdsPlacesANewRow) {
  seed.attachment(attachmentId(1), "a");
  rows.markUploaded(attachmentId(1));
  rows.markUploadFailed(attachmentId(1), Code::server);
  rows.markDownloadFailed(attachmentId(1), Code::server);
  EXPECT_FALSE(seed.fileRow(attachmentId(1)));

  rows.beginDownload(attachmentId(1), kTask, 42);
  const auto row = seed.fileRow(attachmentId(1));
  EXPECT_EQ(row->state, State::downloading);
  EXPECT_EQ(row->totalBytes, 42);
  EXPECT_EQ(row->retryCount, 0);
  EXPECT_EQ(row->path, "attachments/" + kUser + "/" + kTask + "/" + attachmentId(1) + "/content.bin");

  // A crafted task id in a synced row never becomes a path.
  rows.beginDownload(attachmentId(2), "../../..", 1);
  EXPECT_FALSE(seed.fileRow(attachmentId(2)));
}

class ManagedFilesTest : public ::testing::Test {
 protected:
  TaskAttachment attachment(const std::string& id, const std::string& taskId = kTask) {
    return TaskAttachment{.id = id, .taskId = taskId, .userId = kUser};
  }
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // lstat reports a link itself rather than its target, and the mask keeps only the permission
  // bits, so a mode of 0100600 gives 0600.
  static unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 0777;
  }

  TempDirectory root;
  ManagedAttachmentFiles files{root.path(), kUser};
};

// The second write replaces the first rather than adding to it and leaves no .partial file beside
// it. The file is 0600, while its folder and the attachments folder are 0700.
TEST_F(ManagedFilesTest, WritesPrivatelyReplacesAndRemoves) {
  const auto one = attachment(attachmentId(1));
  EXPECT_FALSE(files.exists(one));
  files.write(one, "first");
  files.write(one, "second");
  const auto path = files.fileOf(one);
  EXPECT_EQ(read(path), "second");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(modeOf(path.parent_path()), 0700u);
  EXPECT_EQ(modeOf(root.path() / "attachments"), 0700u);

  // A stray .partial file is planted to show that remove deletes it along with the file.
  std::ofstream(path.string() + ".partial") << "left over";
  files.remove(one);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));
  files.remove(one);  // nothing left to remove
}

// An attachment id containing .. is refused on write, and a task id of .. is refused as soon as
// only the path is asked for.
TEST_F(ManagedFilesTest, RefusesIdsAndLinksThatLeadOutside) {
  EXPECT_THROW(files.write(attachment("../../../escape"), "x"), ArgumentError);
  EXPECT_THROW(files.fileOf(attachment(attachmentId(1), "..")), ArgumentError);

  // A link planted where a task's folder belongs.
  TempDirectory outside;
  std::filesystem::create_directories(root.path() / "attachments" / kUser);
  std::filesystem::create_directory_symlink(outside.path(), root.path() / "attachments" / kUser / kTask);
  // With the task folder made into a link to another directory, the write is refused and nothing
  // lands outside.
  EXPECT_THROW(files.write(attachment(attachmentId(1)), "x"), ArgumentError);
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

TEST(Sha256HexTest, LowerCaseDigest) {
  // The digest comes back as lower-case hex.
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

// Copies read from the same managed files the tests write, and they keep their own folder,
// previews/<user>, inside the temporary root.
class FileCopiesTest : public ::testing::Test {
 protected:
  TaskAttachment attachment(const std::string& name, const std::string& mime) {
    return TaskAttachment{.id = attachmentId(1), .taskId = kTask, .userId = kUser, .filename = name, .mimeType = mime};
  }
  TempDirectory root;
  std::shared_ptr<ManagedAttachmentFiles> files = std::make_shared<ManagedAttachmentFiles>(root.path(), kUser);
  AttachmentFileCopies copies{files, root.path() / "previews" / kUser};
};

// The extension follows the MIME type, not the name: a matching one is kept but lower-cased, a
// missing one is added, and a wrong one is replaced. Folders are dropped, a name with nothing left
// becomes attachment, and application/x-desktop is refused.
TEST_F(FileCopiesTest, CopyNamesKeepTheTypeOfTheirMime) {
  EXPECT_EQ(previewCopyName("Photo.JPEG", "image/jpeg"), "Photo.jpeg");
  EXPECT_EQ(previewCopyName("report", "application/pdf"), "report.pdf");
  EXPECT_EQ(previewCopyName("run.sh", "text/plain"), "run.txt");
  EXPECT_EQ(previewCopyName("../../..", "text/plain"), "attachment.txt");
  EXPECT_EQ(previewCopyName("a/b/evil.desktop", "application/pdf"), "evil.pdf");
  EXPECT_THROW(previewCopyName("app.desktop", "application/x-desktop"), StateError);
}

// No copy can be made before the managed file exists. A copy is made once with mode 0600 and kept
// while the managed file is unchanged (the second call gives the same inode). After a rewrite, the
// next call brings the copy up to date.
TEST_F(FileCopiesTest, CopiesOnceAndAgainWhenTheManagedFileChanges) {
  const auto notes = attachment("notes.txt", "text/plain");
  EXPECT_THROW(copies.previewCopy(notes), StateError);
  files->write(notes, "one");
  const auto copy = copies.previewCopy(notes);
  EXPECT_EQ(copy.filename(), "notes.txt");
  struct stat first {};
  ::stat(copy.c_str(), &first);
  EXPECT_EQ(first.st_mode & 0777, 0600u);
  EXPECT_EQ(copies.previewCopy(notes), copy);
  struct stat again {};
  ::stat(copy.c_str(), &again);
  EXPECT_EQ(again.st_ino, first.st_ino);  // not copied again

  files->write(notes, "two, longer");
  copies.previewCopy(notes);
  EXPECT_EQ(*copies.readPrefix(notes, 3), "two");
  std::ifstream in(copy);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "two, longer");
}

}  // namespace
}  // namespace velmo::testing
