#pragma once

#include "velmo/app_ui/kit/key_rules.h"

namespace velmo {

// Qt's key codes and modifier flags as the kit's key names.
kit::KitKey kitKeyFromQt(int key);
kit::KitModifiers kitModifiersFromQt(int modifiers);

}  // namespace velmo
