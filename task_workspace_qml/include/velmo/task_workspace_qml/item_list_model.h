/*
 * Exposes one ItemListState to QML as a list model of item-list entries, with roles for sections,
 * drop gaps, selection, cursor and row animation. QML configures it through properties, sends taps
 * and keys through the invokable methods, and hears back through the owner signals. Its private
 * ItemListViewPort overrides tie the state to the ListView: frame scheduling, focus, scrolling,
 * entry and gap geometry, and notices of entry and selection changes.
 */
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "velmo/task_workspace/item_list_state.h"
#include "velmo/task_workspace_qml/drag_drop_controller_object.h"
#include "velmo/task_workspace_qml/workspace_frame_clock.h"

namespace velmo {

// One item list for QML: its entries as a list model (changed by the
// smallest inserts, removes and moves, keyed by entry key), the owner's
// events as signals, and the view's input forwarded to `ItemListState`.
// `listView` is the ListView that shows the entries; the model measures its
// built delegates and scrolls it.
class ItemListModel : public QAbstractListModel, private ItemListViewPort {
  Q_OBJECT
  QML_ELEMENT
  // Each section: {id, title, itemIds, showsHeader, canReorder,
  // acceptsMembershipDrop, isSelectable}.
  Q_PROPERTY(QVariantList sections READ sections WRITE setSections NOTIFY sectionsChanged)
  Q_PROPERTY(QQuickItem* listView READ listView WRITE setListView NOTIFY listViewChanged)
  Q_PROPERTY(velmo::DragDropControllerObject* dragDropController READ dragDropController WRITE setDragDropController
                 NOTIFY dragDropControllerChanged)
  Q_PROPERTY(velmo::WorkspaceFrameClock* frameClock READ frameClock WRITE setFrameClock NOTIFY frameClockChanged)
  Q_PROPERTY(QStringList enteringItemIds READ enteringItemIds WRITE setEnteringItemIds NOTIFY rowAnimationsChanged)
  Q_PROPERTY(QStringList exitingItemIds READ exitingItemIds WRITE setExitingItemIds NOTIFY rowAnimationsChanged)
  Q_PROPERTY(bool dragEnabled MEMBER dragEnabled_ WRITE setDragEnabled NOTIFY optionsChanged)
  Q_PROPERTY(bool deleteEnabled MEMBER deleteEnabled_ WRITE setDeleteEnabled NOTIFY optionsChanged)
  Q_PROPERTY(bool membershipDrops MEMBER membershipDrops_ WRITE setMembershipDrops NOTIFY optionsChanged)
  Q_PROPERTY(double sectionSpacing MEMBER sectionSpacing_ WRITE setSectionSpacing NOTIFY optionsChanged)
  Q_PROPERTY(QStringList selectedItemIds READ selectedItemIds NOTIFY selectionChanged)
  Q_PROPERTY(QString cursorItemId READ cursorItemId NOTIFY selectionChanged)
  Q_PROPERTY(QString cursorSectionId READ cursorSectionId NOTIFY selectionChanged)
  Q_PROPERTY(bool ownsDrag READ ownsDrag NOTIFY dragChanged)

 public:
  // Roles start after Qt::UserRole, so they cannot collide with Qt's own roles. roleNames is what
  // maps them to the names QML delegates read.
  enum Role {
    KeyRole = Qt::UserRole + 1,
    KindRole,
    EntryIdRole,
    SectionIdRole,
    TitleRole,
    ShowsHeaderRole,
    CanReorderRole,
    PlaceholderRole,
    InDraggedSectionRole,
    GapHeightRole,
    GapActiveRole,
    GapAnimatesRole,
    GapShowsPlaceholderRole,
    HeightRole,
    OpenRole,
    SelectedRole,
    CursorRole,
    AnimationRole,
  };

  explicit ItemListModel(QObject* parent = nullptr);
  ~ItemListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The state sits on the heap behind state_, so this reference is valid only while the model
  // exists.
  ItemListState& state() { return *state_; }
  ItemListController& controller() { return controller_; }

  QVariantList sections() const { return sectionsValue_; }
  void setSections(const QVariantList& sections);
  QQuickItem* listView() const { return listView_; }
  void setListView(QQuickItem* view);
  DragDropControllerObject* dragDropController() const { return dragDrop_; }
  void setDragDropController(DragDropControllerObject* controller);
  WorkspaceFrameClock* frameClock() const { return clock_; }
  void setFrameClock(WorkspaceFrameClock* clock);
  QStringList enteringItemIds() const { return entering_; }
  void setEnteringItemIds(const QStringList& ids);
  QStringList exitingItemIds() const { return exiting_; }
  void setExitingItemIds(const QStringList& ids);
  // These options are read straight from their fields through MEMBER, while writes go through
  // these setters.
  void setDragEnabled(bool enabled);
  void setDeleteEnabled(bool enabled);
  void setMembershipDrops(bool membership);
  void setSectionSpacing(double spacing);
  QStringList selectedItemIds() const;
  QString cursorItemId() const;
  QString cursorSectionId() const;
  bool ownsDrag() const { return state_->ownsDrag(); }

  Q_INVOKABLE void tapRow(const QString& itemId, int modifiers);
  Q_INVOKABLE void secondaryTapRow(const QString& itemId);
  Q_INVOKABLE void openRow(const QString& itemId);
  Q_INVOKABLE void accessibleTapRow(const QString& itemId);
  Q_INVOKABLE void tapHeader(const QString& sectionId);
  Q_INVOKABLE void tapEmptySpace();
  Q_INVOKABLE void tapOutside();
  Q_INVOKABLE bool handleKey(int key, int modifiers);
  Q_INVOKABLE bool canDragRow(const QString& itemId) const;
  Q_INVOKABLE void entryAnimationFinished(const QString& itemId);
  Q_INVOKABLE void exitAnimationFinished(const QString& itemId);
  // These go to controller_, not to the state.
  Q_INVOKABLE void selectItem(const QString& itemId) { controller_.selectItem(itemId.toStdString()); }
  Q_INVOKABLE void selectSection(const QString& sectionId) { controller_.selectSection(sectionId.toStdString()); }
  Q_INVOKABLE void scrollToSection(const QString& sectionId) { controller_.scrollToSection(sectionId.toStdString()); }
  Q_INVOKABLE void dismissInteraction(bool preserveKeyboardFocus) {
    controller_.dismissInteraction(preserveKeyboardFocus);
  }

 Q_SIGNALS:
  // These notify property changes; the signals after the marker below carry list events to the
  // owner.
  void sectionsChanged();
  void listViewChanged();
  void dragDropControllerChanged();
  void frameClockChanged();
  void rowAnimationsChanged();
  void optionsChanged();
  void selectionChanged();
  void dragChanged();
  // To the owner.
  void selectionReported(const QStringList& selectedItemIds, const QString& cursorItemId,
                         const QString& cursorSectionId);
  void itemMoved(const QStringList& itemIds, const QString& sectionId, int insertionIndex);
  void membershipDropped(const QStringList& itemIds, const QString& sectionId, const QStringList& sourceSectionIds,
                         int insertionIndex);
  void sectionMoved(const QString& sectionId, int insertionIndex);
  void sidebarDropped(const QStringList& itemIds, const QString& targetId);
  void sectionSelected(const QString& sectionId);
  void sectionActivated(const QString& sectionId);
  void itemActivated(const QString& itemId);
  void contextMenuRequested(const QString& itemId);
  void addItemAfter(const QString& itemId);
  void deleteRequested(const QStringList& itemIds);
  void entryAnimationCompleted(const QString& itemId);
  void exitAnimationCompleted(const QString& itemId);

 private:
  // Lets PointerDragDetectorItem reach private members, the view port included.
  friend class PointerDragDetectorItem;

  // ItemListViewPort
  void afterFrame(std::function<void()> work) override;
  void setFramesWanted(bool wanted) override;
  bool listHasFocus() const override;
  bool editableTextFocused() const override;
  void focusList() override;
  void releaseFocus() override;
  void revealEntry(int entryIndex, bool animated) override;
  void scrollEntryToTop(int entryIndex) override;
  void entriesChanged() override;
  // It shares its name with the no-argument selectionChanged signal, so a pointer-to-member
  // connection to either must name the overload.
  void selectionChanged(const ItemListSelection& before, const ItemListSelection& after) override;
  std::optional<WorkspaceRect> listRect() const override;
  std::optional<WorkspaceRect> entryRect(int entryIndex) const override;
  std::optional<WorkspaceRect> gapRect(int entryIndex) const override;
  std::optional<std::pair<int, int>> builtEntries() const override;
  std::optional<ScrollExtent> scrollExtent() const override;
  void jumpTo(double offset) override;

  ItemListCallbacks callbacks();
  ItemListOptions options() const;
  QQuickItem* delegateAt(int entryIndex) const;
  void onFrame(double seconds);
  void emitRowChanged(const std::string& itemId);

  ItemListController controller_;
  // Held by unique_ptr, so the model alone owns it.
  std::unique_ptr<ItemListState> state_;
  std::vector<ItemListEntry> shown_;
  QVariantList sectionsValue_;
  // QPointer turns null when the QObject it points at is destroyed, so a view, controller or clock
  // deleted elsewhere leaves no dangling pointer here.
  QPointer<QQuickItem> listView_;
  QPointer<DragDropControllerObject> dragDrop_;
  QPointer<WorkspaceFrameClock> clock_;
  // A clock the model owns, kept alongside the optional one set through frameClock.
  WorkspaceFrameClock ownClock_;
  QStringList entering_;
  QStringList exiting_;
  bool dragEnabled_ = true;
  bool deleteEnabled_ = true;
  bool membershipDrops_ = false;
  double sectionSpacing_ = 24;
  bool framesWanted_ = false;
  bool lastOwnsDrag_ = false;
  std::vector<std::function<void()>> frameWork_;
  // The flag is shared, so a copy of this pointer held elsewhere can still be read after the model
  // is destroyed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
