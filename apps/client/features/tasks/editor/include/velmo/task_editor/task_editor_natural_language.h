#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velmo/task_editor/task_editor_draft.h"
#include "velmo/title_parser/parsed_task_intent.h"
#include "velmo/title_parser/task_natural_language_parser.h"
#include "velmo/title_parser/task_parser_context.h"

namespace velmo {

// Who set a kind of value: the user by hand, or a phrase in the title.
enum class TaskEditorMetadataOrigin { manual, naturalLanguage };

using TaskEditorMetadataOrigins = std::map<TaskInputTokenKind, TaskEditorMetadataOrigin>;
using TaskEditorVisibleFields = std::set<TaskEditorOptionalField>;

struct TaskEditorNaturalLanguageResult {
  TaskEditorDraft draft;
  TaskEditorMetadataOrigins metadataOrigins;
  TaskEditorVisibleFields visibleFields;
  // The tag names the title's phrases put in (so taking the phrase back
  // removes only those, never stored or hand-added tags).
  std::vector<std::string> recognisedTagNames;
};

struct TaskEditorNaturalLanguageApplication {
  TaskEditorDraft draft;
  std::optional<ParsedTaskIntent> intent;  // none when the title held no phrase
};

// Live recognition while typing: phrases present fill their kinds, kinds a
// phrase had filled are taken back when it goes, hand-set kinds are left alone.
// `recognisedTagNames` are the names an earlier sync added.
TaskEditorNaturalLanguageResult syncTaskEditorNaturalLanguage(const TaskEditorDraft& draft,
                                                              const ParsedTaskIntent& intent,
                                                              const TaskEditorMetadataOrigins& origins,
                                                              const TaskEditorVisibleFields& visibleFields,
                                                              const std::vector<std::string>& recognisedTagNames);

// Takes back every value the live recognition set.
TaskEditorNaturalLanguageResult clearTaskEditorNaturalLanguageFields(const TaskEditorDraft& draft,
                                                                     const TaskEditorMetadataOrigins& origins,
                                                                     const TaskEditorVisibleFields& visibleFields,
                                                                     const std::vector<std::string>& recognisedTagNames);

// The last parse at dismissal: phrases are cut from the title and their values
// written, except the kinds locked by hand.
TaskEditorNaturalLanguageApplication applyTaskEditorNaturalLanguageIntent(const TaskNaturalLanguageParser& parser,
                                                                          const TaskParserContext& context,
                                                                          const TaskEditorDraft& draft,
                                                                          const std::set<TaskInputTokenKind>& locked);

// The phrases already in a stored title become ignored tokens.
TaskEditorDraft ignoreTaskEditorTitleTokens(const TaskNaturalLanguageParser& parser, const TaskParserContext& context,
                                            TaskEditorDraft draft);

// Existing names first, then each detected one not already there (case-folded).
std::vector<std::string> mergeTaskEditorTagNames(const std::vector<std::string>& existing,
                                                 const std::vector<std::string>& detected);

// The optional row a kind's value shows in (a repeat shows with the When).
TaskEditorOptionalField taskEditorFieldOf(TaskInputTokenKind kind);

// Clears the draft's value of a kind: When with its reminder, deadline,
// repeat, tags (only `tagNames` when given, else all), or the typed names.
void clearTaskEditorKind(TaskEditorDraft& draft, TaskInputTokenKind kind,
                         const std::vector<std::string>* tagNames = nullptr);

// True when a name among `names` equals `name` ignoring case.
bool containsTagName(const std::vector<std::string>& names, const std::string& name);

}  // namespace velmo
