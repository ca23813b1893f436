/*
 * Checks task-row helpers that are pure functions of their input: markdown-stripped note previews
 * capped at 160 code points, tag and checklist labels, inline chips and the first line's width
 * split, and entry and exit frames computed from elapsed time. TaskRowAnimation is driven by
 * advanceBy, and Frames holds deferred work until run(), so each test decides when a completion
 * fires and can check that it fires once, or never once the animation is gone. The last test
 * covers the sync-attention label and action.
 */
#include <gtest/gtest.h>

#include <string>

#include "velmo/task_workspace/task_row_animations.h"
#include "velmo/task_workspace/task_row_presentation.h"
#include "velmo/task_workspace/sync_attention.h"

namespace velmo {
namespace {

using std::chrono::milliseconds;

TEST(NormalizeTaskRowNotes, StripsMarkdownToOneLine) {
  struct Case {
    const char* name;
    std::optional<std::string> notes;
    std::optional<std::string> preview;
  };
  // Whitespace-only notes give no preview. Fences drop while their lines join with spaces, and
  // links and images keep only their text. A lone hyphen goes even mid-line, but one inside a word
  // stays.
  const Case cases[] = {
      {"none", std::nullopt, std::nullopt},
      {"blank", std::string(" \n\r\n \t"), std::nullopt},
      {"fenced code", std::string("```swift\nlet a = 1\nlet b = 2\n```"), std::string("let a = 1 let b = 2")},
      {"link and image", std::string("Read [the guide](https://x.y/z) and ![chart](c.png)"), std::string("Read the guide and chart")},
      {"heading, task box, quote", std::string("# Plan\n- [x] buy milk\n> said so"), std::string("Plan buy milk said so")},
      {"list mark inside a line", std::string("x - y"), std::string("x y")},
      {"emphasis and tags", std::string("**bold** _it_ <b>x</b> `c`"), std::string("bold it x c")},
      {"hyphen in a word stays", std::string("well-known"), std::string("well-known")},
  };
  for (const auto& c : cases) EXPECT_EQ(normalizeTaskRowNotes(c.notes), c.preview) << c.name;
}

TEST(NormalizeTaskRowNotes, CutsAt160CodePointsWithoutSplittingPairs) {
  const std::string emoji = "\U0001F600";
  std::string exact;
  for (int i = 0; i < 160; ++i) exact += emoji;
  EXPECT_EQ(normalizeTaskRowNotes(exact), exact);

  const std::string longer = exact + "a";
  std::string cut;
  for (int i = 0; i < 159; ++i) cut += emoji;
  // Emoji are four UTF-8 bytes each but one code point. One over the limit, 159 of them plus the
  // ellipsis keep the preview at 160, and the cut falls between whole emoji.
  EXPECT_EQ(normalizeTaskRowNotes(longer), cut + "\u2026");

  std::string a160(160, 'a');
  EXPECT_EQ(normalizeTaskRowNotes(a160), a160);
}

TEST(NormalizeTaskRowNotes, AMegabyteNoteIsFine) {
  std::string big;
  while (big.size() < (1u << 20)) big += "- [ ] item *one* [link](u) <tag> ### head\n";
  const auto preview = normalizeTaskRowNotes(big);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->rfind("item one link", 0), 0u);
  std::string brackets(1u << 20, '[');  // nothing closes them
  // Unclosed brackets stay as text and are cut like any long preview: 159 of them plus the
  // ellipsis.
  EXPECT_EQ(normalizeTaskRowNotes(brackets), std::string(159, '[') + "\u2026");
}

TEST(TaskRowPresentation, TagsChecklistAndTheDefaultLook) {
  using Tags = TaskWorkspaceTaskRowTagsPresentation;
  struct Case {
    std::vector<std::string> names;
    std::string label;
  };
  // Two tags are named and the rest are counted, with the singular for one: five tags read a, b,
  // plus 3 more Tags.
  const Case cases[] = {
      {{"a"}, "Tags: a"},
      {{"a", "b", "c"}, "Tags: a, b, plus 1 more Tag"},
      {{"a", "b", "c", "d", "e"}, "Tags: a, b, plus 3 more Tags"},
  };
  for (const auto& c : cases) {
    const auto tags = Tags::fromTags(c.names);
    TaskWorkspaceTaskRowPresentation p{.visibleTags = tags.visibleTags, .hiddenTagCount = tags.hiddenTagCount,
                                       .hiddenTags = tags.hiddenTags};
    EXPECT_EQ(p.tagsSemanticLabel(), c.label);
  }
  EXPECT_EQ((TaskWorkspaceTaskRowPresentation{.hiddenTagCount = 2}.tagsSemanticLabel()), "Tags: 2 more Tags");

  // The third flag marks an item done, and an item with the last flag set counts in neither
  // number. So the four items below give 1/3, and a list holding only such an item gives no
  // checklist.
  EXPECT_FALSE(TaskWorkspaceTaskRowChecklistPresentation::fromItems({{"1", "x", false, true}}));
  EXPECT_EQ(TaskWorkspaceTaskRowChecklistPresentation::fromItems(
                {{"1", "x", true, false}, {"2", "y", false, false}, {"3", "z", false, false}, {"4", "d", true, true}}),
            (TaskWorkspaceTaskRowChecklistPresentation{"1/3", "1 of 3 Checklist Items completed"}));

  Task canceled;
  canceled.title = "Call";
  canceled.status = TaskStatus::canceled;
  canceled.notes = "  ";
  canceled.tags = {"home", "work", "later"};
  const auto p = TaskWorkspaceTaskRowPresentation::fromTask(canceled);
  EXPECT_FALSE(p.isCanceled);
  EXPECT_FALSE(p.isCompleted);
  // Whitespace-only notes count as none, and the third of three tags goes to the hidden list.
  EXPECT_FALSE(p.hasNotes);
  EXPECT_EQ(p.hiddenTags, std::vector<std::string>{"later"});
}

TEST(TaskRowPresentation, ChipsAndTheFirstLineWidthBudget) {
  using W = TaskWorkspaceTaskRowWhenKind;
  const TaskWorkspaceTaskRowPresentation tagsOnly{.visibleTags = {"home"}};
  TaskWorkspaceTaskRowPresentation chipsAndTags = tagsOnly;
  chipsAndTags.hasAttachments = true;
  chipsAndTags.when = TaskWorkspaceTaskRowWhenPresentation{W::futureDate, "Fri 3", "When: Friday"};
  struct Case {
    const char* name;
    double width;
    const TaskWorkspaceTaskRowPresentation& p;
    TaskRowFirstLineWidths widths;
  };
  // The first width goes to chips and the second to tags. At 476 there are 300 free, as the first
  // case names, and tags get 240 of them. With attachments and a date badge, chips keep 84 at 400
  // and tags get nothing; at 1000 both reach 240.
  const Case cases[] = {
      {"no chips, 300 free", 476, tagsOnly, {0, 240}},
      {"no free width", 176, tagsOnly, {0, 0}},
      {"narrow with a date badge", 400, chipsAndTags, {84, 0}},
      {"wide with a date badge", 1000, chipsAndTags, {240, 240}},
  };
  for (const auto& c : cases) EXPECT_EQ(taskRowFirstLineWidths(c.width, c.p), c.widths) << c.name;

  TaskWorkspaceTaskRowPresentation notes{.isCanceled = true, .hasNotes = true};
  // The notes chip shows only while there is no preview text, and it comes after the canceled
  // chip.
  EXPECT_EQ(taskRowInlineChips(notes), (std::vector<TaskRowChip>{TaskRowChip::canceled, TaskRowChip::notes}));
  notes.notesPreview = "the preview";
  EXPECT_EQ(taskRowInlineChips(notes), (std::vector<TaskRowChip>{TaskRowChip::canceled}));
}

TEST(TaskRowAnimations, EntryAndExitAsFunctionsOfTime) {
  // Height leads: at 100 ms the row is partly open but transparent and unhighlighted. At 180 ms
  // the highlight is 0.15 and the offset is -4, opacity reaches 1 by 320 ms, and the run finishes
  // exactly at 1180 ms.
  const auto at100 = taskRowEntryFrame(milliseconds(100));
  EXPECT_GT(at100.heightFactor, 0);
  EXPECT_LT(at100.heightFactor, 1);
  EXPECT_EQ(at100.opacity, 0);
  EXPECT_EQ(at100.highlight, 0);
  EXPECT_DOUBLE_EQ(taskRowEntryFrame(milliseconds(180)).highlight, 0.15);
  EXPECT_DOUBLE_EQ(taskRowEntryFrame(milliseconds(180)).offsetY, -4);
  EXPECT_EQ(taskRowEntryFrame(milliseconds(320)).opacity, 1);
  EXPECT_FALSE(taskRowEntryFrame(milliseconds(1179)).finished);
  EXPECT_EQ(taskRowEntryFrame(milliseconds(1180)), (TaskRowEntryFrame{1, 1, 0, 0, true}));

  // The exit fades almost fully within 100 ms while its height has barely shrunk, and it is fully
  // collapsed at 280 ms.
  const auto exit100 = taskRowExitFrame(milliseconds(100));
  EXPECT_LT(exit100.opacity, 0.05);
  EXPECT_LT(exit100.heightFactor, 1);
  EXPECT_GT(exit100.heightFactor, 0.9);
  EXPECT_EQ(taskRowExitFrame(milliseconds(280)).heightFactor, 0);
}

// run() swaps the queue out before running it, so work queued during a run waits for the next run.
struct Frames {
  std::vector<std::function<void()>> pending;
  TaskRowAnimation::AfterFrame afterFrame() {
    return [this](std::function<void()> work) { pending.push_back(std::move(work)); };
  }
  void run() {
    auto work = std::exchange(pending, {});
    for (auto& each : work) each();
  }
};

TEST(TaskRowAnimation, CompletesOnceWhateverTheOrder) {
  Frames frames;
  int completions = 0;
  TaskRowAnimation entry{TaskRowAnimation::Kind::entry, false, frames.afterFrame(), [&] { ++completions; }};
  entry.advanceBy(milliseconds(1179));
  EXPECT_EQ(completions, 0);
  entry.advanceBy(milliseconds(1));
  EXPECT_EQ(completions, 1);

  TaskRowAnimation midway{TaskRowAnimation::Kind::entry, false, frames.afterFrame(), [&] { ++completions; }};
  midway.advanceBy(milliseconds(200));
  // Turning on reduced motion mid-entry completes the animation through afterFrame, so the count
  // moves only once the frame runs. Later time brings no second completion.
  midway.setReducedMotion(true);
  EXPECT_EQ(completions, 1);  // after the frame
  frames.run();
  EXPECT_EQ(completions, 2);
  midway.setReducedMotion(false);
  midway.advanceBy(milliseconds(2000));
  frames.run();
  EXPECT_EQ(completions, 2);

  // With the flag set, the exit shows its collapsed frame at once. Destroying it before the queued
  // frame runs keeps its completion from counting.
  auto gone = std::make_unique<TaskRowAnimation>(TaskRowAnimation::Kind::exit, true, frames.afterFrame(),
                                                 [&] { ++completions; });
  EXPECT_EQ(gone->exitFrame().heightFactor, 0);
  gone.reset();
  frames.run();
  EXPECT_EQ(completions, 2);
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

TEST(SyncAttention, LabelAndActionFollowTheCause) {
  // The flag picks both the hint appended to the message and the action: sign in again when set,
  // sync settings otherwise.
  EXPECT_EQ(syncAttentionAccessibleLabel("Sync paused", true), "Sync paused. Sign in again");
  EXPECT_EQ(syncAttentionAction(true), SyncAttentionAction::showSignInAgainDialog);
  EXPECT_EQ(syncAttentionAccessibleLabel("Changes aren't syncing", false), "Changes aren't syncing. Open sync settings");
  EXPECT_EQ(syncAttentionAction(false), SyncAttentionAction::openSyncSettings);
}

}  // namespace
}  // namespace velmo
