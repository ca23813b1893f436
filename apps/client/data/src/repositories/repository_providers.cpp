#include "velmo/data/repositories/repository_providers.h"

#include "providers/kept_alive.h"

namespace velmo {
namespace {

// The provider of a repository built by `create(database, scope, ref)`.
template <class Value, class Create>
Provider<std::shared_ptr<Value>> repositoryProvider(std::string name, Create create) {
  return Provider<std::shared_ptr<Value>>(std::move(name), [create](ProviderRef& ref) -> std::shared_ptr<Value> {
    auto database = ref.watch(localDatabaseProvider);
    const LocalTaskScope scope = ref.watch(localTaskScopeProvider);
    return holdingDatabase(create(*database, scope, ref), database);
  });
}

// A stream family: one member per argument, building its stream from `open`.
template <class T, class Arg, class Open>
ProviderFamily<AsyncValue<T>, Arg> streamFamily(std::string name, bool autoDispose, Open open) {
  return ProviderFamily<AsyncValue<T>, Arg>(std::move(name), [open, autoDispose](std::string key, const Arg& argument) {
    return StreamProvider<T>::make(
        std::move(key), [open, argument](ProviderRef& ref) { return open(ref, argument); }, autoDispose);
  });
}

}  // namespace

const Provider<std::shared_ptr<TaskRepository>> taskRepositoryProvider =
    repositoryProvider<TaskRepository>("taskRepositoryProvider", [](LocalDatabase& db, LocalTaskScope scope, ProviderRef& ref) {
      return createLocalTaskRepository(db, std::move(scope), repositoryClocks(ref));
    });

const Provider<std::shared_ptr<ProjectRepositoryImpl>> projectRepositoryProvider =
    repositoryProvider<ProjectRepositoryImpl>("projectRepositoryProvider", [](LocalDatabase& db, LocalTaskScope scope,
                                                                              ProviderRef& ref) {
      auto files = ref.watch(taskAttachmentFileGatewayProvider);
      return createLocalProjectRepository(db, std::move(scope), repositoryClocks(ref), std::move(files));
    });

const Provider<std::shared_ptr<AreaRepositoryImpl>> areaRepositoryProvider =
    repositoryProvider<AreaRepositoryImpl>("areaRepositoryProvider", [](LocalDatabase& db, LocalTaskScope scope, ProviderRef& ref) {
      return createLocalAreaRepository(db, std::move(scope), repositoryClocks(ref));
    });

const Provider<std::shared_ptr<ProjectSectionRepositoryImpl>> projectSectionRepositoryProvider =
    repositoryProvider<ProjectSectionRepositoryImpl>(
        "projectSectionRepositoryProvider", [](LocalDatabase& db, LocalTaskScope scope, ProviderRef& ref) {
          return createLocalProjectSectionRepository(db, std::move(scope), repositoryClocks(ref));
        });

const Provider<std::shared_ptr<TagsRepositoryImpl>> tagsRepositoryProvider =
    repositoryProvider<TagsRepositoryImpl>("tagsRepositoryProvider", [](LocalDatabase& db, LocalTaskScope scope, ProviderRef& ref) {
      return createLocalTagsRepository(db, std::move(scope), repositoryClocks(ref));
    });

const Provider<std::shared_ptr<SidebarPlacementRepositoryImpl>> sidebarPlacementRepositoryProvider =
    repositoryProvider<SidebarPlacementRepositoryImpl>(
        "sidebarPlacementRepositoryProvider", [](LocalDatabase& db, LocalTaskScope scope, ProviderRef& ref) {
          return createLocalSidebarPlacementRepository(db, std::move(scope), repositoryClocks(ref));
        });

const Provider<std::shared_ptr<RecentlyDeletedRepository>> recentlyDeletedRepositoryProvider =
    repositoryProvider<RecentlyDeletedRepository>(
        "recentlyDeletedRepositoryProvider", [](LocalDatabase& db, LocalTaskScope scope, ProviderRef& ref) {
          auto files = ref.watch(taskAttachmentFileGatewayProvider);
          return createLocalRecentlyDeletedRepository(db, std::move(scope), repositoryClocks(ref), std::move(files));
        });

const Provider<std::shared_ptr<AttachmentsRepositoryImpl>> attachmentsRepositoryProvider =
    repositoryProvider<AttachmentsRepositoryImpl>("attachmentsRepositoryProvider",
                                                  [](LocalDatabase& db, LocalTaskScope scope, ProviderRef&) {
                                                    return createLocalAttachmentsRepository(db, std::move(scope));
                                                  });

const Provider<std::shared_ptr<SmartListRepository>> smartListRepositoryProvider =
    repositoryProvider<SmartListRepository>("smartListRepositoryProvider",
                                            [](LocalDatabase& db, LocalTaskScope scope, ProviderRef& ref) {
                                              return createLocalSmartListRepository(db, std::move(scope),
                                                                                    repositoryClocks(ref));
                                            });

const Provider<std::shared_ptr<TaskViewRepository>> taskViewRepositoryProvider =
    repositoryProvider<TaskViewRepository>("taskViewRepositoryProvider",
                                           [](LocalDatabase& db, LocalTaskScope scope, ProviderRef& ref) {
                                             return std::make_unique<LocalTaskViewRepository>(
                                                 db, std::move(scope), ref.watch(utcClockProvider));
                                           });

const Provider<std::shared_ptr<SyncRejectionRepository>> syncRejectionRepositoryProvider =
    repositoryProvider<SyncRejectionRepository>("syncRejectionRepositoryProvider",
                                                [](LocalDatabase& db, LocalTaskScope scope, ProviderRef& ref) {
                                                  return std::make_unique<LocalSyncRejectionRepository>(
                                                      db, std::move(scope), ref.watch(utcClockProvider));
                                                });

const ProviderFamily<AsyncValue<TaskList>, SystemTaskListId> systemListTasksStreamProvider =
    streamFamily<TaskList, SystemTaskListId>("systemListTasksStreamProvider", false,
                                             [](ProviderRef& ref, SystemTaskListId list) {
                                               const auto day = parseDateOnly(ref.watch(localCalendarDayStringProvider));
                                               auto tasks = heldFor(ref, ref.watch(taskRepositoryProvider));
                                               return tasks->watchSystemTaskListTasks(list, day);
                                             });

const Provider<AsyncValue<TaskList>> inboxTasksStreamProvider =
    StreamProvider<TaskList>::make("inboxTasksStreamProvider", [](ProviderRef& ref) {
      const auto day = parseDateOnly(ref.watch(localCalendarDayStringProvider));
      const auto since = ref.watch(completedTasksFinishedSinceProvider);
      auto tasks = heldFor(ref, ref.watch(taskRepositoryProvider));
      return tasks->watchInboxTasks(since, day);
    });

const ProviderFamily<AsyncValue<TaskList>, std::string> projectTasksStreamProvider =
    streamFamily<TaskList, std::string>("projectTasksStreamProvider", true, [](ProviderRef& ref, const std::string& id) {
      auto tasks = heldFor(ref, ref.watch(taskRepositoryProvider));
      return tasks->watchProjectTasks(id);
    });

const ProviderFamily<AsyncValue<TaskList>, std::string> areaContentTasksStreamProvider =
    streamFamily<TaskList, std::string>("areaContentTasksStreamProvider", true,
                                        [](ProviderRef& ref, const std::string& id) {
                                          auto tasks = heldFor(ref, ref.watch(taskRepositoryProvider));
                                          return tasks->watchAreaContentTasks(id);
                                        });

const ProviderFamily<AsyncValue<std::optional<Task>>, std::string> taskByIdStreamProvider =
    streamFamily<std::optional<Task>, std::string>("taskByIdStreamProvider", true,
                                                   [](ProviderRef& ref, const std::string& id) {
                                                     auto tasks = heldFor(ref, ref.watch(taskRepositoryProvider));
                                                     return tasks->watchTaskById(id);
                                                   });

const Provider<AsyncValue<std::vector<Tag>>> tagsStreamProvider =
    StreamProvider<std::vector<Tag>>::make("tagsStreamProvider", [](ProviderRef& ref) {
      auto tags = heldFor(ref, ref.watch(tagsRepositoryProvider));
      return tags->watchTags();
    });

const ProviderFamily<AsyncValue<TaskViewState>, SystemTaskListId> storedTaskViewStateProvider =
    streamFamily<TaskViewState, SystemTaskListId>("storedTaskViewStateProvider", true,
                                                  [](ProviderRef& ref, SystemTaskListId list) {
                                                    auto views = heldFor(ref, ref.watch(taskViewRepositoryProvider));
                                                    return views->watchScope(SystemTaskListScope{list});
                                                  });

}  // namespace velmo
