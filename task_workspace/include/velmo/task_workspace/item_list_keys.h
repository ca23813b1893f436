#pragma once

#include <optional>

namespace velmo {

enum class ItemListKey {
  down, up, home, end, a, escape, enter, keypadEnter, f2, space, f10, contextMenu, deleteKey, backspace
};

// Held modifiers; lock keys are not among them. Meta is the Command row of
// the table (the Super key on Linux).
struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;
  friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

enum class ItemListIntentKind {
  moveCursor,
  moveSectionCursor,
  moveCursorToEdge,
  extendItemSelection,
  extendItemSelectionToEdge,
  selectAllItems,
  clearItemSelection,
  activateCursor,
  addItemAfterSelection,
  openFocusedItemContextMenu,
  deleteSelection,
};

struct ItemListIntent {
  ItemListIntentKind kind;
  int direction = 0;  // +1 or -1 where the intent has one
  friend bool operator==(const ItemListIntent&, const ItemListIntent&) = default;
};

// The list's key table. Modifiers must match exactly; repeats count.
std::optional<ItemListIntent> itemListIntentForKey(ItemListKey key, KeyModifiers modifiers);

}  // namespace velmo
