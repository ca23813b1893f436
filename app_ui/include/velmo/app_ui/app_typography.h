#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace velmo {

// The font families the text styles use; their files are registered at start.
inline constexpr std::string_view kLexendFamily = "Lexend";
inline constexpr std::string_view kGeistMonoFamily = "Geist Mono";

// One text style: family, size and line height in logical pixels, weight
// (400 regular, 500 medium) and letter spacing (none leaves it unset). Styles
// carry no colour; a control adds the colour token it needs.
struct TextStyleSpec {
  std::string_view family;
  double size;
  int weight;
  double lineHeight;
  std::optional<double> letterSpacing;

  // Line height as the ratio to the size (32 / 24 for headingLarge).
  double lineHeightRatio() const { return lineHeight / size; }

  friend bool operator==(const TextStyleSpec&, const TextStyleSpec&) = default;
};

// The thirteen text styles, in their fixed order.
struct AppTypography {
  TextStyleSpec headingLarge;
  TextStyleSpec headingMedium;
  TextStyleSpec leadText;
  TextStyleSpec leadTextStrong;
  TextStyleSpec bodyText;
  TextStyleSpec bodyTextStrong;
  TextStyleSpec smallText;
  TextStyleSpec smallTextStrong;
  TextStyleSpec captionText;
  TextStyleSpec eyebrowText;
  TextStyleSpec microText;
  TextStyleSpec labelText;
  TextStyleSpec monoText;

  static constexpr std::size_t styleCount = 13;

  static AppTypography create();

  std::array<TextStyleSpec, styleCount> styles() const;
  static const std::array<std::string_view, styleCount>& styleNames();

  friend bool operator==(const AppTypography&, const AppTypography&) = default;
};

}  // namespace velmo
