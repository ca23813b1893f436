/*
 * Translates Qt key codes and modifier bits into the kit's own key and modifier types, so the kit
 * rules do not depend on Qt. Return and keypad Enter both become enter, Tab and Backtab both
 * become tab, and any unlisted key becomes other.
 */
#include "velmo/app_ui/kit_keys.h"

#include <Qt>

namespace velmo {

kit::KitKey kitKeyFromQt(int key) {
  switch (key) {
    case Qt::Key_Escape: return kit::KitKey::escape;
    case Qt::Key_Up: return kit::KitKey::up;
    case Qt::Key_Down: return kit::KitKey::down;
    case Qt::Key_Left: return kit::KitKey::left;
    case Qt::Key_Right: return kit::KitKey::right;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kit::KitKey::enter;
    case Qt::Key_Space: return kit::KitKey::space;
    case Qt::Key_Home: return kit::KitKey::home;
    case Qt::Key_End: return kit::KitKey::end;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kit::KitKey::tab;
    case Qt::Key_N: return kit::KitKey::letterN;
    case Qt::Key_P: return kit::KitKey::letterP;
    default: return kit::KitKey::other;
  }
}

kit::KitModifiers kitModifiersFromQt(int modifiers) {
  // Qt puts Control on the platform's Ctrl key; Meta is the Super/Command key.
  const Qt::KeyboardModifiers flags = Qt::KeyboardModifiers::fromInt(static_cast<Qt::KeyboardModifiers::Int>(modifiers));
  // The values are positional: Control, Alt, Shift, Meta must follow the field order of
  // KitModifiers.
  return {flags.testFlag(Qt::ControlModifier), flags.testFlag(Qt::AltModifier), flags.testFlag(Qt::ShiftModifier),
          flags.testFlag(Qt::MetaModifier)};
}

}  // namespace velmo
