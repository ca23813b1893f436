#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/task_workspace/drag_session.h"

namespace velmo {

// The outcome of the write a sidebar drop starts: it settles once, with
// whether the write succeeded.
class PendingDropOutcome {
 public:
  void settle(bool succeeded);
  // Runs at once when already settled.
  void onSettled(std::function<void(bool)> callback);
  std::optional<bool> value() const { return value_; }

 private:
  std::optional<bool> value_;
  std::vector<std::function<void(bool)>> callbacks_;
};
using SidebarDropResult = std::shared_ptr<PendingDropOutcome>;

// Holds the one drag of the window. Participants never change a session
// themselves: they ask the controller, which replaces the value and tells its
// listeners once per change.
//
// Listeners hear of changes in the order they happened. A listener may call
// back into the controller (cancel, start, attach or detach a host); the
// change it makes is announced once the current announcement has reached
// every listener, with the session as it was right after that change.
class DragDropController {
 public:
  using Listener = std::function<void(const std::optional<DragSession>& session)>;
  using HitTest = std::function<std::optional<SidebarHoverTarget>(WorkspacePoint pointerGlobal)>;
  using DropHandler = std::function<SidebarDropResult(const SidebarDropOperation& operation)>;

  DragDropController();
  ~DragDropController();
  DragDropController(const DragDropController&) = delete;
  DragDropController& operator=(const DragDropController&) = delete;

  const std::optional<DragSession>& session() const { return session_; }
  bool isOwnedBy(const DragSessionOwner& owner) const { return session_ && owner_ == owner; }

  // Cancelling the subscription stops delivery at once, also mid-announcement.
  Subscription addListener(Listener listener);

  void startSession(const DragSessionOwner& owner, DragSession session);
  void updatePointer(const DragSessionOwner& owner, WorkspacePoint pointerGlobal);
  void updateHover(const DragSessionOwner& owner, const std::string& sectionId, int index);
  void updateTreeHover(const DragSessionOwner& owner, std::optional<TreeHoverTarget> target);
  void beginDrop(const DragSessionOwner& owner);
  void cancelSession(const DragSessionOwner& owner);
  void cancelActiveSessionFromHost();

  // Hands the operation to the first host that has a target under the
  // session's pointer. The session stays; the caller cancels it afterwards.
  // Null when no host takes it or the host's drop gives no result.
  SidebarDropResult commitSidebarDrop(const SidebarDropOperation& operation, const DragSessionOwner& owner);

  // Adds a sidebar host; hosts answer in the order they attached. The handle
  // detaches the host when cancelled or destroyed.
  Subscription attachSidebar(HitTest hitTest, DropHandler onDrop);

 private:
  struct ListenerEntry {
    Listener listener;
    bool active = true;
  };
  struct HostEntry {
    HitTest hitTest;
    DropHandler onDrop;
    bool attached = true;
  };

  void replaceSession(std::optional<DragSession> session);
  void announce();
  DragSession resolveSidebarHover(const DragSession& session) const;
  std::optional<SidebarHoverTarget> hitTestHosts(WorkspacePoint point) const;
  std::vector<std::shared_ptr<HostEntry>> attachedHosts() const;

  std::optional<DragSession> session_;
  std::optional<DragSessionOwner> owner_;
  std::vector<std::shared_ptr<ListenerEntry>> listeners_;
  std::vector<std::shared_ptr<HostEntry>> hosts_;
  std::deque<std::optional<DragSession>> announcements_;
  bool announcing_ = false;
  // Detaching handles may outlive the controller.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
