/*
 * Tests deleting, restoring and permanently deleting a project through ProjectRepositoryImpl,
 * which is given an attachment file gateway rooted in a temporary folder. FilesFixture creates
 * that folder and a neighbour folder, and removes both when it is destroyed. ProjectDeletionTest
 * builds the gateway on the folder, hands it to the repository, and adds project "p". The checks
 * cover trash groups on delete and restore, the refusal to permanently delete a live project, and
 * rows, attachment marks and files after a permanent deletion. The last test checks which id
 * shapes can form a managed attachment path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "repository_fixture.h"
#include "velmo/tasks/repositories/project_repository.h"
#include "velmo/tasks/repositories/trash_rows.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::kScope;
using testing::RepositoryFixture;

// UUID-shaped ids; a managed attachment path forms only when all three parts have this shape.
constexpr const char* kUser = "00000000-0000-4000-8000-000000000001";
constexpr const char* kTask = "00000000-0000-4000-8000-0000000000aa";
constexpr const char* kAttachment = "00000000-0000-4000-8000-0000000000bb";

// A managed-files root in a fresh temporary folder, with a neighbour folder
// outside it that nothing may touch.
struct FilesFixture {
  // The process id and the fixture's address keep parallel runs and separate fixtures in different
  // folders.
  fs::path base = fs::temp_directory_path() / ("velmo-files-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  fs::path root = base / "root";
  fs::path outside = base / "outside";

  FilesFixture() {
    fs::create_directories(root);
    fs::create_directories(outside);
  }
  ~FilesFixture() { fs::remove_all(base); }

  // Creates the parent folders first, then writes one byte.
  static void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
};

class ProjectDeletionTest : public RepositoryFixture {
 protected:
  // Members are built in declaration order, so files exists before the gateway takes files.root.
  ProjectDeletionTest()
      : gateway(std::make_shared<LocalTaskAttachmentFileGateway>(files.root)),
        projects(db, LocalTaskScope{kScope, kScope}, clocks(), gateway) {
    addProject("p");
  }

  void addProjectTask(const std::string& id, std::optional<std::string> section = std::nullopt) {
    auto row = taskRow(id);
    row.projectId = std::optional<std::string>("p");
    row.sectionId = section;
    addTask(row);
  }

  // Must stay declared before gateway and projects, which depend on it.
  FilesFixture files;
  std::shared_ptr<LocalTaskAttachmentFileGateway> gateway;
  ProjectRepositoryImpl projects;
};

TEST_F(ProjectDeletionTest, DeleteTakesSectionsAndTasksIntoOneGroupAndRestoreBringsBackOnlyThatGroup) {
  addSection("s1", "p");
  addSection("s2", "p");
  for (const char* id : {"t1", "t2", "t3", "t4", "t5"}) addProjectTask(id, std::string("s1"));
  addProjectTask("alone");
  // A task already trashed in its own group before the project is deleted.
  db.execute("UPDATE tasks SET deleted_at = 'earlier', trash_group_id = 'own' WHERE id = 'alone'");

  const auto receipt = projects.deleteProject("p");
  ASSERT_TRUE(receipt.has_value()) << toString(receipt.error());
  // Eight items in all: task rows come first and section rows last.
  EXPECT_EQ(receipt->items.size(), 8u);
  EXPECT_EQ(receipt->items.front().kind, TrashItemKind::task);
  EXPECT_EQ(receipt->items.back().kind, TrashItemKind::projectSection);
  // Deleting again finds nothing left to trash and gives an empty receipt.
  EXPECT_TRUE(projects.deleteProject("p")->items.empty());

  // The later clock lets the count below pick out the restored rows by their new updated_at.
  clock.advance(std::chrono::minutes(1));
  const auto restored = projects.restoreProject("p");
  ASSERT_TRUE(restored.has_value());
  EXPECT_FALSE(restored->isTrashed);
  // Five rows come back with the new stamp: the section tasks, not "alone".
  EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM tasks WHERE deleted_at IS NULL AND updated_at = ?", {nowText()})
                .front()
                .integer("n"),
            5);
  // "alone" keeps its own group, so restoring the project leaves it in the trash.
  EXPECT_EQ(db.select("SELECT trash_group_id FROM tasks WHERE id = 'alone'").front().text("trash_group_id"), "own");
  // An unknown id fails with a not-found message naming the project.
  EXPECT_EQ(toString(projects.deleteProject("missing").error()), "TaskNotFoundFailure: project missing");
}

// A project that is not trashed is refused, and its task stays.
TEST_F(ProjectDeletionTest, PermanentDeletionNeedsATrashedProject) {
  addProjectTask("t");
  const auto refused = projects.permanentlyDeleteProject("p");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(toString(refused.error()), "TaskNotFoundFailure: trashed project p");
  EXPECT_EQ(db.select("SELECT id FROM tasks").size(), 1u);
}

TEST_F(ProjectDeletionTest, PermanentDeletionRemovesRowsKeepsAttachmentsMarkedAndCleansOnlyManagedFiles) {
  addSection("s", "p");
  auto task = taskRow(kTask);
  task.projectId = std::optional<std::string>("p");
  task.recurrenceRuleId = std::optional<std::string>("rule");
  addTask(task);
  addProjectTask("trashed-alone");
  db.execute("UPDATE tasks SET deleted_at = 'x', trash_group_id = 'own' WHERE id = 'trashed-alone'");
  addTag("tag", "tag");
  linkTag(kTask, "tag");
  addChecklistItem(kTask, "line", "1");

  addTaskAttachment(kAttachment, kTask, kUser);
  // An attachment with its own earlier deleted_at, which must stay as it is.
  addTaskAttachment("old", kTask, kUser, "2025-12-01T00:00:00.000Z");
  // Crafted ids, as a synced row could carry them: they must delete nothing.
  addTaskAttachment("../../../outside/victim", kTask, kUser);
  // The file the gateway manages for kAttachment, and its .partial sibling; both must be removed.
  const fs::path managed = files.root / "attachments" / kUser / kTask / kAttachment / "content.bin";
  FilesFixture::touch(managed);
  FilesFixture::touch(fs::path(managed.string() + ".partial"));
  // The file the crafted id would reach if joined into a path; it must survive.
  const fs::path victim = files.outside / "victim" / "content.bin";
  FilesFixture::touch(victim);

  ASSERT_TRUE(projects.deleteProject("p").has_value());
  const auto deleted = projects.permanentlyDeleteProject("p");
  ASSERT_TRUE(deleted.has_value()) << toString(deleted.error());

  // All related rows are gone, including "trashed-alone", which was trashed in its own group.
  for (const char* table : {"projects", "project_sections", "tasks", "task_tags", "task_checklist_items"}) {
    EXPECT_TRUE(db.select(std::string("SELECT 1 FROM ") + table).empty()) << table;
  }
  const auto attachments = db.select("SELECT id, remote_state, deleted_at FROM task_attachments ORDER BY id");
  // The three attachment rows remain, each marked remote_state deleted.
  ASSERT_EQ(attachments.size(), 3u);
  for (const auto& row : attachments) EXPECT_EQ(row.text("remote_state"), "deleted");
  EXPECT_EQ(db.select("SELECT deleted_at FROM task_attachments WHERE id = 'old'").front().text("deleted_at"),
            "2025-12-01T00:00:00.000Z");
  EXPECT_FALSE(fs::exists(managed));
  EXPECT_FALSE(fs::exists(managed.string() + ".partial"));
  EXPECT_TRUE(fs::exists(victim));
}

// Valid ids give attachments/user/task/attachment/content.bin; a bad value in any of the three
// places gives no path.
TEST(ManagedAttachmentPath, OnlyUuidShapedIdsNameAPath) {
  EXPECT_EQ(managedAttachmentRelativePath(kAttachment, kTask, kUser)->generic_string(),
            std::string("attachments/") + kUser + "/" + kTask + "/" + kAttachment + "/content.bin");
  // A parent step, a slash, an empty id, a non-hex character and an absolute path.
  for (const char* bad : {"..", "a/b", "", "00000000-0000-4000-8000-00000000000g", "/etc/passwd"}) {
    EXPECT_FALSE(managedAttachmentRelativePath(bad, kTask, kUser)) << bad;
    EXPECT_FALSE(managedAttachmentRelativePath(kAttachment, bad, kUser)) << bad;
    EXPECT_FALSE(managedAttachmentRelativePath(kAttachment, kTask, bad)) << bad;
  }
}

}  // namespace
}  // namespace velmo
