#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "velmo/channels/standard_codec.h"

namespace velmo {

// One side's end of the link between the host and the application library
// inside one process. A message sent on one end is handed, by channel name, to
// the handler that the other end installed. Delivery is synchronous on the
// calling thread (both sides run on the application's one UI thread). A reply
// of nothing is the empty reply: no handler for the channel, or a method the
// handler does not implement. A handler may also never reply (its owner is gone).
class BinaryMessenger {
 public:
  BinaryMessenger() = default;
  BinaryMessenger(const BinaryMessenger&) = delete;
  BinaryMessenger& operator=(const BinaryMessenger&) = delete;
  ~BinaryMessenger();

  using Reply = std::function<void(std::optional<ChannelBytes>)>;
  using Handler = std::function<void(const ChannelBytes& message, Reply reply)>;

  // Installs the channel's handler; an empty handler removes it.
  void setMessageHandler(const std::string& channel, Handler handler);
  bool hasHandler(const std::string& channel) const;

  // Hands the message to the other end's handler of the channel; without one,
  // replies empty at once.
  void send(const std::string& channel, const ChannelBytes& message, Reply reply = {}) const;

 private:
  friend class MessengerLink;
  void deliver(const std::string& channel, const ChannelBytes& message, Reply reply) const;

  std::map<std::string, Handler, std::less<>> handlers_;
  BinaryMessenger* peer_ = nullptr;
};

// The two connected ends: the host's and the application library's.
class MessengerLink {
 public:
  MessengerLink();
  BinaryMessenger& host() { return host_; }
  BinaryMessenger& library() { return library_; }

 private:
  BinaryMessenger host_;
  BinaryMessenger library_;
};

}  // namespace velmo
