#include "velmo/data/controllers/unseen_sync_rejections.h"

#include "providers/kept_alive.h"
#include "velmo/data/providers/workspace_writes.h"
#include "velmo/data/repositories/repository_providers.h"

namespace velmo {
namespace {

constexpr const char* kDismissFailure = "Unable to dismiss the notice.";

}  // namespace

const Provider<AsyncValue<SyncRejectionNotices>> unseenSyncRejectionsProvider = StreamProvider<SyncRejectionNotices>::make(
    "unseenSyncRejectionsProvider",
    [](ProviderRef& ref) {
      auto repository = heldFor(ref, ref.watch(syncRejectionRepositoryProvider));
      return repository->watchUnseen();
    },
    true);

void UnseenSyncRejections::retry() { container_.invalidate(unseenSyncRejectionsProvider); }

bool UnseenSyncRejections::markSeen(std::vector<std::string> ids) {
  WorkspaceWrite write;
  try {
    write = [repository = container_.read(syncRejectionRepositoryProvider), ids = std::move(ids)] {
      return repository->markSeen(ids);
    };
  } catch (...) {
    // No repository (no open account): the write fails like any other.
    write = [error = std::current_exception()]() -> Result<void, TaskFailure> { std::rethrow_exception(error); };
  }
  return container_.read(workspaceWriteRunnerProvider)(kDismissFailure, write);
}

}  // namespace velmo
