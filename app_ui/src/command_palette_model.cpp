/*
 * Turns a grouped command list from QML into a flat list model of heading rows and item rows for
 * the command palette. setGroups keeps the raw QVariant groups plus a flat copy of every item, and
 * passes only ids and a has-subtitle flag to state_. state_ owns the row layout, the highlight and
 * the key handling. This class maps the entries of state_ to roles and turns changes into
 * highlightedChanged, revealRequested, announce and activateRequested signals. items_ is indexed
 * by the flat item index that each entry carries, so items_ and state_ must always be rebuilt
 * together.
 */
#include "velmo/app_ui/command_palette_model.h"

#include "velmo/app_ui/kit_keys.h"

namespace velmo {
namespace {

// Builds the spoken text: the title alone, or the title and subtitle joined by ", ". For example,
// title "Open" with subtitle "Recent" gives "Open, Recent".
QString semanticLabelOf(const QVariantMap& item) {
  const QString title = item.value(QStringLiteral("title")).toString();
  const QString subtitle = item.value(QStringLiteral("subtitle")).toString();
  return subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle;
}

}  // namespace

CommandPaletteModel::CommandPaletteModel(QObject* parent) : QAbstractListModel(parent) {}

// A flat list, so a valid parent index never has child rows.
int CommandPaletteModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(state_.entries().size());
}

// Heading rows answer only heading, extent, groupId and title, and their title is the group's
// title. Every other role returns an invalid QVariant for a heading row.
QVariant CommandPaletteModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const kit::PaletteEntry& entry = state_.entries()[static_cast<std::size_t>(index.row())];
  // entry.groupIndex refers to groups_ as it was passed to the last setGroups call, the same call
  // that built the entries.
  const QVariantMap group = groups_.at(static_cast<qsizetype>(entry.groupIndex)).toMap();
  if (role == HeadingRole) return entry.heading;
  if (role == ExtentRole) return entry.extent;
  if (role == GroupIdRole) return group.value(QStringLiteral("id"));
  if (entry.heading) return role == TitleRole ? group.value(QStringLiteral("title")) : QVariant();
  const QVariantMap& item = items_[entry.itemIndex];
  switch (role) {
    case TitleRole: return item.value(QStringLiteral("title"));
    case SubtitleRole: return item.value(QStringLiteral("subtitle"));
    case ItemIndexRole: return static_cast<int>(entry.itemIndex);
    case ItemIdRole: return item.value(QStringLiteral("id"));
    // Defaults to -1 when the item has no such key, so QML can tell "no highlight" apart from a
    // range that starts at 0.
    case HighlightStartRole: return item.value(QStringLiteral("highlightStart"), -1);
    case HighlightEndRole: return item.value(QStringLiteral("highlightEnd"), -1);
    case IconRole: return item.value(QStringLiteral("icon"));
    case TrailingRole: return item.value(QStringLiteral("trailing"));
    case SemanticLabelRole: return semanticLabelOf(item);
    default: return {};
  }
}

QHash<int, QByteArray> CommandPaletteModel::roleNames() const {
  return {{HeadingRole, "heading"},         {TitleRole, "title"},
          {SubtitleRole, "subtitle"},       {ItemIndexRole, "itemIndex"},
          {ExtentRole, "extent"},           {GroupIdRole, "groupId"},
          {ItemIdRole, "itemId"},           {HighlightStartRole, "highlightStart"},
          {HighlightEndRole, "highlightEnd"}, {IconRole, "icon"},
          {TrailingRole, "trailing"},       {SemanticLabelRole, "semanticLabel"}};
}

// Parses everything first, then swaps all the state between beginResetModel and endResetModel, so
// views never see items_ and state_ out of step. A missing id becomes an empty string through
// toString().
void CommandPaletteModel::setGroups(const QVariantList& groups) {
  std::vector<kit::PaletteGroupInfo> infos;
  std::vector<QVariantMap> items;
  for (const QVariant& value : groups) {
    const QVariantMap group = value.toMap();
    kit::PaletteGroupInfo info{group.value(QStringLiteral("id")).toString().toStdString(), {}};
    for (const QVariant& itemValue : group.value(QStringLiteral("items")).toList()) {
      const QVariantMap item = itemValue.toMap();
      info.items.push_back({item.value(QStringLiteral("id")).toString().toStdString(),
                            !item.value(QStringLiteral("subtitle")).toString().isEmpty()});
      items.push_back(item);
    }
    infos.push_back(std::move(info));
  }
  beginResetModel();
  groups_ = groups;
  items_ = std::move(items);
  // state_ may return an announcement; it is emitted only after the reset has ended and the
  // highlight has been signalled.
  const auto announcement = state_.setGroups(std::move(infos));
  endResetModel();
  Q_EMIT groupsChanged();
  Q_EMIT highlightedChanged();
  if (announcement) Q_EMIT announce(QString::fromStdString(*announcement));
}

void CommandPaletteModel::queryChanged() {
  state_.queryChanged();
  Q_EMIT highlightedChanged();
}

// Returns false when state_ does not consume the key, leaving the key to other handlers.
// Activation emits only when at least one item exists. Any other consumed key that moves the
// highlight emits the change, a reveal request and the newly highlighted item's spoken label.
bool CommandPaletteModel::handleKey(int key, int modifiers, bool composing) {
  // Saved so that a consumed key which leaves the highlight in place emits nothing.
  const std::size_t before = state_.highlighted();
  kit::PaletteKeyAction action = kit::PaletteKeyAction::none;
  if (!state_.handleKey(kitKeyFromQt(key), kitModifiersFromQt(modifiers), composing, &action)) return false;
  if (action == kit::PaletteKeyAction::activate) {
    if (state_.itemCount() > 0) Q_EMIT activateRequested(highlighted());
  } else if (state_.highlighted() != before) {
    Q_EMIT highlightedChanged();
    Q_EMIT revealRequested();
    // state_.highlighted() is an item index, so it indexes items_ directly.
    Q_EMIT announce(semanticLabelOf(items_[state_.highlighted()]));
  }
  return true;
}

// Negative indices from QML are ignored. highlightedChanged fires only when moveHighlight reports
// a change.
void CommandPaletteModel::hoverItem(int itemIndex) {
  if (itemIndex < 0) return;
  if (state_.moveHighlight(itemIndex)) Q_EMIT highlightedChanged();
}

// Returns -1 for an out-of-range item, otherwise the entry row that shows the item.
int CommandPaletteModel::entryOfItem(int itemIndex) const {
  if (itemIndex < 0 || itemIndex >= itemCount()) return -1;
  return static_cast<int>(state_.entryOfItem(static_cast<std::size_t>(itemIndex)));
}

// Returns 0 for an invalid entry index.
qreal CommandPaletteModel::entryStart(int entryIndex) const {
  if (entryIndex < 0 || entryIndex >= rowCount()) return 0;
  return state_.entries()[static_cast<std::size_t>(entryIndex)].start;
}

// Returns -1 when state_ gives no offset. Any offset it does give is passed through unchanged.
qreal CommandPaletteModel::revealOffset(qreal offset, qreal viewportHeight) const {
  return state_.revealOffset(offset, viewportHeight).value_or(-1);
}

// Returns an empty map for an out-of-range index.
QVariantMap CommandPaletteModel::itemAt(int itemIndex) const {
  if (itemIndex < 0 || itemIndex >= itemCount()) return {};
  return items_[static_cast<std::size_t>(itemIndex)];
}

QVariantMap CommandPaletteModel::item(int itemIndex) const { return itemAt(itemIndex); }

// A negative titleLength is clamped to 0 before the conversion, so it cannot wrap to a huge
// size_t.
bool CommandPaletteModel::highlightRangeValid(int start, int end, int titleLength) const {
  return kit::paletteHighlightRangeValid(start, end, static_cast<std::size_t>(std::max(titleLength, 0)));
}

}  // namespace velmo
