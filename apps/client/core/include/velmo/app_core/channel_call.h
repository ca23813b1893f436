#pragma once

#include <stdexcept>
#include <string>

#include "velmo/channels/method_channel.h"

namespace velmo {

// A failed call on a host channel: an error reply (its code and message), a
// method the host does not implement ("not-implemented"), no handler for the
// channel, or no answer at all ("no-reply").
class ChannelCallFailure : public std::runtime_error {
 public:
  ChannelCallFailure(std::string code, const std::string& message)
      : std::runtime_error(message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

// Calls the method and returns its result; throws ChannelCallFailure otherwise.
StandardValue callHostMethod(const MethodChannel& channel, const std::string& method,
                             const StandardValue& arguments = {});

}  // namespace velmo
