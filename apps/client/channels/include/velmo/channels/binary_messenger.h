#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "velmo/channels/standard_codec.h"

namespace velmo {

// Carries encoded messages between the host and the application library inside
// one process, by channel name. Delivery is synchronous on the calling thread
// (both sides run on the application's one UI thread). A reply of nothing is
// the empty reply: no handler for the channel, or a method the handler does not
// implement. A handler may also never reply (its owner is gone).
class BinaryMessenger {
 public:
  using Reply = std::function<void(std::optional<ChannelBytes>)>;
  using Handler = std::function<void(const ChannelBytes& message, Reply reply)>;

  // Installs the channel's handler; an empty handler removes it.
  void setMessageHandler(const std::string& channel, Handler handler);
  bool hasHandler(const std::string& channel) const;

  // Hands the message to the channel's handler; without one, replies empty at once.
  void send(const std::string& channel, const ChannelBytes& message, Reply reply = {}) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace velmo
