#pragma once

#include <optional>
#include <string>

namespace velmo {

enum class Platform { linuxDesktop, windows, macOS, iOS, android };

// The platform this program runs on.
Platform runningPlatform();

// Apple keyboards bind the app's commands to Command; the others to Control.
// No platform at all reads as Apple.
bool isApplePlatform(std::optional<Platform> platform);

// One trigger key and its modifiers. Meta is Command on Apple keyboards and
// Super elsewhere. Every combination ignores Num Lock and fires on repeat.
struct KeyCombination {
  std::string key;  // as key sequences name it: "1", "N", "Comma", "Backslash", "Backspace", "Delete"
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool meta = false;

  // The text a key sequence parses and a menu shows: "Ctrl+Alt+N", "Ctrl+\",
  // "Meta+Z". Never an Apple glyph.
  std::string text() const;
  bool operator==(const KeyCombination&) const = default;
};

}  // namespace velmo
