/*
 * Picks the platform at compile time and renders a key combination as menu text. It uses a fixed
 * modifier order and turns a few key names into their symbols.
 */
#include "velmo/app_shortcuts/key_combination.h"

#include <map>

namespace velmo {

// Any Apple build reports macOS, so this never returns iOS or Android.
Platform runningPlatform() {
#if defined(__APPLE__)
  return Platform::macOS;
#elif defined(_WIN32)
  return Platform::windows;
#else
  return Platform::linuxDesktop;
#endif
}

bool isApplePlatform(std::optional<Platform> platform) {
  // An empty platform counts as Apple, matching the header's rule.
  return !platform || *platform == Platform::macOS || *platform == Platform::iOS;
}

std::string KeyCombination::text() const {
  static const std::map<std::string, std::string> keyTexts = {
      {"Comma", ","}, {"Backslash", "\\"}, {"Delete", "Del"}};
  // Qt's order, so the text reads as its key sequences do.
  std::string text;
  // For example, T with control and meta renders as "Meta+Ctrl+T".
  if (meta) text += "Meta+";
  if (control) text += "Ctrl+";
  if (alt) text += "Alt+";
  if (shift) text += "Shift+";
  // Keys missing from the map print under their own name, such as "Backspace".
  const auto named = keyTexts.find(key);
  return text + (named == keyTexts.end() ? key : named->second);
}

}  // namespace velmo
