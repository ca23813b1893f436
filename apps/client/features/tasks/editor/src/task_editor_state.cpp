/*
 * Decides what closing the editor does and which defaults a new task starts with.
 * resolveTaskEditorDismiss turns the session and draft into ignore, close-empty, or a submitted
 * edit or create request built by the request builders. taskEditorAddToListSource and
 * taskEditorCreationDefaults serve create sessions only.
 */
#include "velmo/task_editor/task_editor_state.h"

namespace velmo {

std::optional<int> sessionIdOf(const TaskEditorSession& session) {
  // Every session alternative must have an id field for this generic lambda to compile.
  return std::visit([](const auto& s) -> std::optional<int> { return s.id; }, session);
}

TaskEditorDismissDecision resolveTaskEditorDismiss(std::optional<ParsedTaskIntent> intent,
                                                   const std::optional<TaskEditorDraft>& draft,
                                                   const TaskEditorSession& session) {
  // A closed session, or an open one without a draft, is ignored.
  if (isClosed(session) || !draft) return TaskEditorDismissIgnored{};
  if (const auto* edit = std::get_if<TaskEditorSessionEdit>(&session)) {
    // A blank title on an edit keeps the stored title and saves the rest.
    return TaskEditorDismissSubmitEdit{buildTaskEditRequest(*draft, edit->taskId), std::move(intent)};
  }
  // A create session with a blank title closes without creating anything.
  if (!taskEditorTitleHasValue(*draft)) return TaskEditorDismissCloseEmpty{};
  // Any session that reaches here is treated as a create; std::get throws if it holds another
  // kind.
  const auto& create = std::get<TaskEditorSessionCreate>(session);
  return TaskEditorDismissSubmitCreate{
      buildTaskCreateRequest(*draft, create.taskId, create.createContext.sectionId, create.source), std::move(intent)};
}

// Offers the list as a new target only for a create session whose list source is creatable, allows
// creation and differs from the current source.
std::optional<CreatableTaskListSource> taskEditorAddToListSource(const TaskEditorSession& session,
                                                                 const TaskListConfig& list) {
  const auto* create = std::get_if<TaskEditorSessionCreate>(&session);
  const auto source = asCreatable(list.source);
  if (!create || !source || !list.creation.canCreate || *source == create->source) return std::nullopt;
  return source;
}

TaskEditorCreateContext taskEditorCreationDefaults(const TaskListCreationConfig& creation, CalendarDay today,
                                                   TaskWhenSlot slot, std::optional<CalendarDay> deadline,
                                                   std::optional<std::string> sectionId) {
  TaskEditorCreateContext context;
  if (auto when = resolveTaskListCreationWhen(creation, slot, today)) context.when = *when;
  // A deadline passed in wins over the list's default; the when value is set only when the list
  // resolves one for the slot.
  context.deadline = deadline ? deadline : resolveTaskListCreationDeadline(creation, today);
  context.sectionId = std::move(sectionId);
  return context;
}

}  // namespace velmo
