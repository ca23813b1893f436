// The row catalog over the live areas, projects and sections.

#include <gtest/gtest.h>

#include "data_core_fixture.h"
#include "velmo/task_list_shared/providers/task_row_presentation_catalog.h"

namespace velmo {
namespace {

using namespace velmo::testing;

// Fixture that builds the area, project and section repositories on the core, subscribes to the
// row catalog stream over them, and records every catalog it delivers so each test can inspect the
// latest one and count rebuilds.
class TaskRowCatalogStreamTest : public DataCoreFixture {
 protected:
  // Held through a shared_ptr so the lambdas run by onCore and the subscription callback reach the
  // same state the test body reads afterwards.
  struct World {
    std::unique_ptr<AreaRepositoryImpl> areas;
    std::unique_ptr<ProjectRepositoryImpl> projects;
    std::unique_ptr<ProjectSectionRepositoryImpl> sections;
    Subscription subscription;
    // Counts every catalog the stream has delivered; a test compares it before and after a write
    // to see whether that write rebuilt the catalog.
    int emissions = 0;
    SharedTaskRowCatalog latest;
  };

  TaskRowCatalogStreamTest() {
    // The repositories and the subscription are created inside onCore so that they are bound to
    // the core's database.
    onCore([world = world](LocalDataCore& core) {
      const LocalTaskScope scope{kScope, kScope};
      world->areas = std::make_unique<AreaRepositoryImpl>(*core.database, scope, clocks());
      world->projects = std::make_unique<ProjectRepositoryImpl>(*core.database, scope, clocks());
      world->sections = std::make_unique<ProjectSectionRepositoryImpl>(*core.database, scope, clocks());
      world->subscription = watchTaskRowPresentationCatalog(*world->areas, *world->projects, *world->sections)
                                .subscribe([world](const SharedTaskRowCatalog& catalog) {
                                  ++world->emissions;
                                  world->latest = catalog;
                                });
      return 0;
    });
  }
  // Cancels on the core so that no catalog reaches the callback after the test ends.
  ~TaskRowCatalogStreamTest() override {
    onCore([world = world](LocalDataCore&) {
      world->subscription.cancel();
      return 0;
    });
  }

  std::shared_ptr<World> world = std::make_shared<World>();
};

TEST_F(TaskRowCatalogStreamTest, TrashedProjectsStillNameTheirTasksHomeAndTaskWritesRebuildNothing) {
  const auto projectId = onCore([world = world](LocalDataCore&) {
    const auto area = world->areas->createRootArea("Home");
    const auto project = world->projects->createProject("Garden", area->id);
    EXPECT_TRUE(world->projects->deleteProject(project->id).has_value());
    return project->id;
  });
  // The stream must already have delivered a catalog by the time the writing onCore call returns.
  ASSERT_TRUE(world->latest);
  const auto* project = world->latest->projectById(projectId);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->title, "Garden");

  // Adding a task touches no area, project or section, so the emission count must stay where it
  // was.
  const int before = world->emissions;
  addTask("A task");
  EXPECT_EQ(world->emissions, before);
}

TEST_F(TaskRowCatalogStreamTest, TheRelationshipResolverSeesATasksAreaThroughItsProject) {
  const auto area = onCore([world = world](LocalDataCore&) { return world->areas->createRootArea("Home")->id; });
  const auto project = onCore([world = world, area](LocalDataCore&) { return world->projects->createProject("Garden", area)->id; });
  // The resolver is read inside the same onCore call that subscribes, so this relies on the stream
  // delivering its first value during subscribe; the subscription ends when the lambda returns.
  auto resolver = onCore([world = world](LocalDataCore&) {
    std::shared_ptr<const TaskRelationshipResolver> latest;
    auto subscription = watchTaskRelationshipResolver(*world->areas, *world->projects)
                            .subscribe([&](const std::shared_ptr<const TaskRelationshipResolver>& r) { latest = r; });
    return latest;
  });
  ASSERT_TRUE(resolver);
  // Only projectId is set, so the area can come only from the project's own area.
  Task task;
  task.projectId = project;
  EXPECT_EQ(resolver->resolve(task).areaId, area);
}

}  // namespace
}  // namespace velmo
