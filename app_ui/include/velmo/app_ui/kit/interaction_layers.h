#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// The stack of open transient surfaces (menus, popovers, pickers) of one
// window. Each surface registers one layer; while it is open its layer is
// active, and the last activated layer is the topmost. An outside tap closes
// the topmost surface only, and one pointer-down never closes two.

namespace velmo::kit {

class InteractionCoordinator;

class InteractionLayer {
 public:
  using Callback = std::function<void()>;

  bool isActive() const { return active_; }
  bool isDisposed() const { return disposed_; }
  // The tap-region group of the surface: a value unique to this layer.
  std::uint64_t groupId() const { return groupId_; }

  void activate();
  void deactivate();
  void dispose();
  // Runs onEscape when given, else onDismiss; ignores whether it is active.
  void escape();
  // A pointer-down outside the surface; true when it closed the surface.
  bool handleOutsideTap(int pointerId);

 private:
  friend class InteractionCoordinator;
  InteractionLayer(std::weak_ptr<InteractionCoordinator> coordinator, std::uint64_t groupId, Callback onDismiss,
                   Callback onEscape);

  std::weak_ptr<InteractionCoordinator> coordinator_;
  std::uint64_t groupId_;
  Callback onDismiss_;
  Callback onEscape_;
  bool active_ = false;
  bool disposed_ = false;
};

class InteractionCoordinator : public std::enable_shared_from_this<InteractionCoordinator> {
 public:
  // `defer` runs a function after the current event-loop task (the removal
  // of a handled pointer id is queued through it).
  using Defer = std::function<void(std::function<void()>)>;
  static std::shared_ptr<InteractionCoordinator> create(Defer defer);

  std::shared_ptr<InteractionLayer> registerLayer(InteractionLayer::Callback onDismiss,
                                                  InteractionLayer::Callback onEscape = {});

  bool hasActiveLayerAbove(const InteractionLayer& layer) const;
  // Escapes the topmost layer when it lies above `layer`; false otherwise.
  bool handleEscapeAbove(const InteractionLayer& layer);
  // Escapes the topmost layer, if any (a window-wide Escape).
  bool escapeTopmost();
  void dispose();
  bool isDisposed() const { return disposed_; }
  std::size_t activeCount() const { return layers_.size(); }

 private:
  friend class InteractionLayer;
  explicit InteractionCoordinator(Defer defer) : defer_(std::move(defer)) {}
  void activateLayer(InteractionLayer* layer);
  void deactivateLayer(InteractionLayer* layer);
  bool dispatchOutside(InteractionLayer* layer, int pointerId);

  Defer defer_;
  std::vector<InteractionLayer*> layers_;
  std::set<int> handledPointers_;
  std::uint64_t nextGroupId_ = 1;
  bool disposed_ = false;
};

}  // namespace velmo::kit
