/*
 * Exposes the open account's unseen sync-rejection notices as a stream and lets the user reload
 * them or dismiss some. For each open account's storage, the stream builds a repository and keeps
 * it alive while subscribed. Dismissal goes through the workspace write runner, which reports
 * failures with a shared message.
 */
#include "velmo/data/controllers/unseen_sync_rejections.h"

#include "velmo/data/providers/local_data_providers.h"
#include "velmo/data/providers/workspace_writes.h"

namespace velmo {
namespace {

// Shared by the write runner and the fallback path so both failures read alike.
constexpr const char* kDismissFailure = "Unable to dismiss the notice.";

// The stream of `inner`, keeping `owner` alive until its subscription ends.
template <class T, class Owner>
Observable<T> keptAliveBy(std::shared_ptr<Owner> owner, Observable<T> inner) {
  return Observable<T>([owner = std::move(owner), inner = std::move(inner)](Observer<T> observer) {
    // The returned Subscription's cancel closure holds owner, so the repository outlives every
    // notice it streams.
    return Subscription([owner, subscription = std::make_shared<Subscription>(inner.subscribe(observer))] {
      subscription->cancel();
    });
  });
}

}  // namespace

const Provider<AsyncValue<SyncRejectionNotices>> unseenSyncRejectionsProvider = StreamProvider<SyncRejectionNotices>::make(
    "unseenSyncRejectionsProvider",
    [](ProviderRef& ref) {
      // The clock is watched, so a new clock rebuilds the stream.
      return openAccountStream<SyncRejectionNotices>(ref, [clock = ref.watch(utcClockProvider)](LocalDataCore& core) {
        auto repository = std::make_shared<LocalSyncRejectionRepository>(*core.database, *core.scope, clock);
        return keptAliveBy(repository, repository->watchUnseen());
      });
    },
    true);

// Invalidating makes the next read rebuild the stream, which reloads after an error.
void UnseenSyncRejections::retry() { container_.invalidate(unseenSyncRejectionsProvider); }

void UnseenSyncRejections::markSeen(std::vector<std::string> ids, std::function<void(bool)> done) {
  try {
    const auto run = container_.read(workspaceWriteRunnerProvider);
    run(kDismissFailure,
        [clock = container_.read(utcClockProvider), ids = std::move(ids)](LocalDataCore& core) {
          return LocalSyncRejectionRepository(*core.database, *core.scope, clock).markSeen(ids);
        },
        std::move(done));
  } catch (...) {
    // No storage to run it on: the write fails like any other.
    reportUnexpectedError(std::current_exception(), kDismissFailure);
    // Either way, done hears false exactly once from this path.
    if (done) done(false);
  }
}

}  // namespace velmo
