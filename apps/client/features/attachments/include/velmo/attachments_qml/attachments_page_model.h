#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <vector>

#include "velmo/app_ui/icons_singleton.h"
#include "velmo/attachments_model/attachments_page.h"
#include "velmo/attachments_qml/attachments_page_services.h"

namespace velmo {

// The rows or cards of one section. An update that keeps the ids in their
// order changes the changed rows in place, so a card is never rebuilt.
class AttachmentEntriesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    FileNameRole,
    SizeTextRole,
    TaskTitleRole,
    DateTextRole,
    GlyphRole,
    DownloadingRole,
    HasLocalFileRole,
    IssueLabelRole,
    RetryOfferedRole,
  };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return static_cast<int>(entries_.size()); }

  void setEntries(std::vector<AttachmentEntry> entries);
  const std::vector<AttachmentEntry>& entries() const { return entries_; }

 Q_SIGNALS:
  void countChanged();

 private:
  std::vector<AttachmentEntry> entries_;
};

// The Files page over the open account: its two sections, their held
// transfers, Retry, and opening or revealing a file in the desktop.
class AttachmentsPageModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString status READ status NOTIFY statusChanged)  // loading, error, empty, ready
  Q_PROPERTY(velmo::AttachmentEntriesModel* images READ images CONSTANT)
  Q_PROPERTY(velmo::AttachmentEntriesModel* files READ files CONSTANT)

 public:
  explicit AttachmentsPageModel(QObject* parent = nullptr);

  QString status() const { return status_; }
  AttachmentEntriesModel* images() { return &images_; }
  AttachmentEntriesModel* files() { return &files_; }

  // Subscribes again (the error view's Retry).
  Q_INVOKABLE void reload();
  Q_INVOKABLE void retryTransfer(const QString& id);
  Q_INVOKABLE void openExternal(const QString& id, const QString& fallbackText);
  Q_INVOKABLE void reveal(const QString& id);
  Q_INVOKABLE velmo::IconGlyphRef glyph(int codePoint) const { return Icons::glyphFor(codePoint, 200); }
  Q_INVOKABLE qreal cardWidth(qreal available) const { return attachmentCardWidth(available); }
  // "image://attachments/<task id>/<attachment id>" while the file is here.
  Q_INVOKABLE QString thumbnailSource(const QString& id) const;

  const TaskAttachmentItem* item(const QString& id) const;
  std::shared_ptr<AttachmentsPageServices> services() const { return services_; }

 Q_SIGNALS:
  void statusChanged();
  void itemsChanged();

 private:
  void setStatus(const QString& status);
  void show(const std::vector<TaskAttachmentItem>& items);
  void toast(const std::string& id, const std::string& text) const;

  std::shared_ptr<AttachmentsPageServices> services_;
  QString status_ = QStringLiteral("loading");
  AttachmentEntriesModel images_;
  AttachmentEntriesModel files_;
  std::map<QString, TaskAttachmentItem> items_;
  Subscription subscription_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~AttachmentsPageModel() override { *alive_ = false; }
};

// One attachment in the preview dialog: what it shows and its contents, read
// off the UI thread (a missing file is downloaded first).
class AttachmentPreview : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmo::AttachmentsPageModel* page READ page WRITE setPage NOTIFY changed)
  Q_PROPERTY(QString attachmentId READ attachmentId WRITE setAttachmentId NOTIFY changed)
  Q_PROPERTY(QString kind READ kind NOTIFY changed)        // image, markdown, text, card
  Q_PROPERTY(QString status READ status NOTIFY changed)    // loading, unavailable, ready
  Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
  Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
  Q_PROPERTY(QString taskTitle READ taskTitle NOTIFY changed)
  Q_PROPERTY(QString kindText READ kindText NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(bool truncated READ truncated NOTIFY changed)
  Q_PROPERTY(QString imageSource READ imageSource NOTIFY changed)

 public:
  using QObject::QObject;
  ~AttachmentPreview() override { *alive_ = false; }

  AttachmentsPageModel* page() const { return page_; }
  void setPage(AttachmentsPageModel* page);
  QString attachmentId() const { return id_; }
  void setAttachmentId(const QString& id);
  QString kind() const;
  QString status() const { return status_; }
  QString fileName() const;
  QString sizeText() const;
  QString taskTitle() const;
  QString kindText() const;
  QString text() const { return text_; }
  bool truncated() const { return truncated_; }
  QString imageSource() const { return imageSource_; }

  Q_INVOKABLE void retry();
  // The text as rich text: Markdown without its HTML, images left as their
  // descriptions, so showing it loads nothing from a file or the network.
  Q_INVOKABLE QString markdownHtml() const;

 Q_SIGNALS:
  void changed();

 private:
  void load();
  void read(const TaskAttachmentItem& item);

  QPointer<AttachmentsPageModel> page_;
  QString id_;
  std::optional<TaskAttachmentItem> item_;
  QString status_ = QStringLiteral("loading");
  QString text_;
  bool truncated_ = false;
  QString imageSource_;
  int generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
