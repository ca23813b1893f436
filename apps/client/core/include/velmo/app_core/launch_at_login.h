#pragma once

#include <optional>

#include "velmo/channels/method_channel.h"

namespace velmo {

inline constexpr const char* kLoginChannel = "com.dorvex.velmotasks/login";

// Whether the application starts when the user logs in. Failures (an error
// reply, a method the host lacks, no host) reach the caller as
// ChannelCallFailure.
class LaunchAtLoginAdapter {
 public:
  virtual ~LaunchAtLoginAdapter() = default;
  // Nothing when the host cannot tell.
  virtual std::optional<bool> readEnabled() = 0;
  virtual void setEnabled(bool enabled) = 0;
};

class MethodChannelLaunchAtLoginAdapter final : public LaunchAtLoginAdapter {
 public:
  explicit MethodChannelLaunchAtLoginAdapter(BinaryMessenger& messenger);
  std::optional<bool> readEnabled() override;
  void setEnabled(bool enabled) override;

 private:
  MethodChannel channel_;
};

}  // namespace velmo
