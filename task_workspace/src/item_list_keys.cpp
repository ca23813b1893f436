/*
 * Maps a key press and its modifiers to a list intent by scanning a fixed table of bindings. Each
 * binding pairs a key, a modifier combination and an intent, with a direction where one applies
 * (+1 toward the end of the list, -1 toward the start). itemListIntentForKey returns the intent of
 * the first binding whose key and modifiers both compare equal, or nothing when no binding
 * matches.
 */
#include "velmo/task_workspace/item_list_keys.h"

#include <array>

namespace velmo {
namespace {

// One table row: the key, the exact modifier set it needs, and the intent it produces.
struct Binding {
  ItemListKey key;
  KeyModifiers modifiers;
  ItemListIntent intent;
};

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kAlt{.alt = true};
constexpr KeyModifiers kShiftAlt{.shift = true, .alt = true};
constexpr KeyModifiers kControlShift{.shift = true, .control = true};
constexpr KeyModifiers kControl{.control = true};
constexpr KeyModifiers kMeta{.meta = true};

using K = ItemListKey;
using I = ItemListIntentKind;

// Several bindings share an intent: Home and Alt+Up both move to the first stop, Enter, keypad
// Enter and F2 all activate the cursor, and Meta+A and Control+A both select everything. No key
// and modifier pair appears twice, so the order of the rows does not change any result.
constexpr std::array kBindings{
    Binding{K::down, kNone, {I::moveCursor, +1}},
    Binding{K::up, kNone, {I::moveCursor, -1}},
    Binding{K::down, kControlShift, {I::moveSectionCursor, +1}},
    Binding{K::up, kControlShift, {I::moveSectionCursor, -1}},
    Binding{K::down, kShift, {I::extendItemSelection, +1}},
    Binding{K::up, kShift, {I::extendItemSelection, -1}},
    Binding{K::down, kAlt, {I::moveCursorToEdge, +1}},
    Binding{K::up, kAlt, {I::moveCursorToEdge, -1}},
    Binding{K::down, kShiftAlt, {I::extendItemSelectionToEdge, +1}},
    Binding{K::up, kShiftAlt, {I::extendItemSelectionToEdge, -1}},
    Binding{K::home, kNone, {I::moveCursorToEdge, -1}},
    Binding{K::end, kNone, {I::moveCursorToEdge, +1}},
    Binding{K::home, kShift, {I::extendItemSelectionToEdge, -1}},
    Binding{K::end, kShift, {I::extendItemSelectionToEdge, +1}},
    Binding{K::a, kMeta, {I::selectAllItems}},
    Binding{K::a, kControl, {I::selectAllItems}},
    Binding{K::escape, kNone, {I::clearItemSelection}},
    Binding{K::enter, kNone, {I::activateCursor}},
    Binding{K::keypadEnter, kNone, {I::activateCursor}},
    Binding{K::f2, kNone, {I::activateCursor}},
    Binding{K::space, kNone, {I::addItemAfterSelection}},
    Binding{K::f10, kShift, {I::openFocusedItemContextMenu}},
    Binding{K::contextMenu, kNone, {I::openFocusedItemContextMenu}},
    Binding{K::deleteKey, kNone, {I::deleteSelection}},
    Binding{K::backspace, kNone, {I::deleteSelection}},
};

}  // namespace

std::optional<ItemListIntent> itemListIntentForKey(ItemListKey key, KeyModifiers modifiers) {
  for (const auto& binding : kBindings) {
    // Modifiers are compared as a whole with ==, so Shift+Up yields extendItemSelection with
    // direction -1, while a press carrying an extra modifier, such as Shift+Control+Alt+Down,
    // matches no row and the function returns nullopt.
    if (binding.key == key && binding.modifiers == modifiers) return binding.intent;
  }
  return std::nullopt;
}

}  // namespace velmo
