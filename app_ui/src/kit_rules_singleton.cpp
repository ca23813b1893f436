/*
 * Exposes the kit rules to QML through one KitRules singleton, converting Qt values (ints, QRectF,
 * QVariantList, QString) to kit types and back. Most methods are stateless. They range-check or
 * clamp the ints QML passes, call the matching kit function and encode the result, using -1 for
 * "no answer", strings for enums and maps for structs. The object also holds a reduced-motion flag
 * and a tag-name-to-swatch map, each with a change signal; tagTint reads the map that setTagTints
 * fills. create hands QML the single instance under C++ ownership.
 */
#include "velmo/app_ui/kit_rules_singleton.h"

#include <QFontMetricsF>
#include <QQmlEngine>
#include <vector>

#include "velmo/app_ui/kit/focus_navigation.h"
#include "velmo/app_ui/kit/key_rules.h"
#include "velmo/app_ui/kit/layout_rules.h"
#include "velmo/app_ui/kit/overlay_geometry.h"
#include "velmo/app_ui/kit/switch_rules.h"
#include "velmo/app_ui/kit/tag_palette.h"
#include "velmo/app_ui/kit/text_rules.h"
#include "velmo/app_ui/kit_keys.h"
#include "velmo/app_ui/theme.h"

namespace velmo {
namespace {

kit::KitRect toRect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
kit::KitSize toSize(const QSizeF& s) { return {s.width(), s.height()}; }
QPointF toPoint(kit::KitPoint p) { return {p.x, p.y}; }

kit::AnchorAlignment toAlignment(int alignment) {
  // Out-of-range ints are clamped to 0..3, so they become the first or last alignment rather than
  // an invalid enum value.
  return static_cast<kit::AnchorAlignment>(std::clamp(alignment, 0, 3));
}

std::u16string toU16(const QString& text) {
  // QString stores UTF-16, so the code units copy directly, and span indices match QString
  // positions.
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QString fromU16(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::vector<kit::MenuRowState> toMenuRows(const QVariantList& rows) {
  std::vector<kit::MenuRowState> states;
  for (const QVariant& row : rows) {
    // A missing key reads as false.
    const QVariantMap map = row.toMap();
    states.push_back({map.value(QStringLiteral("enabled")).toBool(), map.value(QStringLiteral("selected")).toBool(),
                      map.value(QStringLiteral("separator")).toBool()});
  }
  return states;
}

QColor fromArgb(std::uint32_t argb) { return QColor::fromRgba(argb); }

}  // namespace

KitRules* KitRules::instance() {
  // The instance is created on first call and never deleted. Function-local static initialisation
  // runs once even under concurrent calls.
  static KitRules* rules = new KitRules();
  return rules;
}

KitRules* KitRules::create(QQmlEngine*, QJSEngine*) {
  // CppOwnership stops the QML engine from deleting the shared instance it is handed.
  QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
  return instance();
}

void KitRules::setReducedMotion(bool reduced) {
  // The signal fires only on a real change, so bindings are not re-evaluated needlessly.
  if (reduced == reducedMotion_) return;
  reducedMotion_ = reduced;
  Q_EMIT reducedMotionChanged();
}

QPointF KitRules::placeAnchored(QRectF anchor, QSizeF panel, QSizeF overlay, int alignment) const {
  return toPoint(kit::placeAnchoredPanel(toRect(anchor), toSize(panel), toSize(overlay), toAlignment(alignment)));
}

QPointF KitRules::placeSubmenu(QRectF row, QSizeF panel, QSizeF overlay) const {
  return toPoint(kit::placeSubmenuPanel(toRect(row), toSize(panel), toSize(overlay)));
}

QPointF KitRules::scaleOrigin(int alignment) const { return toPoint(kit::anchoredScaleOrigin(toAlignment(alignment))); }

qreal KitRules::menuWidth(qreal natural, qreal overlayWidth) const { return kit::menuPanelWidth(natural, overlayWidth); }

qreal KitRules::popoverWidth(qreal natural, qreal contentWidth, qreal overlayWidth) const {
  return kit::popoverPanelWidth(natural, contentWidth, overlayWidth);
}

qreal KitRules::popoverMaxHeight(qreal overlayHeight) const { return kit::popoverMaxHeight(overlayHeight); }

qreal KitRules::floatingPanelMaxHeight(qreal windowHeight, qreal maxHeight) const {
  return kit::floatingPanelMaxHeight(windowHeight, maxHeight);
}

QString KitRules::menuRowAction(int key, bool hasSubmenu, bool inSubmenu) const {
  switch (kit::menuRowAction(kitKeyFromQt(key), hasSubmenu, inSubmenu)) {
    case kit::MenuRowAction::closeMenu: return QStringLiteral("close");
    case kit::MenuRowAction::focusNext: return QStringLiteral("next");
    case kit::MenuRowAction::focusPrevious: return QStringLiteral("previous");
    case kit::MenuRowAction::openSubmenu: return QStringLiteral("openSubmenu");
    case kit::MenuRowAction::closeSubmenuLevel: return QStringLiteral("closeLevel");
    case kit::MenuRowAction::activate: return QStringLiteral("activate");
    case kit::MenuRowAction::unhandled: break;
  }
  // An empty string means the key is unhandled.
  return {};
}

bool KitRules::selectOpens(int key, int modifiers) const {
  return kit::selectTriggerOpens(kitKeyFromQt(key), kitModifiersFromQt(modifiers));
}

int KitRules::segmentKey(int key, int index, int count, bool rightToLeft) const {
  // The return value is -1 for invalid input or an unhandled key, -2 for handled with no move (for
  // example, index 0 with Left in a left-to-right layout), and otherwise the new index.
  if (index < 0 || count <= 0) return -1;
  const auto result = kit::segmentKey(kitKeyFromQt(key), static_cast<std::size_t>(index),
                                      static_cast<std::size_t>(count), rightToLeft);
  if (!result.handled) return -1;
  return result.pick ? static_cast<int>(*result.pick) : -2;
}

qreal KitRules::segmentPillFraction(int selectedIndex, int count) const {
  std::optional<std::size_t> selected;
  // A negative index means no selection, which the kit treats as 0.
  if (selectedIndex >= 0) selected = static_cast<std::size_t>(selectedIndex);
  return kit::segmentPillFraction(selected, static_cast<std::size_t>(std::max(count, 0)));
}

QVariantMap KitRules::switchMetrics() const {
  using M = kit::SwitchMetrics;
  // The constants are exposed to QML. Note that ringRadius carries focusRingRadius.
  return {{QStringLiteral("boxWidth"), M::boxWidth},           {QStringLiteral("boxHeight"), M::boxHeight},
          {QStringLiteral("scale"), M::scale},                 {QStringLiteral("trackWidth"), M::trackWidth},
          {QStringLiteral("trackHeight"), M::trackHeight},     {QStringLiteral("thumbDiameter"), M::thumbDiameter},
          {QStringLiteral("ringRadius"), M::focusRingRadius}, {QStringLiteral("dragSlop"), M::dragSlop}};
}

qreal KitRules::switchThumbX(qreal position, bool rightToLeft) const {
  return kit::switchThumbX(position, rightToLeft);
}

qreal KitRules::switchDragPosition(bool value, qreal boxDx, bool rightToLeft) const {
  return kit::switchDragPosition(value, boxDx, rightToLeft);
}

bool KitRules::switchReleasedValue(bool value, qreal boxDx, qreal dragThreshold, bool rightToLeft) const {
  return kit::switchReleasedValue(value, boxDx, dragThreshold, rightToLeft);
}

bool KitRules::switchKeyToggles(int key) const { return kit::switchKeyToggles(kitKeyFromQt(key)); }

int KitRules::iconGridArrow(int key, int resultCount, int highlighted, int selectedPosition) const {
  auto optionalIndex = [](int value) -> std::optional<std::size_t> {
    // A negative value means no highlight or no selection.
    if (value < 0) return std::nullopt;
    return static_cast<std::size_t>(value);
  };
  const auto move = kit::iconGridArrow(kitKeyFromQt(key), static_cast<std::size_t>(std::max(resultCount, 0)),
                                       optionalIndex(highlighted), optionalIndex(selectedPosition));
  // The return value is -1 when the key is not an arrow or there are no results.
  return move.handled ? static_cast<int>(move.position) : -1;
}

qreal KitRules::revealRowOffset(qreal rowTop, qreal rowBottom, qreal offset, qreal viewportHeight) const {
  // -1 means the row is already visible.
  return kit::revealRowOffset(rowTop, rowBottom, offset, viewportHeight).value_or(-1);
}

int KitRules::initialMenuFocus(const QVariantList& rows) const {
  const auto states = toMenuRows(rows);
  const auto index = kit::initialMenuFocusIndex(states);
  return index ? static_cast<int>(*index) : -1;
}

int KitRules::nextMenuFocus(const QVariantList& rows, int current, bool down) const {
  // A negative current focus returns -1 without consulting the rows.
  if (current < 0) return -1;
  const auto states = toMenuRows(rows);
  const auto index = kit::nextMenuFocusIndex(states, static_cast<std::size_t>(current), down);
  return index ? static_cast<int>(*index) : -1;
}

int KitRules::adjacentRowControl(const QVariantList& rects, int current, bool down) const {
  if (current < 0) return -1;
  std::vector<kit::KitRect> controls;
  for (const QVariant& rect : rects) controls.push_back(toRect(rect.toRectF()));
  const auto index = kit::adjacentRowControl(controls, static_cast<std::size_t>(current), down);
  return index ? static_cast<int>(*index) : -1;
}

QVariantList KitRules::highlightSpans(const QString& text, const QString& query) const {
  const std::u16string utf16 = toU16(text);
  const std::u16string q = toU16(query);
  QVariantList spans;
  // Span offsets are UTF-16 units and so line up with QString indices.
  for (const kit::TextSpan& span : kit::highlightedTextSpans(utf16, std::u16string_view(q))) {
    spans.append(QVariantMap{{QStringLiteral("start"), static_cast<int>(span.start)},
                             {QStringLiteral("end"), static_cast<int>(span.end)},
                             {QStringLiteral("highlighted"), span.highlighted}});
  }
  return spans;
}

QString KitRules::highlightMarkup(const QString& text, const QString& query, const QFont& font, qreal width,
                                  const QColor& highlight) const {
  // Elide first (rich text cannot), then cut the spans at the ellipsis.
  const QFontMetricsF metrics(font);
  // A width of zero or less disables eliding.
  const QString shown = width > 0 ? metrics.elidedText(text, Qt::ElideRight, width) : text;
  const bool elided = shown != text;
  // Spans are cut at kept, so only the visible prefix is marked up. For example, 20 characters
  // elided to 12 keep the first 11 source characters.
  const qsizetype kept = elided ? shown.size() - 1 : shown.size();  // without the ellipsis
  QString markup;
  const QString background = highlight.name(QColor::HexArgb);
  for (const QVariant& value : highlightSpans(text, query)) {
    const QVariantMap span = value.toMap();
    const qsizetype start = span.value(QStringLiteral("start")).toInt();
    const qsizetype end = std::min<qsizetype>(span.value(QStringLiteral("end")).toInt(), kept);
    if (start >= end) continue;
    // Escaping keeps characters such as < in the text from being read as markup.
    const QString part = text.mid(start, end - start).toHtmlEscaped();
    if (span.value(QStringLiteral("highlighted")).toBool()) {
      markup += QStringLiteral("<span style=\"background-color:%1\">%2</span>").arg(background, part);
    } else {
      markup += part;
    }
  }
  if (elided) markup += QStringLiteral("\u2026");
  // white-space:pre keeps runs of spaces as typed inside the rich text.
  return QStringLiteral("<span style=\"white-space:pre\">") + markup + QStringLiteral("</span>");
}

QVariant KitRules::inlineEditSubmission(const QString& committed, const QString& current,
                                        const QString& fallback) const {
  const auto submission = kit::inlineEditSubmission(toU16(committed), toU16(current), toU16(fallback));
  // An invalid QVariant tells QML there is nothing to submit.
  return submission ? QVariant(fromU16(*submission)) : QVariant();
}

QString KitRules::controlShortcutLabel(const QString& key) const {
  return QString::fromStdString(kit::controlShortcutLabel(key.toStdString()));
}

void KitRules::setTagTints(const QVariantMap& swatchByName) {
  tagTints_.clear();
  for (auto it = swatchByName.begin(); it != swatchByName.end(); ++it) {
    // Keys are trimmed and lower-cased, and tagTint normalises its argument the same way, so "Work
    // " and "work" match.
    tagTints_.insert(it.key().trimmed().toLower(), it.value());
  }
  // The revision changes on every call, even when the map contents are unchanged.
  ++tagTintsRevision_;
  Q_EMIT tagTintsChanged();
}

QColor KitRules::swatchTint(const QString& swatchName) const {
  const auto swatch = kit::tagSwatchNamed(swatchName.toStdString());
  // An unknown swatch name gives an invalid QColor.
  return swatch ? fromArgb(kit::tagSwatchInfo(*swatch).tint) : QColor();
}

QColor KitRules::tagTint(const QString& name) const {
  // A tag with no entry gives an empty name, which matches no swatch, so the color is invalid.
  return swatchTint(tagTints_.value(name.trimmed().toLower()).toString());
}

QVariantMap KitRules::tagPill(int variant, const QColor& tint, bool dark) const {
  // Base colors come from the theme's current appearance. The dark argument only chooses the tint
  // fill alpha.
  const AppColors colors = Theme::resolve(Theme::instance()->appearance());
  std::optional<std::uint32_t> argb;
  // An invalid QColor means no tint, so the untinted variant colors apply.
  if (tint.isValid()) argb = tint.rgba();
  // The variant is clamped to 0..2 so it always names a TagVariant.
  const auto pill = kit::resolveTagPill(dark, colors, argb, static_cast<kit::TagVariant>(std::clamp(variant, 0, 2)));
  return {{QStringLiteral("text"), fromArgb(pill.text)},
          {QStringLiteral("fill"), fromArgb(pill.fill)},
          {QStringLiteral("border"), fromArgb(pill.border)}};
}

QStringList KitRules::tagSwatchNames() const {
  QStringList names;
  // Names are returned in palette order.
  for (const auto& info : kit::tagSwatches()) names.append(QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
  return names;
}

QVariantMap KitRules::pageInsets(qreal windowWidth) const {
  const auto insets = kit::pageInsetsFor(windowWidth);
  return {{QStringLiteral("horizontal"), insets.horizontal}, {QStringLiteral("vertical"), insets.vertical}};
}

qreal KitRules::pageGutter(qreal pageWidth, qreal windowWidth) const {
  // The insets follow the window width, while the gutter is computed from the page width.
  return kit::pageGutterWidth(pageWidth, kit::pageInsetsFor(windowWidth));
}

bool KitRules::settingsCardStacks(qreal innerWidth, bool stacked) const {
  return kit::settingsCardStacks(innerWidth, stacked);
}

qreal KitRules::centredColumnExtra(qreal width, qreal paddingLeft, qreal paddingRight, qreal maxWidth) const {
  return kit::centredColumnExtra(width, paddingLeft, paddingRight, maxWidth);
}

// The view comes from a string literal, so data() is NUL-terminated.
QString KitRules::logoImage(qreal size) const { return QString::fromLatin1(kit::logoImageFor(size).data()); }

QVariantMap KitRules::dayStripRange(int dayCount, int today, qreal width, bool backward) const {
  const auto count = static_cast<std::size_t>(std::max(dayCount, 0));
  std::optional<std::size_t> todayIndex;
  // A negative today means there is no today.
  if (today >= 0) todayIndex = static_cast<std::size_t>(today);
  const auto range = backward ? kit::dayStripBackwardRange(count, width)
                              : kit::dayStripForwardRange(count, todayIndex, width);
  return {{QStringLiteral("first"), static_cast<int>(range.first)},
          {QStringLiteral("count"), static_cast<int>(range.count)}};
}

qreal KitRules::dayStripGap(int position, bool firstShown) const {
  // A negative position is clamped to 0, which counts as a week start.
  return kit::dayStripGapBefore(static_cast<std::size_t>(std::max(position, 0)), firstShown);
}

QVariantMap KitRules::smoothScrollStep(qreal delta, qreal offset, qreal minExtent, qreal maxExtent,
                                       qreal pendingTarget, bool animating) const {
  std::optional<double> pending;
  // pendingTarget is only used while animating and is otherwise ignored.
  if (animating) pending = pendingTarget;
  const auto step = kit::smoothScrollStep(delta, offset, minExtent, maxExtent, pending, animating);
  // The array is indexed by the enum's underlying value, so this order must follow
  // ScrollStep::Kind.
  static const char* const kinds[] = {"jump", "animate", "none"};
  return {{QStringLiteral("kind"), QString::fromLatin1(kinds[static_cast<int>(step.kind)])},
          {QStringLiteral("target"), step.target}};
}

}  // namespace velmo
