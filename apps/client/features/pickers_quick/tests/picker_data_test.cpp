// The pickers' data and the title areas' tags over a real database on
// `:memory:` behind the storage facade, storage and UI turns run by hand.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "velmo/base/manual_scheduler.h"
#include "velmo/base/storage_facade.h"
#include "velmo/pickers_quick/direct_tags_field.h"
#include "velmo/pickers_quick/picker_data.h"
#include "velmo/pickers_quick/tags_picker_model.h"

namespace velmo {
namespace {

using namespace std::chrono;

class PickerDataTest : public ::testing::Test {
 protected:
  // The facade opens an in-memory core whose two clocks both report one fixed instant, so stored
  // timestamps are the same on every run.
  PickerDataTest()
      : facade(storage, ui, [this] {
          const Instant now = Instant{sys_days{2026y / March / 9}} + hours{9};
          return openLocalDataCore(":memory:", storage, LocalTaskScope{"scope", "user"},
                                   RepositoryClocks{[now] { return now; }, [now] {
                                                      return LocalDateTime{floor<seconds>(now).time_since_epoch()};
                                                    }});
        }) {
    // The first settle lets the core open before PickerData attaches; the second lets PickerData's
    // first reads answer, which the "ready" catalog check relies on.
    settle();
    data().attach(&facade);
    settle();
  }
  // PickerData is one shared instance, so each test detaches it before the facade it points at is
  // destroyed.
  ~PickerDataTest() override { data().attach(nullptr); }

  static PickerData& data() { return PickerData::instance(); }

  void settle() {
    // Storage work can post UI work and the reverse, so both are drained in turns until neither
    // has anything left.
    while (storage.hasPendingWork() || ui.hasPendingWork()) {
      storage.runPending();
      ui.runPending();
    }
  }

  template <class Job>
  auto onCore(Job job) {
    using R = std::invoke_result_t<Job, LocalDataCore&>;
    // out is captured by reference, which holds only because settle() runs the answer before this
    // function returns.
    std::optional<R> out;
    facade.run(std::move(job), std::function<void(std::expected<R, std::exception_ptr>)>(
                                   [&](std::expected<R, std::exception_ptr> answer) {
                                     if (answer) out.emplace(std::move(*answer));
                                   }));
    settle();
    return std::move(*out);
  }

  Tag tag(const std::string& name) {
    return onCore([name](LocalDataCore& core) { return *core.tags->createTag(name); });
  }

  // The schedulers are declared before the facade, so they are built first and destroyed after it.
  ManualScheduler storage;
  ManualScheduler ui;
  StorageFacade<LocalDataCore> facade;
};

std::vector<std::string> labels(const std::vector<MoveDestinationRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.label);
  return out;
}

TEST_F(PickerDataTest, FollowsTheCatalogAndBuildsDestinationsOncePerChange) {
  EXPECT_EQ(data().catalogState(), "ready");
  const Area home = onCore([](LocalDataCore& core) { return *core.areas->createRootArea("Home"); });
  const Project move = onCore([&](LocalDataCore& core) { return *core.projects->createProject("Move", home.id); });
  onCore([&](LocalDataCore& core) { return *core.projectSections->createProjectSection(move.id, "Packing"); });

  // Both flags set lists Inbox, None, the area, its project and the project's section in that
  // order.
  const auto& built = data().destinations(true, true);
  EXPECT_EQ(labels(built), (std::vector<std::string>{"Inbox", "None", "Home", "Move", "Packing"}));
  // Asking again without a change must return the very same vector, showing the rows are built
  // once per change.
  EXPECT_EQ(&data().destinations(true, true), &built) << "nothing changed: the same rows";
  EXPECT_EQ(labels(data().destinations(false, false)), (std::vector<std::string>{"None", "Home"}));

  Task task;
  task.projectId = move.id;
  // A task in a project gets the area above it followed by the project itself.
  EXPECT_EQ(data().lineageOf(task), (std::vector<std::string>{"Home", "Move"}));
}

TEST_F(PickerDataTest, InheritanceListsTheAreaThenTheProjectAndATagOnBothOnceAsTheProjects) {
  const Tag errands = tag("Errands");
  const Tag work = tag("Work");
  const Area home = onCore([](LocalDataCore& core) { return *core.areas->createRootArea("Home"); });
  const Project move = onCore([&](LocalDataCore& core) { return *core.projects->createProject("Move", home.id); });
  onCore([&](LocalDataCore& core) { return *core.areas->updateAreaTags(home.id, {errands.id, work.id}); });
  onCore([&](LocalDataCore& core) { return *core.projects->updateProjectTags(move.id, {errands.id}); });

  // The area's tags come first; Errands, set on both area and project, appears once and after
  // Work, as the project's.
  EXPECT_EQ(data().inheritedTagNames({}, QString::fromStdString(move.id)), (QStringList{"Work", "Errands"}));
  const auto inherited = data().relationships().inheritedTagsForTaskHome(std::nullopt, move.id);
  ASSERT_EQ(inherited.size(), 2u);
  EXPECT_EQ(inherited[1].source.kind, TagInheritanceSourceKind::project);
}

TEST_F(PickerDataTest, TwoQuickEntersOnNewTagWriteOneTag) {
  tag("Homework");
  TagsPickerModel picker;
  QSignalSpy chosen(&picker, &TagsPickerModel::tagChosen);
  // The query is trimmed when compared and named: "  Work " matches Homework by containment, yet
  // the new tag is called "Work".
  picker.setQuery(QStringLiteral("  Work "));
  ASSERT_EQ(picker.rows().size(), 2) << "Homework contains the query, but no tag is named so";
  picker.hover(1);
  // The second activation comes before any storage turn runs, yet only one tag is written and one
  // tagChosen emitted.
  picker.activateHighlighted();
  picker.activateHighlighted();
  settle();
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen.at(0).at(1).toString(), "Work");
  EXPECT_EQ(data().orderedTags().size(), 2u);
}

TEST_F(PickerDataTest, DirectTagsFieldIgnoresAnOlderAcknowledgementAndFollowsStoredTagsAfterAFailure) {
  const Tag errands = tag("Errands");
  const Tag work = tag("Work");
  const Tag later = tag("Later");
  const Area home = onCore([](LocalDataCore& core) { return *core.areas->createRootArea("Home"); });
  DirectTagsField field;
  field.setKind(QStringLiteral("area"));
  field.setOwnerId(QString::fromStdString(home.id));
  QSignalSpy saves(&field, &DirectTagsField::saveRequested);

  ASSERT_TRUE(field.addTag(QString::fromStdString(errands.id)));
  ASSERT_TRUE(field.addTag(QString::fromStdString(work.id)));
  // A tag already present is refused and requests no save, which is why two saves are counted.
  EXPECT_FALSE(field.addTag(QString::fromStdString(work.id))) << "already there";
  ASSERT_EQ(saves.size(), 2);
  EXPECT_EQ(saves.at(1).at(0).toStringList(),
            (QStringList{QString::fromStdString(errands.id), QString::fromStdString(work.id)}));
  // Each save carries the tag ids and a number at index 1; finishing the first one still leaves
  // the second one pending.
  field.saveFinished(saves.at(0).at(1).toInt(), true);
  EXPECT_TRUE(field.savePending()) << "the older acknowledgement is ignored";

  // A failed last save ends the pending state and shows the stored tags again, which are none here
  // until the area's tags change.
  field.saveFinished(saves.at(1).at(1).toInt(), false);
  EXPECT_FALSE(field.savePending());
  EXPECT_TRUE(field.names().isEmpty()) << "the stored tags came back";
  onCore([&](LocalDataCore& core) { return *core.areas->updateAreaTags(home.id, {later.id}); });
  EXPECT_EQ(field.names(), QStringList{"Later"}) << "stored tags are followed again";
}

}  // namespace
}  // namespace velmo
