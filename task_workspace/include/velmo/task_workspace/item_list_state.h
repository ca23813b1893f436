#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velmo/task_workspace/drag_drop_controller.h"
#include "velmo/task_workspace/item_list_controller.h"
#include "velmo/task_workspace/item_list_entries.h"
#include "velmo/task_workspace/item_list_keys.h"
#include "velmo/task_workspace/item_reorder.h"
#include "velmo/task_workspace/list_auto_scroll.h"

namespace velmo {

enum class ItemListDropMode { reorder, sectionMembership };

// Rows dropped into another section when the list moves rows between
// sections instead of reordering them.
struct ItemSectionMembershipDropOperation {
  std::vector<std::string> itemIds;
  std::string sectionId;
  std::vector<std::string> sourceSectionIds;
  int insertionIndex = 0;
  WorkspacePoint pointerGlobal;
  friend bool operator==(const ItemSectionMembershipDropOperation&, const ItemSectionMembershipDropOperation&) = default;
};

// What the list tells its owner. Every call is guarded: what it throws is
// reported and does not stop the list (a drop still ends its drag).
struct ItemListCallbacks {
  std::function<void(const ItemMoveOperation&)> onItemMove;
  std::function<void(const ItemSectionMembershipDropOperation&)> onMembershipDrop;
  std::function<void(const SectionMoveOperation&)> onSectionMove;
  std::function<void(const SidebarDropOperation&, SidebarDropResult)> onSidebarDrop;
  std::function<void(const ItemListSelection&)> onSelectionChanged;
  std::function<void(const std::string& sectionId)> onSectionSelected;
  std::function<void(const std::string& sectionId)> onSectionActivate;
  std::function<void(const std::string& itemId)> onItemActivate;
  std::function<void(const std::string& itemId)> onItemContextMenu;
  std::function<void(const std::string& itemId)> onAddItemAfter;
  std::function<void(const std::vector<std::string>& itemIds)> onDeleteSelection;
  std::function<void(const std::string& itemId)> onEntryAnimationCompleted;
  std::function<void(const std::string& itemId)> onExitAnimationCompleted;
};

struct ItemListOptions {
  bool dragEnabled = true;
  bool dropEnabled = true;
  bool allowsSidebarHover = true;
  bool deleteEnabled = true;
  ItemListDropMode dropMode = ItemListDropMode::reorder;
  double sectionSpacing = 24;
  std::function<bool(const std::string& itemId)> canDragItem;
};

// The view under the list: focus, frames and what is laid out. Rectangles are
// in window coordinates; entries that are not built have none.
class ItemListViewPort {
 public:
  virtual ~ItemListViewPort() = default;
  virtual void afterFrame(std::function<void()> work) = 0;
  virtual void setFramesWanted(bool wanted) = 0;
  // The list's focus node or something inside it has the focus.
  virtual bool listHasFocus() const = 0;
  virtual bool editableTextFocused() const = 0;
  virtual void focusList() = 0;
  virtual void releaseFocus() = 0;
  virtual void revealEntry(int entryIndex, bool animated) = 0;
  virtual void scrollEntryToTop(int entryIndex) = 0;
  virtual void entriesChanged() = 0;
  // Only rows whose selected or cursor state differs need repainting.
  virtual void selectionChanged(const ItemListSelection& before, const ItemListSelection& after) = 0;
  virtual std::optional<WorkspaceRect> listRect() const = 0;
  // The entry's own content, without the insertion gap in front of it.
  virtual std::optional<WorkspaceRect> entryRect(int entryIndex) const = 0;
  // The insertion gap an entry carries (in front of a row, behind a footer).
  virtual std::optional<WorkspaceRect> gapRect(int entryIndex) const = 0;
  // First and last built entries, or none.
  virtual std::optional<std::pair<int, int>> builtEntries() const = 0;
  virtual std::optional<ScrollExtent> scrollExtent() const = 0;
  virtual void jumpTo(double offset) = 0;
};

// One item list's state: sections and their layout, entries, selection,
// keyboard, row animations and its drags. Views forward input here and draw
// what it holds.
class ItemListState final : public ItemListHandle {
 public:
  using Sections = std::shared_ptr<const std::vector<ItemSection>>;
  using Seconds = std::chrono::duration<double>;

  ItemListState(ItemListViewPort& view, ItemListCallbacks callbacks, ItemListOptions options);
  ~ItemListState() override;
  ItemListState(const ItemListState&) = delete;
  ItemListState& operator=(const ItemListState&) = delete;

  // Inputs. The layout is kept while the sections object stays the same.
  void setSections(Sections sections);
  void setInitialSelection(const ItemListSelection& selection) { initialSelection_ = selection; }
  void setRowAnimations(std::unordered_set<std::string> entering, std::unordered_set<std::string> exiting);
  void setController(ItemListController* controller);
  void setDragDropController(DragDropController* controller);
  void setOptions(ItemListOptions options);
  void setCallbacks(ItemListCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  // Ends start-up: the initial selection and any waiting request apply.
  void start();

  const std::vector<ItemSection>& sections() const { return *sections_; }
  const ItemListLayout& layout() const { return *layout_; }
  const std::vector<ItemListEntry>& entries() const { return entries_; }
  // "itemRow:<id>" and "sectionHeader:<id>" are found through the layout;
  // other keys by a search.
  std::optional<int> entryIndexOf(const std::string& key) const;
  std::optional<int> rowEntryIndex(const std::string& itemId) const;
  std::optional<int> headerEntryIndex(const std::string& sectionId) const;
  const ItemListSelection& currentSelection() const { return selection_; }
  const DragSessionOwner& dragOwner() const { return owner_; }
  bool ownsDrag() const;
  bool isDropping() const { return dropping_; }
  const std::unordered_set<std::string>& completedEntries() const { return completedEntries_; }

  RowAnimation rowAnimation(const std::string& itemId) const;
  void entryAnimationFinished(const std::string& itemId);
  void exitAnimationFinished(const std::string& itemId);

  // Pointer input.
  void tapRow(const std::string& itemId, KeyModifiers modifiers);
  void secondaryTapRow(const std::string& itemId);
  void openRow(const std::string& itemId);
  void accessibleTapRow(const std::string& itemId);
  void tapHeader(const std::string& sectionId);
  void tapEmptySpace();   // below the last entry or on a section gap
  void tapOutside();
  bool handleKey(ItemListKey key, KeyModifiers modifiers);
  bool navigationOwnsKeyboard() const;

  // Drags from rows and headers.
  bool canDragRow(const std::string& itemId) const;
  DragSession createItemSession(const std::string& itemId, WorkspacePoint pointerGlobal, WorkspacePoint local);
  DragSession createSectionSession(const std::string& sectionId, WorkspacePoint pointerGlobal, WorkspacePoint local);
  void endDrag(bool cancelled);
  // Drives auto-scroll and the drop animation.
  void frame(Seconds now);

  // ItemListHandle
  void selectItem(const std::string& itemId) override;
  void selectItems(const std::vector<std::string>& itemIds) override;
  void selectSection(const std::string& sectionId) override;
  void scrollToSection(const std::string& sectionId) override;
  ItemListSelection selection() const override { return selection_; }
  void dismissInteraction(bool preserveKeyboardFocus) override;
  bool hasKeyboardFocus() const override { return navigationOwnsKeyboard(); }
  void restoreKeyboardFocus() override { view_.focusList(); }

 private:
  using DropOperation = std::variant<ItemMoveOperation, ItemSectionMembershipDropOperation, SectionMoveOperation>;

  // Selection
  void apply(const ItemListSelection& selection);
  void commit(const ItemListSelection& selection, bool reveal = true);
  void selectSectionCursor(const std::string& sectionId, bool force, bool reveal);
  void commitCursorMove(const ItemListSelection& selection);
  void reportAfterFrame();
  void focusCursorRow(const std::optional<std::string>& itemId, bool reveal);
  bool resolvePendingRequest();
  void clearFromOutside(bool keepFocus);
  void runIntent(const ItemListIntent& intent);
  bool intentEnabled(const ItemListIntent& intent) const;

  // Entries
  void rebuildEntries();
  std::optional<ItemListOwnedDrag> ownedDragView() const;
  std::optional<DropOperation> itemDropOperation(const DragSession& session) const;
  std::optional<SectionMoveOperation> sectionMove(const DragSession& session) const;
  const ItemSection* findSection(const std::string& sectionId) const;

  // Drags
  void onControllerChanged();
  void resolveInsertion(const DragSession& session);
  void resolveItemInsertion();
  void resolveSectionInsertion(const DragSession& session);
  void captureSectionSnapshot(const std::string& sectionId, int initialIndex);
  void updateAutoScroll(const DragSession& session);
  void startDropAnimation(DropOperation operation);
  void runDropAnimation();
  void finishDrop(DropOperation operation);
  void stopDropAnimation();
  void updateFramesWanted();
  template <class F>
  void callOwner(const char* what, F&& call);

  ItemListViewPort& view_;
  ItemListCallbacks callbacks_;
  ItemListOptions options_;
  Sections sections_;
  std::shared_ptr<const ItemListLayout> layout_;
  std::vector<ItemListEntry> entries_;
  // Entry positions by the layout's row and section positions.
  std::vector<int> rowEntries_;
  std::vector<int> headerEntries_;
  std::unordered_set<std::string> entering_;
  std::unordered_set<std::string> exiting_;
  std::unordered_set<std::string> completedEntries_;

  ItemListSelection initialSelection_;
  ItemListSelection selection_;
  ItemListSelection reportedSelection_;
  std::optional<ItemListSelectionRequest> pending_;
  ItemListController* controller_ = nullptr;
  bool started_ = false;
  bool reportScheduled_ = false;

  DragSessionOwner owner_;
  DragDropController* dragDrop_ = nullptr;
  Subscription dragListener_;
  std::optional<DragKind> lastKind_;
  std::optional<DragHoverTarget> lastHover_;
  std::shared_ptr<const std::vector<std::string>> draggedList_;
  std::unordered_set<std::string> draggedIds_;
  bool resolving_ = false;
  std::optional<WorkspaceRect> sectionGrabRect_;
  std::optional<SectionInsertionSnapshot> sectionSnapshot_;
  ListAutoScroll autoScroll_;

  std::optional<DropOperation> pendingDrop_;
  bool dropping_ = false;
  bool dropRunning_ = false;
  std::optional<Seconds> dropStartedAt_;
  WorkspacePoint dropFrom_;
  WorkspacePoint dropTo_;
  std::optional<Seconds> lastFrame_;

  // Work after a frame holds the list weakly.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
