/*
 * Adapts an ItemListState to a Qt list model and to the view port the state calls back into. The
 * state holds sections, selection, layout and drag state. This model mirrors the state's entries
 * into shown_ to serve QML roles, maps Qt keys and modifiers into list input, and re-emits the
 * state's callbacks as Qt signals. For geometry, scrolling and focus, the state asks back through
 * ItemListViewPort, which reads the bound ListView's QML properties and delegate properties such
 * as bodyTop and gapExtent. Frame work runs on a WorkspaceFrameClock, the model's own unless
 * another is set.
 */
#include "velmo/task_workspace_qml/item_list_model.h"

#include <QQuickWindow>

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "string_lists.h"

namespace velmo {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Duplicate ids collapse into one entry of the set.
std::unordered_set<std::string> toSet(const QStringList& ids) {
  std::unordered_set<std::string> set;
  for (const auto& id : ids) set.insert(id.toStdString());
  return set;
}

// Both insertion-gap kinds share "sectionGap" and both spacer kinds share "spacer", so QML cannot
// tell trailing ones from inner ones by kind alone.
const char* kindName(ItemListEntryKind kind) {
  switch (kind) {
    case ItemListEntryKind::sectionSeparator: return "separator";
    case ItemListEntryKind::sectionHeader: return "header";
    case ItemListEntryKind::itemRow: return "row";
    case ItemListEntryKind::sectionFooter: return "footer";
    case ItemListEntryKind::sectionInsertionGap:
    case ItemListEntryKind::trailingSectionInsertionGap: return "sectionGap";
    case ItemListEntryKind::sectionInsertionSpacer:
    case ItemListEntryKind::trailingSectionInsertionSpacer: return "spacer";
  }
  return "";
}

// Returns nullopt for every key the list does not handle, which makes handleKey report that key as
// unused.
std::optional<ItemListKey> listKeyFor(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Down: return ItemListKey::down;
    case Qt::Key_Up: return ItemListKey::up;
    case Qt::Key_Home: return ItemListKey::home;
    case Qt::Key_End: return ItemListKey::end;
    case Qt::Key_A: return ItemListKey::a;
    case Qt::Key_Escape: return ItemListKey::escape;
    // Qt gives the keypad's Enter as Key_Enter with the keypad flag.
    case Qt::Key_Return: return ItemListKey::enter;
    case Qt::Key_Enter: return modifiers & Qt::KeypadModifier ? ItemListKey::keypadEnter : ItemListKey::enter;
    case Qt::Key_F2: return ItemListKey::f2;
    case Qt::Key_Space: return ItemListKey::space;
    case Qt::Key_F10: return ItemListKey::f10;
    case Qt::Key_Menu: return ItemListKey::contextMenu;
    case Qt::Key_Delete: return ItemListKey::deleteKey;
    case Qt::Key_Backspace: return ItemListKey::backspace;
    default: return std::nullopt;
  }
}

// Keeps only shift, control, alt and meta; the keypad flag and others are dropped here.
KeyModifiers modifiersOf(Qt::KeyboardModifiers modifiers) {
  return {.shift = modifiers.testFlag(Qt::ShiftModifier),
          .control = modifiers.testFlag(Qt::ControlModifier),
          .alt = modifiers.testFlag(Qt::AltModifier),
          .meta = modifiers.testFlag(Qt::MetaModifier)};
}

}  // namespace

ItemListModel::ItemListModel(QObject* parent)
    : QAbstractListModel(parent) {
  // The state gets this model as its view port, the signal-emitting callbacks, and options built
  // from the fields' initial values.
  state_ = std::make_unique<ItemListState>(static_cast<ItemListViewPort&>(*this), callbacks(), options());
  // Starts on the model's own clock; setFrameClock can swap in a shared one later.
  clock_ = &ownClock_;
  connect(&ownClock_, &WorkspaceFrameClock::frame, this, &ItemListModel::onFrame);
  state_->setController(&controller_);
  // start() runs after the controller is attached, so the state begins with a controller in place.
  state_->start();
}

ItemListModel::~ItemListModel() {
  *alive_ = false;
  // Returns this model's frame request, so a shared clock does not keep ticking on its behalf.
  if (framesWanted_ && clock_) clock_->want(false);
  // The state is destroyed explicitly before the other members, so it goes before controller_ and
  // the clocks it refers to.
  state_.reset();
}

// Each callback converts std strings into Qt strings and re-emits them as a signal. An unset
// cursor id becomes an empty string.
ItemListCallbacks ItemListModel::callbacks() {
  return {
      .onItemMove =
          [this](const ItemMoveOperation& op) {
            Q_EMIT itemMoved(toQStringList(op.itemIds), qs(op.sectionId), op.insertionIndex);
          },
      .onMembershipDrop =
          [this](const ItemSectionMembershipDropOperation& op) {
            Q_EMIT membershipDropped(toQStringList(op.itemIds), qs(op.sectionId), toQStringList(op.sourceSectionIds),
                                     op.insertionIndex);
          },
      .onSectionMove = [this](const SectionMoveOperation& op) { Q_EMIT sectionMoved(qs(op.sectionId), op.insertionIndex); },
      .onSidebarDrop =
          [this](const SidebarDropOperation& op, SidebarDropResult) {
            Q_EMIT sidebarDropped(toQStringList(op.itemIds), qs(op.targetId));
          },
      .onSelectionChanged =
          [this](const ItemListSelection& selection) {
            Q_EMIT selectionReported(toQStringList(selection.selectedItemIds()),
                                     qs(selection.cursorItemId().value_or("")),
                                     qs(selection.cursorSectionId().value_or("")));
          },
      .onSectionSelected = [this](const std::string& id) { Q_EMIT sectionSelected(qs(id)); },
      .onSectionActivate = [this](const std::string& id) { Q_EMIT sectionActivated(qs(id)); },
      .onItemActivate = [this](const std::string& id) { Q_EMIT itemActivated(qs(id)); },
      .onItemContextMenu = [this](const std::string& id) { Q_EMIT contextMenuRequested(qs(id)); },
      .onAddItemAfter = [this](const std::string& id) { Q_EMIT addItemAfter(qs(id)); },
      .onDeleteSelection = [this](const std::vector<std::string>& ids) { Q_EMIT deleteRequested(toQStringList(ids)); },
      .onEntryAnimationCompleted = [this](const std::string& id) { Q_EMIT entryAnimationCompleted(qs(id)); },
      .onExitAnimationCompleted = [this](const std::string& id) { Q_EMIT exitAnimationCompleted(qs(id)); },
  };
}

ItemListOptions ItemListModel::options() const {
  ItemListOptions options;
  options.dragEnabled = dragEnabled_;
  options.deleteEnabled = deleteEnabled_;
  // If membershipDrops_ is true, the drop mode is sectionMembership; if false, it is reorder.
  options.dropMode = membershipDrops_ ? ItemListDropMode::sectionMembership : ItemListDropMode::reorder;
  options.sectionSpacing = sectionSpacing_;
  return options;
}

// ---- model

int ItemListModel::rowCount(const QModelIndex& parent) const {
  // The model is a flat list: a valid parent would mean a child level, and that has no rows.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  // Rows past the end of shown_ yield an empty variant rather than reading out of range.
  if (!index.isValid() || index.row() >= static_cast<int>(shown_.size())) return {};
  const auto& entry = shown_[static_cast<std::size_t>(index.row())];
  const auto& selection = state_->currentSelection();
  switch (role) {
    case KeyRole: return qs(entry.key());
    case KindRole: return QString::fromLatin1(kindName(entry.kind));
    case EntryIdRole: return qs(entry.id);
    case SectionIdRole: return qs(entry.sectionId);
    case TitleRole:
    case ShowsHeaderRole:
    case CanReorderRole: {
      // Title, showsHeader and canReorder come from the section the entry belongs to. If the
      // layout has no such section, the title is empty and the flags are false.
      auto position = state_->layout().indexOfSection(entry.sectionId);
      if (!position) return role == TitleRole ? QVariant(QString()) : QVariant(false);
      const auto& section = state_->sections()[*position];
      if (role == TitleRole) return qs(section.title);
      return role == ShowsHeaderRole ? section.showsHeader : section.canReorder;
    }
    case PlaceholderRole: return entry.isPlaceholder;
    case InDraggedSectionRole: return entry.inDraggedSection;
    // An inactive gap reports a height of 0, whatever height it holds.
    case GapHeightRole: return entry.gap.active ? entry.gap.height : 0.0;
    case GapActiveRole: return entry.gap.active;
    // A gap keeps animating while it collapses after becoming inactive.
    case GapAnimatesRole: return entry.gap.active || entry.gap.animateCollapse;
    case GapShowsPlaceholderRole: return entry.gap.active && entry.gap.showsPlaceholder;
    case HeightRole: return entry.height;
    case OpenRole: return entry.visible;
    // Only item rows can be selected. A header is the cursor when its id equals the selection's
    // cursor section.
    case SelectedRole: return entry.kind == ItemListEntryKind::itemRow && selection.isSelected(entry.id);
    case CursorRole:
      if (entry.kind == ItemListEntryKind::sectionHeader) return selection.cursorSectionId() == entry.id;
      return entry.kind == ItemListEntryKind::itemRow && selection.isCursor(entry.id);
    case AnimationRole:
      return entry.animation == RowAnimation::entry  ? QStringLiteral("entry")
             : entry.animation == RowAnimation::exit ? QStringLiteral("exit")
                                                     : QString();
    default: return {};
  }
}

QHash<int, QByteArray> ItemListModel::roleNames() const {
  return {{KeyRole, "entryKey"},
          {KindRole, "kind"},
          {EntryIdRole, "entryId"},
          {SectionIdRole, "sectionId"},
          {TitleRole, "title"},
          {ShowsHeaderRole, "showsHeader"},
          {CanReorderRole, "canReorder"},
          {PlaceholderRole, "isPlaceholder"},
          {InDraggedSectionRole, "inDraggedSection"},
          {GapHeightRole, "gapHeight"},
          {GapActiveRole, "gapActive"},
          {GapAnimatesRole, "gapAnimates"},
          {GapShowsPlaceholderRole, "gapShowsPlaceholder"},
          {HeightRole, "boxHeight"},
          {OpenRole, "open"},
          {SelectedRole, "selected"},
          {CursorRole, "cursor"},
          {AnimationRole, "animation"}};
}

// Applies the state's new entries with the fewest row signals, then tells
// the rows whose values changed in place.
void ItemListModel::entriesChanged() {
  const auto& next = state_->entries();
  std::vector<EntryEdit> edits;
  // Edits are planned only when the key sequence differs. With the same keys, only the in-place
  // changes below are signalled.
  if (!sameEntryKeys(shown_, next)) {
    std::vector<std::string> oldKeys, newKeys;
    oldKeys.reserve(shown_.size());
    newKeys.reserve(next.size());
    for (const auto& e : shown_) oldKeys.push_back(e.key());
    for (const auto& e : next) newKeys.push_back(e.key());
    edits = planEntryEdits(oldKeys, newKeys);
  }
  for (const auto& edit : edits) {
    switch (edit.kind) {
      case EntryEdit::Kind::remove:
        // Qt row ranges are inclusive, so removing 2 entries at row 5 signals rows 5 to 6.
        beginRemoveRows({}, edit.from, edit.from + edit.count - 1);
        shown_.erase(shown_.begin() + edit.from, shown_.begin() + edit.from + edit.count);
        endRemoveRows();
        break;
      case EntryEdit::Kind::insert:
        beginInsertRows({}, edit.to, edit.to + edit.count - 1);
        // The inserted entries are copied from next starting at edit.from, while edit.to is their
        // position in shown_.
        shown_.insert(shown_.begin() + edit.to, next.begin() + edit.from, next.begin() + edit.from + edit.count);
        endInsertRows();
        break;
      case EntryEdit::Kind::move: {
        // Qt counts the destination before the moved row leaves.
        const int destination = edit.to > edit.from ? edit.to + 1 : edit.to;
        beginMoveRows({}, edit.from, edit.from, {}, destination);
        auto entry = std::move(shown_[static_cast<std::size_t>(edit.from)]);
        shown_.erase(shown_.begin() + edit.from);
        shown_.insert(shown_.begin() + edit.to, std::move(entry));
        endMoveRows();
        break;
      }
    }
  }
  // After the edits shown_ holds next's keys in order, so rows are compared index by index. Each
  // differing entry is replaced and signalled with all roles.
  for (std::size_t i = 0; i < next.size(); ++i) {
    if (shown_[i] == next[i]) continue;
    shown_[i] = next[i];
    const auto changed = index(static_cast<int>(i));
    Q_EMIT dataChanged(changed, changed);
  }
  // dragChanged fires only when ownsDrag flips; lastOwnsDrag_ remembers the last value reported.
  if (state_->ownsDrag() != lastOwnsDrag_) {
    lastOwnsDrag_ = state_->ownsDrag();
    Q_EMIT dragChanged();
  }
}

void ItemListModel::emitRowChanged(const std::string& itemId) {
  // Rows that are not found, or that lie outside shown_, are skipped. Only the selected and cursor
  // roles are signalled.
  if (auto position = state_->rowEntryIndex(itemId)) {
    if (*position < static_cast<int>(shown_.size())) {
      const auto changed = index(*position);
      Q_EMIT dataChanged(changed, changed, {SelectedRole, CursorRole});
    }
  }
}

// Repaints only the rows whose selected or cursor state differs.
void ItemListModel::selectionChanged(const ItemListSelection& before, const ItemListSelection& after) {
  // Rows selected only before, or only after, are repainted; rows selected in both are left
  // untouched.
  for (const auto& id : before.selectedItemIds()) {
    if (!after.isSelected(id)) emitRowChanged(id);
  }
  for (const auto& id : after.selectedItemIds()) {
    if (!before.isSelected(id)) emitRowChanged(id);
  }
  if (before.cursorItemId() != after.cursorItemId()) {
    if (before.cursorItemId()) emitRowChanged(*before.cursorItemId());
    if (after.cursorItemId()) emitRowChanged(*after.cursorItemId());
  }
  // When the cursor section changes, both the old and the new header repaint. When it stays the
  // same, neither does.
  for (const auto& section : {before.cursorSectionId(), after.cursorSectionId()}) {
    if (!section || before.cursorSectionId() == after.cursorSectionId()) continue;
    if (auto position = state_->headerEntryIndex(*section)) {
      if (*position < static_cast<int>(shown_.size())) Q_EMIT dataChanged(index(*position), index(*position));
    }
  }
  // The this-> qualifier picks the parameterless signal, which shares its name with this method.
  Q_EMIT this->selectionChanged();
}

// ---- properties

void ItemListModel::setSections(const QVariantList& sections) {
  // The raw list is kept in sectionsValue_; the state receives a parsed copy.
  sectionsValue_ = sections;
  auto parsed = std::make_shared<std::vector<ItemSection>>();
  parsed->reserve(static_cast<std::size_t>(sections.size()));
  for (const auto& value : sections) {
    const auto map = value.toMap();
    ItemSection section;
    // A missing key gives an empty id or title. showsHeader defaults to true and the other flags
    // default to false.
    section.id = map.value(QStringLiteral("id")).toString().toStdString();
    section.title = map.value(QStringLiteral("title")).toString().toStdString();
    for (const auto& id : map.value(QStringLiteral("itemIds")).toStringList()) section.itemIds.push_back(id.toStdString());
    section.showsHeader = map.value(QStringLiteral("showsHeader"), true).toBool();
    section.canReorder = map.value(QStringLiteral("canReorder"), false).toBool();
    section.acceptsMembershipDrop = map.value(QStringLiteral("acceptsMembershipDrop"), false).toBool();
    section.isSelectable = map.value(QStringLiteral("isSelectable"), false).toBool();
    parsed->push_back(std::move(section));
  }
  // Passed as a shared_ptr, so the state can keep the vector without copying it.
  state_->setSections(std::move(parsed));
  Q_EMIT sectionsChanged();
}

void ItemListModel::setListView(QQuickItem* view) {
  if (view == listView_) return;
  listView_ = view;
  Q_EMIT listViewChanged();
}

void ItemListModel::setDragDropController(DragDropControllerObject* controller) {
  if (controller == dragDrop_) return;
  // Drops every connection from the old controller to this model, including its destroyed hook.
  if (dragDrop_) disconnect(dragDrop_, nullptr, this, nullptr);
  dragDrop_ = controller;
  state_->setDragDropController(controller ? &controller->core() : nullptr);
  if (controller) {
    // If the controller object is destroyed, the state forgets its core and keeps no dangling
    // pointer to it.
    connect(controller, &QObject::destroyed, this, [this] { state_->setDragDropController(nullptr); });
  }
  Q_EMIT dragDropControllerChanged();
}

void ItemListModel::setFrameClock(WorkspaceFrameClock* clock) {
  // Null selects the model's own clock.
  if (!clock) clock = &ownClock_;
  if (clock == clock_) return;
  if (clock_) {
    disconnect(clock_, nullptr, this, nullptr);
    // The frame request and any pending afterFrame work move to the new clock, so nothing is left
    // waiting on the old one.
    if (framesWanted_) clock_->want(false);
  }
  clock_ = clock;
  connect(clock_, &WorkspaceFrameClock::frame, this, &ItemListModel::onFrame);
  if (framesWanted_) clock_->want(true);
  if (!frameWork_.empty()) clock_->requestFrame();
  Q_EMIT frameClockChanged();
}

void ItemListModel::setEnteringItemIds(const QStringList& ids) {
  entering_ = ids;
  // Both sets are sent each time, so either setter refreshes both the entering rows and the
  // exiting rows.
  state_->setRowAnimations(toSet(entering_), toSet(exiting_));
  Q_EMIT rowAnimationsChanged();
}

void ItemListModel::setExitingItemIds(const QStringList& ids) {
  exiting_ = ids;
  state_->setRowAnimations(toSet(entering_), toSet(exiting_));
  Q_EMIT rowAnimationsChanged();
}

void ItemListModel::setDragEnabled(bool enabled) {
  dragEnabled_ = enabled;
  // Every option setter rebuilds and sends the whole options struct, and none of them checks
  // whether the value changed.
  state_->setOptions(options());
  Q_EMIT optionsChanged();
}

void ItemListModel::setDeleteEnabled(bool enabled) {
  deleteEnabled_ = enabled;
  state_->setOptions(options());
  Q_EMIT optionsChanged();
}

void ItemListModel::setMembershipDrops(bool membership) {
  membershipDrops_ = membership;
  state_->setOptions(options());
  Q_EMIT optionsChanged();
}

void ItemListModel::setSectionSpacing(double spacing) {
  sectionSpacing_ = spacing;
  state_->setOptions(options());
  Q_EMIT optionsChanged();
}

QStringList ItemListModel::selectedItemIds() const { return toQStringList(state_->currentSelection().selectedItemIds()); }
QString ItemListModel::cursorItemId() const { return qs(state_->currentSelection().cursorItemId().value_or("")); }
QString ItemListModel::cursorSectionId() const { return qs(state_->currentSelection().cursorSectionId().value_or("")); }

// ---- input

void ItemListModel::tapRow(const QString& itemId, int modifiers) {
  // QML passes the modifiers as an int, which is cast back to Qt flags before conversion.
  state_->tapRow(itemId.toStdString(), modifiersOf(Qt::KeyboardModifiers(modifiers)));
}
void ItemListModel::secondaryTapRow(const QString& itemId) { state_->secondaryTapRow(itemId.toStdString()); }
void ItemListModel::openRow(const QString& itemId) { state_->openRow(itemId.toStdString()); }
void ItemListModel::accessibleTapRow(const QString& itemId) { state_->accessibleTapRow(itemId.toStdString()); }
void ItemListModel::tapHeader(const QString& sectionId) { state_->tapHeader(sectionId.toStdString()); }
void ItemListModel::tapEmptySpace() { state_->tapEmptySpace(); }
void ItemListModel::tapOutside() { state_->tapOutside(); }
bool ItemListModel::canDragRow(const QString& itemId) const { return state_->canDragRow(itemId.toStdString()); }
void ItemListModel::entryAnimationFinished(const QString& itemId) { state_->entryAnimationFinished(itemId.toStdString()); }
void ItemListModel::exitAnimationFinished(const QString& itemId) { state_->exitAnimationFinished(itemId.toStdString()); }

bool ItemListModel::handleKey(int key, int modifiers) {
  const auto qtModifiers = Qt::KeyboardModifiers(modifiers);
  auto listKey = listKeyFor(key, qtModifiers);
  // Unmapped keys return false without reaching the state. Mapped keys return whatever the state
  // reports as handled.
  return listKey && state_->handleKey(*listKey, modifiersOf(qtModifiers));
}

// ---- the view

void ItemListModel::afterFrame(std::function<void()> work) {
  // The work is queued and one frame is requested; the work runs in onFrame after the next frame
  // is delivered.
  frameWork_.push_back(std::move(work));
  if (clock_) clock_->requestFrame();
}

void ItemListModel::setFramesWanted(bool wanted) {
  // Only real changes reach the clock, so each model adds at most one want to the clock's count.
  if (wanted == framesWanted_) return;
  framesWanted_ = wanted;
  if (clock_) clock_->want(wanted);
}

void ItemListModel::onFrame(double seconds) {
  std::weak_ptr<bool> alive = alive_;
  // The state advances only while frames are wanted. Frames requested only for queued work skip
  // it.
  if (framesWanted_) state_->frame(ItemListState::Seconds(seconds));
  // The state's frame can destroy this model through its callbacks. The weak pointer then expires,
  // and the method returns before touching any member.
  if (alive.expired()) return;
  // The queue is swapped out first, so work added during this loop waits for a later frame.
  auto work = std::exchange(frameWork_, {});
  for (auto& w : work) {
    w();
    if (alive.expired()) return;
  }
}

bool ItemListModel::listHasFocus() const { return listView_ && listView_->hasActiveFocus(); }

bool ItemListModel::editableTextFocused() const {
  if (!listView_ || !listView_->window()) return false;
  // Walks from the focused item up to the list. A text input or text edit anywhere on that path
  // counts as editable.
  for (auto* item = listView_->window()->activeFocusItem(); item && item != listView_; item = item->parentItem()) {
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) return true;
  }
  return false;
}

void ItemListModel::focusList() {
  // Does not pull focus away from a text field inside the list while the list already holds active
  // focus.
  if (!listView_ || (listHasFocus() && editableTextFocused())) return;
  listView_->forceActiveFocus();
}

void ItemListModel::releaseFocus() {
  if (!listView_ || !listView_->hasActiveFocus() || !listView_->window()) return;
  // Moving focus to the window's content item takes active focus away from the list.
  listView_->window()->contentItem()->forceActiveFocus();
}

void ItemListModel::revealEntry(int entryIndex, bool) {
  if (!listView_) return;
  constexpr int kContain = 4;  // ListView.Contain
  // ListView's positionViewAtIndex is called by name with Contain, which scrolls only as far as
  // needed to show the entry.
  QMetaObject::invokeMethod(listView_, "positionViewAtIndex", Q_ARG(int, entryIndex), Q_ARG(int, kContain));
}

void ItemListModel::scrollEntryToTop(int entryIndex) {
  if (!listView_) return;
  constexpr int kBeginning = 0;  // ListView.Beginning
  QMetaObject::invokeMethod(listView_, "positionViewAtIndex", Q_ARG(int, entryIndex), Q_ARG(int, kBeginning));
  // Stops a little above the header.
  if (auto extent = scrollExtent()) jumpTo(std::clamp(extent->offset - 8, 0.0, extent->maxOffset));
}

QQuickItem* ItemListModel::delegateAt(int entryIndex) const {
  if (!listView_) return nullptr;
  QQuickItem* item = nullptr;
  // itemAtIndex gives null for entries the view has not built, so the rect lookups below then
  // return nullopt.
  QMetaObject::invokeMethod(listView_, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, entryIndex));
  return item;
}

std::optional<WorkspaceRect> ItemListModel::listRect() const {
  // A list that has no window, or has zero height, yields no rect.
  if (!listView_ || !listView_->window() || listView_->height() <= 0) return std::nullopt;
  const auto topLeft = listView_->mapToScene({0, 0});
  return WorkspaceRect{topLeft.x(), topLeft.y(), listView_->width(), listView_->height()};
}

// Delegates publish where their content and their insertion gap sit.
std::optional<WorkspaceRect> ItemListModel::entryRect(int entryIndex) const {
  auto* item = delegateAt(entryIndex);
  if (!item || !item->window()) return std::nullopt;
  // Missing delegate properties convert to 0, which gives a zero-height rect at the delegate's
  // top.
  const double top = item->property("bodyTop").toDouble();
  const double height = item->property("bodyHeight").toDouble();
  const auto topLeft = item->mapToScene({0, top});
  return WorkspaceRect{topLeft.x(), topLeft.y(), item->width(), height};
}

std::optional<WorkspaceRect> ItemListModel::gapRect(int entryIndex) const {
  auto* item = delegateAt(entryIndex);
  if (!item || !item->window()) return std::nullopt;
  const double top = item->property("gapTop").toDouble();
  const double height = item->property("gapExtent").toDouble();
  const auto topLeft = item->mapToScene({0, top});
  return WorkspaceRect{topLeft.x(), topLeft.y(), item->width(), height};
}

std::optional<std::pair<int, int>> ItemListModel::builtEntries() const {
  if (!listView_) return std::nullopt;
  auto* content = listView_->property("contentItem").value<QQuickItem*>();
  if (!content) return std::nullopt;
  // Only visible children whose entryIndex converts and is not negative count. For example,
  // delegates 3, 4 and 7 give the range 3 to 7.
  int first = std::numeric_limits<int>::max(), last = -1;
  for (auto* child : content->childItems()) {
    bool ok = false;
    const int index = child->property("entryIndex").toInt(&ok);
    if (!ok || index < 0 || !child->isVisible()) continue;
    first = std::min(first, index);
    last = std::max(last, index);
  }
  if (last < 0) return std::nullopt;
  return std::pair{first, last};
}

std::optional<ScrollExtent> ItemListModel::scrollExtent() const {
  if (!listView_) return std::nullopt;
  const double contentY = listView_->property("contentY").toDouble();
  const double originY = listView_->property("originY").toDouble();
  const double contentHeight = listView_->property("contentHeight").toDouble();
  // The offset is measured from originY. The maximum offset is content height minus view height
  // and never below 0; for example, 1200 of content in a 500 view gives 700.
  return ScrollExtent{contentY - originY, std::max(0.0, contentHeight - listView_->height())};
}

void ItemListModel::jumpTo(double offset) {
  if (!listView_) return;
  // Adds originY back, which inverts the offset that scrollExtent reports.
  listView_->setProperty("contentY", listView_->property("originY").toDouble() + offset);
}

}  // namespace velmo
