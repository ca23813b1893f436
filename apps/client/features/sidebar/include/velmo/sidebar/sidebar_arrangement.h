#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "velmo/sidebar/sidebar_layout.h"

namespace velmo {

// What the arrangement needs of the world: the placement write (through the
// workspace write feedback, so a failure is shown with "Try again") and the
// smart-lists section's collapsed preference.
struct SidebarArrangementPorts {
  // Writes the request; `done` answers once with whether the first attempt
  // succeeded. A later "Try again" calls `retrying` as it starts and the
  // function it returns with the outcome, so the request is pending again
  // while the retry runs.
  using Retry = std::function<std::function<void(bool ok)>()>;
  std::function<void(const SidebarPlacementRequest&, std::function<void(bool)> done, Retry retrying)> write;
  std::function<void()> expandSmartLists;
};

// The sidebar's arrangement: the stored placements and smart lists as they
// arrive, and the placement writes shown at once, before storage has them.
// Pending requests go once every write has finished and storage shows the
// same arrangement, or at the next stored value that arrives while no write
// is in flight. Application thread only.
class SidebarArrangement {
 public:
  SidebarArrangement(SidebarArrangementPorts ports, std::function<void()> changed);
  ~SidebarArrangement();
  SidebarArrangement(const SidebarArrangement&) = delete;
  SidebarArrangement& operator=(const SidebarArrangement&) = delete;

  // A new stored value; none while the placements failed or have not loaded.
  void setStoredPlacements(std::optional<std::vector<SidebarPlacement>> placements);
  void setSmartLists(std::vector<SmartList> smartLists);

  // The stored (or default) arrangement with the pending requests applied.
  const SidebarLayout& layout() const { return layout_; }
  const std::vector<SidebarPlacementRequest>& pending() const { return pending_; }
  bool hasStoredPlacements() const { return stored_.has_value(); }

  // Shows the request at once and writes it; `done` gets whether it succeeded.
  void place(const SidebarPlacementRequest& request, std::function<void(bool)> done = {});

 private:
  void write(const SidebarPlacementRequest& request, bool showsHiddenSmartList, std::function<void(bool)> done);
  bool showsHiddenSmartList(const SidebarPlacementRequest& request) const;
  SidebarLayout storedLayout() const;
  void clearIfStored();
  void rebuild();

  SidebarArrangementPorts ports_;
  std::function<void()> changed_;
  std::optional<std::vector<SidebarPlacement>> stored_;
  std::vector<SmartList> smartLists_;
  std::vector<SidebarPlacementRequest> pending_;
  int inFlight_ = 0;
  SidebarLayout layout_;
  // Writes answering after this object went change nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
