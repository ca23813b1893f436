/*
 * Checks how prepareAttachments sorts a batch of picked files into accepted drafts and per-file
 * rejections. It also checks how a native gateway prepares, reads and cleans up managed copies.
 * Picked files are written to one temporary directory and accepted copies land under a separate
 * managed root, so the tests can tell picks apart from managed files.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "transfer_fixture.h"
#include "velmo/attachment_transfers/attachment_preparation.h"
#include "velmo/testing/temp_directory.h"

namespace velmo::testing {
namespace {

class AttachmentPreparationTest : public ::testing::Test {
 protected:
  // Writes size copies of fill. Varying fill keeps contents, and so checksums, distinct wherever a
  // duplicate is not wanted.
  std::filesystem::path make(const std::string& name, std::size_t size, char fill = 'x') {
    const auto path = picks.path() / name;
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
    return path;
  }
  TaskAttachmentSelection prepare(const std::vector<std::filesystem::path>& picked, std::size_t existing = 0) {
    // Existing attachments get checksum strings unlike a pick's digest, so they only count toward
    // the per-task limit and never match as duplicates.
    std::vector<TaskAttachment> had(existing);
    for (std::size_t i = 0; i < existing; ++i) had[i].sha256 = "existing-" + std::to_string(i);
    return prepareAttachments(picked, had, kTask, context);
  }

  TempDirectory picks;
  TempDirectory root;
  int nextId = 1;
  // Ids are handed out in order from 1, so the n-th id drawn is attachmentId(n).
  AttachmentPreparationContext context{std::make_shared<ManagedAttachmentFiles>(root.path(), kUser), kUser, kUser,
                                       [] { return fixedNow(); }, [this](Instant) { return attachmentId(nextId++); }};
};

TEST_F(AttachmentPreparationTest, AcceptsByTypeSizeRoomAndContent) {
  // copy.jpg repeats Photo.JPG's ten x bytes. exact.pdf is exactly 25 × 1024 × 1024 bytes, and
  // over.pdf is one byte more.
  const auto selection = prepare({make("Photo.JPG", 10), make("notes.tar.gz", 5), make("README", 5),
                                  make("exact.pdf", 26'214'400, 'a'), make("over.pdf", 26'214'401, 'b'),
                                  make("empty.txt", 0), make("copy.jpg", 10)});
  // Only Photo.JPG and exact.pdf are accepted. The type check ignores the case of the extension.
  ASSERT_EQ(selection.drafts.size(), 2u);
  const auto& photo = selection.drafts[0].attachment;
  EXPECT_EQ(photo.mimeType, "image/jpeg");
  EXPECT_EQ(photo.filename, "Photo.JPG");
  EXPECT_EQ(photo.sha256, sha256Hex(std::string(10, 'x')));
  EXPECT_EQ(selection.drafts[0].localFile->relativePath,
            "attachments/" + kUser + "/" + kTask + "/" + attachmentId(1) + "/content.bin");
  EXPECT_TRUE(context.files->exists(photo));
  EXPECT_EQ(selection.drafts[1].attachment.byteSize, 26'214'400);
  // Rejections keep the order in which the files were picked.
  EXPECT_EQ(selection.rejections,
            (std::vector<TaskAttachmentRejection>{{"notes.tar.gz", "unsupported file type"},
                                                  {"README", "unsupported file type"},
                                                  {"over.pdf", "larger than the 25 MB limit"},
                                                  {"empty.txt", "the file is empty"},
                                                  {"copy.jpg", "duplicate content"}}));
  // The duplicate's copy is gone again.
  EXPECT_FALSE(context.files->exists(TaskAttachment{.id = attachmentId(4), .taskId = kTask}));
}

TEST_F(AttachmentPreparationTest, ATaskHoldsTenAndTheSummaryCountsBoth) {
  // Eight existing attachments plus the two accepted ones reach ten. c.exe is therefore rejected
  // for room rather than for its type, which shows that the room check comes first.
  const auto selection = prepare({make("a.txt", 1, 'a'), make("b.txt", 1, 'b'), make("c.exe", 1, 'c'), make("d.txt", 1, 'd')}, 8);
  EXPECT_EQ(selection.drafts.size(), 2u);
  EXPECT_EQ(selection.summary(), "2 files added. 2 could not be added: c.exe (the task already has 10 attachments), "
                                 "d.txt (the task already has 10 attachments).");
  // A batch with no rejections produces no summary.
  EXPECT_EQ(prepare({make("e.txt", 1, 'e')}).summary(), std::nullopt);
}

}  // namespace
}  // namespace velmo::testing

#include "velmo/attachment_transfers/attachment_file_gateway.h"
#include "velmo/base/manual_scheduler.h"
#include "velmo/base/worker_thread.h"

namespace velmo::testing {
namespace {

// Results arrive only when the manual application queue runs, while file work runs inline.
TEST(NativeAttachmentFileGatewayTest, ReadsPreparedFilesAndAMissingOneWithoutTransfersIsOffline) {
  TempDirectory root;
  TempDirectory picks;
  ManualScheduler application;
  InlineScheduler fileThread;
  int next = 1;
  auto gateway = std::make_shared<NativeTaskAttachmentFileGateway>(NativeTaskAttachmentFileGateway::Inputs{
      .storageRoot = root.path(),
      .previewRoot = root.path() / "previews" / kUser,
      .userId = kUser,
      .accessScopeId = kUser,
      .clock = [] { return fixedNow(); },
      .newId = [&](Instant) { return attachmentId(next++); },
      .application = &application,
      .fileThread = &fileThread,
      .transfers = {}});
  std::ofstream(picks.path() / "notes.txt") << "hello there";

  std::optional<AccountOutcome<TaskAttachmentSelection>> prepared;
  gateway->prepare({picks.path() / "notes.txt"}, {}, kTask, [&](auto selection) { prepared = selection; });
  application.runPending();
  ASSERT_TRUE(prepared && *prepared);
  const TaskAttachment notes = (*prepared)->drafts.at(0).attachment;

  std::optional<AccountOutcome<std::optional<std::string>>> read;
  // The limit of 5 cuts the read to the first five bytes of the eleven written.
  gateway->readFileBytes(notes, 5, [&](auto bytes) { read = bytes; });
  application.runPending();
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(**read, "hello");

  read.reset();
  // No file was prepared for this id and no transfers port is given, so the read fails with a
  // transfer failure.
  gateway->readFileBytes(TaskAttachment{.id = attachmentId(9), .taskId = kTask}, 5, [&](auto bytes) { read = bytes; });
  application.runPending();
  ASSERT_TRUE(read);
  ASSERT_FALSE(*read);
  EXPECT_THROW(std::rethrow_exception(read->error()), BackendAttachmentTransferFailure);

  // The removal is expected to be visible at once, without running the application queue.
  gateway->cleanup(notes);
  EXPECT_FALSE(gateway->files()->exists(notes));
}

}  // namespace
}  // namespace velmo::testing
