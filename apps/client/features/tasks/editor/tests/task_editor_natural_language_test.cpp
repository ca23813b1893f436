/*
 * Tests how title phrases fill the draft: when dates, reminders and tags; what happens when
 * phrases are deleted; how hand-picked values lock; how phrases in stored titles stay ignored; and
 * how tag names merge. Each test types through the fixture, which recognises phrases after setting
 * the title.
 */
#include "editor_fixture.h"

namespace velmo::testing {
namespace {

using Kind = TaskInputTokenKind;
using NaturalLanguage = EditorFixture;

TEST_F(NaturalLanguage, PhrasesFillWhenReminderAndTagsAndGoWhenDeleted) {
  addTag("errands");
  loadCatalog();
  controller->requestCreate(inbox());
  const auto intent = type("Call the bank tomorrow at 9am #errands");
  ASSERT_TRUE(intent);
  // Two tokens: the date-and-time phrase gives the when date and the 9:00 reminder, and #errands
  // matches the catalog tag.
  EXPECT_EQ(intent->tokens.size(), 2u);
  ASSERT_TRUE(whenDate(draft().when));
  EXPECT_EQ(whenDate(draft().when)->date, tomorrow());
  EXPECT_EQ(draft().reminderTime, TaskReminderTimeOfDay{std::chrono::hours{9}});
  EXPECT_EQ(draft().tags, std::vector<std::string>{"errands"});
  EXPECT_TRUE(state().visibleFields.contains(TaskEditorOptionalField::when));
  EXPECT_TRUE(state().visibleFields.contains(TaskEditorOptionalField::tags));

  // A phrase without a time clears the reminder the earlier one set.
  type("Call the bank tomorrow #errands");
  // The reminder only came from the earlier time, so dropping "at 9am" clears it.
  EXPECT_EQ(draft().when, OptionalTaskWhen(TaskWhenDate{tomorrow()}));
  EXPECT_FALSE(draft().reminderTime);

  // Once no phrases remain, the values, shown fields and origins they set all go.
  type("Call the bank");
  EXPECT_FALSE(draft().when);
  EXPECT_TRUE(draft().tags.empty());
  EXPECT_TRUE(state().visibleFields.empty());
  EXPECT_TRUE(state().metadataOrigins.empty());
}

TEST_F(NaturalLanguage, HandPickedValuesStay) {
  controller->requestCreate(inbox());
  // A hand-picked when wins over a typed phrase and stays after the phrase is removed.
  controller->setWhen(TaskWhenDate{kToday});
  type("Pay rent tomorrow");
  EXPECT_EQ(draft().when, OptionalTaskWhen(TaskWhenDate{kToday}));
  type("Pay rent");
  EXPECT_EQ(draft().when, OptionalTaskWhen(TaskWhenDate{kToday}));

  // Locked at dismissal: the phrase is cut, the picked date kept.
  type("Pay rent tomorrow");
  // At dismissal the phrase is cut from the title, but its date is not applied.
  const auto result = dismiss();
  ASSERT_TRUE(result.createdTask);
  EXPECT_EQ(result.createdTask->title, "Pay rent");
  EXPECT_EQ(result.createdTask->when, OptionalTaskWhen(TaskWhenDate{kToday}));
}

TEST_F(NaturalLanguage, DeletingATypedTagLeavesStoredTags) {
  addTag("x");
  const auto id = addTask("Water plants");
  // "Home" is stored by a write outside the editor, so it is not a typed tag.
  writeElsewhere({.taskId = id, .title = "Water plants", .tagIds = std::vector<std::string>{"Home"}});
  loadCatalog();
  openEdit(id);
  type("Water plants #x");
  EXPECT_EQ(draft().tags, (std::vector<std::string>{"Home", "x"}));
  // A bare "#" removes only the typed x; the stored Home stays.
  type("Water plants #");
  EXPECT_EQ(draft().tags, std::vector<std::string>{"Home"});

  // Case-insensitive merge: the first spelling wins.
  controller->addTag("Errands");
  addTag("errands");
  loadCatalog();
  type("Water plants #errands");
  EXPECT_EQ(draft().tags, (std::vector<std::string>{"Home", "Errands"}));
}

TEST_F(NaturalLanguage, AStoredTitlesPhraseIsNeitherAppliedNorCut) {
  const auto id = addTask("Review notes tomorrow");
  openEdit(id);
  // The phrase in the opened title is marked ignored, so syncing gives an intent without a when.
  EXPECT_EQ(draft().ignoredNaturalLanguageTokens.size(), 1u);
  EXPECT_FALSE(controller->syncNaturalLanguageFromTitle()->when);

  // Typing before the phrase shifts it and keeps it ignored.
  type("Quickly review notes tomorrow");
  EXPECT_FALSE(draft().when);
  // Eight typed characters move the ignored token from 13 to 21.
  EXPECT_EQ(draft().ignoredNaturalLanguageTokens.front().start, 21u);

  // Editing inside it recognises it again.
  type("Quickly review notes tomorro");
  type("Quickly review notes tomorrow");
  EXPECT_EQ(draft().when, OptionalTaskWhen(TaskWhenDate{tomorrow()}));
}

TEST_F(NaturalLanguage, AStoredPhraseSurvivesDismissal) {
  const auto id = addTask("Review notes tomorrow");
  openEdit(id);
  // The ignored phrase stays in the saved title and sets no when.
  type("Review notes tomorrow!");
  dismiss();
  const auto task = read(id);
  EXPECT_EQ(task.title, "Review notes tomorrow!");
  EXPECT_FALSE(task.when);
}

TEST_F(NaturalLanguage, RelativeDurationsCountFromNow) {
  // At 14:00, "in 2 hours" gives today with a 16:00 reminder.
  now = Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{14};
  controller->requestCreate(inbox());
  type("Check email in 2 hours");
  ASSERT_TRUE(whenDate(draft().when));
  EXPECT_EQ(whenDate(draft().when)->date, kToday);
  EXPECT_EQ(draft().reminderTime, TaskReminderTimeOfDay{std::chrono::hours{16}});
}

TEST_F(NaturalLanguage, ClearingAKindFromAPhraseIgnoresThePhrase) {
  controller->requestCreate(inbox());
  const auto intent = type("Call mum tomorrow");
  // Clearing the when together with its intent ignores the phrase, so the next sync does not
  // reapply it and the field stays hidden.
  controller->clearMetadata(Kind::when, intent);
  EXPECT_FALSE(draft().when);
  controller->syncNaturalLanguageFromTitle();
  EXPECT_FALSE(draft().when);
  EXPECT_FALSE(state().visibleFields.contains(TaskEditorOptionalField::when));
}

TEST_F(NaturalLanguage, ARemovedHandSetRepeatLetsTheTitlesPhraseApply) {
  // A repeat set by hand wins at dismissal; once removed, the title's weekly phrase applies.
  const TaskRecurrenceRule daily{.frequency = TaskRecurrenceFrequency::daily, .startOn = kToday};
  controller->requestCreate(inbox());
  type("Stretch every week");
  controller->setRecurrenceRule(daily);  // by hand: locked at dismissal
  auto locked = dismiss();
  ASSERT_TRUE(locked.createdTask);
  EXPECT_EQ(locked.createdTask->recurrenceRule->frequency, TaskRecurrenceFrequency::daily);
  EXPECT_EQ(locked.createdTask->title, "Stretch");

  controller->requestCreate(inbox());
  type("Stretch every week");
  controller->setRecurrenceRule(daily);
  controller->setRecurrenceRule(std::nullopt);
  const auto result = dismiss();
  ASSERT_TRUE(result.createdTask);
  ASSERT_TRUE(result.createdTask->recurrenceRule);
  EXPECT_EQ(result.createdTask->recurrenceRule->frequency, TaskRecurrenceFrequency::weekly);
  EXPECT_EQ(result.createdTask->title, "Stretch");
}

TEST(TagMerge, FirstSpellingWinsAndNewNamesFollow) {
  // Names are compared case-insensitively: "home" folds into "Home", and the first spelling of a
  // new name, "errands", beats "ERRANDS".
  EXPECT_EQ(mergeTaskEditorTagNames({"Home", "Work"}, {"home", "errands", "ERRANDS"}),
            (std::vector<std::string>{"Home", "Work", "errands"}));
}

}  // namespace
}  // namespace velmo::testing
