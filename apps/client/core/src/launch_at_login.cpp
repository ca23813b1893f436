/*
 * Reads and sets the host's launch-at-login flag over a method channel. Host failures surface as a
 * ChannelCallFailure thrown by callHostMethod, and a reply that is not a bool throws one too.
 */
#include "velmo/app_core/launch_at_login.h"

#include "velmo/app_core/channel_call.h"

namespace velmo {

MethodChannelLaunchAtLoginAdapter::MethodChannelLaunchAtLoginAdapter(BinaryMessenger& messenger)
    : channel_(messenger, kLoginChannel) {}

std::optional<bool> MethodChannelLaunchAtLoginAdapter::readEnabled() {
  const StandardValue reply = callHostMethod(channel_, "isEnabled");
  // A null reply means the host cannot tell.
  if (reply.isNull()) return std::nullopt;
  const auto* enabled = reply.get<bool>();
  if (!enabled) throw ChannelCallFailure("bad-reply", "Expected a bool.");
  return *enabled;
}

void MethodChannelLaunchAtLoginAdapter::setEnabled(bool enabled) { callHostMethod(channel_, "setEnabled", enabled); }

}  // namespace velmo
