#pragma once

#include <optional>

#include "velmo/task_workspace/item_list_keys.h"

namespace velmo {

enum class ItemTreeKey { down, up, right, left, enter, space, f10, contextMenu };

enum class ItemTreeCommandKind { moveFocus, expand, collapse, select, openContextMenu, reorder, reparent };

struct ItemTreeCommand {
  ItemTreeCommandKind kind;
  int delta = 0;  // +1 or -1 for moves, reorders and reparents
  friend bool operator==(const ItemTreeCommand&, const ItemTreeCommand&) = default;
};

// The tree's twelve bindings; modifiers must match exactly, repeats count.
std::optional<ItemTreeCommand> itemTreeCommandForKey(ItemTreeKey key, KeyModifiers modifiers);

}  // namespace velmo
