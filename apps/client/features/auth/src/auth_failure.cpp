/*
 * Turns backend auth failure reasons into the text users see and the form field each error belongs
 * to. It also holds the client-side checks for email, password and confirmation-code input.
 * authFailureMessage picks fixed text by reason and falls back to a message for the failed action
 * when the reason is unknown. authFailureFieldFor maps a reason to a field, and AuthNotice::field
 * and authFieldError build on it so an input shows an error only when the current notice is an
 * error for that input. The email and code helpers work on UTF-16 text through the shared regex
 * helpers, and authMailProviderFor offers an inbox shortcut for a few mail domains.
 */
#include "velmo/auth/auth_failure.h"

#include <algorithm>
#include <cctype>

#include "velmo/utf16_text/regex.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {
namespace {

using Reason = BackendAuthFailureReason;
using Action = BackendAuthAction;

// Fallback text for Reason::unknown, worded after the action that failed so the user knows which
// step to retry. The return after the switch covers an action value outside the listed
// enumerators, which a switch over an enum does not rule out.
std::string unknownFailureMessage(Action action) {
  switch (action) {
    case Action::passwordReset:
      return "We couldn’t send the reset email. Try again in a moment.";
    case Action::resendVerification:
      return "We couldn’t resend the email. Try again in a moment.";
    case Action::resetPassword:
      return "We couldn’t update your password. Try again in a moment.";
    case Action::signIn:
      return "We couldn’t sign you in. Try again in a moment.";
    case Action::signUp:
      return "We couldn’t create your account. Try again in a moment.";
    case Action::callback:
      return "We couldn’t finish that email link. Request a new one and try again.";
    case Action::signOut:
      return "We couldn’t sign you out. Try again in a moment.";
    case Action::verifyCode:
      return "We couldn’t confirm that code. Try again in a moment.";
    case Action::googleSignIn:
      return "We couldn’t open Google. Try again in a moment.";
    case Action::signInAnonymously:
      return "We couldn’t start Velmo. Try again in a moment.";
    case Action::claimAccount:
      return "We couldn’t claim this account. Nothing was changed. Try again in a moment.";
    case Action::deleteAccount:
      return "We couldn’t delete your account. Nothing was changed on this device. Try again in a moment.";
  }
  return "We couldn’t sign you in. Try again in a moment.";
}

// Strips leading and trailing bytes that std::isspace accepts. Each byte is passed as unsigned
// char, because passing a negative char to isspace is undefined.
std::string trimmedAscii(const std::string& text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), blank);
  // The reverse scan stops at begin, so an all-blank string gives begin == end and an empty result
  // instead of crossed iterators. For example, "  x " gives "x".
  auto end = std::find_if_not(text.rbegin(), std::make_reverse_iterator(begin), blank).base();
  return std::string(begin, end);
}

}  // namespace

// A reason that names a concrete cause gets one fixed text whatever the action. The exception is
// invalidCredentials, whose text depends on whether an account deletion was being confirmed.
// Unknown defers to the action's own fallback text.
std::string authFailureMessage(Reason reason, Action action) {
  switch (reason) {
    case Reason::offline:
      return "Velmo can’t reach the network. Check your connection and try again.";
    case Reason::rateLimited:
      return "Too many attempts. Wait a moment, then try again.";
    case Reason::emailRateLimited:
      return "Too many emails sent. Wait a few minutes before asking for another.";
    case Reason::invalidCredentials:
      return action == Action::deleteAccount ? "That password isn’t right. Nothing was deleted."
                                             : "Incorrect email or password.";
    case Reason::emailNotConfirmed:
      return "Confirm your email before signing in. Check your inbox for the link.";
    case Reason::existingAccount:
      return "An account with this email already exists.";
    case Reason::addressAlreadyHasAccount:
      return "This email already has a Velmo account. Sign in to that account instead, or use another email.";
    case Reason::invalidEmail:
      return "Enter a valid email address.";
    case Reason::weakPassword:
      return "This password is too weak. Try a longer one that’s harder to guess.";
    case Reason::compromisedPassword:
      return "This password has appeared in a data breach. Choose a different one.";
    case Reason::samePassword:
      return "Choose a password different from your current one.";
    case Reason::signupsClosed:
      return "New accounts aren’t open right now.";
    case Reason::invalidCode:
    // Both code reasons share one text here, and in authFailureFieldFor they share the code field.
    case Reason::expiredCode:
      return "That code is wrong or has expired. Check your email for the newest code.";
    case Reason::resendRateLimited:
      return "Wait a moment before asking for another code.";
    case Reason::invalidLink:
      return "This link has expired or was already used. Request a new one.";
    case Reason::unknown:
      return unknownFailureMessage(action);
  }
  return unknownFailureMessage(action);
}

// Only reasons the user can fix by editing one input map to a field. Rate limits, network and
// account-level reasons return nullopt, so their text appears as a general notice rather than
// under an input.
std::optional<AuthFailureField> authFailureFieldFor(Reason reason) {
  switch (reason) {
    case Reason::invalidEmail:
      return AuthFailureField::email;
    case Reason::weakPassword:
    case Reason::compromisedPassword:
    case Reason::samePassword:
      return AuthFailureField::password;
    case Reason::invalidCode:
    case Reason::expiredCode:
      return AuthFailureField::code;
    default:
      return std::nullopt;
  }
}

std::optional<AuthFailureField> AuthNotice::field() const {
  // A notice with no failure reason, such as the check-email step, belongs to no field.
  return failureReason ? authFailureFieldFor(*failureReason) : std::nullopt;
}

// Returns the notice's text only when it is an error tied to exactly this field. A field-less
// error or a non-error notice never lands under an input.
std::optional<std::string> authFieldError(const AuthState& state, AuthFailureField field) {
  const auto& notice = state.notice;
  if (!notice || notice->kind != AuthNoticeKind::error || notice->field() != field) return std::nullopt;
  return notice->message;
}

std::optional<std::string> validateAuthEmail(const std::string& value) {
  const std::u16string text = fromUtf8(value);
  // Trimmed as the JavaScript-style pattern sees white space.
  static const Regex& outerBlanks = compiledOnce(u"^\\s+|\\s+$", Regex::Case::sensitive);
  std::u16string trimmedText;
  std::size_t from = 0;
  for (const auto& match : searchAll(outerBlanks, text)) {
    trimmedText.append(text, from, match.start() - from);
    from = match.end();
  }
  trimmedText.append(text, from);
  // An all-blank input counts as empty and gets the enter-your-email prompt, not the
  // invalid-address text.
  if (trimmedText.empty()) return "Enter your email.";
  static const Regex& address = compiledOnce(u"^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$", Regex::Case::sensitive);
  if (!address.test(trimmedText)) return "Enter a valid email address.";
  return std::nullopt;
}

std::optional<std::string> validateAuthPassword(const std::string& value) {
  // Length counts UTF-16 code units, so a character outside the basic plane counts as two toward
  // the minimum of six.
  const auto length = fromUtf8(value).size();
  if (length == 0) return "Enter your password.";
  if (length < 6) return "Use at least 6 characters.";
  return std::nullopt;
}

// Removes every character that the pattern's \s matches, anywhere in the code, and keeps
// everything else. For example, " 123 456 " becomes "123456". Digits are not checked here.
std::string normalizeConfirmationCode(const std::string& code) {
  const std::u16string text = fromUtf8(code);
  static const Regex& blank = compiledOnce(u"\\s", Regex::Case::sensitive);
  std::u16string kept;
  std::size_t from = 0;
  for (const auto& match : searchAll(blank, text)) {
    kept.append(text, from, match.start() - from);
    from = match.end();
  }
  kept.append(text, from);
  return toUtf8(kept);
}

// A code is complete when it is exactly six bytes after normalization, all ASCII digits. A
// non-ASCII character adds non-digit bytes, so it always fails, as do "12345" and "12a456".
bool isCompleteConfirmationCode(const std::string& code) {
  const std::string normalized = normalizeConfirmationCode(code);
  return normalized.size() == 6 &&
         std::all_of(normalized.begin(), normalized.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes the domain after the last @, trims ASCII blanks and lowercases it. It then matches the two
// Google mail domains exactly, and the Microsoft domains by prefix so any suffix after the dot is
// accepted. Any other domain, or an address without @, gets no shortcut.
std::optional<AuthMailProvider> authMailProviderFor(const std::string& email) {
  const auto at = email.rfind('@');
  if (at == std::string::npos) return std::nullopt;
  std::string domain = trimmedAscii(email.substr(at + 1));
  std::transform(domain.begin(), domain.end(), domain.begin(), [](unsigned char c) { return std::tolower(c); });
  if (domain == "gmail.com" || domain == "googlemail.com") {
    return AuthMailProvider{"Open Gmail", "https://mail.google.com/mail/u/0/#inbox"};
  }
  const bool microsoft = domain.starts_with("outlook.") || domain.starts_with("hotmail.") ||
                         domain.starts_with("live.") || domain == "msn.com";
  if (microsoft) return AuthMailProvider{"Open Outlook", "https://outlook.live.com/mail/0/inbox"};
  return std::nullopt;
}

// Builds the consent text for an account switch. With deletesUnclaimed, the text warns that the
// tasks of an account with no way to sign in will be lost for good; otherwise it warns about
// another account's unsynced changes. A missing email drops the "as ..." part of the phrase.
std::string accountSwitchWarning(const std::optional<std::string>& email, bool deletesUnclaimed) {
  const std::string phrase = email ? "Signing in as " + *email : "Signing in";
  if (deletesUnclaimed) {
    return "This account's Tasks will be deleted. " + phrase +
           " deletes them from this device, and nobody can sign in to an Unclaimed Account again, so they cannot be "
           "recovered. To keep them, cancel and claim this account with an email address first.";
  }
  return "Another account has changes on this device that haven't synced yet. " + phrase +
         " removes them from this device. To keep them, cancel and sign in to the other account so they can sync "
         "first.";
}

}  // namespace velmo
