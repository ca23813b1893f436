/*
 * Builds SidebarWrites, the callbacks the sidebar uses to persist its changes: list placement,
 * moving and renaming projects and areas, and moving tasks onto a list or a tree node. Each
 * callback wraps a repository call in a StorageJob that runs on the storage thread and answers
 * through a done callback. The undo provider is asked again on every move, rename or task write;
 * when it returns a service, the write goes through that service and is recorded as an undoable
 * step, otherwise it runs through runWorkspaceWriteWith with the plain feedback. Placement writes
 * never go through undo; instead their attempt reports retries to the arrangement so a retried
 * move shows as pending again.
 */
#include "velmo/sidebar/sidebar_storage_writes.h"

#include "velmo/app_undo/undo_labels.h"
#include "velmo/app_undo/undo_storage.h"

namespace velmo {
namespace {

// One attempt of a repository job on the storage thread, answering on the UI thread.
template <class R>
WorkspaceAttempt attemptOf(StorageFacade<LocalDataCore>& facade, StorageJob<R> job) {
  // The facade is captured by pointer, so it must outlive every attempt. A failure passes its
  // error on, while a success drops the job's value, because an attempt reports only whether it
  // worked.
  return [facade = &facade, job = std::move(job)](WorkspaceAttemptDone done) {
    runOnStorage<R>(*facade, job, [done](StorageAnswer<R> answer) {
      if (!answer) return done(std::unexpected(std::move(answer.error())));
      done({});
    });
  };
}

// Runs the job as a recorded step when there is an undo service, else with
// the write feedback alone.
template <class R>
void writeUndoable(StorageFacade<LocalDataCore>& facade, const std::shared_ptr<UndoCommands>& undo,
                   std::string failure, StorageJob<R> job, std::function<void(const std::shared_ptr<UndoCommands>&, const R&)> record,
                   WorkspaceFeedback feedback, std::function<void(bool)> done) {
  if (undo) {
    undo->writeRecorded<R>(std::move(failure), std::move(job),
                           [weak = std::weak_ptr<UndoCommands>(undo), record](const R& written) {
                             if (auto service = weak.lock()) record(service, written);
                           },
                           std::move(done));
    return;
  }
  // Without an undo service the same job runs once per attempt, and the failure text and feedback
  // report any error.
  runWorkspaceWriteWith(std::move(failure), attemptOf<R>(facade, std::move(job)), std::move(feedback), nullptr,
                        std::move(done));
}

TaskMovementDestination destinationOf(const TaskWorkspaceTaskDropIntent& intent) {
  // Only a project drop targets a project, with no second field set; every other node kind, child
  // areas included, becomes an area destination.
  if (intent.kind == TaskWorkspaceNodeKind::project) return TaskMovementProject{intent.nodeId, std::nullopt};
  return TaskMovementArea{intent.nodeId};
}

}  // namespace

SidebarWrites sidebarStorageWrites(StorageFacade<LocalDataCore>& facade, WorkspaceFeedback feedback,
                                   std::function<std::shared_ptr<UndoCommands>()> undo,
                                   std::function<void()> expandSmartLists, std::function<bool()> seedDefaults) {
  SidebarWrites writes;
  writes.expandSmartLists = std::move(expandSmartLists);
  writes.place = [facade = &facade, feedback, seedDefaults](const SidebarPlacementRequest& request,
                                                              std::function<void(bool)> done,
                                                              SidebarArrangementPorts::Retry retrying) {
    // With no seedDefaults callback the write seeds defaults, and the choice is fixed once per
    // placement request, not per retry.
    const bool seed = seedDefaults ? seedDefaults() : true;
    // The bool result only marks success; attemptOf discards it.
    StorageJob<bool> job = [request, seed](LocalDataCore& core) -> Result<bool, TaskFailure> {
      auto written = required(core.sidebarPlacements).movePlacement(request.key, request.index, request.region, seed);
      if (!written) return std::unexpected(std::move(written.error()));
      return true;
    };
    // The first attempt is the write the arrangement already shows; each
    // "Try again" shows the request as pending again while it runs.
    auto once = std::make_shared<bool>(false);
    // std::exchange sets the flag and returns its old value, so only the first call skips the
    // retry path. A later call with a retrying port first takes the settle callback, which shows
    // the request as pending again, and settles it with the outcome before forwarding the answer.
    WorkspaceAttempt attempt = [raw = attemptOf<bool>(*facade, job), retrying, once](WorkspaceAttemptDone answer) {
      if (!std::exchange(*once, true) || !retrying) return raw(std::move(answer));
      raw([settle = retrying(), answer](Result<void, TaskFailure> result) {
        settle(result.has_value());
        answer(std::move(result));
      });
    };
    runWorkspaceWriteWith("Unable to update the sidebar.", std::move(attempt), feedback, nullptr, std::move(done));
  };
  // Project targets go to moveProject and every other kind goes to moveArea. The two repository
  // calls take the parent and the index in a different order.
  writes.moveNode = [facade = &facade, feedback, undo](const TaskWorkspaceTreeMoveTarget& target,
                                                       std::function<void(bool)> done) {
    if (target.kind == TaskWorkspaceNodeKind::project) {
      StorageJob<ProjectWrite> job = [target](LocalDataCore& core) {
        return required(core.projects).moveProject(target.nodeId, target.parentId, target.index);
      };
      // undo is asked on every call, so each write uses whichever service is current at that
      // moment, or none.
      writeUndoable<ProjectWrite>(
          *facade, undo ? undo() : nullptr, "Unable to move the project.", std::move(job),
          [](const std::shared_ptr<UndoCommands>& u, const ProjectWrite& w) { u->recordProjectWrite(w.receipt); },
          feedback, std::move(done));
      return;
    }
    StorageJob<AreaWrite> job = [target](LocalDataCore& core) {
      return required(core.areas).moveArea(target.nodeId, target.index, target.parentId);
    };
    writeUndoable<AreaWrite>(
        *facade, undo ? undo() : nullptr, "Unable to move the area.", std::move(job),
        [](const std::shared_ptr<UndoCommands>& u, const AreaWrite& w) { u->recordAreaWrite(w.receipt); }, feedback,
        std::move(done));
  };
  writes.renameNode = [facade = &facade, feedback, undo](const std::string& id, TaskWorkspaceNodeKind kind,
                                                         const std::string& title, std::function<void(bool)> done) {
    if (kind == TaskWorkspaceNodeKind::project) {
      StorageJob<ProjectWrite> job = [id, title](LocalDataCore& core) {
        return required(core.projects).renameProject(id, title);
      };
      writeUndoable<ProjectWrite>(
          *facade, undo ? undo() : nullptr, "Unable to rename the project.", std::move(job),
          [](const std::shared_ptr<UndoCommands>& u, const ProjectWrite& w) { u->recordProjectWrite(w.receipt); },
          feedback, std::move(done));
      return;
    }
    StorageJob<AreaWrite> job = [id, title](LocalDataCore& core) { return required(core.areas).renameArea(id, title); };
    writeUndoable<AreaWrite>(
        *facade, undo ? undo() : nullptr, "Unable to rename the area.", std::move(job),
        [](const std::shared_ptr<UndoCommands>& u, const AreaWrite& w) { u->recordAreaWrite(w.receipt); }, feedback,
        std::move(done));
  };
  // Shared by both task drops. With an undo service the move is written as a task-fields step
  // labelled taskMoveStepLabel; otherwise it runs as a plain workspace write.
  const auto moveTasks = [facade = &facade, feedback, undo](const TaskMovementDestination& destination,
                                                            std::vector<std::string> taskIds,
                                                            std::function<void(bool)> done) {
    StorageJob<TaskFieldsReceipt> job = [destination, taskIds](LocalDataCore& core) {
      return required(core.tasks).moveTasksToDestination(destination, taskIds);
    };
    if (auto service = undo ? undo() : nullptr) {
      service->writeTaskFields("Unable to move the tasks.", taskMoveStepLabel, std::move(job), std::move(done));
      return;
    }
    runWorkspaceWriteWith("Unable to move the tasks.", attemptOf<TaskFieldsReceipt>(*facade, std::move(job)), feedback,
                          nullptr, std::move(done));
  };
  writes.dropOnList = moveTasks;
  // A node drop only converts the drop intent into a destination and then moves the same task ids.
  writes.dropOnNode = [moveTasks](const TaskWorkspaceTaskDropIntent& intent, std::function<void(bool)> done) {
    moveTasks(destinationOf(intent), intent.taskIds, std::move(done));
  };
  return writes;
}

}  // namespace velmo
