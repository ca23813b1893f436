/*
 * Adapts the AuthController to QML as a singleton model. It keeps a copy of the last shown
 * AuthState; on each controller change it swaps in the new state, compares it with the old one,
 * and emits only the signals whose fields differ. The nameOf helpers turn enum values into fixed
 * strings for QML. A once-a-second timer counts down the seconds until an email can be resent.
 * User actions convert QStrings to std::string and forward to the controller, and the state they
 * produce comes back through the same subscription.
 */
#include "velmo/auth_quick/auth_model.h"

#include <QQmlEngine>
#include <cmath>

#include "velmo/auth/auth_failure.h"

namespace velmo {
namespace {

// The instance that create hands to QML. install sets it and that instance's destructor clears it,
// so create returns null before install or after teardown.
AuthModel* installed = nullptr;

QString qs(const std::string& text) { return QString::fromStdString(text); }
std::string str(const QString& text) { return text.toStdString(); }

const char* nameOf(AuthStatus status) {
  switch (status) {
    case AuthStatus::initializing:
      return "initializing";
    case AuthStatus::unauthenticated:
      return "unauthenticated";
    case AuthStatus::authenticated:
      return "authenticated";
    case AuthStatus::recoveryChallenge:
      return "recoveryChallenge";
  }
  // Only a value outside the listed cases reaches here, and it reads as initializing.
  return "initializing";
}

const char* nameOf(AuthOperation operation) {
  static constexpr const char* names[] = {"idle",
                                          "signingIn",
                                          "registering",
                                          "verifyingCode",
                                          "resendingEmail",
                                          "requestingPasswordReset",
                                          "updatingPassword",
                                          "waitingForGoogle",
                                          "waitingForGoogleClaim",
                                          "waitingForGoogleDeletion",
                                          "claiming",
                                          "deletingAccount",
                                          "signingOut",
                                          "continuingWithoutAccount",
                                          "completingCallback"};
  // Names are indexed by the enumerator's integer value, so their order must match the
  // AuthOperation declaration exactly.
  return names[static_cast<int>(operation)];
}

const char* nameOf(AuthEmailFlow flow) {
  switch (flow) {
    case AuthEmailFlow::signup:
      return "signup";
    case AuthEmailFlow::passwordReset:
      return "passwordReset";
    case AuthEmailFlow::claim:
      return "claim";
  }
  return "signup";
}

const char* nameOf(AuthFailureField field) {
  switch (field) {
    case AuthFailureField::email:
      return "email";
    case AuthFailureField::password:
      return "password";
    case AuthFailureField::code:
      return "code";
  }
  // A field outside the listed cases gives an empty name, which QML reads as no field.
  return "";
}

const char* nameOf(AuthNoticeKind kind) {
  switch (kind) {
    case AuthNoticeKind::error:
      return "error";
    case AuthNoticeKind::success:
      return "success";
    case AuthNoticeKind::info:
      return "info";
    case AuthNoticeKind::checkEmail:
      return "checkEmail";
  }
  return "";
}

// Groups the fields behind statusChanged: a change in any one of status, session, signInRequired
// or isNewAccount fires it.
bool sameStatus(const AuthState& a, const AuthState& b) {
  return a.status == b.status && a.session == b.session && a.signInRequired == b.signInRequired &&
         a.isNewAccount == b.isNewAccount;
}

}  // namespace

AuthModel::AuthModel(Inputs inputs, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), controller_(inputs_.controller), shown_(controller_->state()) {
  resendTimer_.setInterval(1000);
  connect(&resendTimer_, &QTimer::timeout, this, &AuthModel::updateResend);
  if (inputs_.lastSignInMethod) lastMethod_ = inputs_.lastSignInMethod();
  subscription_ = controller_->changes().subscribe([this](const AuthState& next) {
    // std::exchange stores next in shown_ before follow runs, so any getter called by a slot
    // reacting to these signals already sees the new state.
    const AuthState previous = std::exchange(shown_, next);
    follow(previous, next);
  });
  // Sets the countdown at once, and starts the timer if a pause is already running when the model
  // is built.
  updateResend();
}

AuthModel::~AuthModel() {
  if (installed == this) installed = nullptr;
}

void AuthModel::install(AuthModel* model) { installed = model; }

AuthModel* AuthModel::create(QQmlEngine*, QJSEngine*) {
  // CppOwnership keeps the QML engine from deleting the instance, which AuthFeature holds and
  // destroys.
  if (installed) QQmlEngine::setObjectOwnership(installed, QQmlEngine::CppOwnership);
  return installed;
}

void AuthModel::follow(const AuthState& previous, const AuthState& next) {
  if (!sameStatus(previous, next)) Q_EMIT statusChanged();
  if (previous.operation != next.operation) Q_EMIT operationChanged();
  if (previous.notice != next.notice) {
    // The serial grows before the signal, giving readers a new value for every notice change even
    // when the new notice has the same text.
    ++noticeSerial_;
    Q_EMIT noticeChanged();
  }
  if (previous.pendingAccountSwitch != next.pendingAccountSwitch ||
      previous.switchReplacesUnclaimed != next.switchReplacesUnclaimed) {
    Q_EMIT switchChanged();
  }
  if (previous.resendAvailableAt != next.resendAvailableAt) updateResend();
  // The last method is re-read only when a sign-in completes, since that is when a new method may
  // have been stored.
  if (next.status == AuthStatus::authenticated && previous.status != AuthStatus::authenticated) refreshLastMethod();
}

void AuthModel::updateResend() {
  int seconds = 0;
  // With no resend time or no clock, the countdown stays at 0 and the timer stops.
  if (state().resendAvailableAt && inputs_.clock) {
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(*state().resendAvailableAt - inputs_.clock());
    if (remaining.count() > 0) {
      // Rounded up; never above the pause itself when the wall clock steps back.
      seconds = static_cast<int>(std::min<long long>((remaining.count() + 999) / 1000, 60));
    }
  }
  // The timer ticks every 1000 ms back into this method until the count reaches 0, which stops it.
  if (seconds > 0 && !resendTimer_.isActive()) resendTimer_.start();
  if (seconds == 0) resendTimer_.stop();
  // resendChanged fires only when the whole-second count differs from the last value.
  if (seconds != resendSeconds_) {
    resendSeconds_ = seconds;
    Q_EMIT resendChanged();
  }
}

QString AuthModel::status() const { return QString::fromLatin1(nameOf(state().status)); }
QString AuthModel::sessionEmail() const {
  return state().session && state().session->email ? qs(*state().session->email) : QString();
}
QString AuthModel::operation() const { return QString::fromLatin1(nameOf(state().operation)); }
QString AuthModel::noticeKind() const { return state().notice ? QString::fromLatin1(nameOf(state().notice->kind)) : QString(); }
QString AuthModel::noticeMessage() const { return state().notice ? qs(state().notice->message) : QString(); }
QString AuthModel::bannerMessage() const {
  const auto& notice = state().notice;
  // A notice tied to a field is shown by that field, so the banner stays empty for it, as it does
  // for an empty message.
  if (!notice || notice->message.empty() || notice->field()) return {};
  return qs(notice->message);
}
QString AuthModel::noticeEmail() const {
  return state().notice && state().notice->email ? qs(*state().notice->email) : QString();
}
QString AuthModel::emailFlow() const {
  return state().notice && state().notice->emailFlow ? QString::fromLatin1(nameOf(*state().notice->emailFlow)) : QString();
}
QString AuthModel::noticeField() const {
  const auto field = state().notice ? state().notice->field() : std::nullopt;
  // A field name is given only for error notices; any other kind with a field reads as empty.
  return field && state().notice->kind == AuthNoticeKind::error ? QString::fromLatin1(nameOf(*field)) : QString();
}
QString AuthModel::failureReason() const {
  const auto& notice = state().notice;
  return notice && notice->failureReason ? qs(nameOf(*notice->failureReason)) : QString();
}
bool AuthModel::noticeViaGoogle() const {
  return state().notice && state().notice->signInMethod == AuthSignInMethod::google;
}
QString AuthModel::pendingSwitchEmail() const {
  const auto& pending = state().pendingAccountSwitch;
  return pending && pending->email ? qs(*pending->email) : QString();
}
QString AuthModel::lastMethod() const {
  // Stored text that signInMethodFromStorage doesn't recognize reads as empty; otherwise it is
  // shown as its storage name.
  const auto method = signInMethodFromStorage(lastMethod_);
  return method ? qs(storageNameOf(*method)) : QString();
}

void AuthModel::refreshLastMethod() {
  if (!inputs_.lastSignInMethod) return;
  auto now = inputs_.lastSignInMethod();
  if (now == lastMethod_) return;
  lastMethod_ = std::move(now);
  Q_EMIT lastMethodChanged();
}

QString AuthModel::validateEmail(const QString& value) const { return qs(validateAuthEmail(str(value)).value_or("")); }
QString AuthModel::validatePassword(const QString& value) const {
  return qs(validateAuthPassword(str(value)).value_or(""));
}
bool AuthModel::isCompleteCode(const QString& code) const { return isCompleteConfirmationCode(str(code)); }
QString AuthModel::mailProviderLabel(const QString& email) const {
  const auto provider = authMailProviderFor(str(email));
  return provider ? qs(provider->label) : QString();
}
bool AuthModel::openMailbox(const QString& email) const {
  const auto provider = authMailProviderFor(str(email));
  // Returns false when the address has no known provider, there is no link opener, or the opener
  // reports failure.
  return provider && inputs_.openLink && inputs_.openLink(provider->inbox);
}
QString AuthModel::switchWarning(const QString& email, bool deletesUnclaimed) const {
  // An empty email is passed on as no email at all.
  return qs(accountSwitchWarning(email.isEmpty() ? std::nullopt : std::optional(str(email)), deletesUnclaimed));
}

void AuthModel::signIn(const QString& email, const QString& password) { controller_->signIn(str(email), str(password)); }
void AuthModel::signInAfterUnclaimedWarning(const QString& email, const QString& password) {
  controller_->signInAfterUnclaimedWarning(str(email), str(password));
}
void AuthModel::signUp(const QString& email, const QString& password) { controller_->signUp(str(email), str(password)); }
void AuthModel::verifyEmailCode(const QString& code) { controller_->verifyEmailCode(str(code)); }
void AuthModel::resendEmail(const QString& email) {
  const auto& notice = state().notice;
  // Resends for the flow the current notice names; with no notice or no flow, as a signup.
  const auto flow = notice && notice->emailFlow ? *notice->emailFlow : AuthEmailFlow::signup;
  controller_->resendEmail(str(email), flow);
}
void AuthModel::requestPasswordReset(const QString& email) { controller_->requestPasswordReset(str(email)); }
void AuthModel::updatePassword(const QString& password) { controller_->updatePassword(str(password)); }
void AuthModel::cancelRecovery() { controller_->cancelRecovery(); }
void AuthModel::continueWithoutAccount() { controller_->continueWithoutAccount(); }
void AuthModel::claimWithEmail(const QString& email, const QString& password) {
  controller_->claimWithEmail(str(email), str(password));
}
void AuthModel::cancelClaim() { controller_->cancelClaim(); }
void AuthModel::signInWithGoogle() { controller_->signInWithGoogle(); }
void AuthModel::signInWithGoogleAfterUnclaimedWarning() { controller_->signInWithGoogleAfterUnclaimedWarning(); }
void AuthModel::cancelGoogleSignIn() { controller_->cancelGoogleSignIn(); }
void AuthModel::claimWithGoogle() { controller_->claimWithGoogle(); }
void AuthModel::cancelGoogleClaim() { controller_->cancelGoogleClaim(); }
void AuthModel::confirmDeletionWithGoogle() { controller_->confirmDeletionWithGoogle(); }
void AuthModel::cancelGoogleDeletion() { controller_->cancelGoogleDeletion(); }
void AuthModel::deleteAccount(const QString& password) { controller_->deleteAccount(str(password)); }
// Only the delete dialog calls these two: pressing its button is the confirmation.
void AuthModel::deleteUnclaimedAccount() { controller_->deleteUnclaimedAccount(true); }
void AuthModel::signOut() { controller_->signOut(false); }
void AuthModel::clearNotice() { controller_->clearNotice(); }
void AuthModel::clearCodeError() { controller_->clearCodeError(); }
void AuthModel::tryOpeningAgain() { controller_->tryOpeningAgain(); }
void AuthModel::confirmAccountSwitch() { controller_->confirmAccountSwitch(); }
void AuthModel::cancelAccountSwitch() { controller_->cancelAccountSwitch(); }

}  // namespace velmo
