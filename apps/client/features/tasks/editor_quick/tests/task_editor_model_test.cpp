/*
 * Tests TaskEditorModel's title highlighting over a controller that has no storage or recorder,
 * with the clock fixed on kToday.
 */
#include <gtest/gtest.h>

#include "velmo/task_editor_quick/task_editor_model.h"

namespace velmo {
namespace {

const CalendarDay kToday = std::chrono::year{2026} / 1 / 31;

// The model over a controller that never reaches storage: typing only.
class ModelTest : public ::testing::Test {
 protected:
  // The clock reads 09:00 on kToday, and today is kToday, so "tomorrow" resolves to 1 February.
  ModelTest()
      : controller(TaskEditorController::create({
            .storage = nullptr,
            .recorder = nullptr,
            .clock = [] { return Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{9}; },
            .today = [] { return kToday; },
            .findTask = {},
        })),
        model(controller, "en_US") {
    // Opens a create session; with no visible list, its target is the Inbox.
    model.newTask();
  }

  std::shared_ptr<TaskEditorController> controller;
  TaskEditorModel model;
};

TEST_F(ModelTest, NoHighlightsWhileAnInputMethodComposes) {
  // A composing title produces no spans, even though its text would parse.
  model.setTitle("Call mum tomorrow", 17, true);
  EXPECT_TRUE(model.titleHighlights().isEmpty());
  model.setTitle("Call mum tomorrow", 17, false);
  ASSERT_EQ(model.titleHighlights().size(), 1);
  const auto span = model.titleHighlights().front().toMap();
  EXPECT_EQ(span["start"].toInt(), 9);  // UTF-16 offsets, as the text field counts
  EXPECT_EQ(span["end"].toInt(), 17);
  EXPECT_EQ(model.whenLabel(), "Tomorrow");
}

TEST_F(ModelTest, SpansCountUtf16Units) {
  // The emoji takes two UTF-16 units, so "🎉 party " is 9 units long and the span starts at 9, not
  // 8. The caret, 17, is at the title's end.
  model.setTitle(QStringLiteral("🎉 party tomorrow"), 17, false);
  ASSERT_EQ(model.titleHighlights().size(), 1);
  EXPECT_EQ(model.titleHighlights().front().toMap()["start"].toInt(), 9);
}

}  // namespace
}  // namespace velmo
