// Key handling, text, tag, layout and scrolling rules of the kit's controls.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "velmo/app_ui/kit/key_rules.h"
#include "velmo/app_ui/kit/layout_rules.h"
#include "velmo/app_ui/kit/switch_rules.h"
#include "velmo/app_ui/kit/tag_palette.h"
#include "velmo/app_ui/kit/text_rules.h"

namespace velmo::kit {
namespace {

// Down opens the select only with Alt, and Alt+Up never does; Enter and Space open it without a
// modifier.
TEST(KeyRules, SelectOpensOnlyWithEnterSpaceOrAltDown) {
  EXPECT_TRUE(selectTriggerOpens(KitKey::down, {.alt = true}));
  EXPECT_FALSE(selectTriggerOpens(KitKey::down, {}));
  EXPECT_TRUE(selectTriggerOpens(KitKey::enter, {}));
  EXPECT_TRUE(selectTriggerOpens(KitKey::space, {}));
  EXPECT_FALSE(selectTriggerOpens(KitKey::up, {.alt = true}));
}

TEST(SwitchRules, ShrunkSwitchFitsItsBox) {
  using M = SwitchMetrics;
  // The track is scaled by SwitchMetrics::scale for drawing; the scaled size must fit the box and,
  // as checked next, nearly fill its width.
  EXPECT_LE(M::trackWidth * M::scale, M::boxWidth);
  EXPECT_LE(M::trackHeight * M::scale, M::boxHeight);
  EXPECT_GT(M::trackWidth * M::scale, M::boxWidth - 1);  // and fills it
  EXPECT_DOUBLE_EQ(switchThumbX(0, false), M::thumbInset);
  // At position 1 the thumb's right edge stops thumbInset short of the track end, mirroring the
  // left margin; position 7 clamps to 1.
  EXPECT_DOUBLE_EQ(switchThumbX(1, false) + M::thumbDiameter + M::thumbInset, M::trackWidth);
  EXPECT_DOUBLE_EQ(switchThumbX(1, true), M::thumbInset);  // right to left: on at the left
  EXPECT_DOUBLE_EQ(switchThumbX(7, false), switchThumbX(1, false));
}

TEST(SwitchRules, PressesClickOrDragTheThumb) {
  // Drag offsets are in screen units, so the travel is scaled the same way before the fractions
  // below are taken.
  const double travel = SwitchMetrics::thumbTravel * SwitchMetrics::scale;  // on screen
  struct Case {
    bool value;
    double dx;
    bool rightToLeft;
    bool released;
  } cases[] = {
      {false, 0, false, true},              // a click toggles
      {true, 3, false, false},              // under the threshold: still a click
      {false, travel * 0.6, false, true},   // dragged past the middle
      {false, travel * 0.4, false, false},  // let go before the middle: stays off
      {true, -travel * 0.6, false, false},
      {true, travel * 5, false, true},      // dragged towards the end it already has
      {false, -travel * 0.6, true, true},   // right to left: on lies leftwards
      {false, travel * 0.6, true, false},
  };
  for (const Case& c : cases) {
    // The third argument, 4, is the drag threshold: a dx of 3 still counts as a click and flips
    // true to false, while travel × 0.4 passes it but not the middle, so off stays off.
    EXPECT_EQ(switchReleasedValue(c.value, c.dx, 4, c.rightToLeft), c.released)
        << c.value << " dx " << c.dx << " rtl " << c.rightToLeft;
  }
  // The drag position is a 0..1 fraction moved from the starting value: half the travel from off
  // gives 0.5, and overshoot either way clamps.
  EXPECT_DOUBLE_EQ(switchDragPosition(false, travel / 2, false), 0.5);
  EXPECT_DOUBLE_EQ(switchDragPosition(false, -travel, false), 0);
  EXPECT_DOUBLE_EQ(switchDragPosition(true, travel, false), 1);
  EXPECT_TRUE(switchKeyToggles(KitKey::space));
  EXPECT_TRUE(switchKeyToggles(KitKey::enter));
  EXPECT_FALSE(switchKeyToggles(KitKey::right));
}

TEST(KeyRules, MenuRowKeys) {
  // Right opens a submenu only when the second flag is set and Left closes a level only when the
  // third is; otherwise neither key is handled.
  EXPECT_EQ(menuRowAction(KitKey::right, false, false), MenuRowAction::unhandled);
  EXPECT_EQ(menuRowAction(KitKey::right, true, false), MenuRowAction::openSubmenu);
  EXPECT_EQ(menuRowAction(KitKey::left, false, false), MenuRowAction::unhandled);
  EXPECT_EQ(menuRowAction(KitKey::left, false, true), MenuRowAction::closeSubmenuLevel);
  EXPECT_EQ(menuRowAction(KitKey::space, true, false), MenuRowAction::activate);
  EXPECT_EQ(menuRowAction(KitKey::home, false, false), MenuRowAction::unhandled);
}

TEST(KeyRules, SegmentKeysClampAndMirror) {
  // Right on the last of 3 segments picks nothing yet still reports the key handled; with
  // right-to-left on, Left moves to higher indices.
  EXPECT_EQ(segmentKey(KitKey::right, 2, 3, false).pick, std::nullopt);
  EXPECT_TRUE(segmentKey(KitKey::right, 2, 3, false).handled);  // consumed at the end
  EXPECT_EQ(segmentKey(KitKey::right, 0, 3, false).pick, 1u);
  EXPECT_EQ(segmentKey(KitKey::left, 0, 3, true).pick, 1u);  // right-to-left
  EXPECT_EQ(segmentKey(KitKey::enter, 1, 3, false).pick, 1u);
  EXPECT_FALSE(segmentKey(KitKey::up, 1, 3, false).handled);
  // The pill fraction for the last of 3 segments is 1.0; no selection, or a single segment, gives
  // 0.0.
  EXPECT_EQ(segmentPillFraction(2, 3), 1.0);
  EXPECT_EQ(segmentPillFraction(std::nullopt, 3), 0.0);
  EXPECT_EQ(segmentPillFraction(0, 1), 0.0);
}

// Of the 226 icons, the third argument is the highlighted cell and the fourth the selected one,
// which arrows start from when nothing is highlighted.
TEST(KeyRules, IconGridArrows) {
  // Opening: nothing highlighted, the selected icon at 5.
  EXPECT_EQ(iconGridArrow(KitKey::right, 226, std::nullopt, 5).position, 6u);
  EXPECT_EQ(iconGridArrow(KitKey::right, 226, std::nullopt, std::nullopt).position, 0u);
  EXPECT_EQ(iconGridArrow(KitKey::left, 226, 0, std::nullopt).position, 0u);
  // Down from 220 would reach 228, past the last index 225, so it clamps there; Up from 20 landing
  // on 12 means rows of 8.
  EXPECT_EQ(iconGridArrow(KitKey::down, 226, 220, std::nullopt).position, 225u);
  EXPECT_EQ(iconGridArrow(KitKey::up, 226, 20, std::nullopt).position, 12u);
  EXPECT_FALSE(iconGridArrow(KitKey::right, 0, std::nullopt, std::nullopt).handled);  // left to the field
  EXPECT_FALSE(iconGridArrow(KitKey::enter, 226, 3, std::nullopt).handled);
  // Arguments are the row's top and bottom, the offset and the viewport height: row 340..374 from
  // 0 in 204 needs 374 − 204 = 170, row 0..34 from 100 goes back to 0, and row 102..136 inside
  // 100..304 needs no scroll.
  EXPECT_EQ(revealRowOffset(340, 374, 0, 204), 170.0);
  EXPECT_EQ(revealRowOffset(0, 34, 100, 204), 0.0);
  EXPECT_EQ(revealRowOffset(102, 136, 100, 204), std::nullopt);
  EXPECT_EQ(controlShortcutLabel("1"), "Ctrl + 1");
}

// Spans cover the whole text in UTF-16 units; a missing, blank or unmatched query gives one plain
// span, and matching ignores case and accents and marks every occurrence.
TEST(TextRules, HighlightSpans) {
  struct Case {
    std::u16string text;
    std::optional<std::u16string> query;
    std::vector<TextSpan> expected;
  };
  const Case cases[] = {
      {u"Groceries", std::nullopt, {{0, 9, false}}},
      {u"Groceries", u"xyz", {{0, 9, false}}},
      {u"Groceries", u"   ", {{0, 9, false}}},
      {u"Groceries", u"gro", {{0, 3, true}, {3, 9, false}}},
      {u"Café run", u"cafe", {{0, 4, true}, {4, 8, false}}},
      {u"buy milk", u"MILK", {{0, 4, false}, {4, 8, true}}},
      {u"a-a-a", u"a", {{0, 1, true}, {1, 2, false}, {2, 3, true}, {3, 4, false}, {4, 5, true}}},
  };
  for (const Case& c : cases) {
    std::optional<std::u16string_view> query;
    if (c.query) query = *c.query;
    EXPECT_EQ(highlightedTextSpans(c.text, query), c.expected);
  }
}

// Escape hands back the text given to focusGained, not the one from construction, and at most one
// commit happens per focus: after Escape or Enter, losing focus commits nothing.
TEST(TextRules, EditingSessionCommitsOnceAndEscapeRestores) {
  EditableTextSession session(u"created");
  session.focusGained(u"Before");
  EXPECT_EQ(session.escape(), u"Before");  // the text at focus, not at creation
  EXPECT_EQ(session.focusLost(), std::nullopt);
  session.focusGained(u"Before");
  EXPECT_EQ(session.enter(), EditableTextCommitReason::enter);
  EXPECT_EQ(session.focusLost(), std::nullopt);  // Enter already committed
  session.focusGained(u"x");
  EXPECT_EQ(session.focusLost(), EditableTextCommitReason::blur);
}

// Arguments are the typed text, the current name and the fallback: trimmed text equal to the
// current name submits nothing, and blank text submits the fallback even when the name already is
// it, unless the fallback is empty.
TEST(TextRules, InlineEditSubmission) {
  EXPECT_EQ(inlineEditSubmission(u"  Plans ", u"Plans", u"New Section"), std::nullopt);
  EXPECT_EQ(inlineEditSubmission(u" Ideas ", u"Plans", u"New Section"), u"Ideas");
  EXPECT_EQ(inlineEditSubmission(u"   ", u"Plans", u"New Section"), u"New Section");
  EXPECT_EQ(inlineEditSubmission(u"", u"New Section", u"New Section"), u"New Section");
  EXPECT_EQ(inlineEditSubmission(u"", u"Plans", u""), std::nullopt);
}

TEST(TagPalette, PillColours) {
  const AppColors light = AppColors::resolveLight();
  const AppColors dark = AppColors::resolveDark();
  const std::uint32_t red = tagSwatchInfo(TagSwatch::red).tint;
  EXPECT_EQ(tagTintFill(red, false), 0x29DA5B76u);  // 0.16 × 255 = 41
  EXPECT_EQ(tagTintFill(red, true), 0x3DDA5B76u);   // 0.24 × 255 = 61
  // With a tint, neutral pills use primary text, the tint fill and no border, while ghost pills
  // with the dark colours keep only a stronger tinted border.
  EXPECT_EQ(resolveTagPill(false, light, red, TagVariant::neutral),
            (TagPillColors{light.textPrimary, 0x29DA5B76u, 0}));
  EXPECT_EQ(resolveTagPill(true, dark, red, TagVariant::ghost), (TagPillColors{dark.textSecondary, 0, 0x8CDA5B76u}));
  EXPECT_EQ(resolveTagPill(false, light, std::nullopt, TagVariant::neutral),
            (TagPillColors{light.textSecondary, light.surfaceSunken, light.borderSubtle}));
  EXPECT_EQ(resolveTagPill(false, light, std::nullopt, TagVariant::ghost),
            (TagPillColors{light.textSecondary, 0, light.borderDefault}));
  EXPECT_EQ(resolveTagPill(false, light, std::nullopt, TagVariant::inlineTag).border, light.borderSubtle);
  EXPECT_EQ(tagSwatchNamed("mint"), TagSwatch::mint);
}

TEST(LayoutRules, PageInsetsAndGutters) {
  // Insets step down with width: 1024 gets 40, 1023 gets 32, 700 gets 24, and 639 gets 16 with the
  // second value dropping to 24.
  EXPECT_EQ(pageInsetsFor(1023), (PageInsets{32, 32}));
  EXPECT_EQ(pageInsetsFor(1024), (PageInsets{40, 32}));
  EXPECT_EQ(pageInsetsFor(700), (PageInsets{24, 32}));
  EXPECT_EQ(pageInsetsFor(639), (PageInsets{16, 24}));
  EXPECT_EQ(pageGutterWidth(1400, {40, 32}), 124);
  EXPECT_EQ(pageGutterWidth(1000, {32, 32}), 32);
  // The extra is half the width left beside the column: (1000 − 24 − 24 − 600) / 2 = 176; when the
  // column does not fit it is 0.
  EXPECT_EQ(centredColumnExtra(1000, 24, 24, 600), 176);
  EXPECT_EQ(centredColumnExtra(500, 24, 24, 600), 0);
}

TEST(LayoutRules, DayStripFits) {
  // Cells are 40 wide with 4 between and 12 between weeks: at 300 only 6 fit (7 need 304), yet 7
  // show; 15 need 672 of 700.
  EXPECT_EQ(dayStripCellsForward(28, 0, 300), 7u);   // 6 fit; never fewer than 7
  EXPECT_EQ(dayStripCellsForward(28, 0, 700), 15u);
  EXPECT_EQ(dayStripCellsForward(28, 0, std::numeric_limits<double>::infinity()), 28u);
  // Today at 10: 14 fit from the start, 14 < 17, so start at today.
  const double fits14 = 14 * 40 + 13 * 4 + 8;  // one week gap of 12 instead of 4
  EXPECT_EQ(dayStripCellsForward(28, 0, fits14), 14u);
  EXPECT_EQ(dayStripForwardRange(28, 10, fits14).first, 10u);
  // Here 21 fit from day 0, not fewer than 17, so the range keeps starting at day 0 instead of
  // today.
  const double fits21 = 21 * 40 + 20 * 4 + 16;
  EXPECT_EQ(dayStripForwardRange(28, 10, fits21), (DayStripRange{0, 21}));
  const DayStripRange back = dayStripBackwardRange(28, 700);
  EXPECT_EQ(back.first + back.count, 28u);  // the last day always shows
  EXPECT_EQ(back.count, 15u);
}

TEST(LayoutRules, CardsLogoAndScrolling) {
  EXPECT_TRUE(settingsCardStacks(559, false));
  EXPECT_FALSE(settingsCardStacks(560, false));
  EXPECT_TRUE(settingsCardStacks(900, true));
  EXPECT_EQ(logoImageFor(24), "logo_square_small.svg");
  EXPECT_EQ(logoImageFor(25), "logo_square.svg");

  // With a glide running (last flag) towards 60 (fifth argument), a further 60 adds to that
  // target, giving 120 rather than 20 + 60.
  auto step = smoothScrollStep(60, 0, 0, 500, std::nullopt, false);
  EXPECT_EQ(step.kind, ScrollStep::Kind::animate);
  EXPECT_EQ(step.target, 60);
  step = smoothScrollStep(60, 20, 0, 500, 60, true);  // a second step adds up
  EXPECT_EQ(step.target, 120);
  EXPECT_EQ(smoothScrollStep(60, 480, 0, 500, std::nullopt, false).target, 500);
  EXPECT_EQ(smoothScrollStep(60, 500, 0, 500, std::nullopt, false).kind, ScrollStep::Kind::none);
  // A delta of 3 jumps straight to 13, but during a glide it extends the target instead; targets
  // clamp to the upper bound.
  step = smoothScrollStep(3, 10, 0, 500, std::nullopt, false);  // trackpad: jump
  EXPECT_EQ(step.kind, ScrollStep::Kind::jump);
  EXPECT_EQ(step.target, 13);
  EXPECT_EQ(smoothScrollStep(3, 20, 0, 500, 60, true).target, 63);  // extends the glide
}

}  // namespace
}  // namespace velmo::kit
