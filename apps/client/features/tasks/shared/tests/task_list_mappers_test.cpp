// The mappers from repository data to the list model, the move outline, the
// row catalog and the dates rows and toasts show.

#include <gtest/gtest.h>

#include "task_list_fixtures.h"
#include "velmo/task_list_shared/mappers/locale_dates.h"
#include "velmo/task_list_shared/mappers/task_list_mappers.h"
#include "velmo/task_list_shared/mappers/task_move_picker_destinations.h"
#include "velmo/task_list_shared/providers/task_row_presentation_catalog.h"

namespace velmo {
namespace {

using namespace velmo::testing;
using std::chrono::year;

// Midnight at the start of 2 March 2026.
const Instant kCutoff = Instant{std::chrono::sys_days{year{2026} / 3 / 2}};

std::shared_ptr<const Task> finished(const std::string& id, std::optional<Instant> at, TaskStatus status = TaskStatus::completed) {
  Task t = *task(id, status);
  (status == TaskStatus::completed ? t.completedAt : t.canceledAt) = at;
  return std::make_shared<const Task>(t);
}

std::shared_ptr<const Task> planned(const std::string& id, TaskWhenSlot slot) {
  Task t = *task(id);
  // Planned on the cutoff's day, in the given slot.
  t.when = TaskWhenDate{year{2026} / 3 / 2, slot};
  return std::make_shared<const Task>(t);
}

Area area(const std::string& id, std::optional<std::string> parent = std::nullopt) {
  return Area(Area::Fields{.id = id, .title = "Area " + id, .parentAreaId = std::move(parent)});
}

Project project(const std::string& id, std::optional<std::string> areaId = std::nullopt) {
  return Project(Project::Fields{.id = id, .title = "Project " + id, .areaId = std::move(areaId)});
}

ProjectSection projectSection(const std::string& id, const std::string& projectId, bool archived = false) {
  return ProjectSection{id, projectId, "Section " + id, archived, false};
}

TEST(SplitFinishedTasksTest, OnlyOpenTasksComeBackAsTheVeryList) {
  const TaskList open = tasks({"a", "b"});
  const auto [done, stillOpen] = splitFinishedTasks(open, kCutoff);
  EXPECT_TRUE(done.empty());
  // With nothing finished, the open side is the input list itself, sharing its task objects.
  EXPECT_EQ(stillOpen, open);  // the very task objects
}

TEST(SplitFinishedTasksTest, FinishedTasksStayFromTheCutoffOn) {
  const TaskList list{task("open"), finished("atCutoff", kCutoff),
                      finished("justBefore", kCutoff - std::chrono::microseconds{1}),
                      finished("canceled", kCutoff + std::chrono::hours{1}, TaskStatus::canceled),
                      finished("noTime", std::nullopt)};
  const auto [done, open] = splitFinishedTasks(list, kCutoff);
  // Finishing exactly at the cutoff keeps a task, and a canceled task counts like a completed one.
  EXPECT_EQ(idsOf(done), (Ids{"atCutoff", "canceled"}));
  // justBefore and noTime are in neither result, so a finished task before the cutoff or with no
  // time is dropped.
  EXPECT_EQ(idsOf(open), (Ids{"open"}));
  // Without a cutoff no finished task is kept.
  EXPECT_TRUE(splitFinishedTasks(list, std::nullopt).first.empty());
}

TEST(MapTaskListPaneStateTest, LoadingOnlyBeforeTheFirstResultAndErrorsNameTheList) {
  const TaskList last = tasks({"a"});
  // With no previous result, loading maps to the loading state.
  EXPECT_EQ(mapTaskListPaneState(TaskListBodyMode::flat, std::nullopt, "Today", AsyncLoading{}),
            TaskListPaneState(TaskListPaneLoading{}));
  // Given the last delivered list, loading keeps showing it.
  EXPECT_EQ(layoutOf(mapTaskListPaneState(TaskListBodyMode::flat, std::nullopt, "Today", AsyncLoading{}, {}, &last)),
            (Layout{{"", {"a"}}}));
  const auto error = mapTaskListPaneState(TaskListBodyMode::flat, std::nullopt, "Today",
                                          AsyncError{std::make_exception_ptr(std::runtime_error("disk"))});
  // The error text names the list's title, not the thrown message.
  EXPECT_EQ(error, TaskListPaneState(TaskListPaneError{"Unable to load Today tasks"}));
  const auto kept = mapTaskListPaneState(TaskListBodyMode::flat, kCutoff, "Project",
                                         AsyncData<TaskList>{{task("a"), finished("d", kCutoff)}}, {.keepFinishedTasks = true});
  EXPECT_EQ(layoutOf(kept), (Layout{{"", {"a", "d"}}}));
  // keepFinishedTasks leaves finished tasks in the main list and completedTasks empty.
  EXPECT_TRUE(readyOf(kept)->completedTasks.empty());
}

TEST(TimeOfDaySectionsTest, DisabledSlotsFallIntoTheDaySectionWhichIsAlwaysThere) {
  const TaskList list{planned("m", TaskWhenSlot::morning), planned("e", TaskWhenSlot::evening), task("anytime"),
                      planned("d", TaskWhenSlot::day)};
  const auto sections = buildSystemTaskListTimeOfDaySections(list, {TaskWhenSlot::morning, TaskWhenSlot::afternoon},
                                                             todaySectionNames());
  // Evening is not enabled here, so the evening task joins the unslotted and day tasks in the
  // leading "today" section, in input order.
  EXPECT_EQ(layoutOf(sectioned(sections)),
            (Layout{{"today", {"e", "anytime", "d"}}, {"this-morning", {"m"}}, {"this-afternoon", {}}}));
  // The day section never shows a header and has no title, while slot sections show theirs when
  // not empty.
  EXPECT_EQ(sections[0].headerVisibility, TaskSectionHeaderVisibility::never);
  EXPECT_EQ(sections[0].title, std::nullopt);
  EXPECT_EQ(sections[2].headerVisibility, TaskSectionHeaderVisibility::whenNotEmpty);
  EXPECT_EQ(sections[2].title, "This afternoon");
  EXPECT_TRUE(sections[2].acceptsMembershipDrop);

  // With no tasks and no slots only the day section remains.
  const auto empty = buildSystemTaskListTimeOfDaySections({}, {}, tomorrowSectionNames());
  EXPECT_EQ(layoutOf(sectioned(empty)), (Layout{{"tomorrow", {}}}));
}

TEST(TaskHomeGroupOrderTest, SlotsListAreasWithTheirProjectsThenStrayProjects) {
  const TaskHomeGroupOrder order({area("a1"), area("a2")}, {project("p1", "a2"), project("stray", "gone"), project("p2", "a1")});
  std::vector<std::string> ids;
  for (const auto& slot : order.slots()) ids.push_back(slot.id);
  // Inbox leads, each area comes in the given order followed by its own projects, projects of
  // unknown areas follow, and none closes; p2 precedes p1 because its area a1 comes first.
  EXPECT_EQ(ids, (Ids{"home:inbox", "area:a1", "project:p2", "area:a2", "project:p1", "project:stray", "home:none"}));

  struct Case {
    std::optional<std::string> areaId;
    TaskHomeType homeType;
    std::optional<std::string> projectId;
    std::string group;
  };
  // An unknown project falls back to its area, and an unknown area with an inbox home falls back
  // to the inbox.
  const std::vector<Case> cases{
      {"a1", TaskHomeType::project, "p2", "project:p2"},
      {"a1", TaskHomeType::project, "unknown", "area:a1"},
      {"unknown", TaskHomeType::inbox, std::nullopt, "home:inbox"},
      {std::nullopt, TaskHomeType::none, std::nullopt, "home:none"},
  };
  for (const auto& c : cases) EXPECT_EQ(order.groupIdFor(c.areaId, c.homeType, c.projectId), c.group);
}

TEST(TaskHomeListTest, TheFirstMatchingRuleNamesTheList) {
  const CalendarDay today = year{2026} / 3 / 2;
  // Each case starts from a task with no home and changes only the fields it names.
  auto with = [](auto change) {
    Task t = *task("t");
    t.homeType = TaskHomeType::none;
    change(t);
    return t;
  };
  struct Case {
    Task task;
    TaskHomeList home;
  };
  // Rules in order: project, area, inbox home, someday, a future date as upcoming, a date on or
  // before today as today (1 March against 2 March), then anytime; an area home without an area id
  // lands in the inbox.
  const std::vector<Case> cases{
      {with([](Task& t) { t.projectId = "p"; t.areaId = "a"; }), TaskHomeProject{"p"}},
      {with([&](Task& t) { t.areaId = "a"; t.when = TaskWhenDate{year{2026} / 3 / 3}; }), TaskHomeArea{"a"}},
      {with([](Task& t) { t.homeType = TaskHomeType::inbox; t.when = TaskWhenSomeday{}; }), TaskHomeSystemList{SystemList::inbox}},
      {with([](Task& t) { t.when = TaskWhenSomeday{}; }), TaskHomeSystemList{SystemList::someday}},
      {with([](Task& t) { t.when = TaskWhenDate{year{2026} / 3 / 3}; }), TaskHomeSystemList{SystemList::upcoming}},
      {with([](Task& t) { t.when = TaskWhenDate{year{2026} / 3 / 1}; }), TaskHomeSystemList{SystemList::today}},
      {with([](Task&) {}), TaskHomeSystemList{SystemList::anytime}},
      {with([](Task& t) { t.homeType = TaskHomeType::area; }), TaskHomeSystemList{SystemList::inbox}},
  };
  // The index identifies a failing case.
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(taskHomeList(cases[i].task, today), cases[i].home) << i;
}

TEST(TaskFailureMessagesTest, EachKindHasItsText) {
  // Exceptions of unrecognised type get the generic save text, a status transition gets the apply
  // text, and each structured failure maps to its own sentence.
  EXPECT_EQ(taskWriteFailureMessage(std::make_exception_ptr(std::runtime_error("raw"))),
            "Velmo could not save your Task change.");
  EXPECT_EQ(taskWriteFailureMessage(std::make_exception_ptr(TaskStatusTransitionException("Only active"))),
            "Velmo could not apply that Task change.");
  EXPECT_EQ(taskWriteFailureMessage(TaskFailure(TaskNotFoundFailure{"task", "1"})), "That Task is no longer available.");
  EXPECT_EQ(taskWriteFailureMessage(TaskFailure(TaskConflictFailure{"x"})),
            "That Task change conflicted with the latest data.");
}

TEST(TaskMovePickerDestinationsTest, ChildAreasComeBeforeTheirParentsProjectsAndDeadSectionsGetNoRow) {
  // "orphan" and its project "lost" point at a missing area, and one section is archived.
  const auto rows = buildTaskMovePickerDestinations(
      {area("root"), area("child", "root"), area("grandchild", "child"), area("orphan", "missing")}, true, true,
      {project("rootProject", "root"), project("childProject", "child"), project("loose"), project("lost", "missing")},
      {projectSection("live", "rootProject"), projectSection("archived", "rootProject", true)});
  std::vector<std::pair<std::string, int>> outline;
  for (const auto& row : rows) outline.emplace_back(row.label, row.depth);
  // With both flags on, Inbox and None come first; child areas and their projects precede an
  // area's own projects, so childProject at depth 2 comes before rootProject at depth 1; the
  // orphan area, its project and the archived section get no rows; the area-less project closes at
  // depth 0.
  EXPECT_EQ(outline, (std::vector<std::pair<std::string, int>>{{"Inbox", 0},
                                                               {"None", 0},
                                                               {"Area root", 0},
                                                               {"Area child", 1},
                                                               {"Area grandchild", 2},
                                                               {"Project childProject", 2},
                                                               {"Project rootProject", 1},
                                                               {"Section live", 2},
                                                               {"Project loose", 0}}));
  // Index 7 is "Section live", whose destination is its project plus that section.
  EXPECT_EQ(rows[7].destination, TaskMovementDestination(TaskMovementProject{"rootProject", "live"}));

  const auto areasOnly = buildTaskMovePickerDestinations({area("root"), area("child", "root")}, false, false,
                                                         {project("p", "root")}, {});
  // With both flags off there is no Inbox row, and the three rows begin with None.
  EXPECT_EQ(areasOnly.size(), 3u);
  EXPECT_EQ(areasOnly[0].label, "None");

  Task inProject = *task("t");
  inProject.homeType = TaskHomeType::project;
  inProject.projectId = "p";
  // A project home maps to that project with no section.
  EXPECT_EQ(taskMovementDestinationForTask(inProject), TaskMovementDestination(TaskMovementProject{"p", std::nullopt}));
  inProject.projectId.reset();
  // Without a project id, a project home maps to no destination.
  EXPECT_EQ(taskMovementDestinationForTask(inProject), TaskMovementDestination(TaskMovementNone{}));
}

TEST(TaskRowPresentationCatalogTest, LineageNamesTwoAreaLevelsAndOnlyTheProjectsOwnSection) {
  const TaskRowPresentationCatalog catalog({area("parent"), area("sub", "parent")}, {project("p", "sub")},
                                           {projectSection("s", "p"), projectSection("foreign", "other")});
  Task t = *task("t");
  t.projectId = "p";
  t.sectionId = "s";
  // Lineage joins both area levels, the project and its section with "›".
  EXPECT_EQ(catalog.fullLineageForTask(t), "Area parent \u203A Area sub \u203A Project p \u203A Section s");
  EXPECT_EQ(catalog.taskHomeForTask(t), (TaskRowHomePresentation{"Project p", "Project: Project p"}));
  t.sectionId = "foreign";
  // A section of another project is left out of the lineage and has no title.
  EXPECT_EQ(catalog.fullLineageForTask(t), "Area parent \u203A Area sub \u203A Project p");
  EXPECT_EQ(catalog.projectSectionTitleForTask(t), std::nullopt);
  t.projectId = "missing";
  t.areaId = "sub";
  // A missing project falls back to the task's area.
  EXPECT_EQ(catalog.taskHomeForTask(t), (TaskRowHomePresentation{"Area sub", "Area: Area sub"}));
  EXPECT_EQ(catalog.fullLineageForTask(t), "Area parent \u203A Area sub");
  t.areaId.reset();
  // With neither project nor area found, there is no lineage.
  EXPECT_EQ(catalog.fullLineageForTask(t), std::nullopt);
}

TEST(TaskRowPresentationCatalogTest, CombinedInputsKeepTheLastCatalogWhileReloading) {
  TaskRowCatalogInputs inputs{AsyncData<std::vector<Area>>{{}}, AsyncData<std::vector<Project>>{{project("active")}},
                              AsyncLoading{}, AsyncData<std::vector<Project>>{{project("trashed")}},
                              AsyncData<std::vector<ProjectSection>>{{}}};
  // loggedProjects is still loading and there is no previous catalog, so the result is loading.
  EXPECT_TRUE(std::holds_alternative<AsyncLoading>(combineTaskRowCatalog(inputs, nullptr)));

  inputs.loggedProjects = AsyncData<std::vector<Project>>{{}};
  const auto first = combineTaskRowCatalog(inputs, nullptr);
  ASSERT_TRUE(valueOf(first));
  const auto catalog = *valueOf(first);
  // The catalog also resolves projects from the fourth input.
  EXPECT_NE(catalog->projectById("trashed"), nullptr);

  inputs.loggedProjects = AsyncLoading{};
  const auto reloading = combineTaskRowCatalog(inputs, catalog);
  ASSERT_TRUE(valueOf(reloading));
  // While an input reloads, the previous catalog pointer is returned unchanged.
  EXPECT_EQ(*valueOf(reloading), catalog);

  inputs.sections = AsyncError{std::make_exception_ptr(std::runtime_error("sections"))};
  inputs.areas = AsyncError{std::make_exception_ptr(std::runtime_error("areas"))};
  const auto failed = combineTaskRowCatalog(inputs, catalog);
  // An error wins over the kept catalog; with both areas and sections failed, the areas error is
  // the one reported.
  ASSERT_TRUE(std::holds_alternative<AsyncError>(failed));
  EXPECT_THROW(
      try { std::rethrow_exception(std::get<AsyncError>(failed).error); } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "areas");
        throw;
      },
      std::runtime_error);
}

TEST(LocaleDatesTest, TheSystemLocaleWritesDatesAndUnknownLocalesFallBackToEnglish) {
  // Builds a lookup over a fixed map of environment variables.
  auto env = [](std::map<std::string, std::string> values) -> EnvironmentLookup {
    return [values](const char* name) -> std::optional<std::string> {
      const auto found = values.find(name);
      return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
  };
  struct Case {
    std::map<std::string, std::string> variables;
    std::string locale;
  };
  // Empty values and C or POSIX fall back to en_US; LC_ALL outranks LANG and LC_TIME outranks
  // LANG; encoding and modifier are stripped, so "de_DE.UTF-8@euro" gives de_DE; an unknown locale
  // falls back; an empty LC_ALL is skipped.
  const std::vector<Case> cases{
      {{}, "en_US"},
      {{{"LANG", "C.UTF-8"}}, "en_US"},
      {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, "en_US"},
      {{{"LC_TIME", "de_DE.UTF-8@euro"}, {"LANG", "fr_FR.UTF-8"}}, "de_DE"},
      {{{"LANG", "xx_YY.UTF-8"}}, "en_US"},
      {{{"LC_ALL", ""}, {"LANG", "fr_FR"}}, "fr_FR"},
  };
  for (const auto& c : cases) EXPECT_EQ(systemDateLocaleName(env(c.variables)), c.locale);

  const CalendarDay tuesday = year{2026} / 5 / 5;
  // 5 May 2026 is a Tuesday; the chip shows weekday and day, and the repeat date adds the month.
  EXPECT_EQ(formatShortDateChip(tuesday, "en_US"), "Tue 5");
  EXPECT_EQ(formatRepeatNextDate(tuesday, "en_US"), "Tue 5 May");
  EXPECT_EQ(formatShortDateChip(tuesday, "de_DE"), "Di. 5");
  // An unknown locale name formats in English.
  EXPECT_EQ(formatShortDateChip(tuesday, "no-such-locale!"), "Tue 5");
}

}  // namespace
}  // namespace velmo
