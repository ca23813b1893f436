#pragma once

#include <string>

namespace velmo {

// Where the sidebar's sync attention row leads: signing in again, or the
// Sync settings page.
enum class SyncAttentionAction { showSignInAgainDialog, openSyncSettings };

inline constexpr const char* kSyncSettingsRoute = "/settings/sync";

inline SyncAttentionAction syncAttentionAction(bool needsSignIn) {
  return needsSignIn ? SyncAttentionAction::showSignInAgainDialog : SyncAttentionAction::openSyncSettings;
}

// The row's one accessible name: the message and what activating it does.
inline std::string syncAttentionAccessibleLabel(const std::string& message, bool needsSignIn) {
  return message + ". " + (needsSignIn ? "Sign in again" : "Open sync settings");
}

}  // namespace velmo
