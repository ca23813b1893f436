/*
 * Stands in for the item list view. While a list is attached, calls go straight to it. Without
 * one, a selection request is kept as pending, with a later request replacing an earlier one,
 * while scroll and focus calls are dropped. takePendingRequest hands the pending request over once
 * and clears it.
 */
#include "velmo/task_workspace/item_list_controller.h"

#include <utility>

namespace velmo {

void ItemListController::selectItem(const std::string& itemId) {
  if (list_) {
    list_->selectItem(itemId);
  } else {
    pending_ = ItemListItemSelectionRequest{itemId};
  }
}

void ItemListController::selectItems(const std::vector<std::string>& itemIds) {
  if (list_) {
    list_->selectItems(itemIds);
  } else {
    pending_ = ItemListItemsSelectionRequest{itemIds};
  }
}

void ItemListController::selectSection(const std::string& sectionId) {
  if (list_) {
    list_->selectSection(sectionId);
  } else {
    pending_ = ItemListSectionSelectionRequest{sectionId};
  }
}

void ItemListController::scrollToSection(const std::string& sectionId) {
  if (list_) list_->scrollToSection(sectionId);
}

// Without a list, the selection is empty and hasKeyboardFocus reports false.
ItemListSelection ItemListController::selection() const { return list_ ? list_->selection() : ItemListSelection(); }

void ItemListController::dismissInteraction(bool preserveKeyboardFocus) {
  if (list_) list_->dismissInteraction(preserveKeyboardFocus);
}

bool ItemListController::hasKeyboardFocus() const { return list_ && list_->hasKeyboardFocus(); }

void ItemListController::restoreKeyboardFocus() {
  if (list_) list_->restoreKeyboardFocus();
}

std::optional<ItemListSelectionRequest> ItemListController::takePendingRequest() { return std::exchange(pending_, {}); }

}  // namespace velmo
