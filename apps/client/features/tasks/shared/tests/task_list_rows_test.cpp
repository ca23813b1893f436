// The row diff the pane's list model applies between two rendered states.

#include <gtest/gtest.h>

#include <random>

#include "task_list_fixtures.h"
#include "velmo/task_list_shared/models/task_list/task_list_rows.h"

namespace velmo {
namespace {

using namespace velmo::testing;

// Tests diffTaskListRows, which gives the removes, moves, inserts and changed rows between two row
// lists, and taskListRowsOf, which turns a pane state into keyed rows. Each diff is checked by
// replaying it on the before keys and comparing the result with the after keys, so the tests fix
// both what the operation indexes mean and how many operations there are. The rows helper builds a
// plain task row per key, so the lists differ only in their keys.
std::vector<TaskListRow> rows(const std::vector<std::string>& keys) {
  std::vector<TaskListRow> list;
  for (const auto& key : keys) list.push_back({key, TaskListRow::Kind::task, {}, task(key), std::nullopt});
  return list;
}

// Applies the diff the way a list model would and gives the keys it ends with.
std::vector<std::string> replay(std::vector<std::string> keys, const TaskListRowDiff& diff,
                                const std::vector<std::string>& after) {
  // The replay takes each remove index against the list as left by the earlier removes, in the
  // order the diff gives them.
  for (const auto& remove : diff.removes) keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(remove.index));
  // Moves come after all removes; each takes out the key at from and puts it back at to, with to
  // counted after that erase.
  for (const auto& move : diff.moves) {
    const auto key = keys[move.from];
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(move.from));
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(move.to), key);
  }
  // Inserts come last and take their key from after at the same index, so an insert index is a
  // position in the final list.
  for (const auto& insert : diff.inserts) keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(insert.index), after[insert.index]);
  return keys;
}

TEST(TaskListRowDiffTest, FewestOperationsThatTurnOneListIntoTheOther) {
  struct Case {
    Ids before;
    Ids after;
    std::size_t removes, moves, inserts;
  };
  // Fewest moves means only keys outside the longest run that keeps its order move: in d,c,a,b to
  // a,b,c,d the pair a,b stays, so two moves; a full reversal of four keys keeps one, so three.
  const std::vector<Case> cases{
      {{"a", "b", "c"}, {"a", "b", "c"}, 0, 0, 0},
      {{"x", "a", "b", "c"}, {"a", "b", "c", "x"}, 0, 1, 0},
      {{"d", "c", "a", "b"}, {"a", "b", "c", "d"}, 0, 2, 0},
      {{"a", "b", "c", "d"}, {"d", "c", "b", "a"}, 0, 3, 0},
      {{"a", "gone", "b"}, {"new", "b", "a"}, 1, 1, 1},
      {{}, {"a", "b"}, 0, 0, 2},
      {{"a", "b"}, {}, 2, 0, 0},
  };
  for (const auto& c : cases) {
    const auto diff = diffTaskListRows(rows(c.before), rows(c.after));
    EXPECT_EQ(replay(c.before, diff, c.after), c.after);
    EXPECT_EQ(diff.removes.size(), c.removes);
    EXPECT_EQ(diff.moves.size(), c.moves);
    EXPECT_EQ(diff.inserts.size(), c.inserts);
  }
}

TEST(TaskListRowDiffTest, ShuffledListsReplayExactly) {
  // The fixed seed makes all 200 rounds the same on every run; before keeps about three quarters
  // of k0 to k29 and the shuffled after about two thirds of k0 to k39, so removes, inserts and
  // moves mix.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    Ids before;
    for (int i = 0; i < 30; ++i) {
      if (random() % 4) before.push_back("k" + std::to_string(i));
    }
    Ids after;
    for (int i = 0; i < 40; ++i) {
      if (random() % 3) after.push_back("k" + std::to_string(i));
    }
    std::ranges::shuffle(after, random);
    const auto diff = diffTaskListRows(rows(before), rows(after));
    // ASSERT stops at the first bad round, and the streamed round number names it.
    ASSERT_EQ(replay(before, diff, after), after) << round;
  }
}

TEST(TaskListRowDiffTest, RowsOfASectionedStateAndTheirContentChanges) {
  auto state = sectioned({section("today", tasks({"a"})), section("this-evening", tasks({"b"}))});
  state.completedTasks = tasks({"done"});
  const auto before = taskListRowsOf(state);
  std::vector<std::string> keys;
  for (const auto& row : before) keys.push_back(row.key);
  // Keys carry their row kind as a prefix, and completed tasks come after every section's rows.
  EXPECT_EQ(keys, (Ids{"section:today", "task:a", "section:this-evening", "task:b", "completed:done"}));

  // Tasks are held as shared const pointers, so the rename copies the task and puts a new pointer
  // in its place.
  Task renamed = *state.sections[1].tasks[0];
  renamed.title = "renamed";
  state.sections[1].tasks[0] = std::make_shared<const Task>(renamed);
  const auto diff = diffTaskListRows(before, taskListRowsOf(state));
  // A row whose key stays but whose task changed shows as a changed index, here 3 for task:b, and
  // not as a move.
  EXPECT_EQ(diff.changed, (std::vector<std::size_t>{3}));
  EXPECT_TRUE(diff.moves.empty());
  EXPECT_TRUE(taskListRowsOf(TaskListPaneLoading{}).empty());
}

}  // namespace
}  // namespace velmo
