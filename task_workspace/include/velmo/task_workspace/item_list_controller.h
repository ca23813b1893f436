#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmo/task_workspace/item_list_selection.h"

namespace velmo {

struct ItemListItemSelectionRequest {
  // Each request type matches one select method of ItemListHandle; the variant below holds
  // whichever was asked last, and the defaulted == compares requests by value.
  std::string itemId;
  friend bool operator==(const ItemListItemSelectionRequest&, const ItemListItemSelectionRequest&) = default;
};
struct ItemListItemsSelectionRequest {
  std::vector<std::string> itemIds;
  friend bool operator==(const ItemListItemsSelectionRequest&, const ItemListItemsSelectionRequest&) = default;
};
struct ItemListSectionSelectionRequest {
  std::string sectionId;
  friend bool operator==(const ItemListSectionSelectionRequest&, const ItemListSectionSelectionRequest&) = default;
};
using ItemListSelectionRequest =
    std::variant<ItemListItemSelectionRequest, ItemListItemsSelectionRequest, ItemListSectionSelectionRequest>;

// What a mounted list answers to its controller.
class ItemListHandle {
 public:
  // Lets a list be destroyed through a handle pointer.
  virtual ~ItemListHandle() = default;
  virtual void selectItem(const std::string& itemId) = 0;
  virtual void selectItems(const std::vector<std::string>& itemIds) = 0;
  virtual void selectSection(const std::string& sectionId) = 0;
  virtual void scrollToSection(const std::string& sectionId) = 0;
  virtual ItemListSelection selection() const = 0;
  virtual void dismissInteraction(bool preserveKeyboardFocus) = 0;
  virtual bool hasKeyboardFocus() const = 0;
  virtual void restoreKeyboardFocus() = 0;
};

// The owner's handle on its list. While no list is attached the newest
// selection request waits in one slot; the list takes it when it attaches.
class ItemListController {
 public:
  void selectItem(const std::string& itemId);
  void selectItems(const std::vector<std::string>& itemIds);
  void selectSection(const std::string& sectionId);
  void scrollToSection(const std::string& sectionId);
  ItemListSelection selection() const;
  void dismissInteraction(bool preserveKeyboardFocus = false);
  bool hasKeyboardFocus() const;
  void restoreKeyboardFocus();

  std::optional<ItemListSelectionRequest> takePendingRequest();
  // Replaces any list already attached, without telling it.
  void attach(ItemListHandle* list) { list_ = list; }
  // Only the list still attached detaches.
  void detach(ItemListHandle* list) {
    // With list A attached and then list B, a late detach(A) leaves B attached, because list_
    // already points to B.
    if (list_ == list) list_ = nullptr;
  }
  ItemListHandle* attachedList() const { return list_; }

 private:
  // Not owned: nothing here deletes it, so a list must detach before it is destroyed or
  // attachedList would return a dangling pointer.
  ItemListHandle* list_ = nullptr;
  std::optional<ItemListSelectionRequest> pending_;
};

}  // namespace velmo
