/*
 * Defines the values of the thirteen text styles and lists them in a fixed order next to their
 * names. styles() and styleNames() must name the same fields in the same order, so that index i in
 * one matches index i in the other. captionText and monoText are the only styles that pass nullopt
 * in their last position.
 */
#include "velmo/app_ui/app_typography.h"

namespace velmo {

// Designated initialisers must follow the struct's member order, so a reordered member list fails
// to compile here rather than silently shuffling values.
AppTypography AppTypography::create() {
  constexpr auto lexend = kLexendFamily;
  return {
      .headingLarge = {lexend, 24, 500, 32, 0},
      .headingMedium = {lexend, 18, 500, 28, 0},
      .leadText = {lexend, 16, 400, 22, 0},
      .leadTextStrong = {lexend, 16, 500, 22, 0},
      .bodyText = {lexend, 14, 400, 22, -0.07},
      .bodyTextStrong = {lexend, 14, 500, 22, -0.07},
      .smallText = {lexend, 13, 400, 20, 0},
      .smallTextStrong = {lexend, 13, 500, 20, 0},
      .captionText = {lexend, 11, 400, 16, std::nullopt},
      .eyebrowText = {lexend, 12, 400, 16, 0.24},
      .microText = {lexend, 9, 400, 12, 0},
      .labelText = {lexend, 12, 500, 16, 0},
      .monoText = {kGeistMonoFamily, 13, 400, 20, std::nullopt},
  };
}

// Returns copies of the specs in the same order as styleNames().
std::array<TextStyleSpec, AppTypography::styleCount> AppTypography::styles() const {
  return {headingLarge, headingMedium, leadText,    leadTextStrong, bodyText,  bodyTextStrong, smallText,
          smallTextStrong, captionText, eyebrowText, microText,     labelText, monoText};
}

// Built at compile time and shared by every caller. Adding a style means adding it here and in
// styles() at the same index.
const std::array<std::string_view, AppTypography::styleCount>& AppTypography::styleNames() {
  static constexpr std::array<std::string_view, styleCount> names{
      "headingLarge",    "headingMedium", "leadText",    "leadTextStrong", "bodyText",  "bodyTextStrong", "smallText",
      "smallTextStrong", "captionText",   "eyebrowText", "microText",      "labelText", "monoText"};
  return names;
}

}  // namespace velmo
