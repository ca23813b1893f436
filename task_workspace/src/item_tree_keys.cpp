/*
 * Maps a tree-view key and its exact modifier set to a navigation or editing command. Plain keys
 * move focus, expand, collapse, select or open the context menu. Alt with an arrow key reorders or
 * reparents. Other combinations yield nothing.
 */
#include "velmo/task_workspace/item_tree_keys.h"

namespace velmo {

std::optional<ItemTreeCommand> itemTreeCommandForKey(ItemTreeKey key, KeyModifiers modifiers) {
  using C = ItemTreeCommandKind;
  const KeyModifiers none{};
  const KeyModifiers alt{.alt = true};
  const KeyModifiers shift{.shift = true};
  // Modifiers must match exactly, so a key with extra modifiers held falls through to no command.
  if (modifiers == none) {
    switch (key) {
      case ItemTreeKey::down: return ItemTreeCommand{C::moveFocus, +1};
      case ItemTreeKey::up: return ItemTreeCommand{C::moveFocus, -1};
      case ItemTreeKey::right: return ItemTreeCommand{C::expand};
      case ItemTreeKey::left: return ItemTreeCommand{C::collapse};
      case ItemTreeKey::enter:
      case ItemTreeKey::space: return ItemTreeCommand{C::select};
      case ItemTreeKey::contextMenu: return ItemTreeCommand{C::openContextMenu};
      // Plain F10 does nothing; only Shift+F10 opens the context menu.
      case ItemTreeKey::f10: return std::nullopt;
    }
  }
  if (modifiers == shift && key == ItemTreeKey::f10) return ItemTreeCommand{C::openContextMenu};
  if (modifiers == alt) {
    switch (key) {
      case ItemTreeKey::down: return ItemTreeCommand{C::reorder, +1};
      case ItemTreeKey::up: return ItemTreeCommand{C::reorder, -1};
      case ItemTreeKey::right: return ItemTreeCommand{C::reparent, +1};
      case ItemTreeKey::left: return ItemTreeCommand{C::reparent, -1};
      // Alt with Enter, Space, context-menu or F10 has no command.
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace velmo
