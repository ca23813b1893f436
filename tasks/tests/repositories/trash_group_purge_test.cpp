/*
 * Checks permanentlyDeleteGroup and purgeExpiredGroups of RecentlyDeletedRepositoryImpl. Purging a
 * trash group removes its rows along with the rows that depend on them, marks attachments and
 * their file records deleted, and detaches rows of other groups from what was removed. Most tests
 * use the fixture's repository. The attachment tests use withFiles, which hands each attachment to
 * a RecordingGateway so a test can see which ones were cleaned and make one fail. The last test
 * uses LocalTaskAttachmentFileGateway over a temporary directory to check which files on disk are
 * removed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "repositories/trash_group_fixture.h"

namespace velmo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// UUID-shaped, so the last test can build managed attachment paths from them.
constexpr const char* kUser = "0b7f6a52-4a8e-4c44-9d05-7a1f00000001";
constexpr const char* kTask = "0b7f6a52-4a8e-4c44-9d05-7a1f000000a1";

// Records the attachments it is asked to clean up; fails for the ids given.
class RecordingGateway : public TaskAttachmentFileGateway {
 public:
  // The id is recorded before the throw, so a failed cleanup still shows up in cleaned.
  void cleanup(const TaskAttachment& attachment) override {
    cleaned.push_back(attachment.id);
    if (attachment.id == failFor) throw fs::filesystem_error("remove", std::make_error_code(std::errc::io_error));
  }
  std::vector<std::string> cleaned;
  std::string failFor;
};

class TrashGroupPurgeTest : public TrashGroupFixture {
 protected:
  // gateway is declared before withFiles, so it is already built when this initializer passes it
  // on.
  TrashGroupPurgeTest() : withFiles(db, LocalTaskScope{kScope, kScope}, clocks(), gateway) {}

  // Hangs one of each dependent row off the task: a recurrence rule with two occurrences, two
  // tags, three checklist items, a smart list ordering and an attachment with its file record.
  void addTaskWithEverything(const std::string& id) {
    addTask(taskRow(id));
    db.execute("UPDATE tasks SET recurrence_rule_id = 'rule' WHERE id = ?", {id});
    db.execute("INSERT INTO recurrence_rules (id, access_scope_id, user_id, target_type, mode, frequency, interval, "
               "days_of_week, when_on, is_active, created_at, updated_at) VALUES ('rule', ?, ?, 'task', "
               "'fixed_schedule', 'daily', 1, '[]', '2026-01-01', 1, 'c', 'u')",
               {kScope, kScope});
    for (const char* day : {"2026-01-01", "2026-01-02"}) {
      db.execute("INSERT INTO recurrence_occurrences (id, access_scope_id, user_id, recurrence_rule_id, task_id, "
                 "occurrence_on, status, handled_at, created_at, updated_at) VALUES (?, ?, ?, 'rule', ?, ?, "
                 "'completed', 'h', 'c', 'u')",
                 {std::string("occ-") + day, kScope, kScope, id, day});
    }
    addTag("tag1", "One");
    addTag("tag2", "Two");
    linkTag(id, "tag1");
    linkTag(id, "tag2");
    for (const char* item : {"c1", "c2", "c3"}) addChecklistItem(id, item, item);
    addSmartList("list");
    db.execute("INSERT INTO smart_list_task_orders (id, user_id, smart_list_id, task_id, sort_key, created_at, "
               "updated_at) VALUES ('order', ?, 'list', ?, '5', 'c', 'u')",
               {kScope, id});
    addTaskAttachment("att", id, kUser);
    // The file record takes numeric timestamps; after a purge its updatedAt is compared with the
    // clock in milliseconds.
    db.execute("INSERT INTO attachment_files (attachment_id, user_id, managed_relative_path, device_state, "
               "total_bytes, created_at, updated_at) VALUES ('att', ?, 'p', 'present', 1, 0, 0)",
               {kScope});
  }

  std::shared_ptr<RecordingGateway> gateway = std::make_shared<RecordingGateway>();
  RecentlyDeletedRepositoryImpl withFiles;
};

TEST_F(TrashGroupPurgeTest, ATaskGoesWithEverythingThatHangsOffIt) {
  addTaskWithEverything("t");
  trash("tasks", {"t"}, "g");
  ASSERT_TRUE(withFiles.permanentlyDeleteGroup("g"));

  // Every dependent row is gone, including the recurrence rule the task pointed at.
  for (const char* table : {"tasks", "task_tags", "task_checklist_items", "recurrence_occurrences",
                            "smart_list_task_orders", "recurrence_rules"}) {
    EXPECT_EQ(count(std::string("SELECT * FROM ") + table), 0u) << table;
  }
  // The attachment row survives, marked remotely deleted and stamped with the purge time, while
  // its file record is marked deleted on the device.
  const auto attachment = db.taskAttachments().select().at(0);
  EXPECT_EQ(attachment.remoteState, TaskAttachmentRemoteState::deleted);
  EXPECT_EQ(attachment.deletedAt, nowText());
  EXPECT_EQ(attachment.updatedAt, nowText());
  const auto file = db.attachmentFiles().select().at(0);
  EXPECT_EQ(file.deviceState, TaskAttachmentDeviceState::deleted);
  EXPECT_EQ(file.updatedAt, duration_cast<milliseconds>(clock.now().time_since_epoch()).count());
  EXPECT_EQ(gateway->cleaned, (std::vector<std::string>{"att"}));
  EXPECT_EQ(count("SELECT * FROM smart_lists"), 1u) << "the list itself is in no group";
}

TEST_F(TrashGroupPurgeTest, OneFailingCleanUpDoesNotStopTheNext) {
  addTask(taskRow("t"));
  // a1 is added with its own earlier timestamp and is the one whose cleanup throws.
  addTaskAttachment("a1", "t", kUser, "2026-01-02T00:00:00.000Z");
  addTaskAttachment("a2", "t", kUser);
  gateway->failFor = "a1";
  trash("tasks", {"t"}, "g");
  ASSERT_TRUE(withFiles.permanentlyDeleteGroup("g"));
  // a1's failure does not stop a2 from being cleaned, and the purge still succeeds.
  EXPECT_EQ(gateway->cleaned, (std::vector<std::string>{"a1", "a2"}));
  // a1 keeps the timestamp it was added with.
  EXPECT_EQ(db.taskAttachments().select("WHERE id = 'a1'").at(0).deletedAt, "2026-01-02T00:00:00.000Z");
}

TEST_F(TrashGroupPurgeTest, ProjectsSectionsAndSmartLists) {
  addProject("p");
  addSection("s1", "p");
  addSection("s2", "p");
  addTag("tag", "Tag");
  db.execute("INSERT INTO project_tags (id, project_id, tag_id, user_id, created_at, updated_at) "
             "VALUES ('pt', 'p', 'tag', ?, 'c', 'u')",
             {kScope});
  addTask(taskRow("other"));
  // Purging a project takes its sections and tag links but not the unrelated task.
  trash("projects", {"p"}, "g");
  ASSERT_TRUE(recentlyDeleted.permanentlyDeleteGroup("g"));
  EXPECT_EQ(count("SELECT * FROM projects"), 0u);
  EXPECT_EQ(count("SELECT * FROM project_sections"), 0u);
  EXPECT_EQ(count("SELECT * FROM project_tags"), 0u);
  EXPECT_EQ(count("SELECT * FROM tasks"), 1u);

  addProject("kept");
  addSection("alone", "kept");
  // A section trashed alone is removed without its parent project.
  trash("project_sections", {"alone"}, "section-group");
  ASSERT_TRUE(recentlyDeleted.permanentlyDeleteGroup("section-group"));
  EXPECT_EQ(count("SELECT * FROM project_sections"), 0u);
  EXPECT_EQ(count("SELECT * FROM projects"), 1u);

  addSmartList("list");
  // The placement names the smart list through the item key "smart:list" and is removed with the
  // list, as is its task order row.
  db.execute("INSERT INTO sidebar_placements (id, user_id, item_key, region, position, created_at, updated_at) "
             "VALUES ('pl', ?, 'smart:list', 'shown', 0, 'c', 'u')",
             {kScope});
  db.execute("INSERT INTO smart_list_task_orders (id, user_id, smart_list_id, task_id, sort_key, created_at, "
             "updated_at) VALUES ('o', ?, 'list', 'other', '5', 'c', 'u')",
             {kScope});
  trash("smart_lists", {"list"}, "list-group");
  ASSERT_TRUE(recentlyDeleted.permanentlyDeleteGroup("list-group"));
  EXPECT_EQ(count("SELECT * FROM smart_lists"), 0u);
  EXPECT_EQ(count("SELECT * FROM sidebar_placements"), 0u);
  EXPECT_EQ(count("SELECT * FROM smart_list_task_orders"), 0u);
}

TEST_F(TrashGroupPurgeTest, TasksOfOtherGroupsLoseTheLinksToWhatIsGone) {
  addArea("area");
  addProject("in-area", ProjectStatus::active, TaskWhenKind::anytime, std::nullopt, "area");
  addProject("loose");
  auto inArea = taskRow("in-area-task");
  inArea.homeType = TaskHomeType::project;
  inArea.projectId = std::optional<std::string>("in-area");
  inArea.sectionId = std::optional<std::string>("section");
  addTask(inArea);
  auto loose = taskRow("loose-task");
  loose.homeType = TaskHomeType::project;
  loose.projectId = std::optional<std::string>("loose");
  addTask(loose);
  addArea("gone-area");
  auto areaTask = taskRow("area-task");
  areaTask.homeType = TaskHomeType::area;
  areaTask.areaId = std::optional<std::string>("gone-area");
  addTask(areaTask);
  // The three tasks sit in an older group, so the purge of g must leave them in place and only cut
  // their links.
  trash("tasks", {"in-area-task", "loose-task", "area-task"}, "earlier");
  trash("projects", {"in-area", "loose"}, "g");
  trash("areas", {"gone-area"}, "g");

  ASSERT_TRUE(recentlyDeleted.permanentlyDeleteGroup("g"));
  // Restoring the older group brings the tasks back so the inbox watch can see them.
  ASSERT_TRUE(recentlyDeleted.restoreGroup("earlier"));
  struct Expected {
    const char* id;
    TaskHomeType home;
    std::optional<std::string> area;
  };
  // A task whose project is gone moves to that project's area when the area survives, and
  // otherwise to the inbox. A task whose area is gone moves to the inbox. Project and section
  // links are cleared in all three cases.
  for (const Expected& e : {Expected{"in-area-task", TaskHomeType::area, "area"},
                            Expected{"loose-task", TaskHomeType::inbox, std::nullopt},
                            Expected{"area-task", TaskHomeType::inbox, std::nullopt}}) {
    const TaskRow row = db.tasks().select("WHERE id = ?", {e.id}).at(0);
    EXPECT_EQ(row.homeType, e.home) << e.id;
    EXPECT_EQ(row.areaId, e.area) << e.id;
    EXPECT_EQ(row.projectId, std::nullopt) << e.id;
    EXPECT_EQ(row.sectionId, std::nullopt) << e.id;
  }
  TaskList inbox;
  auto watch = repository.watchInboxTasks().subscribe([&](const TaskList& list) { inbox = list; });
  // Two of the three restored tasks now live in the inbox.
  EXPECT_EQ(titles(inbox).size(), 2u);
}

TEST_F(TrashGroupPurgeTest, ProjectsAndChildAreasOfOtherGroupsLoseTheirRemovedArea) {
  addArea("gone-area");
  addArea("child-area");
  db.execute("UPDATE areas SET parent_area_id = 'gone-area' WHERE id = 'child-area'");
  addProject("project", ProjectStatus::active, TaskWhenKind::anytime, std::nullopt, "gone-area");
  trash("projects", {"project"}, "earlier");
  trash("areas", {"child-area"}, "earlier");
  trash("areas", {"gone-area"}, "g");

  ASSERT_TRUE(recentlyDeleted.permanentlyDeleteGroup("g"));
  // The project and the child area stay in their own group but lose their link to the purged area.
  EXPECT_EQ(count("SELECT 1 FROM projects WHERE id = 'project' AND area_id IS NULL"), 1u);
  EXPECT_EQ(count("SELECT 1 FROM areas WHERE id = 'child-area' AND parent_area_id IS NULL"), 1u);
}

TEST_F(TrashGroupPurgeTest, ThePurgeTakesGroupsThirtyDaysOldAndSkipsUnreadableOnes) {
  for (const char* id : {"old", "older", "young", "unreadable"}) addTask(taskRow(id));
  // With the cutoff at 2026-02-01T00:00:00.000Z, a deletion at 2026-01-02T00:00:00.000Z is exactly
  // thirty days old and counts as expired, while one a second later does not. "someday" cannot be
  // parsed, so it is reported rather than purged.
  trash("tasks", {"older"}, "older", "2026-01-01T00:00:00.000Z");
  trash("tasks", {"old"}, "old", "2026-01-02T00:00:00.000Z");
  trash("tasks", {"young"}, "young", "2026-01-02T00:00:01.000Z");
  trash("tasks", {"unreadable"}, "unreadable", "someday");

  std::vector<std::string> called;
  const auto purge = recentlyDeleted.purgeExpiredGroups(
      parseStorageTimestampUtcRequired("2026-02-01T00:00:00.000Z"), [&](const std::string& id) {
        called.push_back(id);
        // The callback runs once per purged group, after that group's rows are gone.
        EXPECT_EQ(count("SELECT * FROM tasks WHERE trash_group_id = ?", {id}), 0u) << "called after the deletion";
      });
  ASSERT_TRUE(purge);
  EXPECT_EQ(purge->purgedGroupIds, (std::vector<std::string>{"old", "older"}));
  EXPECT_EQ(purge->unreadableGroupIds, (std::vector<std::string>{"unreadable"}));
  EXPECT_EQ(called, purge->purgedGroupIds);
  // The young and unreadable tasks remain.
  EXPECT_EQ(count("SELECT * FROM tasks"), 2u);

  // A second run with the same cutoff finds nothing expired, so the callback must not run.
  const auto nothing = recentlyDeleted.purgeExpiredGroups(parseStorageTimestampUtcRequired("2026-02-01T00:00:00.000Z"),
                                                          [&](const std::string&) { ADD_FAILURE(); });
  ASSERT_TRUE(nothing);
  EXPECT_TRUE(nothing->purgedGroupIds.empty());
}

// Ids come from synced rows: only UUID-shaped ids name a managed file, and
// nothing outside the managed root is ever removed.
TEST_F(TrashGroupPurgeTest, OnlyManagedFilesInsideTheRootAreRemoved) {
  // The process id keeps this scratch directory apart from other test runs.
  const fs::path base = fs::temp_directory_path() / ("velmo-trash-" + std::to_string(::getpid()));
  const fs::path root = base / "root";
  const std::string attachment = "0b7f6a52-4a8e-4c44-9d05-7a1f000000b1";
  // The managed directory is root/attachments/<user>/<task>/<attachment>, and a file outside the
  // root sits beside it under base.
  const fs::path managed = root / "attachments" / kUser / kTask / attachment;
  fs::create_directories(managed);
  fs::create_directories(base / "outside");
  std::ofstream(managed / "content.bin") << "x";
  std::ofstream(managed / "content.bin.partial") << "x";
  std::ofstream(base / "outside" / "content.bin") << "x";

  RecentlyDeletedRepositoryImpl rootedRepository(db, LocalTaskScope{kScope, kScope}, clocks(),
                                                 std::make_shared<LocalTaskAttachmentFileGateway>(root));
  addTask(taskRow(kTask));
  addTaskAttachment(attachment, kTask, kUser);
  // Joined like a managed path, this id would lead to base/outside.
  addTaskAttachment("../../../../outside", kTask, kUser);
  trash("tasks", {kTask}, "g");
  // EXPECT rather than ASSERT lets the test go on to the file checks and the remove_all even if
  // the purge reports failure.
  EXPECT_TRUE(rootedRepository.permanentlyDeleteGroup("g"));

  // Both the content file and its .partial companion are removed with the managed attachment.
  EXPECT_FALSE(fs::exists(managed / "content.bin"));
  EXPECT_FALSE(fs::exists(managed / "content.bin.partial"));
  EXPECT_TRUE(fs::exists(base / "outside" / "content.bin"));
  fs::remove_all(base);
}

}  // namespace
}  // namespace velmo::testing
