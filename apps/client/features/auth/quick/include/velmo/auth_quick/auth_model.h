/*
 * Adapts AuthController for QML: the getters read the controller's current state, and the
 * invokables turn QString input into the controller's intents. The model subscribes to the
 * controller's changes and keeps the last state it showed, so follow can compare it with each new
 * state and emit only the signals of the property groups that differ. resendTimer_ and
 * updateResend maintain the resend countdown, and the last sign-in method is cached from a
 * callback until refreshLastMethod reads it again. install must run before any view asks create
 * for the singleton.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "velmo/auth/auth_controller.h"
#include "velmo/base/utc_clock.h"

// Forward declarations suffice because create only takes pointers to the engines.
class QQmlEngine;
class QJSEngine;

namespace velmo {

// The sign-in state for the views (QML singleton `Auth`) and the controller's
// intents. Each group of properties notifies only when it changed; texts carry
// no address, password, code or link beyond what the user typed.
class AuthModel : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Auth)
  QML_SINGLETON

  Q_PROPERTY(QString status READ status NOTIFY statusChanged)
  Q_PROPERTY(QString sessionEmail READ sessionEmail NOTIFY statusChanged)
  Q_PROPERTY(bool unclaimed READ unclaimed NOTIFY statusChanged)
  Q_PROPERTY(bool signInRequired READ signInRequired NOTIFY statusChanged)
  Q_PROPERTY(bool erasesDeviceOnly READ erasesDeviceOnly NOTIFY statusChanged)
  Q_PROPERTY(bool offersEmail READ offersEmail NOTIFY statusChanged)
  Q_PROPERTY(bool offersGoogle READ offersGoogle NOTIFY statusChanged)
  Q_PROPERTY(QString operation READ operation NOTIFY operationChanged)
  Q_PROPERTY(bool idle READ idle NOTIFY operationChanged)
  Q_PROPERTY(QString noticeKind READ noticeKind NOTIFY noticeChanged)
  Q_PROPERTY(QString noticeMessage READ noticeMessage NOTIFY noticeChanged)
  Q_PROPERTY(QString bannerMessage READ bannerMessage NOTIFY noticeChanged)
  Q_PROPERTY(QString noticeEmail READ noticeEmail NOTIFY noticeChanged)
  Q_PROPERTY(QString emailFlow READ emailFlow NOTIFY noticeChanged)
  Q_PROPERTY(QString noticeField READ noticeField NOTIFY noticeChanged)
  Q_PROPERTY(QString failureReason READ failureReason NOTIFY noticeChanged)
  Q_PROPERTY(bool noticeViaGoogle READ noticeViaGoogle NOTIFY noticeChanged)
  Q_PROPERTY(bool offersTryAgain READ offersTryAgain NOTIFY noticeChanged)
  Q_PROPERTY(int noticeSerial READ noticeSerial NOTIFY noticeChanged)
  Q_PROPERTY(bool pendingSwitch READ pendingSwitch NOTIFY switchChanged)
  Q_PROPERTY(QString pendingSwitchEmail READ pendingSwitchEmail NOTIFY switchChanged)
  Q_PROPERTY(bool switchReplacesUnclaimed READ switchReplacesUnclaimed NOTIFY switchChanged)
  Q_PROPERTY(int resendSeconds READ resendSeconds NOTIFY resendChanged)
  Q_PROPERTY(QString lastMethod READ lastMethod NOTIFY lastMethodChanged)

 public:
  struct Inputs {
    std::shared_ptr<AuthController> controller;
    UtcClock clock;
    // Returns the stored last sign-in method as text, the form signInMethodFromStorage parses.
    std::function<std::optional<std::string>()> lastSignInMethod;
    // Opens a web address; false when nothing opened.
    std::function<bool(const std::string&)> openLink;
  };
  explicit AuthModel(Inputs inputs, QObject* parent = nullptr);
  ~AuthModel() override;

  // The instance QML's `Auth` gives; set by start-up (or a test) before any view loads.
  static void install(AuthModel* model);
  // The factory QML calls for a QML_SINGLETON type; it hands out the instance given to install.
  static AuthModel* create(QQmlEngine*, QJSEngine*);

  QString status() const;
  QString sessionEmail() const;
  bool unclaimed() const { return state().isUnclaimed(); }
  bool signInRequired() const { return state().signInRequired; }
  bool erasesDeviceOnly() const { return state().erasesDeviceOnly(); }
  // True without a session, so signed-out screens offer e-mail; with a session it follows
  // SignInSession::offersEmail, where methods {google} give false and an empty set gives true.
  bool offersEmail() const { return !state().session || state().session->offersEmail(); }
  // False without a session, unlike offersEmail.
  bool offersGoogle() const { return state().session && state().session->offersGoogle(); }
  QString operation() const;
  bool idle() const { return state().operation == AuthOperation::idle; }
  QString noticeKind() const;
  QString noticeMessage() const;
  QString bannerMessage() const;
  QString noticeEmail() const;
  QString emailFlow() const;
  QString noticeField() const;
  QString failureReason() const;
  bool noticeViaGoogle() const;
  bool offersTryAgain() const { return state().notice && state().notice->offersTryAgain; }
  // Notifies with noticeChanged, but its value comes from noticeSerial_, not from the controller's
  // state.
  int noticeSerial() const { return noticeSerial_; }
  bool pendingSwitch() const { return state().pendingAccountSwitch.has_value(); }
  QString pendingSwitchEmail() const;
  bool switchReplacesUnclaimed() const { return state().switchReplacesUnclaimed; }
  // Read from resendSeconds_, which updateResend maintains, rather than computed from the state on
  // each read.
  int resendSeconds() const { return resendSeconds_; }
  QString lastMethod() const;

  Q_INVOKABLE QString validateEmail(const QString& value) const;
  Q_INVOKABLE QString validatePassword(const QString& value) const;
  Q_INVOKABLE bool isCompleteCode(const QString& code) const;
  Q_INVOKABLE QString mailProviderLabel(const QString& email) const;
  Q_INVOKABLE bool openMailbox(const QString& email) const;
  Q_INVOKABLE QString switchWarning(const QString& email, bool deletesUnclaimed) const;
  Q_INVOKABLE void refreshLastMethod();

  Q_INVOKABLE void signIn(const QString& email, const QString& password);
  Q_INVOKABLE void signInAfterUnclaimedWarning(const QString& email, const QString& password);
  Q_INVOKABLE void signUp(const QString& email, const QString& password);
  Q_INVOKABLE void verifyEmailCode(const QString& code);
  // Takes no AuthEmailFlow, unlike AuthController::resendEmail, so the view does not choose the
  // flow.
  Q_INVOKABLE void resendEmail(const QString& email);
  Q_INVOKABLE void requestPasswordReset(const QString& email);
  Q_INVOKABLE void updatePassword(const QString& password);
  Q_INVOKABLE void cancelRecovery();
  Q_INVOKABLE void continueWithoutAccount();
  Q_INVOKABLE void claimWithEmail(const QString& email, const QString& password);
  Q_INVOKABLE void cancelClaim();
  Q_INVOKABLE void signInWithGoogle();
  Q_INVOKABLE void signInWithGoogleAfterUnclaimedWarning();
  Q_INVOKABLE void cancelGoogleSignIn();
  Q_INVOKABLE void claimWithGoogle();
  Q_INVOKABLE void cancelGoogleClaim();
  Q_INVOKABLE void confirmDeletionWithGoogle();
  Q_INVOKABLE void cancelGoogleDeletion();
  Q_INVOKABLE void deleteAccount(const QString& password);
  // Takes no confirmation, while AuthController::deleteUnclaimedAccount does nothing unless
  // confirmed is true; signOut likewise has no unclaimedDeletionConfirmed argument.
  Q_INVOKABLE void deleteUnclaimedAccount();
  Q_INVOKABLE void signOut();
  Q_INVOKABLE void clearNotice();
  Q_INVOKABLE void clearCodeError();
  Q_INVOKABLE void tryOpeningAgain();
  Q_INVOKABLE void confirmAccountSwitch();
  Q_INVOKABLE void cancelAccountSwitch();

 Q_SIGNALS:
  void statusChanged();
  void operationChanged();
  void noticeChanged();
  void switchChanged();
  void resendChanged();
  void lastMethodChanged();

 private:
  // Reads the controller directly, so every getter reflects its latest state even before follow
  // has run.
  const AuthState& state() const { return controller_->state(); }
  // Compares the previously shown state with the new one and emits the signal of each property
  // group that changed.
  void follow(const AuthState& previous, const AuthState& next);
  void updateResend();

  Inputs inputs_;
  // Shared ownership keeps the controller alive for as long as the model can call into it.
  std::shared_ptr<AuthController> controller_;
  // The state last passed to follow, kept so the next change has something to compare against.
  AuthState shown_;
  // The subscription to the controller's changes that feeds follow.
  Subscription subscription_;
  QTimer resendTimer_;
  int resendSeconds_ = 0;
  int noticeSerial_ = 0;
  // The cached result of inputs_.lastSignInMethod, read by lastMethod and refreshed by
  // refreshLastMethod.
  std::optional<std::string> lastMethod_;
};

}  // namespace velmo
