/*
 * Serves attachment images to QML through the "attachments" image-provider scheme. An id of the
 * form task id, slash, attachment id is turned into a managed-file path using the process-wide
 * page services. A `DecodeResponse` then decodes that file on the global thread pool, shrunk so it
 * still covers the requested box, within a fixed allocation limit. The response is both the QML
 * image response and the pool's runnable, and it emits `finished` once it holds either an image or
 * an error text.
 */
#include "velmo/attachments_qml/attachment_image_provider.h"

#include <QImageReader>
#include <QRunnable>
#include <QThreadPool>

#include "velmo/attachment_transfers/managed_files.h"
#include "velmo/attachments_qml/attachments_page_services.h"

namespace velmo {
namespace {

// The most memory one decode may take, in MiB.
constexpr int kDecodeAllocationLimit = 128;

// The scaled size that covers the requested box, keeping the aspect.
QSize coveringSize(const QSize& image, const QSize& requested) {
  // With an unknown image size the result is invalid, so `run` skips scaling. An empty request
  // returns the natural size, which decodes at full size.
  if (!image.isValid() || !requested.isValid() || requested.isEmpty()) return image;
  // The larger of the two ratios makes both sides reach the box, and the cap at 1 means the image
  // is never enlarged. Example: 1600×1000 asked for 400×400 gives ratios 0.25 and 0.4, so the
  // scale is 0.4 and the result is 640×400.
  const double scale = std::min(1.0, std::max(static_cast<double>(requested.width()) / image.width(),
                                              static_cast<double>(requested.height()) / image.height()));
  return QSize(std::max(1, static_cast<int>(std::ceil(image.width() * scale))),
               std::max(1, static_cast<int>(std::ceil(image.height() * scale))));
}

class DecodeResponse final : public QQuickImageResponse, public QRunnable {
 public:
  // Auto-delete is off so the pool does not free the object after `run`; the response is handed
  // back to the QML engine instead.
  DecodeResponse(QString path, QSize requested) : path_(std::move(path)), requested_(requested) { setAutoDelete(false); }

  QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(image_); }
  QString errorString() const override { return error_; }

  void run() override {
    // An empty path is how `managedImagePath` signals that the id names no stored file.
    if (!path_.isEmpty()) {
      QImageReader reader(path_);
      // A picture whose decode would need more than this limit fails, with the reader's error
      // text, instead of being decoded.
      reader.setAllocationLimit(kDecodeAllocationLimit);
      reader.setAutoTransform(true);
      const QSize size = coveringSize(reader.size(), requested_);
      if (size.isValid()) reader.setScaledSize(size);
      image_ = reader.read();
      if (image_.isNull()) error_ = reader.errorString();
    } else {
      error_ = QStringLiteral("No such attachment image.");
    }
    // Runs on the pool thread on both the success and the error path, so QML is always told the
    // request ended.
    Q_EMIT finished();
  }

 private:
  QString path_;
  QSize requested_;
  QImage image_;
  QString error_;
};

// The managed file of "<task id>/<attachment id>"; empty when the ids name none.
QString managedImagePath(const QString& id) {
  // An id must split into exactly two parts on '/'. Missing services, a bad id, a file that does
  // not exist or any exception from the file layer all give an empty path.
  const auto services = attachmentsPageServices();
  const auto parts = id.split(QLatin1Char('/'));
  if (!services || parts.size() != 2) return {};
  try {
    ManagedAttachmentFiles files(services->storageRoot, services->scope.userId);
    TaskAttachment attachment{.id = parts[1].toStdString(), .taskId = parts[0].toStdString()};
    if (!files.exists(attachment)) return {};
    return QString::fromStdString(files.fileOf(attachment).string());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// Returns at once; the decode runs later on a pool thread.
QQuickImageResponse* AttachmentImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
  auto* response = new DecodeResponse(managedImagePath(id), requestedSize);
  QThreadPool::globalInstance()->start(response);
  return response;
}

void installAttachmentImages(QQmlEngine& engine) {
  engine.addImageProvider(QStringLiteral("attachments"), new AttachmentImageProvider());
}

}  // namespace velmo
