/*
 * Exposes the account's repository streams as providers: system lists, the inbox, projects, areas,
 * single tasks, tags and stored view states. Each one opens its stream on the open account's core
 * through openAccountStream. Family members are keyed per argument. The system-list and inbox
 * streams rebuild when the local day's text changes, and the inbox also rebuilds when the
 * completed-task cutoff changes.
 */
#include "velmo/data/repositories/repository_providers.h"

#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

// A stream family: one member per argument, building its stream from `open`.
template <class T, class Arg, class Open>
ProviderFamily<AsyncValue<T>, Arg> streamFamily(std::string name, bool autoDispose, Open open) {
  // The family supplies a distinct key for each argument. The member's builder captures the
  // argument by value, so it outlives the caller's copy.
  return ProviderFamily<AsyncValue<T>, Arg>(std::move(name), [open, autoDispose](std::string key, const Arg& argument) {
    return StreamProvider<T>::make(
        std::move(key), [open, argument](ProviderRef& ref) { return open(ref, argument); }, autoDispose);
  });
}

}  // namespace

// Passing false means no auto-dispose, so a system list's stream stays in the container after its
// last listener leaves.
const ProviderFamily<AsyncValue<TaskList>, SystemTaskListId> systemListTasksStreamProvider =
    streamFamily<TaskList, SystemTaskListId>(
        "systemListTasksStreamProvider", false, [](ProviderRef& ref, SystemTaskListId list) {
          // Watching the day as text ties the stream to the date. When the text changes, the
          // stream is rebuilt with the newly parsed day.
          const auto day = parseDateOnly(ref.watch(localCalendarDayStringProvider));
          return openAccountStream<TaskList>(
              ref, [list, day](LocalDataCore& core) { return core.tasks->watchSystemTaskListTasks(list, day); });
        });

const Provider<AsyncValue<TaskList>> inboxTasksStreamProvider =
    StreamProvider<TaskList>::make("inboxTasksStreamProvider", [](ProviderRef& ref) {
      const auto day = parseDateOnly(ref.watch(localCalendarDayStringProvider));
      // The cutoff is nullopt unless completed tasks are shown until the end of the day.
      const auto since = ref.watch(completedTasksFinishedSinceProvider);
      return openAccountStream<TaskList>(
          ref, [since, day](LocalDataCore& core) { return core.tasks->watchInboxTasks(since, day); });
    });

// These members are auto-disposed, so a project's stream ends once nothing listens to it.
const ProviderFamily<AsyncValue<TaskList>, std::string> projectTasksStreamProvider =
    streamFamily<TaskList, std::string>("projectTasksStreamProvider", true, [](ProviderRef& ref, const std::string& id) {
      return openAccountStream<TaskList>(ref, [id](LocalDataCore& core) { return core.tasks->watchProjectTasks(id); });
    });

const ProviderFamily<AsyncValue<TaskList>, std::string> areaContentTasksStreamProvider =
    streamFamily<TaskList, std::string>("areaContentTasksStreamProvider", true,
                                        [](ProviderRef& ref, const std::string& id) {
                                          return openAccountStream<TaskList>(ref, [id](LocalDataCore& core) {
                                            return core.tasks->watchAreaContentTasks(id);
                                          });
                                        });

const ProviderFamily<AsyncValue<std::optional<Task>>, std::string> taskByIdStreamProvider =
    streamFamily<std::optional<Task>, std::string>(
        "taskByIdStreamProvider", true, [](ProviderRef& ref, const std::string& id) {
          return openAccountStream<std::optional<Task>>(
              ref, [id](LocalDataCore& core) { return core.tasks->watchTaskById(id); });
        });

const Provider<AsyncValue<std::vector<Tag>>> tagsStreamProvider =
    StreamProvider<std::vector<Tag>>::make("tagsStreamProvider", [](ProviderRef& ref) {
      return openAccountStream<std::vector<Tag>>(ref, [](LocalDataCore& core) { return core.tags->watchTags(); });
    });

const ProviderFamily<AsyncValue<TaskViewState>, SystemTaskListId> storedTaskViewStateProvider =
    streamFamily<TaskViewState, SystemTaskListId>(
        "storedTaskViewStateProvider", true, [](ProviderRef& ref, SystemTaskListId list) {
          // The list is wrapped as a SystemTaskListScope before the taskViews repository watches
          // it.
          return openAccountStream<TaskViewState>(
              ref, [list](LocalDataCore& core) { return core.taskViews->watchScope(SystemTaskListScope{list}); });
        });

}  // namespace velmo
