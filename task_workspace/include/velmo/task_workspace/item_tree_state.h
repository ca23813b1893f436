/*
 * Keeps a generic tree's interface state apart from any toolkit: which nodes are collapsed,
 * collapsing or revealing, which row has focus, and the drag's spring-load timer and drop glide.
 * The host passes nodes, id and child accessors, a drop policy and callbacks through
 * ItemTreeInputs, and setInputs discards state whose ids have vanished. renderEntries walks the
 * roots depth-first into node rows and root spacers, and focusOrder, hover resolution and gap
 * slots are all derived from that walk. During a drag the host names the dragged node with
 * setDraggedId, feeds measured geometry to resolveHover, passes the target to updateSpringLoad,
 * and ends with endDrag and advanceDrop, which apply the move through onMove. Deferred work holds
 * alive_ weakly and does nothing once the state is destroyed.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "velmo/base/error_reporting.h"
#include "velmo/base/scheduler.h"
#include "velmo/task_workspace/drag_drop_controller.h"
#include "velmo/task_workspace/easing.h"
#include "velmo/task_workspace/item_tree_keys.h"
#include "velmo/task_workspace/tree_move.h"
#include "velmo/task_workspace/tree_row_rules.h"
#include "velmo/task_workspace/workspace_geometry.h"

namespace velmo {

// Height of the spacer that renderEntries puts between two roots when separatesRoots returns true
// for them.
inline constexpr double kTreeRootSpacing = 24;
// How long a collapsed node must stay the inside target before updateSpringLoad expands it.
inline constexpr auto kTreeSpringLoadDelay = std::chrono::milliseconds(600);
// Length of the drop glide. advanceDrop clamps elapsed time to it and divides by it to get
// progress from 0 to 1.
inline constexpr auto kTreeDropAnimationDuration = std::chrono::milliseconds(200);

// Everything the host supplies for one tree, replaced as a whole by setInputs.
template <class T>
struct ItemTreeInputs {
  std::vector<T> roots;
  TreeChildrenOf<T> childrenOf;
  TreeIdOf<T> idOf;
  // canMove dereferences this without a check, so it must be set before hover resolution or
  // reparenting runs.
  std::shared_ptr<const TreeDropPolicy<T>> dropPolicy;
  // renderEntries calls it on each pair of neighbouring roots. boundaryResolution calls it on a
  // root and the dragged node to decide whether the gap opens in front of the next root.
  std::function<bool(const T& previous, const T& next)> separatesRoots;
  std::function<void(const TreeMoveOperation&)> onMove;  // absent: nothing can be moved
  std::function<void(const std::string&)> onSelect;
  std::function<void(const T&, std::optional<WorkspacePoint>)> onContextMenu;
  // Pixels per depth level. resolveHover divides the pointer's horizontal travel by this value to
  // pick the drop depth.
  double indentWidth = 16;
};

// What the tree needs from its view.
class ItemTreeViewPort {
 public:
  virtual ~ItemTreeViewPort() = default;
  // The queued work runs after a frame. Every use here guards against the state having been
  // destroyed.
  virtual void afterFrame(std::function<void()> work) = 0;
  virtual bool reducedMotion() const = 0;
  virtual void rebuild() = 0;
  virtual void focusRow(const std::string& id) = 0;
  virtual std::optional<WorkspaceRect> rowRectGlobal(const std::string& id) const = 0;
  // The rows moved under a drag (a spring-loaded node opened): hover again.
  virtual void hoverAgain() = 0;
};

// isVisible is false while a row is revealing or collapsing, so focusOrder skips it. isDragged is
// set on the dragged node and on every row under it.
template <class T>
struct TreeNodeRenderEntry {
  TreeNodeEntry<T> entry;
  bool isVisible = true;
  bool isCollapsing = false;
  bool isDragged = false;
};
// Its gap slot is "spacing:" followed by nodeId.
struct TreeRootSpacingEntry {
  double height = kTreeRootSpacing;
  std::string nodeId;  // the root after it
};
// treeGapSlot throws for this alternative, because it carries a slot name instead of owning one.
struct TreeInsertionGapEntry {
  std::string gapSlot;
  double height = 0;
  bool isActive = false;
  double indent = 0;
};
template <class T>
using TreeRenderEntry = std::variant<TreeNodeRenderEntry<T>, TreeRootSpacingEntry, TreeInsertionGapEntry>;

template <class T>
std::string treeGapSlot(const TreeRenderEntry<T>& entry) {
  if (auto* node = std::get_if<TreeNodeRenderEntry<T>>(&entry)) return "row:" + node->entry.id;
  if (auto* spacing = std::get_if<TreeRootSpacingEntry>(&entry)) return "spacing:" + spacing->nodeId;
  throw std::logic_error("Gaps do not have gap slots.");
}

// The slot where the insertion gap opens and the depth of the chosen landing place.
struct TreeDropGap {
  std::string gapSlot;
  int depth = 0;
  friend bool operator==(const TreeDropGap&, const TreeDropGap&) = default;
};

// A row's measured box in the tree's local coordinates.
struct TreeRowBox {
  // resolveHover skips rows whose height is zero or less.
  double top = 0;
  double height = 0;
};

// Where the pointer is and what the view has laid out, for one resolution.
struct TreeHoverGeometry {
  WorkspacePoint pointerLocal;
  double viewWidth = 0;
  double viewHeight = 0;
  std::optional<double> headerBottom;
  double pointerGlobalX = 0;
  double treeLeftGlobal = 0;
  // The pointer's x offset inside the dragged row. Subtracting it makes the depth depend on the
  // row's left edge rather than on where the row was grabbed.
  double grabOffsetX = 0;
  // When this is absent no row is measured, and resolution falls back to the dragged node's own
  // place.
  std::function<std::optional<TreeRowBox>(const std::string& id)> rowBox;
  // Each open gap whose top lies above a row's top is subtracted from that row's top.
  std::vector<TreeRowBox> openGaps;
};

struct TreeHoverResolution {
  std::optional<TreeHoverTarget> target;
  // A source resolution has no gap, and neither does a target inside a row.
  std::optional<TreeDropGap> gap;  // only with an accepting target
  friend bool operator==(const TreeHoverResolution&, const TreeHoverResolution&) = default;
};

// Stands for a row's focus node; the view binds its focus element to it.
struct ItemTreeFocusNode {
  std::string id;
};

// One tree's state without the toolkit: the render list, folding, focus and
// keyboard commands, hover resolution over measured rows and spring-loading.
template <class T>
class ItemTreeState {
 public:
  using Entry = TreeNodeEntry<T>;

  // The port and the scheduler are held by reference and must outlive this state.
  ItemTreeState(ItemTreeInputs<T> inputs, ItemTreeViewPort& port, Scheduler& scheduler)
      : inputs_(std::move(inputs)), port_(port), scheduler_(scheduler) {}
  // Cancelling the timer here keeps it from firing after destruction. The afterFrame work sees
  // alive_ expire.
  ~ItemTreeState() { cancelSpringLoad(); }
  ItemTreeState(const ItemTreeState&) = delete;
  ItemTreeState& operator=(const ItemTreeState&) = delete;

  // The host hands new nodes after every change; state of vanished ids goes.
  void setInputs(ItemTreeInputs<T> inputs) {
    inputs_ = std::move(inputs);
    std::set<std::string> present;
    // Ids are collected from every node, including those under collapsed parents, so fold state
    // inside a collapsed subtree survives the change.
    for (const auto& entry : allEntries()) present.insert(entry.id);
    auto prune = [&](std::set<std::string>& ids) { std::erase_if(ids, [&](const auto& id) { return !present.contains(id); }); };
    prune(collapsed_);
    prune(collapsing_);
    prune(revealing_);
    // Dropping a focus node makes any weak pointer from weakFocusNode for it expire.
    std::erase_if(focusNodes_, [&](const auto& item) { return !present.contains(item.first); });
    if (focusedId_ && !present.contains(*focusedId_)) focusedId_.reset();
    port_.rebuild();
  }

  // The node this tree drags (first id of an owned tree-node session), or none.
  void setDraggedId(std::optional<std::string> id) {
    draggedId_ = std::move(id);
    // Clearing the dragged id cancels any pending spring-load. Setting it does not rebuild the
    // view.
    if (!draggedId_) cancelSpringLoad();
  }

  const std::set<std::string>& collapsedIds() const { return collapsed_; }
  const std::set<std::string>& collapsingIds() const { return collapsing_; }
  const std::set<std::string>& revealingIds() const { return revealing_; }

  // Collapsing rows are still listed so that they can animate out. Their collapsing descendants
  // are listed as well.
  std::vector<TreeRenderEntry<T>> renderEntries() const {
    std::vector<TreeRenderEntry<T>> out;
    addChildren(out, inputs_.roots, std::nullopt, 0, false, false);
    return out;
  }

  // Shown rows only: nothing under a collapsed node, nothing collapsing.
  std::vector<Entry> entries() const {
    return flattenTreeNodes<T>(inputs_.childrenOf, inputs_.idOf, inputs_.roots,
                               [this](const T& node) { return !collapsed_.contains(inputs_.idOf(node)); });
  }

  std::optional<Entry> entryById(const std::string& id) const {
    // This is a linear scan over the shown rows, so an id hidden under a collapsed node yields
    // none.
    for (auto& entry : entries())
      if (entry.id == id) return entry;
    return std::nullopt;
  }

  std::vector<T> siblingsOf(const std::optional<T>& parent) const {
    // No parent means the root list.
    return parent ? inputs_.childrenOf(*parent) : inputs_.roots;
  }

  std::vector<Entry> focusOrder() const {
    std::vector<Entry> order;
    // Spacers are skipped, and so are revealing and collapsing rows.
    for (const auto& render : renderEntries())
      if (auto* node = std::get_if<TreeNodeRenderEntry<T>>(&render); node && node->isVisible) order.push_back(node->entry);
    return order;
  }

  TreeNodeBuilderDetails<T> builderDetails(const Entry& entry, bool isDropTarget, bool isTreeDragActive) {
    const bool hasChildren = !inputs_.childrenOf(entry.node).empty();
    TreeNodeBuilderDetails<T> details{entry.node, entry.id, entry.depth, hasChildren,
                                      hasChildren && !collapsed_.contains(entry.id), {}, isDropTarget,
                                      isTreeDragActive};
    // The callback captures this and a copy of the entry. Only nodes with children get one.
    if (hasChildren) details.onToggleExpanded = [this, entry] { toggleExpanded(entry); };
    return details;
  }

  // ---- folding

  void toggleExpanded(const Entry& entry) {
    if (inputs_.childrenOf(entry.node).empty()) return;
    const bool animate = !port_.reducedMotion();
    // The list walks the node's children whatever the node's own fold state and stops under
    // collapsed children. For A with children B (collapsed, holding C) and D, it gives B and D.
    const auto descendants = visibleDescendantIds(entry.node);
    if (collapsed_.contains(entry.id)) {
      collapsed_.erase(entry.id);
      for (const auto& id : descendants) {
        collapsing_.erase(id);
        if (animate) revealing_.insert(id);
      }
      port_.rebuild();
      if (animate && !descendants.empty()) {
        // The weak alive_ makes the deferred clear a no-op if the state was destroyed before the
        // frame ended.
        port_.afterFrame([alive = std::weak_ptr<bool>(alive_), this, descendants] {
          if (alive.expired()) return;
          for (const auto& id : descendants) revealing_.erase(id);
          port_.rebuild();
        });
      }
      return;
    }
    collapsed_.insert(entry.id);
    for (const auto& id : descendants) {
      revealing_.erase(id);
      if (animate) collapsing_.insert(id);
      else collapsing_.erase(id);
    }
    port_.rebuild();
  }

  // A collapsing row's shrink animation ended.
  void finishCollapsingNode(const std::string& id) {
    // The view rebuilds only when the id was still collapsing, so repeated reports do nothing.
    if (collapsing_.erase(id) > 0) port_.rebuild();
  }

  // ---- focus and keys

  ItemTreeFocusNode& focusNodeFor(const std::string& id) {
    // The map holds a shared pointer, so the returned reference stays valid until setInputs prunes
    // the id.
    auto& node = focusNodes_[id];
    if (!node) node = std::make_shared<ItemTreeFocusNode>(ItemTreeFocusNode{id});
    return *node;
  }
  // The pointer expires when the id is pruned or the state is destroyed.
  std::weak_ptr<ItemTreeFocusNode> weakFocusNode(const std::string& id) {
    focusNodeFor(id);
    return focusNodes_[id];
  }
  // The view reports which row holds the focus (a field inside a row counts).
  void setFocusedRow(std::optional<std::string> id) { focusedId_ = std::move(id); }
  const std::optional<std::string>& focusedRow() const { return focusedId_; }

  void run(const ItemTreeCommand& command) {
    switch (command.kind) {
      case ItemTreeCommandKind::moveFocus: return moveFocus(command.delta);
      case ItemTreeCommandKind::expand: return expandFocused();
      case ItemTreeCommandKind::collapse: return collapseFocused();
      case ItemTreeCommandKind::select:
        // Selecting needs both a focused shown row and an onSelect callback.
        if (auto entry = focusedEntry(); entry && inputs_.onSelect) inputs_.onSelect(entry->id);
        return;
      case ItemTreeCommandKind::openContextMenu: return openFocusedContextMenu();
      case ItemTreeCommandKind::reorder: return reorderFocused(command.delta);
      case ItemTreeCommandKind::reparent: return reparentFocused(command.delta);
    }
  }

  // ---- dragging

  bool canMove(int index, const std::optional<T>& parent, const std::vector<T>& siblings, const T& node) const {
    // The decision rests entirely on the host's drop policy, applied to the would-be index, parent
    // and sibling list.
    return treePolicyAllows(*inputs_.dropPolicy, index, node, parent, siblings);
  }

  // The place the pointer asks for while this tree drags its node.
  TreeHoverResolution resolveHover(const TreeHoverGeometry& g) const {
    // Without a dragged node there is nothing to resolve.
    if (!draggedId_) return {};
    const auto& p = g.pointerLocal;
    // A pointer outside the view, or above the header's bottom, resolves to no target.
    if (p.x < 0 || p.y < 0 || p.x >= g.viewWidth || p.y >= g.viewHeight) return {};
    if (g.headerBottom && p.y < *g.headerBottom) return {};
    const auto all = entries();
    auto dragged = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return e.id == *draggedId_; });
    // A dragged node hidden under a collapsed parent is not among the shown rows, so nothing
    // resolves.
    if (dragged == all.end()) return {};
    const auto subtree = subtreeIds(dragged->node);

    struct HitRow {
      const Entry* entry;
      double top, bottom;
    };
    std::vector<HitRow> rows;
    for (const auto& entry : all) {
      auto box = g.rowBox ? g.rowBox(entry.id) : std::nullopt;
      if (!box || box->height <= 0) continue;
      double top = box->top;
      for (const auto& gap : g.openGaps)
        if (gap.top < box->top) top -= gap.height;  // measure as if no gap were open
      const double bottom = top + box->height;
      // Rows of the dragged subtree are not drop places. Hovering one resolves to the dragged
      // node's own place.
      if (!subtree.contains(entry.id)) rows.push_back({&entry, top, bottom});
      else if (top <= p.y && p.y < bottom) return sourceResolution(*dragged);
    }
    if (rows.empty()) return sourceResolution(*dragged);

    std::size_t boundary = rows.size();
    auto hit = std::find_if(rows.begin(), rows.end(), [&](const HitRow& r) { return r.top <= p.y && p.y < r.bottom; });
    if (hit != rows.end()) {
      const auto inside = insideTarget(*dragged, *hit->entry);
      // For an ordinary row a fraction under 0.5 means before and the rest means after. For a row
      // that accepts the node inside, 0.2 means before, 0.5 means inside with no gap and 0.8 means
      // after.
      const double fraction = (p.y - hit->top) / (hit->bottom - hit->top);
      TreeDropPosition position;
      if (!inside) position = fraction < 0.5 ? TreeDropPosition::before : TreeDropPosition::after;
      else if (fraction < 0.25) position = TreeDropPosition::before;
      else if (fraction > 0.75) position = TreeDropPosition::after;
      else return {inside, std::nullopt};
      boundary = static_cast<std::size_t>(hit - rows.begin()) + (position == TreeDropPosition::after ? 1 : 0);
    } else {
      // Between rows, the boundary is the first row starting below the pointer. Past the last row
      // it is rows.size().
      auto below = std::find_if(rows.begin(), rows.end(), [&](const HitRow& r) { return r.top > p.y; });
      boundary = static_cast<std::size_t>(below - rows.begin());
    }
    // For example, with an indent of 16, a pointer 40 px right of the grabbed row's left edge
    // gives 2.5 levels. That rounds to 3, so the desired depth is three levels deeper than the
    // dragged node.
    const double levels = (g.pointerGlobalX - (g.treeLeftGlobal + g.grabOffsetX)) / inputs_.indentWidth;
    const int desiredDepth = dragged->depth + static_cast<int>(std::round(levels));
    const Entry* above = boundary > 0 ? rows[boundary - 1].entry : nullptr;
    const Entry* below = boundary < rows.size() ? rows[boundary].entry : nullptr;
    return boundaryResolution(above, below, all, *dragged, desiredDepth);
  }

  // Arms, keeps or cancels the 600 ms timer that opens a hovered collapsed node.
  void updateSpringLoad(const std::optional<TreeHoverTarget>& target) {
    std::optional<std::string> candidate;
    if (target && target->accepts && target->position == TreeDropPosition::inside &&
        collapsed_.contains(target->targetNodeId))
      candidate = target->targetNodeId;
    // An unchanged candidate keeps the running timer. Any change restarts or cancels it.
    if (candidate == springLoadNode_) return;
    cancelSpringLoad();
    if (!candidate) return;
    springLoadNode_ = candidate;
    springLoadTimer_ = scheduler_.postAfter(kTreeSpringLoadDelay, [alive = std::weak_ptr<bool>(alive_), this] {
      if (alive.expired()) return;
      // The timer id and node are cleared first. The expansion happens only if a drag is still on
      // and the node is still collapsed.
      springLoadTimer_ = 0;
      const auto id = std::exchange(springLoadNode_, std::nullopt);
      if (!draggedId_ || !id || !collapsed_.contains(*id)) return;
      auto entry = entryById(*id);
      if (!entry) return;
      toggleExpanded(*entry);
      // After the expansion rows have moved under a still pointer, so the view is asked to hover
      // again after the frame.
      port_.afterFrame([alive2 = std::weak_ptr<bool>(alive_), this] {
        if (!alive2.expired() && draggedId_) port_.hoverAgain();
      });
    });
  }
  const std::optional<std::string>& springLoadNode() const { return springLoadNode_; }

  void cancelSpringLoad() {
    // A timer id of 0 means no timer is pending.
    if (springLoadTimer_) scheduler_.cancel(std::exchange(springLoadTimer_, 0));
    springLoadNode_.reset();
  }

  std::optional<TreeMoveOperation> moveForDestination(int index, const std::optional<T>& parent,
                                                      const std::vector<T>& siblings, const Entry& dragged) const {
    std::optional<std::string> parentId;
    if (parent) parentId = inputs_.idOf(*parent);
    // The dragged node's current index and parent are passed with the destination sibling ids, and
    // computeTreeMove decides the result.
    return computeTreeMove(dragged.index, dragged.parentId, index, parentId, idsOf(siblings), dragged.id);
  }

  // The move a release over this hover would apply; none for the source place.
  std::optional<TreeMoveOperation> moveForHover(const std::optional<DragHoverTarget>& hover) const {
    if (!draggedId_ || !hover) return std::nullopt;
    auto* target = std::get_if<TreeHoverTarget>(&*hover);
    auto dragged = entryById(*draggedId_);
    if (!target || !target->accepts || !dragged) return std::nullopt;
    std::optional<T> parent;
    // A parent id that is not among the shown rows leaves the parent empty, so the root list is
    // used.
    if (target->parentId)
      if (auto parentEntry = entryById(*target->parentId)) parent = parentEntry->node;
    return moveForDestination(target->index, parent, siblingsOf(parent), *dragged);
  }

  // The pointer was released. With a move and a place to land, the preview
  // glides there for 200 ms first (unless motion is reduced); the move is
  // applied only if this tree still owns the drag then.
  void endDrag(DragDropController& controller, const DragSessionOwner& owner, bool cancelled,
               std::optional<WorkspacePoint> landingTopLeft) {
    cancelSpringLoad();
    // A drag owned elsewhere is left alone.
    if (!controller.isOwnedBy(owner)) return;
    if (cancelled) {
      controller.cancelSession(owner);
      return;
    }
    const auto& session = *controller.session();
    auto move = moveForHover(session.hoverTarget());
    // Without a landing point, or with reduced motion, the move applies at once.
    if (!landingTopLeft || port_.reducedMotion()) {
      finishDrop(controller, owner, std::move(move));
      return;
    }
    // The glide starts at the current pointer. Adding the grab offset to the landing point makes
    // the preview's top-left corner arrive there.
    drop_ = DropAnimation{&controller, owner, std::move(move), session.pointerGlobal(),
                          *landingTopLeft + session.grabOffset(), std::chrono::milliseconds(0)};
    controller.beginDrop(owner);
  }

  bool dropAnimating() const { return drop_.has_value(); }

  // One frame of the drop animation.
  void advanceDrop(std::chrono::milliseconds step) {
    if (!drop_) return;
    auto& controller = *drop_->controller;
    // The animation also stops when the session has left the dropping phase.
    if (!controller.isOwnedBy(drop_->owner) || controller.session()->phase() != DragPhase::dropping) {
      drop_.reset();  // Escape or another view ended the drag: nothing is applied
      return;
    }
    // Elapsed time is clamped to 200 ms. At 100 ms, t is 0.5 before easing.
    drop_->elapsed = std::min(drop_->elapsed + step, kTreeDropAnimationDuration);
    const double t = static_cast<double>(drop_->elapsed.count()) / static_cast<double>(kTreeDropAnimationDuration.count());
    const double eased = easeOutCubic(t);
    const auto& a = drop_->from;
    const auto& b = drop_->to;
    controller.updatePointer(drop_->owner, {a.x + (b.x - a.x) * eased, a.y + (b.y - a.y) * eased});
    if (drop_->elapsed < kTreeDropAnimationDuration) return;
    // drop_ is cleared before the move runs, so work the host does inside onMove sees no animation
    // in progress.
    auto finished = std::exchange(drop_, std::nullopt);
    finishDrop(controller, finished->owner, std::move(finished->move));
  }

 private:
  // The controller is held by pointer and must outlive the animation.
  struct DropAnimation {
    DragDropController* controller;
    DragSessionOwner owner;
    std::optional<TreeMoveOperation> move;
    WorkspacePoint from, to;
    std::chrono::milliseconds elapsed;
  };

  void finishDrop(DragDropController& controller, const DragSessionOwner& owner, std::optional<TreeMoveOperation> move) {
    if (!controller.isOwnedBy(owner)) return;
    if (move) applyMove(*move);
    // Ownership is checked again because the host's onMove may have ended the session. Otherwise
    // the session is cancelled whether or not a move was applied.
    if (controller.isOwnedBy(owner)) controller.cancelSession(owner);
  }

  // The host's failure is reported here so that it never unwinds through the view.
  void applyMove(const TreeMoveOperation& move) {
    // Without onMove the tree never moves anything.
    if (!inputs_.onMove) return;
    try {
      inputs_.onMove(move);
    } catch (...) {
      reportUnexpectedError(std::current_exception(), "the tree's host failed to apply a move");
    }
  }

  // i becomes the entry's index among its siblings. The previous root is tracked so that spacers
  // go only between roots.
  void addChildren(std::vector<TreeRenderEntry<T>>& out, const std::vector<T>& nodes, const std::optional<T>& parent,
                   int depth, bool ancestorCollapsed, bool ancestorDragged) const {
    std::optional<T> previousRoot;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const T& node = nodes[i];
      const std::string id = inputs_.idOf(node);
      if (depth == 0 && previousRoot && inputs_.separatesRoots && inputs_.separatesRoots(*previousRoot, node))
        out.push_back(TreeRootSpacingEntry{kTreeRootSpacing, id});
      if (depth == 0) previousRoot = node;
      const bool collapsing = collapsing_.contains(id);
      // Under a collapsed ancestor only collapsing rows are emitted. Their children inherit the
      // collapsed flag, so only collapsing descendants follow them.
      if (ancestorCollapsed && !collapsing) continue;
      const bool dragged = ancestorDragged || id == draggedId_;
      std::optional<std::string> parentId;
      if (parent) parentId = inputs_.idOf(*parent);
      out.push_back(TreeNodeRenderEntry<T>{Entry{node, id, parent, parentId, depth, static_cast<int>(i)},
                                           !revealing_.contains(id) && !collapsing, collapsing, dragged});
      addChildren(out, inputs_.childrenOf(node), node, depth + 1, ancestorCollapsed || collapsed_.contains(id),
                  dragged);
    }
  }

  // Unlike entries(), this includes nodes under collapsed parents.
  std::vector<Entry> allEntries() const { return flattenTreeNodes<T>(inputs_.childrenOf, inputs_.idOf, inputs_.roots); }

  std::vector<std::string> visibleDescendantIds(const T& node) const {
    std::vector<std::string> ids;
    for (const auto& child : inputs_.childrenOf(node)) {
      auto id = inputs_.idOf(child);
      ids.push_back(id);
      if (!collapsed_.contains(id))
        for (auto& deeper : visibleDescendantIds(child)) ids.push_back(std::move(deeper));
    }
    return ids;
  }

  // The set holds the node and all of its descendants, whatever their fold state.
  std::set<std::string> subtreeIds(const T& node) const {
    std::set<std::string> ids;
    for (const auto& entry : flattenTreeNodes<T>(inputs_.childrenOf, inputs_.idOf, {node})) ids.insert(entry.id);
    return ids;
  }

  std::vector<std::string> idsOf(const std::vector<T>& nodes) const {
    std::vector<std::string> ids;
    for (const auto& node : nodes) ids.push_back(inputs_.idOf(node));
    return ids;
  }

  std::optional<Entry> focusedEntry() const {
    if (!focusedId_) return std::nullopt;
    // The focused row is looked up in focusOrder, so a row hidden by a collapse counts as
    // unfocused.
    for (auto& entry : focusOrder())
      if (entry.id == *focusedId_) return entry;
    return std::nullopt;
  }

  void focus(const std::string& id) {
    focusNodeFor(id);
    focusedId_ = id;
    port_.focusRow(id);
  }

  void moveFocus(int delta) {
    const auto order = focusOrder();
    if (order.empty()) return;
    const int count = static_cast<int>(order.size());
    // With nothing focused, moving down lands on the first row and moving up on the last. With 5
    // rows and the last one focused, +1 clamps to index 4 and focus stays put.
    int from = delta > 0 ? -1 : count;
    if (auto entry = focusedEntry())
      for (int i = 0; i < count; ++i)
        if (order[static_cast<std::size_t>(i)].id == entry->id) from = i;
    focus(order[static_cast<std::size_t>(std::clamp(from + delta, 0, count - 1))].id);
  }

  void expandFocused() {
    auto entry = focusedEntry();
    if (!entry) return;
    const auto children = inputs_.childrenOf(entry->node);
    if (children.empty()) return;
    // A collapsed node expands. An expanded node moves focus to its first child.
    if (collapsed_.contains(entry->id)) toggleExpanded(*entry);
    else focus(inputs_.idOf(children.front()));
  }

  void collapseFocused() {
    auto entry = focusedEntry();
    if (!entry) return;
    // An expanded node with children collapses. Otherwise focus moves to the parent, and a root
    // does nothing.
    if (!inputs_.childrenOf(entry->node).empty() && !collapsed_.contains(entry->id)) toggleExpanded(*entry);
    else if (entry->parentId) focus(*entry->parentId);
  }

  void openFocusedContextMenu() {
    auto entry = focusedEntry();
    if (!entry || !inputs_.onContextMenu) return;
    std::optional<WorkspacePoint> position;
    // The menu opens a quarter of the way across the row and halfway down it. It has no position
    // when the row is unmeasured.
    if (auto rect = port_.rowRectGlobal(entry->id))
      position = WorkspacePoint{rect->left + rect->width * 0.25, rect->top + rect->height * 0.5};
    inputs_.onContextMenu(entry->node, position);
  }

  void reorderFocused(int delta) {
    auto entry = focusedEntry();
    if (!entry || !inputs_.onMove) return;
    const auto siblings = siblingsOf(entry->parent);
    const auto ids = idsOf(siblings);
    auto found = std::find(ids.begin(), ids.end(), entry->id);
    if (found == ids.end()) return;
    const int i = static_cast<int>(found - ids.begin());
    // The target may equal the sibling count. For siblings [a, b, c] with b focused, +1 gives 2
    // and -1 gives 0.
    const int target = std::clamp(i + delta, 0, static_cast<int>(ids.size()));
    // The policy is consulted here only when it is an IndexedTreeDropPolicy.
    if (dynamic_cast<const IndexedTreeDropPolicy<T>*>(inputs_.dropPolicy.get()) &&
        !canMove(target, entry->parent, siblings, entry->node))
      return;
    if (auto move = computeTreeMove(i, entry->parentId, target, entry->parentId, ids, entry->id)) applyMove(*move);
  }

  void reparentFocused(int delta) {
    auto entry = focusedEntry();
    if (!entry || !inputs_.onMove) return;
    // Candidate parents are the root list plus every node outside the focused subtree whose child
    // list accepts the node at its end.
    const auto excluded = subtreeIds(entry->node);
    std::vector<std::optional<T>> candidates;
    auto qualifies = [&](const std::optional<T>& parent) {
      const auto children = siblingsOf(parent);
      const auto ids = idsOf(children);
      const int last = static_cast<int>(std::count_if(ids.begin(), ids.end(), [&](const auto& id) { return id != entry->id; }));
      return canMove(last, parent, children, entry->node);
    };
    if (qualifies(std::nullopt)) candidates.push_back(std::nullopt);
    for (const auto& each : allEntries())
      if (!excluded.contains(each.id) && qualifies(each.node)) candidates.push_back(each.node);
    // With fewer than two candidate parents there is nothing to cycle through.
    if (candidates.size() < 2) return;
    auto idOfCandidate = [&](const std::optional<T>& c) -> std::optional<std::string> {
      if (c) return inputs_.idOf(*c);
      return std::nullopt;
    };
    const int count = static_cast<int>(candidates.size());
    int current = -1;
    for (int c = 0; c < count; ++c)
      if (idOfCandidate(candidates[static_cast<std::size_t>(c)]) == entry->parentId) current = c;
    // If the current parent is not a candidate, nothing moves.
    if (current < 0) return;
    // This wraps in both directions. With 4 candidates, current 0 and delta -1, it gives ((-1 % 4)
    // + 4) % 4 = 3.
    const int next = ((current + delta) % count + count) % count;
    if (next == current) return;
    const auto& parent = candidates[static_cast<std::size_t>(next)];
    const auto ids = idsOf(siblingsOf(parent));
    // The node goes after the last child of the new parent.
    if (auto move = computeTreeMove(entry->index, entry->parentId, static_cast<int>(ids.size()), idOfCandidate(parent),
                                    ids, entry->id))
      applyMove(*move);
  }

  TreeHoverResolution sourceResolution(const Entry& dragged) const {
    // A non-accepting target at the dragged node's own place, with no gap, so a release there
    // moves nothing.
    return {TreeHoverTarget{dragged.id, dragged.parentId, dragged.index, TreeDropPosition::inside, false}, std::nullopt};
  }

  std::optional<TreeHoverTarget> insideTarget(const Entry& dragged, const Entry& row) const {
    const auto children = inputs_.childrenOf(row.node);
    const auto ids = idsOf(children);
    // The count excludes the dragged node. Indexes are tried from that count down to 0, so with 3
    // other children it tries 3, 2, 1 and then 0, and the highest allowed wins.
    int n = static_cast<int>(std::count_if(ids.begin(), ids.end(), [&](const auto& id) { return id != dragged.id; }));
    for (; n >= 0; --n)
      if (canMove(n, row.node, children, dragged.node)) break;
    // A place that would not change anything is not offered.
    if (n < 0 || !moveForDestination(n, row.node, children, dragged)) return std::nullopt;
    return TreeHoverTarget{row.id, row.id, n, TreeDropPosition::inside, true};
  }

  struct Candidate {
    TreeHoverTarget target;
    std::optional<T> parent;
    std::vector<T> siblings;
    int depth;
    std::string gapSlot;
  };

  // The candidates are the landing places at the boundary between two rows. The one whose depth is
  // closest to the desired depth wins, and the first candidate with that depth is taken.
  TreeHoverResolution boundaryResolution(const Entry* above, const Entry* below, const std::vector<Entry>& all,
                                         const Entry& dragged, int desiredDepth) const {
    // The gap slot right after each row in the plain render list.
    std::map<std::string, std::string> slotAfter;
    const auto render = renderEntries();
    for (std::size_t i = 0; i < render.size(); ++i)
      if (auto* node = std::get_if<TreeNodeRenderEntry<T>>(&render[i]))
        slotAfter[node->entry.id] = i + 1 < render.size() ? treeGapSlot<T>(render[i + 1]) : "end";
    auto entryOf = [&](const std::optional<std::string>& id) -> const Entry* {
      if (!id) return nullptr;
      for (const auto& e : all)
        if (e.id == *id) return &e;
      return nullptr;
    };

    std::vector<Candidate> candidates;
    auto consider = [&](const Entry* parentEntry, const std::string& targetId, TreeDropPosition position, int depth,
                        std::string gapSlot) {
      std::optional<T> parent;
      std::optional<std::string> parentId;
      if (parentEntry) {
        parent = parentEntry->node;
        parentId = parentEntry->id;
      }
      auto siblings = siblingsOf(parent);
      const int index = position == TreeDropPosition::inside
                            ? 0
                            : destinationIndexForTreeDrop(dragged.id, position, idsOf(siblings), targetId);
      if (!canMove(index, parent, siblings, dragged.node)) return;
      candidates.push_back({TreeHoverTarget{targetId, parentId, index, position, true}, parent, std::move(siblings),
                            depth, std::move(gapSlot)});
    };

    // When below is above's first child, the only place offered is as above's first child.
    if (above && below && below->parentId == above->id) {
      consider(above, above->id, TreeDropPosition::inside, below->depth, "row:" + below->id);
    } else {
      const int belowDepth = below ? below->depth : 0;
      // The walk climbs from above while depth is at least below's. With above at depth 3 and
      // below at depth 1, it offers after above, after its parent and after its grandparent.
      for (const Entry* cur = above; cur && cur->depth >= belowDepth; cur = entryOf(cur->parentId)) {
        // The gap opens in front of the below row when it sits at the same depth and is not a
        // root, or when the roots are separated. Otherwise it opens right after the above row.
        const bool beside = below && cur->depth == below->depth &&
                            (cur->parentId || (inputs_.separatesRoots && inputs_.separatesRoots(cur->node, dragged.node)));
        std::string slot = beside ? "row:" + below->id : (slotAfter.contains(above->id) ? slotAfter[above->id] : "end");
        consider(entryOf(cur->parentId), cur->id, TreeDropPosition::after, cur->depth, slot);
      }
      // Above the first row, the only place is before it.
      if (!above && below) consider(entryOf(below->parentId), below->id, TreeDropPosition::before, below->depth, "row:" + below->id);
    }
    std::vector<int> depths;
    for (const auto& c : candidates) depths.push_back(c.depth);
    if (auto best = closestTreeDropDepth(depths, desiredDepth)) {
      auto chosen = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.depth == *best; });
      if (moveForDestination(chosen->target.index, chosen->parent, chosen->siblings, dragged))
        return {chosen->target, TreeDropGap{chosen->gapSlot, *best}};
    }
    // With no allowed candidate, or one that would not move anything, the result is the dragged
    // node's own place.
    return sourceResolution(dragged);
  }

  ItemTreeInputs<T> inputs_;
  ItemTreeViewPort& port_;
  Scheduler& scheduler_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // collapsed_ persists until toggled. collapsing_ lasts until finishCollapsingNode. revealing_
  // lasts for one frame after an expansion.
  std::set<std::string> collapsed_, collapsing_, revealing_;
  std::map<std::string, std::shared_ptr<ItemTreeFocusNode>> focusNodes_;
  std::optional<std::string> focusedId_;
  std::optional<std::string> draggedId_;
  std::optional<std::string> springLoadNode_;
  // 0 means no spring-load timer is pending.
  Scheduler::TimerId springLoadTimer_ = 0;
  std::optional<DropAnimation> drop_;
};

}  // namespace velmo
