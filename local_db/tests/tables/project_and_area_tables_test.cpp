/*
 * Tests the projects, project_sections and areas tables. Builders fill only the required fields.
 * The tests show that the optional columns read back with their defaults, and that an absent
 * status passes the integrity check but is refused by SQLite. They also check that unknown status
 * text fails the read with a message naming the type, and that area and parent-area ids are plain
 * columns with no declared reference.
 */
#include <gtest/gtest.h>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

// One shared time used for both created and updated, so builders stay short.
constexpr const char* kCreated = "2026-01-05T00:00:00.000Z";

// Leaves the when fields, areaId and notes unset so their defaults can be checked.
ProjectsCompanion newProject(std::string id) {
  return ProjectsCompanion::insert({.id = std::move(id),
                                    .accessScopeId = "user-1",
                                    .userId = "user-1",
                                    .title = "Move house",
                                    .status = ProjectStatus::active,
                                    .sortKey = "ungrouped:1",
                                    .createdAt = kCreated,
                                    .updatedAt = kCreated});
}

// Sets no accessScopeId or userId; both read back as "local".
ProjectSectionsCompanion newSection(std::string id) {
  return ProjectSectionsCompanion::insert({.id = std::move(id),
                                           .projectId = "p1",
                                           .title = "Packing",
                                           .status = ProjectSectionStatus::active,
                                           .sortKey = "1",
                                           .createdAt = kCreated,
                                           .updatedAt = kCreated});
}

// Leaves parentAreaId and notes unset, so they read back as null.
AreasCompanion newArea(std::string id) {
  return AreasCompanion::insert({.id = std::move(id),
                                 .accessScopeId = "user-1",
                                 .userId = "user-1",
                                 .title = "Home",
                                 .status = AreaStatus::active,
                                 .sortKey = "root:1",
                                 .createdAt = kCreated,
                                 .updatedAt = kCreated});
}

class ProjectAndAreaTablesTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();
};

// An unset whenKind and whenSlot read back as anytime and day. The optional text columns read back
// as nullopt.
TEST_F(ProjectAndAreaTablesTest, RowsWithOnlyRequiredColumnsReadBackWithTheDefaults) {
  db->projects().insert(newProject("p1"));
  const ProjectRecord project = db->projects().select()[0];
  EXPECT_EQ(project.whenKind, TaskWhenKind::anytime);
  EXPECT_EQ(project.whenOn, std::nullopt);
  EXPECT_EQ(project.whenSlot, TaskWhenSlot::day);
  EXPECT_EQ(project.deadlineOn, std::nullopt);
  EXPECT_EQ(project.areaId, std::nullopt);
  EXPECT_EQ(project.notes, std::nullopt);

  db->projectSections().insert(newSection("s1"));
  const ProjectSectionRecord section = db->projectSections().select()[0];
  EXPECT_EQ(section.accessScopeId, "local");
  EXPECT_EQ(section.userId, "local");

  db->areas().insert(newArea("a1"));
  const AreaRecord area = db->areas().select()[0];
  EXPECT_EQ(area.parentAreaId, std::nullopt);
  EXPECT_EQ(area.notes, std::nullopt);
}

// A missing status is not the check's business: the column's NOT NULL refuses it.
TEST_F(ProjectAndAreaTablesTest, MissingStatusPassesTheCheckAndIsRefusedBySqlite) {
  // Status is a converter column, which the check skips, so the record passes. The column's NOT
  // NULL makes SQLite refuse the insert. The section case skips the check and expects the same
  // refusal.
  ProjectsCompanion project = newProject("p1");
  project.status = Value<ProjectStatus>::absent();
  EXPECT_TRUE(db->projects().validateIntegrity(project, true).empty());
  EXPECT_THROW(db->projects().insert(project), SqliteError);

  AreasCompanion area = newArea("a1");
  area.status = Value<AreaStatus>::absent();
  EXPECT_TRUE(db->areas().validateIntegrity(area, true).empty());
  EXPECT_THROW(db->areas().insert(area), SqliteError);

  ProjectSectionsCompanion section = newSection("s1");
  section.status = Value<ProjectSectionStatus>::absent();
  EXPECT_THROW(db->projectSections().insert(section), SqliteError);
}

// 'archived' is not a stored project status, and 'Active' differs from the stored text by case
// alone. Each select throws StateError, and its message carries the type's label and the raw text.
TEST_F(ProjectAndAreaTablesTest, UnknownStatusTextsFailTheRead) {
  db->projects().insert(newProject("p1"));
  db->areas().insert(newArea("a1"));
  db->execute("UPDATE projects SET status = 'archived'");
  db->execute("UPDATE areas SET status = 'Active'");
  try {
    db->projects().select();
    FAIL() << "the project was read";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Unsupported Project status: archived");
  }
  try {
    db->areas().select();
    FAIL() << "the area was read";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Unsupported Area status: Active");
  }
}

TEST_F(ProjectAndAreaTablesTest, ContainerIdsAreNotReferences) {
  ProjectsCompanion project = newProject("p1");
  project.areaId = std::optional<std::string>("no-such-area");
  db->projects().insert(project);
  AreasCompanion child = newArea("a2");
  child.parentAreaId = std::optional<std::string>("no-such-area");
  db->areas().insert(child);
  EXPECT_TRUE(db->select("SELECT * FROM pragma_foreign_key_list('projects')").empty());
  EXPECT_TRUE(db->select("SELECT * FROM pragma_foreign_key_list('areas')").empty());
}

}  // namespace
}  // namespace velmo
