// Runs the QML view tests of Velmo.Features.Auth (Qt Quick Test) over the
// real controller and models, with scripted sign-in answers, a fake account
// side, a first-sync source the tests set and a manual scheduler.

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "auth_test_doubles.h"
#include "velmo/app_core/app_preferences_controller.h"
#include "velmo/app_core/app_preferences_repository.h"
#include "velmo/app_core/app_toasts.h"
#include "velmo/auth_quick/auth_feature.h"
#include "velmo/base/manual_scheduler.h"

// Registers the statically linked QML plugins of the UI and auth modules, so the test QML can
// import them without loading them from disk.
Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_AuthPlugin)

namespace velmo {

using namespace testing_auth;

// First-sync source that the tests steer. state() returns whatever current holds, and changes()
// forwards what the tests emit on subject. A retry is only counted and held until finishRetry runs
// its completion.
class SettableFirstSync final : public FirstSyncSource {
 public:
  // Starts as a finished sync with no progress figure, so a test that never calls setFirstSync
  // sees a completed first sync.
  FirstSyncState current{FirstSyncPhase::complete, std::nullopt};
  Subject<FirstSyncState> subject;
  int retries = 0;
  bool offline = false;
  FirstSyncState state() const override { return current; }
  Observable<FirstSyncState> changes() const override { return subject.observable(); }
  void continueOffline() override { offline = true; }
  // The completion is stored, not run. A second retry before finishRetry replaces the stored
  // completion, though both retries are counted.
  void retry(std::function<void()> done) override {
    ++retries;
    pendingRetry = std::move(done);
  }
  std::function<void()> pendingRetry;
};

// What the tests drive: the scripted backend's answers, time, the first sync.
class AuthTestHelper : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList calls READ calls)
  Q_PROPERTY(QStringList accountCalls READ accountCalls)

 public:
  // Builds the doubles before the feature, because the feature takes their addresses. For the same
  // reason, the in-memory preferences repository must exist before its controller.
  explicit AuthTestHelper(QObject* parent) : QObject(parent) {
    repository_ = std::make_unique<ScriptedAuthRepository>();
    account_ = std::make_unique<FakeAccountPort>();
    firstSync_ = std::make_unique<SettableFirstSync>();
    preferencesRepository_ = AppPreferencesRepository::inMemory();
    preferences_ = std::make_unique<AppPreferencesController>(*preferencesRepository_);
    // A fixed start instant keeps every time the views derive from the clock the same on each run.
    clock_ = std::make_unique<ManualUtcClock>(Instant{std::chrono::seconds(1'800'000'000)});
    feature_ = std::make_unique<AuthFeature>(AuthFeature::Inputs{
        .repository = repository_.get(),
        .account = account_.get(),
        .firstSync = firstSync_.get(),
        .preferences = preferences_.get(),
        .toasts = &toasts_,
        .scheduler = &scheduler_,
        .clock = clock_->asClock(),
        .openLink = [this](const std::string& address) {
          opened_ << QString::fromStdString(address);
          return true;
        },
        .siteLinks = {"https://velmo.invalid/changelog", "https://velmo.invalid/roadmap",
                      "https://velmo.invalid/feedback", "https://www.reddit.com/r/VelmoApp/", ""}});
  }
  // An empty userId scripts a restore that finds no stored session. Otherwise the restored session
  // carries a fixed address, or no address when it is anonymous. The answer is set before
  // restoreSession is called, so the restore reads it.
  Q_INVOKABLE void restore(const QString& userId, bool anonymous) {
    repository_->restoreAnswer = userId.isEmpty() ? std::optional<SignInSession>()
                                                  : std::optional(session(userId.toStdString(),
                                                                          anonymous ? std::nullopt : std::optional<std::string>("ada@example.com"),
                                                                          anonymous));
    feature_->restoreSession();
  }
  // The backend lost the session: the controller leaves the account.
  Q_INVOKABLE void signOutNow() { repository_->eventSubject.emit(AuthSessionChanged{std::nullopt}); }
  // A sign-up answer with no session and the given address. The controller's signUp turns this
  // into the sign-up check-email step and starts the resend pause.
  Q_INVOKABLE void signUpNeedsCode(const QString& email) {
    repository_->signUpAnswer = AuthSignUpResult{std::nullopt, email.toStdString()};
  }
  // Gives the scripted call named by call a session for userId, so a test decides when each
  // backend call finishes.
  Q_INVOKABLE void answerSession(const QString& call, const QString& userId) {
    repository_->reply<std::optional<SignInSession>>(call.toStdString(), session(userId.toStdString()));
  }
  Q_INVOKABLE void answerNoSession(const QString& call) {
    repository_->reply<std::optional<SignInSession>>(call.toStdString(), std::optional<SignInSession>());
  }
  Q_INVOKABLE void answerClaimCode(const QString& userId, const QString& email) {
    repository_->reply<SignInSession>("verifyClaimCode", session(userId.toStdString(), email.toStdString()));
  }
  Q_INVOKABLE void answerAnonymous(const QString& userId) {
    repository_->reply<std::optional<SignInSession>>("signInAnonymously",
                                                   session(userId.toStdString(), std::nullopt, true));
  }
  // Maps the reason names the tests use. Any other string, including a misspelt one, becomes
  // invalidCredentials.
  Q_INVOKABLE void failSession(const QString& call, const QString& reason) {
    const auto r = reason == "invalidCode" ? BackendAuthFailureReason::invalidCode
                   : reason == "offline"   ? BackendAuthFailureReason::offline
                   : reason == "weakPassword" ? BackendAuthFailureReason::weakPassword
                                              : BackendAuthFailureReason::invalidCredentials;
    repository_->reply<std::optional<SignInSession>>(call.toStdString(), std::unexpected(r));
  }
  // True while a call of that name waits for an optional-session answer in the scripted
  // repository.
  Q_INVOKABLE bool pending(const QString& call) const {
    return repository_->pendingTyped<std::optional<SignInSession>>().contains(call.toStdString());
  }
  // The most recent code the scripted repository recorded, or an empty QString when it has
  // recorded none.
  Q_INVOKABLE QString lastCode() const {
    return repository_->codes.empty() ? QString() : QString::fromStdString(repository_->codes.back());
  }
  // Moves the clock before the scheduler, so any task the scheduler runs during the advance reads
  // the later time. Both move by the same amount.
  Q_INVOKABLE void advance(int ms) {
    clock_->advance(std::chrono::milliseconds(ms));
    scheduler_.advanceBy(std::chrono::milliseconds(ms));
  }
  // A negative progress stands for no figure. The phase must be one of the keys below; any other
  // name makes at() throw std::out_of_range.
  Q_INVOKABLE void setFirstSync(const QString& phase, double progress) {
    static const std::map<QString, FirstSyncPhase> phases = {
        {"checking", FirstSyncPhase::checking},         {"downloading", FirstSyncPhase::downloading},
        {"waiting", FirstSyncPhase::waitingForConnection}, {"failed", FirstSyncPhase::failed},
        {"expired", FirstSyncPhase::sessionExpired},    {"complete", FirstSyncPhase::complete}};
    // current is set before the emit, so a listener that calls state() during the emit gets the
    // new value.
    firstSync_->current = {phases.at(phase), progress < 0 ? std::nullopt : std::optional(progress)};
    firstSync_->subject.emit(firstSync_->current);
  }
  // Sets what the fake account port answers to later opens: either a plain open or a request to
  // confirm the account switch.
  Q_INVOKABLE void setNeedsConfirmation(bool needs) {
    account_->openResult = needs ? AccountOpenResult::needsConfirmation : AccountOpenResult::opened;
  }
  Q_INVOKABLE int retries() const { return firstSync_->retries; }
  // exchange empties the slot before the call, so a completion that starts another retry keeps the
  // new one. With nothing pending, this does nothing.
  Q_INVOKABLE void finishRetry() {
    if (auto done = std::exchange(firstSync_->pendingRetry, nullptr)) done();
  }
  Q_INVOKABLE bool onboardingCompleted() const { return preferences_->state().onboardingCompleted; }
  Q_INVOKABLE QStringList opened() const { return opened_; }
  // Saves the item's pixels as docs-ready PNG under the build's screenshots folder.
  Q_INVOKABLE bool screenshot(QQuickItem* item, const QString& name) {
    QDir().mkpath(QStringLiteral(VELMO_SCREENSHOT_DIR));
    const QImage image = item->window()->grabWindow();
    return image.save(QStringLiteral(VELMO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
  }

  // Copies the scripted repository's call log in its stored order, so QML can compare it.
  QStringList calls() const {
    QStringList out;
    for (const auto& c : repository_->calls) out << QString::fromStdString(c);
    return out;
  }
  QStringList accountCalls() const {
    QStringList out;
    for (const auto& c : account_->calls) out << QString::fromStdString(c);
    return out;
  }

 private:
  // Declared first, so destroyed last. feature_ is declared last, so it is destroyed first, while
  // the scheduler, toasts, clock and doubles it points to still exist.
  ManualScheduler scheduler_;
  AppToasts toasts_;
  std::unique_ptr<ManualUtcClock> clock_;
  std::unique_ptr<ScriptedAuthRepository> repository_;
  std::unique_ptr<FakeAccountPort> account_;
  std::unique_ptr<SettableFirstSync> firstSync_;
  std::unique_ptr<AppPreferencesRepository> preferencesRepository_;
  std::unique_ptr<AppPreferencesController> preferences_;
  std::unique_ptr<AuthFeature> feature_;
  QStringList opened_;
};

// Qt Quick Test calls qmlEngineAvailable for each engine it creates.
class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void qmlEngineAvailable(QQmlEngine* engine) {
    // Lets the engine find the modules compiled into the resources under qrc:/qt/qml.
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // One fresh sign-in world per test file, gone with its engine.
    engine->rootContext()->setContextProperty(QStringLiteral("authTest"), new AuthTestHelper(engine));
  }
};

}  // namespace velmo

// Expands to main(), which runs the QML test cases with Setup hooked into each engine.
QUICK_TEST_MAIN_WITH_SETUP(velmo_auth_quick_views, velmo::Setup)

#include "main.moc"
