// Runs the QML view tests of Velmo.Features.Attachments (Qt Quick Test) over
// a fixture database on a storage thread and managed files in a temporary
// folder, with the bundled fonts registered, as start-up does.

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "transfer_fixture.h"
#include "velmo/app_ui/app_fonts.h"
#include "velmo/attachments_qml/attachment_image_provider.h"
#include "velmo/attachments_qml/attachments_page_services.h"
#include "velmo/base/worker_thread.h"
#include "velmo/testing/temp_directory.h"

// Imports the statically linked QML modules so the test engine can resolve them.
Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_AttachmentsPlugin)

namespace velmo {
namespace {

using testing::attachmentId;
using testing::kUser;
using State = TaskAttachmentDeviceState;
using Code = TaskAttachmentTransferErrorCode;

// The Qt event loop as a Scheduler.
class EventLoopScheduler final : public QObject, public Scheduler {
 public:
  void post(Work work) override {
    // Queued to this object's thread, so the work runs on a later pass of the event loop, never
    // inside `post`.
    QMetaObject::invokeMethod(this, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
  }
  TimerId postAfter(Duration delay, Work work) override {
    QTimer::singleShot(static_cast<int>(delay.count()), this, [work = std::move(work)] { work(); });
    // Ids are only counted, and `cancel` does nothing, so every delayed work item fires.
    return ++lastTimer_;
  }
  void cancel(TimerId) override {}

 private:
  TimerId lastTimer_ = 0;
};

// Paints a gradient with a translucent circle and returns it as PNG bytes, giving the image
// fixtures real pixels to decode at the given size.
std::string pictureBytes(QColor from, QColor to, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(image.rect(), gradient);
  painter.setBrush(QColor(255, 255, 255, 90));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPoint(width * 2 / 3, height / 3), height / 5, height / 5);
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png.toStdString();
}

}  // namespace

// The fixture's account: tasks, attachments in every state, managed files,
// and the toasts the page shows. QML reads it as `fixture`.
class Fixture : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList toasts READ toasts NOTIFY toastsChanged)

 public:
  // Injects the fixture's storage, threads and temporary roots into the page services. Toasts and
  // launched commands are recorded for QML to inspect. Program launches report success, while the
  // file manager reports failure so reveal falls back to opening the folder. The services are then
  // made the process-wide set.
  Fixture() {
    services_->facade = &facade_;
    services_->scope = LocalTaskScope{kUser, kUser};
    services_->storageRoot = root_.path() / "data";
    services_->previewRoot = root_.path() / "cache" / "previews" / kUser;
    services_->application = &application_;
    services_->fileThread = &files_;
    services_->showErrorToast = [this](const std::string& id, const std::string& text) {
      toasts_.push_back(QString::fromStdString(id + ": " + text));
      Q_EMIT toastsChanged();
    };
    services_->runProgram = [this](const QString& program, const QStringList& arguments, std::function<void(bool)> done) {
      launched_.push_back(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
      done(true);
    };
    services_->showInFileManager = [this](const QString& uri, std::function<void(bool)> done) {
      launched_.push_back(QStringLiteral("ShowItems ") + uri);
      done(false);  // no file manager: the folder opens instead
    };
    setAttachmentsPageServices(services_);
  }

  QStringList toasts() const { return toasts_; }

  // Fills the database and the managed files; the page then reads them.
  Q_INVOKABLE void seed() {
    // Each record gives a number for the attachment id, the content, a device state with an
    // optional error code, a creation time and whether a managed file is written.
    const ManagedAttachmentFiles managed(services_->storageRoot, kUser);
    struct File {
      int number;
      std::string name;
      std::string mime;
      std::string content;
      State state;
      std::optional<Code> code;
      std::string createdAt;
      bool onDisk;
    };
    const std::vector<File> files = {
        {1, "harbour.png", "image/png", pictureBytes(QColor("#2a6f97"), QColor("#a9d6e5"), 1600, 1000), State::local, {}, "2026-03-04T09:00:00.000Z", true},
        {2, "sketch.png", "image/png", pictureBytes(QColor("#b5838d"), QColor("#ffcdb2"), 900, 900), State::uploadFailed, Code::network, "2026-03-04T08:00:00.000Z", true},
        {3, "garden.png", "image/png", pictureBytes(QColor("#386641"), QColor("#a7c957"), 800, 600), State::downloading, {}, "2026-03-03T08:00:00.000Z", false},
        {8, "field.png", "image/png", "later", State::downloading, {}, "2026-03-03T07:00:00.000Z", false},
        {4, "plan.md", "text/markdown", "# Launch plan\n\n- Draft the **brief**\n- Book the venue\n\nSee [notes](https://example.com) for *details*.\n", State::local, {}, "2026-03-02T15:30:00.000Z", true},
        {5, "report.pdf", "application/pdf", "%PDF-1.4 fixture", State::local, {}, "2026-03-01T12:00:00.000Z", true},
        {6, "data.json", "application/json", "{\"a\": 1}\n", State::downloadFailed, Code::fileMissing, "2026-02-27T12:00:00.000Z", false},
        {9, "launcher.desktop", "application/x-desktop", "[Desktop Entry]\nExec=sh\n", State::local, {}, "2026-02-10T12:00:00.000Z", true},
        {10, "settings.json", "application/json", "{\"a\": 1}", State::downloadFailed, Code::network, "2026-02-05T12:00:00.000Z", false},
        {7, "budget.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx", State::uploadFailed, Code::server, "2026-02-20T12:00:00.000Z", true},
    };
    // The database rows are written on the storage thread while the files are written here. Events
    // are then pumped until the storage callback sets `done`, so the seed is complete when this
    // call returns to QML.
    bool done = false;
    facade_.run([files](LocalDataCore& core) {
      testing::TransferRowsSeed seed{*core.database};
      seed.task(testing::kTask, "Spring launch");
      for (const auto& file : files) {
        seed.attachment(attachmentId(file.number), file.content, file.name, kUser, file.createdAt, file.mime);
        seed.file(attachmentId(file.number), file.state, file.code);
      }
      return true;
    }, std::function<void(AccountOutcome<bool>)>([&done](AccountOutcome<bool>) { done = true; }));
    for (const auto& file : files) {
      if (!file.onDisk) continue;
      managed.write(TaskAttachment{.id = attachmentId(file.number), .taskId = testing::kTask, .userId = kUser},
                    file.content);
    }
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }

  // A finished download: the file arrives and the row turns local.
  Q_INVOKABLE void finishDownload(int number, const QString& content) {
    // The file is written before the row turns local, so the page sees the file as soon as the
    // watch delivers the change.
    ManagedAttachmentFiles(services_->storageRoot, kUser)
        .write(TaskAttachment{.id = attachmentId(number), .taskId = testing::kTask, .userId = kUser},
               content.toStdString());
    facade_.run([id = attachmentId(number)](LocalDataCore& core) {
      core.database->execute("UPDATE attachment_files SET device_state = 'present' WHERE attachment_id = ?", {id});
      return true;
    }, std::function<void(AccountOutcome<bool>)>());
  }

  // Lets QML turn a fixture number into the stored attachment id.
  Q_INVOKABLE QString idOf(int number) const { return QString::fromStdString(attachmentId(number)); }
  Q_INVOKABLE QStringList launched() const { return launched_; }

 Q_SIGNALS:
  void toastsChanged();

 private:
  // Members are destroyed in reverse order, so the facade goes first, then the threads, then the
  // folder.
  testing::TempDirectory root_;  // removed last, once the database is closed
  EventLoopScheduler application_;
  WorkerThread storage_;
  WorkerThread files_;
  // Declared after `storage_` and `application_`, which it is built from. The factory opens the
  // fixture database in the temporary folder with fixed clocks.
  StorageFacade<LocalDataCore> facade_{storage_, application_, [this] {
                                         return openLocalDataCore((root_.path() / "velmo_sync.db").string(), storage_,
                                                                  LocalTaskScope{kUser, kUser}, testing::fixedClocks());
                                       }};
  // The same object is handed to `setAttachmentsPageServices`, so the fixture's later changes
  // reach the page.
  std::shared_ptr<AttachmentsPageServices> services_ = std::make_shared<AttachmentsPageServices>();
  QStringList toasts_;
  QStringList launched_;
};

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() { registerAppFonts(); }
  // Registers the module import path and the attachments image provider, and exposes the
  // screenshot folder. The fixture is created here and set as the `fixture` context property.
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installAttachmentImages(*engine);
    const QString screenshots = QStringLiteral(VELMO_SCREENSHOT_DIR);
    QDir().mkpath(screenshots);
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), screenshots);
    fixture_ = std::make_unique<Fixture>();
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture_.get());
  }
  // The fixture is destroyed when the test case ends.
  void cleanupTestCase() { fixture_.reset(); }

 private:
  std::unique_ptr<Fixture> fixture_;
};

}  // namespace velmo

// Generates the Qt Quick Test `main`, which calls the `Setup` slots above.
QUICK_TEST_MAIN_WITH_SETUP(velmo_attachments_views, velmo::Setup)

#include "main.moc"
