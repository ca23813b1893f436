/*
 * Holds the single active drag session, lets only the owner that started it change it, and tells
 * listeners about each new session value in order. Every change goes through replaceSession, which
 * queues the value and runs announce. An items drag also hit-tests the attached sidebar hosts on
 * each pointer move, and the first attached host under the pointer takes a sidebar drop. Listeners
 * and hosts are removed through the Subscriptions returned when they are added. Those hold only a
 * weak reference to the controller's liveness flag, so they can outlive the controller.
 */
#include "velmo/task_workspace/drag_drop_controller.h"

#include <algorithm>
#include <utility>

#include "velmo/base/error_reporting.h"

namespace velmo {

// Only the first settle counts. The callbacks are taken out before any of them runs, so each runs
// exactly once. A callback that calls onSettled is answered at once, because value_ is already
// set.
void PendingDropOutcome::settle(bool succeeded) {
  if (value_) return;
  value_ = succeeded;
  auto callbacks = std::exchange(callbacks_, {});
  for (auto& callback : callbacks) callback(succeeded);
}

void PendingDropOutcome::onSettled(std::function<void(bool)> callback) {
  // Once the outcome is settled, a late callback runs right away on the caller's stack and is not
  // stored.
  if (value_) {
    callback(*value_);
    return;
  }
  callbacks_.push_back(std::move(callback));
}

DragDropController::DragDropController() = default;

DragDropController::~DragDropController() { *alive_ = false; }

Subscription DragDropController::addListener(Listener listener) {
  auto entry = std::make_shared<ListenerEntry>(ListenerEntry{std::move(listener)});
  listeners_.push_back(entry);
  std::weak_ptr<bool> alive = alive_;
  // Cancelling marks the entry inactive first, which also skips it in an announcement already
  // running on a copied list. listeners_ is only touched while the controller's liveness flag
  // still exists.
  return Subscription([this, alive, entry] {
    entry->active = false;
    if (alive.expired()) return;
    std::erase(listeners_, entry);
  });
}

// Each value is queued in order, including nullopt for an ended session. owner_ is reset when the
// session ends, so no owner stays recorded without a session.
void DragDropController::replaceSession(std::optional<DragSession> session) {
  session_ = std::move(session);
  if (!session_) owner_.reset();
  announcements_.push_back(session_);
  announce();
}

// Announcements are queued so that a change made by a listener reaches every
// listener after the change that caused it, never before.
void DragDropController::announce() {
  // A call from inside a listener only queues its value here. The outer loop then delivers that
  // value after the current one has reached every listener.
  if (announcing_) return;
  announcing_ = true;
  std::weak_ptr<bool> alive = alive_;
  while (!announcements_.empty()) {
    auto session = std::move(announcements_.front());
    announcements_.pop_front();
    // The loop runs over a copy, so a listener that adds or removes listeners doesn't disturb it.
    // Removed entries are skipped through their active flag.
    auto listeners = listeners_;
    for (const auto& entry : listeners) {
      if (!entry->active) continue;
      try {
        entry->listener(session);
      } catch (...) {
        // A throwing listener is reported, and the remaining listeners still hear the value.
        reportUnexpectedError(std::current_exception(), "a drag listener failed");
      }
      // If a listener destroyed the controller, stop here without touching any member.
      if (alive.expired()) return;
    }
  }
  announcing_ = false;
}

void DragDropController::startSession(const DragSessionOwner& owner, DragSession session) {
  // A second start while a session exists is ignored, so the first owner keeps the drag.
  if (session_) return;
  owner_ = owner;
  replaceSession(std::move(session));
}

void DragDropController::updatePointer(const DragSessionOwner& owner, WorkspacePoint pointerGlobal) {
  // An unchanged pointer announces nothing.
  if (!isOwnedBy(owner) || session_->pointerGlobal() == pointerGlobal) return;
  replaceSession(resolveSidebarHover(session_->withPointer(pointerGlobal)));
}

void DragDropController::updateHover(const DragSessionOwner& owner, const std::string& sectionId, int index) {
  // Tree drags take their hover only from updateTreeHover.
  if (!isOwnedBy(owner) || session_->kind() == DragKind::treeNode) return;
  // The sidebar takes precedence until the pointer leaves it.
  if (isSidebarHover(session_->hoverTarget())) return;
  DragHoverTarget candidate = ListHoverTarget{sectionId, index};
  if (session_->hoverTarget() == candidate) return;
  replaceSession(session_->withHoverTarget(std::move(candidate)));
}

void DragDropController::updateTreeHover(const DragSessionOwner& owner, std::optional<TreeHoverTarget> target) {
  // List drags are ignored here. A null target clears the hover.
  if (!isOwnedBy(owner) || session_->kind() != DragKind::treeNode) return;
  std::optional<DragHoverTarget> candidate;
  if (target) candidate = std::move(*target);
  if (session_->hoverTarget() == candidate) return;
  replaceSession(session_->withHoverTarget(std::move(candidate)));
}

void DragDropController::beginDrop(const DragSessionOwner& owner) {
  // Repeated drop calls announce only once.
  if (!isOwnedBy(owner) || session_->phase() == DragPhase::dropping) return;
  replaceSession(session_->withPhase(DragPhase::dropping));
}

void DragDropController::cancelSession(const DragSessionOwner& owner) {
  if (!isOwnedBy(owner)) return;
  replaceSession(std::nullopt);
}

// Unlike cancelSession, this ends the session whoever owns it.
void DragDropController::cancelActiveSessionFromHost() {
  if (!session_) return;
  replaceSession(std::nullopt);
}

// Returns a copy, so a host that detaches during a hit test or a drop doesn't disturb the loop
// that called it.
std::vector<std::shared_ptr<DragDropController::HostEntry>> DragDropController::attachedHosts() const {
  return hosts_;
}

std::optional<SidebarHoverTarget> DragDropController::hitTestHosts(WorkspacePoint point) const {
  // Hosts are asked in attach order, and the first one reporting a target wins.
  for (const auto& host : attachedHosts()) {
    if (!host->attached) continue;
    if (auto target = host->hitTest(point)) return target;
  }
  return std::nullopt;
}

DragSession DragDropController::resolveSidebarHover(const DragSession& session) const {
  // Only items drags can hover the sidebar.
  if (session.kind() != DragKind::items) return session;
  auto answer = hitTestHosts(session.pointerGlobal());
  if (!answer) {
    if (!isSidebarHover(session.hoverTarget())) return session;
    // Back from the sidebar: hover the start of the source section until the
    // list reports a place.
    if (session.sourceSectionId()) return session.withHoverTarget(ListHoverTarget{*session.sourceSectionId(), 0});
    return session.withHoverTarget(std::nullopt);
  }
  // A session that may not target sidebar rows still records a sidebar hover, just without a
  // target. This keeps list hovers blocked while the pointer is over a host.
  if (!session.allowsSidebarHover()) answer = SidebarHoverTarget::withoutTarget();
  DragHoverTarget candidate = *answer;
  // An unchanged hover returns the session as it is. updatePointer still announces it, because the
  // pointer changed.
  if (session.hoverTarget() == candidate) return session;
  return session.withHoverTarget(std::move(candidate));
}

SidebarDropResult DragDropController::commitSidebarDrop(const SidebarDropOperation& operation,
                                                       const DragSessionOwner& owner) {
  // Returns nullptr when the caller doesn't own the session, or when no attached host lies under
  // the pointer.
  if (!isOwnedBy(owner)) return nullptr;
  const auto point = session_->pointerGlobal();
  for (const auto& host : attachedHosts()) {
    if (!host->attached || !host->hitTest(point)) continue;
    return host->onDrop(operation);
  }
  return nullptr;
}

Subscription DragDropController::attachSidebar(HitTest hitTest, DropHandler onDrop) {
  auto entry = std::make_shared<HostEntry>(HostEntry{std::move(hitTest), std::move(onDrop)});
  hosts_.push_back(entry);
  std::weak_ptr<bool> alive = alive_;
  // Same detach pattern as addListener. Setting attached to false also hides the host from
  // hit-test and drop loops already running on a copy.
  return Subscription([this, alive, entry] {
    entry->attached = false;
    if (alive.expired()) return;
    std::erase(hosts_, entry);
  });
}

}  // namespace velmo
