#pragma once

#include <functional>
#include <string>
#include <vector>

#include "velmo/data/providers/async_value.h"
#include "velmo/data/providers/provider_container.h"
#include "velmo/data/repositories/sync_rejection_repository.h"

namespace velmo {

// The open account's refusals the user has not seen, newest first, as the
// Sync & Data settings show them: loading, the notices, or the read's error.
// Read on the storage thread (the repository's watchUnseen()); dropped when
// nobody holds it.
extern const Provider<AsyncValue<SyncRejectionNotices>> unseenSyncRejectionsProvider;

// What the settings do with the notice, in a container.
class UnseenSyncRejections {
 public:
  explicit UnseenSyncRejections(ProviderContainer& container) : container_(container) {}

  // "Try again" after a failed read: the state is built again over a new watch.
  void retry();
  // Dismisses the notice: marks a fixed copy of the ids seen as a workspace
  // write that fails with "Unable to dismiss the notice."; `done` hears
  // whether it succeeded. Never throws.
  void markSeen(std::vector<std::string> ids, std::function<void(bool)> done = {});

 private:
  ProviderContainer& container_;
};

}  // namespace velmo
