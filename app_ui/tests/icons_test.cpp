/*
 * Tests the icon catalog, its search and lookups, swatch colours, the QML-facing Icons singleton,
 * and the stroke-weight cuts rendered from outline SVG. keysOf flattens search results into keys
 * for comparison. inkOf renders one icon at 48 by 48 and counts the pixels that are more than half
 * opaque. The cut tests therefore compare stroke weight by painted area rather than by exact
 * pixels.
 */
#include "velmo/app_ui/icons.h"

#include <gtest/gtest.h>

#include <set>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "velmo/app_ui/icon_glyph_painter.h"
#include "velmo/app_ui/icons_singleton.h"

namespace velmo {
namespace {

std::vector<std::string_view> keysOf(const std::vector<const IconCatalogEntry*>& entries) {
  std::vector<std::string_view> keys;
  for (const auto* entry : entries) keys.push_back(entry->key);
  return keys;
}

TEST(IconCatalog, HoldsTwoHundredTwentySixUniqueKeysWithTheFontsCodePoints) {
  const auto catalog = iconCatalog();
  // Each of the 226 entries needs a unique key, a code point that agrees with the font's name
  // table, and sorted keywords.
  ASSERT_EQ(catalog.size(), 226u);
  std::set<std::string_view> keys;
  for (const auto& entry : catalog) {
    // insert reports false in second for a repeated key, and the failure names that key.
    EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
    // The font's own table of names, bundled with it, must agree.
    EXPECT_EQ(static_cast<int>(entry.icon.codePoint), Icons::codePointOf(QString::fromUtf8(entry.key.data())))
        << entry.key;
    EXPECT_TRUE(std::ranges::is_sorted(entry.keywords)) << entry.key;
  }
  EXPECT_EQ(catalog[0].icon, (IconGlyph{57606, kLucideFamily}));
  EXPECT_EQ(catalog[1].icon.codePoint, 57808u);
  EXPECT_EQ(catalog.back().key, "telescope");
}

TEST(IconCatalog, SearchRanksKeyPartsAboveKeywords) {
  struct Case {
    std::string_view query;
    std::vector<std::string_view> expected;
  };
  // Queries are trimmed and matched case-insensitively. Key-part matches such as list-checks rank
  // before keyword-only matches such as contact and mic. "one" finds nothing even though it sits
  // inside "done", so partial words do not count.
  const std::vector<Case> cases = {
      {"LIST", {"list", "list-checks", "list-ordered", "clipboard-list", "contact", "mic"}},
      {"list check", {"list-checks"}},
      {"done", {"list-checks", "circle-check", "calendar-check"}},
      {"one", {}},
      {"  folder-OPEN ", {"folder-open"}},
  };
  for (const auto& c : cases) EXPECT_EQ(keysOf(searchIconCatalog(c.query)), c.expected) << c.query;

  // An empty, blank or separator-only query returns all 226 entries, starting with list and ending
  // with telescope.
  for (std::string_view everything : {"", "   ", "-"}) {
    const auto all = searchIconCatalog(everything);
    ASSERT_EQ(all.size(), 226u);
    EXPECT_EQ(all.front()->key, "list");
    EXPECT_EQ(all.back()->key, "telescope");
  }
}

TEST(IconCatalog, LookupsAndLabels) {
  EXPECT_EQ(iconCatalogEntryFor(std::nullopt), nullptr);
  // chevron-right has a glyph, as the Icons test shows, but no catalog entry, so the catalog
  // lookup returns null.
  EXPECT_EQ(iconCatalogEntryFor("chevron-right"), nullptr);
  ASSERT_NE(iconCatalogEntryFor("layout-grid"), nullptr);
  EXPECT_EQ(iconCatalogEntryFor("layout-grid")->label(), "Layout grid");
  EXPECT_TRUE(iconCatalogEntryFor("history")->keywords.empty());
}

TEST(IconSwatch, NamesAreExactAndColoursFollowTheBrightness) {
  EXPECT_EQ(iconSwatchFromName("gray"), IconSwatch::gray);
  EXPECT_EQ(iconSwatchFromName("Gray"), std::nullopt);
  EXPECT_EQ(iconSwatchFromName(std::nullopt), std::nullopt);
  EXPECT_EQ(iconSwatchColor(IconSwatch::red, false), 0xFFC0564Fu);
  EXPECT_EQ(iconSwatchColor(IconSwatch::red, true), 0xFFD2756Eu);
  EXPECT_EQ(iconSwatches().size(), 11u);
}

TEST(Icons, GlyphsByNameAndCut) {
  const Icons* icons = Icons::create(nullptr, nullptr);
  const auto chevron = icons->glyph(QStringLiteral("chevron-right"), 200);
  EXPECT_GT(chevron.codePoint, 0);
  // A weight of 200 selects the Lucide200 family.
  EXPECT_EQ(chevron.family, QStringLiteral("Lucide200"));
  EXPECT_EQ(icons->glyph(QStringLiteral("no-such-icon")).codePoint, 0);
  // An unknown catalog name falls back to code point 57606, the first catalog entry's glyph.
  EXPECT_EQ(icons->catalogGlyph(QStringLiteral("unknown")).codePoint, 57606);
  EXPECT_EQ(icons->search(QStringLiteral("done")).size(), 3);
}

// Pixels an icon's outline covers at 48 px in one cut.
int inkOf(const QString& name, const QString& family) {
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QSvgRenderer(lucideIconSvg(Icons::codePointOf(name), iconStrokeWidth(family), Qt::black))
      .render(&painter, QRectF(0, 0, 48, 48));
  painter.end();
  int ink = 0;
  for (int y = 0; y < 48; ++y) {
    // Only pixels with alpha above 127 count, so faint antialiased edges are left out.
    for (int x = 0; x < 48; ++x) ink += qAlpha(image.pixel(x, y)) > 127;
  }
  return ink;
}

TEST(IconCuts, WeightCutsStrokeTheOutlineThinnerOrHeavier) {
  EXPECT_DOUBLE_EQ(iconStrokeWidth(QStringLiteral("Lucide")), 2.0);
  EXPECT_DOUBLE_EQ(iconStrokeWidth(QStringLiteral("Lucide200")), 1.0);
  EXPECT_DOUBLE_EQ(iconStrokeWidth(QStringLiteral("Lucide300")), 1.5);
  EXPECT_DOUBLE_EQ(iconStrokeWidth(QStringLiteral("Lucide600")), 3.0);
  // Code point 0 yields no outline.
  EXPECT_TRUE(lucideIconSvg(0, 2, Qt::black).isEmpty());

  // "minus" is one horizontal line 14 units long: its ink grows with the stroke.
  const int thin = inkOf(QStringLiteral("minus"), QStringLiteral("Lucide200"));
  const int regular = inkOf(QStringLiteral("minus"), QStringLiteral("Lucide400"));
  const int heavy = inkOf(QStringLiteral("minus"), QStringLiteral("Lucide600"));
  // More than 40 pixels shows the thinnest cut still draws; each heavier stroke must then cover
  // more.
  EXPECT_GT(thin, 40);
  EXPECT_LT(thin, regular);
  EXPECT_LT(regular, heavy);
  // Every catalog icon has an outline to draw its cuts from.
  for (const auto& entry : iconCatalog()) {
    EXPECT_FALSE(lucideIconSvg(static_cast<int>(entry.icon.codePoint), 1, Qt::black).isEmpty()) << entry.key;
  }
}

}  // namespace
}  // namespace velmo
