/*
 * Keeps a task editor draft in step with metadata that the natural-language parser recognises in
 * the title. The sync and clear entry points copy the draft, its per-kind origins, its visible
 * fields and its recognised tag names into a working pass. The pass then applies or withdraws each
 * kind, and kinds with a manual origin are skipped. Tag names added by phrases are tracked apart,
 * so withdrawing them leaves hand-entered tags. A separate path commits one parse into the draft,
 * shortening the title and remapping ignored phrases, and another marks every current phrase as
 * ignored.
 */
#include "velmo/task_editor/task_editor_natural_language.h"

#include <array>

#include "velmo/tasks/domain/lower_case.h"
#include "velmo/title_parser/task_input_token_spans.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

namespace {

// The kinds the sync and clear passes walk, in this order. Section has no entry because it travels
// with destination. When comes before recurrence and both map to the same visible field, so
// whichever of them is handled later decides that field.
constexpr std::array kSyncedKinds{TaskInputTokenKind::when, TaskInputTokenKind::deadline,
                                  TaskInputTokenKind::recurrence, TaskInputTokenKind::tag,
                                  TaskInputTokenKind::destination};

}  // namespace

// When and recurrence share the when field; destination and section share the destination field.
TaskEditorOptionalField taskEditorFieldOf(TaskInputTokenKind kind) {
  switch (kind) {
    case TaskInputTokenKind::when:
    case TaskInputTokenKind::recurrence:
      return TaskEditorOptionalField::when;
    case TaskInputTokenKind::deadline:
      return TaskEditorOptionalField::deadline;
    case TaskInputTokenKind::tag:
      return TaskEditorOptionalField::tags;
    case TaskInputTokenKind::destination:
    case TaskInputTokenKind::section:
      return TaskEditorOptionalField::destination;
  }
  // Reached only for a value outside the listed enumerators.
  return TaskEditorOptionalField::when;
}

// Clearing when also drops the reminder time. For tags, a non-null tagNames removes just those
// names, compared case-insensitively; null empties the whole list.
void clearTaskEditorKind(TaskEditorDraft& draft, TaskInputTokenKind kind, const std::vector<std::string>* tagNames) {
  switch (kind) {
    case TaskInputTokenKind::when:
      draft.when.reset();
      draft.reminderTime.reset();
      break;
    case TaskInputTokenKind::deadline:
      draft.deadline.reset();
      break;
    case TaskInputTokenKind::recurrence:
      draft.recurrenceRule.reset();
      break;
    case TaskInputTokenKind::tag:
      if (tagNames) {
        std::erase_if(draft.tags, [&](const std::string& tag) { return containsTagName(*tagNames, tag); });
      } else {
        draft.tags.clear();
      }
      break;
    case TaskInputTokenKind::destination:
    case TaskInputTokenKind::section:
      // Destination and section names are cleared together, whichever of the two kinds is passed.
      draft.naturalLanguageDestinationName.reset();
      draft.naturalLanguageSectionName.reset();
      break;
  }
}

namespace {

// Converts the parser's UTF-16 names to UTF-8, keeping their order.
std::vector<std::string> utf8Names(const std::vector<std::u16string>& names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const auto& name : names) out.push_back(toUtf8(name));
  return out;
}

bool intentHas(const ParsedTaskIntent& intent, TaskInputTokenKind kind) {
  switch (kind) {
    case TaskInputTokenKind::when:
      return intent.when.has_value();
    case TaskInputTokenKind::deadline:
      return intent.deadline.has_value();
    case TaskInputTokenKind::recurrence:
      return intent.recurrenceRule.has_value();
    case TaskInputTokenKind::tag:
      return !intent.tagNames.empty();
    case TaskInputTokenKind::destination:
    case TaskInputTokenKind::section:
      // The destination kind counts as present when either a destination or a section name was
      // parsed.
      return intent.destinationName || intent.sectionName;
  }
  return false;
}

// The working copy of one sync or clear.
struct Pass {
  // Starts as a copy of the caller's draft, origins, visible fields and recognised names, in that
  // member order, and is returned whole.
  TaskEditorNaturalLanguageResult result;

  // Withdraws one kind: its draft values, its origin entry and its visible field all go, and the
  // draft is marked dirty. Because the field is shared, clearing recurrence also hides the when
  // field.
  void clear(TaskInputTokenKind kind) {
    // Taking back the tag kind removes only the names the phrases added.
    clearTaskEditorKind(result.draft, kind, &result.recognisedTagNames);
    // Once those names are gone from the draft, the record of them is emptied.
    if (kind == TaskInputTokenKind::tag) result.recognisedTagNames.clear();
    result.draft.isDirty = true;
    result.metadataOrigins.erase(kind);
    result.visibleFields.erase(taskEditorFieldOf(kind));
  }

  // Copies one kind's values from the intent over whatever the draft held, then records the kind
  // as natural-language and shows its field.
  void apply(TaskInputTokenKind kind, const ParsedTaskIntent& intent) {
    auto& draft = result.draft;
    switch (kind) {
      case TaskInputTokenKind::when:
        draft.when = intent.when;
        draft.reminderTime = intent.reminderTime;
        break;
      case TaskInputTokenKind::deadline:
        draft.deadline = intent.deadline;
        break;
      case TaskInputTokenKind::recurrence:
        draft.recurrenceRule = intent.recurrenceRule;
        break;
      case TaskInputTokenKind::tag: {
        // Names the phrase no longer carries leave; new ones join.
        const auto detected = utf8Names(intent.tagNames);
        // Example: with tags [Work, home], recognised [home] and detected [urgent], home is
        // dropped and urgent is added and becomes the only recognised name. A detected name the
        // user already had, such as "work", is neither added nor recorded, so a later clear keeps
        // it.
        std::erase_if(draft.tags, [&](const std::string& tag) {
          return containsTagName(result.recognisedTagNames, tag) && !containsTagName(detected, tag);
        });
        std::vector<std::string> added;
        for (const auto& name : detected) {
          if (!containsTagName(draft.tags, name)) added.push_back(name);
        }
        // Recognised names the phrase still carries stay recorded; names it dropped are forgotten.
        std::erase_if(result.recognisedTagNames, [&](const auto& tag) { return !containsTagName(detected, tag); });
        draft.tags = mergeTaskEditorTagNames(draft.tags, added);
        result.recognisedTagNames.insert(result.recognisedTagNames.end(), added.begin(), added.end());
        break;
      }
      case TaskInputTokenKind::destination:
      case TaskInputTokenKind::section:
        draft.naturalLanguageDestinationName = intent.destinationName;
        draft.naturalLanguageSectionName = intent.sectionName;
        break;
    }
    draft.isDirty = true;
    // The origin lets a later pass withdraw this value once the phrase disappears.
    result.metadataOrigins[kind] = TaskEditorMetadataOrigin::naturalLanguage;
    result.visibleFields.insert(taskEditorFieldOf(kind));
  }
};

// A kind with no entry matches no origin.
bool hasOrigin(const TaskEditorMetadataOrigins& origins, TaskInputTokenKind kind, TaskEditorMetadataOrigin origin) {
  const auto found = origins.find(kind);
  return found != origins.end() && found->second == origin;
}

}  // namespace

// Compares case-folded forms, so "Work" and "work" count as the same tag.
bool containsTagName(const std::vector<std::string>& names, const std::string& name) {
  const std::string folded = caseFolded(name);
  return std::ranges::any_of(names, [&](const std::string& n) { return caseFolded(n) == folded; });
}

std::vector<std::string> mergeTaskEditorTagNames(const std::vector<std::string>& existing,
                                                 const std::vector<std::string>& detected) {
  // Keeps the existing order and appends only new names. Duplicates within detected are skipped as
  // well, since each accepted name joins merged before the next one is checked.
  std::vector<std::string> merged = existing;
  for (const auto& name : detected) {
    if (!containsTagName(merged, name)) merged.push_back(name);
  }
  return merged;
}

TaskEditorNaturalLanguageResult syncTaskEditorNaturalLanguage(const TaskEditorDraft& draft,
                                                              const ParsedTaskIntent& intent,
                                                              const TaskEditorMetadataOrigins& origins,
                                                              const TaskEditorVisibleFields& visibleFields,
                                                              const std::vector<std::string>& recognisedTagNames) {
  Pass pass{{draft, origins, visibleFields, recognisedTagNames}};
  for (const auto kind : kSyncedKinds) {
    // Kinds set by hand are left exactly as they are.
    if (hasOrigin(origins, kind, TaskEditorMetadataOrigin::manual)) continue;
    if (intentHas(intent, kind)) {
      pass.apply(kind, intent);
    } else if (hasOrigin(origins, kind, TaskEditorMetadataOrigin::naturalLanguage)) {
      pass.clear(kind);
    }
  }
  return pass.result;
}

TaskEditorNaturalLanguageResult clearTaskEditorNaturalLanguageFields(const TaskEditorDraft& draft,
                                                                     const TaskEditorMetadataOrigins& origins,
                                                                     const TaskEditorVisibleFields& visibleFields,
                                                                     const std::vector<std::string>& recognisedTagNames) {
  Pass pass{{draft, origins, visibleFields, recognisedTagNames}};
  for (const auto kind : kSyncedKinds) {
    // Withdraws every kind whose current value came from phrases; manual and unrecorded kinds
    // stay.
    if (hasOrigin(origins, kind, TaskEditorMetadataOrigin::naturalLanguage)) pass.clear(kind);
  }
  return pass.result;
}

TaskEditorNaturalLanguageApplication applyTaskEditorNaturalLanguageIntent(const TaskNaturalLanguageParser& parser,
                                                                          const TaskParserContext& context,
                                                                          const TaskEditorDraft& draft,
                                                                          const std::set<TaskInputTokenKind>& locked) {
  // Phrases the user chose to ignore are passed in so they are not recognised again.
  ParsedTaskIntent intent = parser.parse(draft.title, context, draft.ignoredNaturalLanguageTokens);
  // With no recognised phrase, the draft comes back unchanged and no intent is returned.
  if (intent.tokens.empty()) return {draft, std::nullopt};
  TaskEditorDraft next = draft;
  // The title becomes the parser's version of it, which the remap below treats as the shortened
  // title.
  next.title = intent.title;
  next.isDirty = true;
  // Locks cover when (with its reminder), deadline and recurrence; destination, section and tags
  // are applied whatever the locked set holds.
  const auto unlocked = [&](TaskInputTokenKind kind) { return !locked.contains(kind); };
  if (intent.when && unlocked(TaskInputTokenKind::when)) {
    next.when = intent.when;
  }
  if (intent.reminderTime && unlocked(TaskInputTokenKind::when)) next.reminderTime = intent.reminderTime;
  if (intent.deadline && unlocked(TaskInputTokenKind::deadline)) next.deadline = intent.deadline;
  if (intent.recurrenceRule && unlocked(TaskInputTokenKind::recurrence)) next.recurrenceRule = intent.recurrenceRule;
  if (intent.destinationName) next.naturalLanguageDestinationName = intent.destinationName;
  if (intent.sectionName) next.naturalLanguageSectionName = intent.sectionName;
  // Tags are merged into the existing list rather than replacing it.
  if (!intent.tagNames.empty()) next.tags = mergeTaskEditorTagNames(next.tags, utf8Names(intent.tagNames));
  // Phrases still ignored keep their place in the shortened title.
  next.ignoredNaturalLanguageTokens =
      remapTaskInputTokenSpans(next.title, draft.ignoredNaturalLanguageTokens, draft.title);
  return {std::move(next), std::move(intent)};
}

TaskEditorDraft ignoreTaskEditorTitleTokens(const TaskNaturalLanguageParser& parser, const TaskParserContext& context,
                                            TaskEditorDraft draft) {
  // Every phrase found in the current title is stored as ignored. Parsing here passes no ignore
  // list, so phrases ignored before are found again and stay ignored.
  draft.ignoredNaturalLanguageTokens = parser.parse(draft.title, context).tokens;
  return draft;
}

}  // namespace velmo
