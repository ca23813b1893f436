/*
 * Shows the sidebar as the stored layout with every pending placement request laid over it, so a
 * show, hide or move appears before its write is stored. A write adds its request to pending_ and
 * counts it in inFlight_; a failed attempt drops it, and once nothing is in flight the requests
 * are dropped if the stored layout already holds them. Each rebuild calls changed_, including the
 * one the constructor runs.
 */
#include "velmo/sidebar/sidebar_arrangement.h"

#include <algorithm>

namespace velmo {

SidebarArrangement::SidebarArrangement(SidebarArrangementPorts ports, std::function<void()> changed)
    : ports_(std::move(ports)), changed_(std::move(changed)) {
  rebuild();
}

SidebarArrangement::~SidebarArrangement() { *alive_ = false; }

void SidebarArrangement::setStoredPlacements(std::optional<std::vector<SidebarPlacement>> placements) {
  stored_ = std::move(placements);
  if (stored_ && inFlight_ == 0) pending_.clear();
  rebuild();
}

void SidebarArrangement::setSmartLists(std::vector<SmartList> smartLists) {
  smartLists_ = std::move(smartLists);
  rebuild();
}

SidebarLayout SidebarArrangement::storedLayout() const {
  static const std::vector<SidebarPlacement> none;
  return buildSidebarLayout(stored_ ? *stored_ : none, smartLists_);
}

void SidebarArrangement::rebuild() {
  auto layout = storedLayout();
  for (const auto& request : pending_) layout = layout.place(request);
  layout_ = std::move(layout);
  if (changed_) changed_();
}

bool SidebarArrangement::showsHiddenSmartList(const SidebarPlacementRequest& request) const {
  // Only a smart list being shown, and only once stored placements have loaded; place reads
  // layout_ before write adds the request, since afterwards the list would already look shown.
  if (!std::holds_alternative<SmartListSidebarKey>(request.key) || request.region != SidebarRegion::shown ||
      !stored_)
    return false;
  return !layout_.isShown(request.key);
}

void SidebarArrangement::place(const SidebarPlacementRequest& request, std::function<void(bool)> done) {
  write(request, showsHiddenSmartList(request), std::move(done));
}

void SidebarArrangement::write(const SidebarPlacementRequest& request, bool showsHiddenSmartList,
                               std::function<void(bool)> done) {
  pending_.push_back(request);
  ++inFlight_;
  rebuild();
  const std::weak_ptr<bool> alive = alive_;
  // The attempt's answer: the same for the first write and for a retry.
  auto settle = [this, alive, request](bool ok) {
    if (alive.expired()) return;
    if (!ok) {
      // Only the first equal request is removed, so an identical request from another write stays
      // pending.
      if (const auto it = std::ranges::find(pending_, request); it != pending_.end()) pending_.erase(it);
    }
    if (--inFlight_ == 0) clearIfStored();
    rebuild();
  };
  // A retry puts the request back in pending_ and the in-flight count before its attempt, and
  // answers the same settle.
  SidebarArrangementPorts::Retry retrying = [this, alive, request, settle]() -> std::function<void(bool)> {
    if (alive.expired()) return [](bool) {};
    pending_.push_back(request);
    ++inFlight_;
    rebuild();
    return settle;
  };
  ports_.write(
      request,
      [this, alive, settle, showsHiddenSmartList, done = std::move(done)](bool ok) {
        settle(ok);
        // A retry never touches the collapsed flag: only the first success does.
        if (ok && showsHiddenSmartList && !alive.expired() && ports_.expandSmartLists) ports_.expandSmartLists();
        if (done) done(ok);
      },
      std::move(retrying));
}

void SidebarArrangement::clearIfStored() {
  if (!stored_ || pending_.empty()) return;
  auto withPending = storedLayout();
  for (const auto& request : pending_) withPending = withPending.place(request);
  // If applying the pending requests leaves the stored layout unchanged, the store already holds
  // them; e.g. a pending hide of Today is cleared once Today is stored as the first hidden list.
  if (storedLayout().sameArrangement(withPending)) pending_.clear();
}

}  // namespace velmo
