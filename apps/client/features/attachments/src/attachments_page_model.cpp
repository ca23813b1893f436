/*
 * Backs the QML attachments page. `AttachmentsPageModel` watches the scope's attachment items
 * through the storage facade. On each delivery it rebuilds an id lookup, groups the items into
 * images and files, and pushes entries into two `AttachmentEntriesModel` lists, while tracking a
 * status of loading, error, empty or ready. Its actions (retry, open externally, reveal in folder)
 * go through the transfer controller or a native file gateway's preview copy, and report failures
 * as toasts. `AttachmentPreview` looks an item up from a page by id and loads its image presence
 * or text, using a generation counter to drop stale results. Every asynchronous callback checks
 * the shared `alive_` flag before touching the object.
 */
#include "velmo/attachments_qml/attachments_page_model.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include "velmo/attachment_transfers/attachment_file_gateway.h"
#include "velmo/base/error_reporting.h"
#include "velmo/base/errors.h"
#include "velmo/pickers/task_info_formatter.h"
#include "velmo/tasks/repositories/attachments_repository.h"

namespace velmo {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The repository lives on the storage thread as long as its stream is watched.
Observable<std::vector<TaskAttachmentItem>> watchAttachmentItems(LocalDataCore& core, const LocalTaskScope& scope) {
  // The repository is captured in the returned observable and in each subscription, so it stays
  // alive while anyone is subscribed.
  auto repository = std::make_shared<AttachmentsRepositoryImpl>(*core.database, scope);
  auto items = repository->watchAttachments();
  return Observable<std::vector<TaskAttachmentItem>>(
      [repository, items](Observer<std::vector<TaskAttachmentItem>> observer) {
        // The subscription holds the repository: its streams end with it.
        auto inner = std::make_shared<Subscription>(items.subscribe(std::move(observer)));
        // Cancelling the outer subscription cancels the item stream and drops this subscription's
        // reference to the repository.
        return Subscription([inner, repository] { inner->cancel(); });
      });
}

// The device side of the page's attachments, over its services.
std::shared_ptr<NativeTaskAttachmentFileGateway> gatewayOf(const AttachmentsPageServices& services) {
  // A fresh gateway is built for every action from the current services; `newId` is left empty.
  return std::make_shared<NativeTaskAttachmentFileGateway>(NativeTaskAttachmentFileGateway::Inputs{
      .storageRoot = services.storageRoot,
      .previewRoot = services.previewRoot,
      .userId = services.scope.userId,
      .accessScopeId = services.scope.accessScopeId,
      .clock = systemUtcClock(),
      .newId = {},
      .application = services.application,
      .fileThread = services.fileThread,
      .transfers = services.transfers});
}

// Only a `StateError` yields text, which becomes the toast message in `openExternal`. Any other
// error gives nullopt, so the caller reports it and falls back.
std::optional<std::string> stateErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const StateError& stateError) {
    return stateError.what();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

int AttachmentEntriesModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so any valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant AttachmentEntriesModel::data(const QModelIndex& index, int role) const {
  // An invalid or out-of-range index gives an empty variant rather than reading past `entries_`.
  if (!index.isValid() || index.row() >= count()) return {};
  const auto& entry = entries_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case IdRole: return qs(entry.id);
    case FileNameRole: return qs(entry.fileName);
    case SizeTextRole: return qs(entry.sizeText);
    case TaskTitleRole: return qs(entry.taskTitle);
    case DateTextRole: return qs(entry.dateText);
    case GlyphRole: return entry.glyph;
    case DownloadingRole: return entry.downloading;
    case HasLocalFileRole: return entry.hasLocalFile;
    case IssueLabelRole: return entry.issue ? qs(entry.issue->label()) : QString();
    // False when there is no issue.
    case RetryOfferedRole: return entry.issue && entry.issue->offersRetry();
    default: return {};
  }
}

QHash<int, QByteArray> AttachmentEntriesModel::roleNames() const {
  // These names are the properties QML delegates read for each role.
  return {{IdRole, "attachmentId"},     {FileNameRole, "fileName"},       {SizeTextRole, "sizeText"},
          {TaskTitleRole, "taskTitle"}, {DateTextRole, "dateText"},       {GlyphRole, "glyph"},
          {DownloadingRole, "downloading"}, {HasLocalFileRole, "hasLocalFile"}, {IssueLabelRole, "issueLabel"},
          {RetryOfferedRole, "retryOffered"}};
}

void AttachmentEntriesModel::setEntries(std::vector<AttachmentEntry> entries) {
  // Compares only the id sequences, so the count, the order and the ids must all match.
  const bool sameIds = std::ranges::equal(entries, entries_, {}, &AttachmentEntry::id, &AttachmentEntry::id);
  // Any change of membership or order resets the whole model and announces a new count.
  if (!sameIds) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
    Q_EMIT countChanged();
    return;
  }
  // With the same ids, only rows whose entry differs emit `dataChanged`. A finished download, for
  // example, then updates its delegate in place instead of rebuilding the list.
  for (std::size_t row = 0; row < entries.size(); ++row) {
    if (entries[row] == entries_[row]) continue;
    entries_[row] = std::move(entries[row]);
    const QModelIndex changed = index(static_cast<int>(row));
    Q_EMIT dataChanged(changed, changed);
  }
}

// The services are read once here; a later `setAttachmentsPageServices` does not reach this page.
AttachmentsPageModel::AttachmentsPageModel(QObject* parent)
    : QObject(parent), services_(attachmentsPageServices()), images_(this), files_(this) {
  reload();
}

void AttachmentsPageModel::setStatus(const QString& status) {
  if (status_ == status) return;
  status_ = status;
  Q_EMIT statusChanged();
}

void AttachmentsPageModel::reload() {
  // The previous watch is cancelled first, so two streams never feed `show`.
  subscription_.cancel();
  // Without services or a facade there is nothing to watch, and the page shows the error status.
  if (!services_ || !services_->facade) return setStatus(QStringLiteral("error"));
  setStatus(QStringLiteral("loading"));
  // The first callback builds the stream against the storage core. The second receives each item
  // list and the third receives a failure; both skip a destroyed model through `alive_`.
  subscription_ = services_->facade->watch<std::vector<TaskAttachmentItem>>(
      [scope = services_->scope](LocalDataCore& core) { return watchAttachmentItems(core, scope); },
      [this, alive = alive_](std::shared_ptr<const std::vector<TaskAttachmentItem>> items) {
        if (*alive) show(*items);
      },
      [this, alive = alive_](std::exception_ptr) {
        // A failure only matters before the first list arrives; after that the page keeps what it
        // last showed.
        if (*alive && status_ == QStringLiteral("loading")) setStatus(QStringLiteral("error"));
      });
}

void AttachmentsPageModel::show(const std::vector<TaskAttachmentItem>& items) {
  // The lookup is rebuilt from every delivery, so `item` always answers from the latest list.
  items_.clear();
  for (const auto& item : items) items_.emplace(qs(item.attachment.id), item);
  const auto grouped = groupAttachments(items);
  // Without an `accountUnclaimed` callback the account counts as claimed.
  const bool unclaimed = services_->accountUnclaimed && services_->accountUnclaimed();
  const auto issues = attachmentTransferIssues(grouped, unclaimed);
  images_.setEntries(attachmentEntries(grouped.images, issues));
  files_.setEntries(attachmentEntries(grouped.files, issues));
  // The status is set only after both lists hold the new entries.
  setStatus(grouped.isEmpty() ? QStringLiteral("empty") : QStringLiteral("ready"));
  Q_EMIT itemsChanged();
}

const TaskAttachmentItem* AttachmentsPageModel::item(const QString& id) const {
  const auto found = items_.find(id);
  // The pointer stays valid only until the next `show` clears `items_`.
  return found == items_.end() ? nullptr : &found->second;
}

QString AttachmentsPageModel::thumbnailSource(const QString& id) const {
  const auto* found = item(id);
  // A thumbnail is offered only for an image with a local file. The URL uses the task id, a slash
  // and the attachment id, the form the image provider splits.
  if (!found || !found->hasLocalFile() || !found->isImage()) return {};
  return QStringLiteral("image://attachments/") + qs(found->attachment.taskId) + QLatin1Char('/') + id;
}

void AttachmentsPageModel::toast(const std::string& id, const std::string& text) const {
  if (services_ && services_->showErrorToast) services_->showErrorToast(id, text);
}

void AttachmentsPageModel::retryTransfer(const QString& id) {
  const auto* found = item(id);
  if (!found || !services_) return;
  // Recorded before the asynchronous call so the failure text names upload or download.
  const bool uploadFailed = found->deviceState == TaskAttachmentDeviceState::uploadFailed;
  auto controller = services_->transfers ? services_->transfers() : nullptr;
  // With no transfer controller, the failure toast is shown at once.
  if (!controller) return toast("attachment.transfer-failed", retryFailureText(uploadFailed));
  controller->retry(found->attachment).then([this, alive = alive_, uploadFailed](AccountOutcome<void> outcome) {
    if (!outcome && *alive) toast("attachment.transfer-failed", retryFailureText(uploadFailed));
  });
}

void AttachmentsPageModel::openExternal(const QString& id, const QString& fallbackText) {
  const auto* found = item(id);
  if (!found || !services_) return;
  // The copy is made by the gateway and then opened with xdg-open. A `StateError` message is shown
  // as it is; other errors are reported and `fallbackText` is shown instead.
  gatewayOf(*services_)->previewCopy(found->attachment, [this, alive = alive_, fallback = fallbackText.toStdString(),
                                          services = services_](AccountOutcome<std::filesystem::path> copy) {
    if (!*alive) return;
    if (!copy) {
      const auto explained = stateErrorText(copy.error());
      if (!explained) reportUnexpectedError(copy.error(), "Opening an attachment failed");
      return toast("attachment.open-failed", explained.value_or(fallback));
    }
    // An injected `runProgram` replaces launching real processes, as the view tests do.
    const auto run = services->runProgram ? services->runProgram : runDesktopProgram;
    run(QStringLiteral("xdg-open"), {QString::fromStdString(copy->string())}, [this, alive](bool opened) {
      if (!opened && *alive) toast("attachment.open-failed", "No application could open this file.");
    });
  });
}

void AttachmentsPageModel::reveal(const QString& id) {
  const auto* found = item(id);
  if (!found || !services_) return;
  // Tries the file manager's ShowItems on the copy first. If that fails, the containing folder is
  // opened with xdg-open, and only if that also fails is a toast shown.
  gatewayOf(*services_)->previewCopy(found->attachment, [this, alive = alive_, services = services_](
                                                    AccountOutcome<std::filesystem::path> copy) {
    if (!*alive) return;
    // It captures `alive` itself because it may run from the nested callbacks after this lambda
    // has returned.
    const auto failed = [this, alive] {
      if (*alive) toast("attachment.reveal-failed", "Unable to reveal file in folder.");
    };
    if (!copy) return failed();
    // The file manager receives a fully encoded file URI, while the xdg-open fallback receives the
    // folder path.
    const QString uri = QUrl::fromLocalFile(QString::fromStdString(copy->string())).toString(QUrl::FullyEncoded);
    const QString folder = QString::fromStdString(copy->parent_path().string());
    const auto show = services->showInFileManager ? services->showInFileManager : showInDesktopFileManager;
    const auto run = services->runProgram ? services->runProgram : runDesktopProgram;
    show(uri, [run, folder, failed](bool shown) {
      if (shown) return;
      run(QStringLiteral("xdg-open"), {folder}, [failed](bool opened) {
        if (!opened) failed();
      });
    });
  });
}

void AttachmentPreview::setPage(AttachmentsPageModel* page) {
  // Setting the same page or id again does not restart the load.
  if (page_ == page) return;
  page_ = page;
  load();
}

void AttachmentPreview::setAttachmentId(const QString& id) {
  if (id_ == id) return;
  id_ = id;
  load();
}

QString AttachmentPreview::kind() const {
  // Without an item the preview shows as a plain card.
  if (!item_) return QStringLiteral("card");
  switch (attachmentPreviewKind(*item_)) {
    case AttachmentPreviewKind::image: return QStringLiteral("image");
    case AttachmentPreviewKind::markdown: return QStringLiteral("markdown");
    case AttachmentPreviewKind::text: return QStringLiteral("text");
    case AttachmentPreviewKind::card: return QStringLiteral("card");
  }
  return QStringLiteral("card");
}

QString AttachmentPreview::fileName() const { return item_ ? qs(item_->attachment.filename) : QString(); }
QString AttachmentPreview::sizeText() const { return item_ ? qs(formatByteSize(item_->attachment.byteSize)) : QString(); }
QString AttachmentPreview::taskTitle() const { return item_ ? qs(item_->taskTitle) : QString(); }

QString AttachmentPreview::kindText() const {
  if (!item_) return {};
  // A PDF is recognised by MIME type or by a ".pdf" name in any case; other files show their raw
  // MIME type.
  const bool pdf = item_->attachment.mimeType == "application/pdf" ||
                   QString::fromStdString(item_->attachment.filename).toLower().endsWith(QStringLiteral(".pdf"));
  return pdf ? QStringLiteral("PDF document") : qs(item_->attachment.mimeType);
}

void AttachmentPreview::retry() { load(); }

QString AttachmentPreview::markdownHtml() const {
  // Parsed into a document that is never laid out, so nothing is fetched here.
  QTextDocument document;
  // The markdown is turned into a document and then to HTML, with every embedded image replaced by
  // the text "[image]".
  document.setDefaultFont(QFont(QStringLiteral("Lexend"), 10));
  // `MarkdownNoHTML` keeps raw HTML in the file from becoming markup.
  document.setMarkdown(text_, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                              QTextDocument::MarkdownNoHTML));
  std::vector<std::pair<int, int>> images;  // position and length, last first
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid() && fragment.charFormat().isImageFormat()) {
        // Inserting at the front stores the fragments last first. Replacing from the end means an
        // earlier position is not moved by a later replacement, for example an image at 20
        // replaced by seven characters leaves one at 10 unchanged.
        images.emplace(images.begin(), fragment.position(), fragment.length());
      }
    }
  }
  for (const auto& [position, length] : images) {
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("[image]"), QTextCharFormat());
  }
  return document.toHtml();
}

void AttachmentPreview::load() {
  // Bumping the generation makes any read still in flight discard its result.
  ++generation_;
  item_.reset();
  text_.clear();
  truncated_ = false;
  imageSource_.clear();
  // All shown state is cleared and announced before the new lookup, so QML shows the loading
  // state, not the old file.
  status_ = QStringLiteral("loading");
  if (page_ && !id_.isEmpty()) {
    if (const auto* found = page_->item(id_)) item_ = *found;
  }
  Q_EMIT changed();
  // Without an item, page or services, nothing is read and the status stays "loading".
  if (!item_ || !page_ || !page_->services()) return;
  // A file card reads and downloads nothing.
  if (attachmentPreviewKind(*item_) == AttachmentPreviewKind::card) {
    status_ = QStringLiteral("ready");
    Q_EMIT changed();
    return;
  }
  read(*item_);
}

void AttachmentPreview::read(const TaskAttachmentItem& item) {
  auto services = page_->services();
  const int generation = generation_;
  // An image needs only one byte to prove the file is readable, because the provider decodes it.
  // Text asks for a little more than `kPreviewTextLimit` bytes.
  const bool image = attachmentPreviewKind(item) == AttachmentPreviewKind::image;
  const auto unavailable = [this] {
    status_ = QStringLiteral("unavailable");
    Q_EMIT changed();
  };
  // An image is decoded by the image provider; here only its presence counts.
  gatewayOf(*services)->readFileBytes(
      item.attachment, image ? 1 : kPreviewTextLimit + 4,
      [this, alive = alive_, generation, image, item, services, unavailable](
          AccountOutcome<std::optional<std::string>> bytes) {
        // The result is dropped if the preview was destroyed or a newer `load` has started.
        if (!*alive || generation != generation_) return;
        // A failed read, a missing file and an empty file all show as unavailable.
        if (!bytes || !*bytes || (*bytes)->empty()) return unavailable();
        if (image) {
          // Uses the same URL form as `thumbnailSource`, so the image provider performs the
          // decode.
          imageSource_ = QStringLiteral("image://attachments/") + qs(item.attachment.taskId) + QLatin1Char('/') +
                         qs(item.attachment.id);
          status_ = QStringLiteral("ready");
          Q_EMIT changed();
          return;
        }
        // A megabyte of text is checked and converted on the file thread too.
        FileWork(*services->fileThread, *services->application)
            .run([raw = std::move(**bytes)] {
              // The raw bytes are moved into the task, so the decode owns its input off the
              // application thread.
              const PreviewText text = decodePreviewText(raw);
              return std::pair(QString::fromStdString(text.text), text.truncated);
            }, std::function<void(AccountOutcome<std::pair<QString, bool>>)>(
                   [this, alive, generation, unavailable](AccountOutcome<std::pair<QString, bool>> text) {
                     // Checked again because another `load` may have started while the text was
                     // being decoded.
                     if (!*alive || generation != generation_) return;
                     if (!text) return unavailable();
                     text_ = std::move(text->first);
                     truncated_ = text->second;
                     status_ = QStringLiteral("ready");
                     Q_EMIT changed();
                   }));
      });
}

}  // namespace velmo
