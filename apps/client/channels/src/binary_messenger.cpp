/*
 * Each end keeps its handlers in a map keyed by channel name, and a send walks through the peer
 * pointer into the other end's deliver, which looks the handler up there. A missing peer or a
 * missing handler answers the reply with nothing at once.
 */
#include "velmo/channels/binary_messenger.h"

namespace velmo {

void BinaryMessenger::setMessageHandler(const std::string& channel, Handler handler) {
  if (handler) {
    handlers_.insert_or_assign(channel, std::move(handler));
  } else {
    handlers_.erase(channel);
  }
}

bool BinaryMessenger::hasHandler(const std::string& channel) const { return handlers_.contains(channel); }

BinaryMessenger::~BinaryMessenger() {
  // Unhooks the other end so that its later sends reply empty instead of reaching this destroyed
  // end.
  if (peer_) peer_->peer_ = nullptr;
}

void BinaryMessenger::send(const std::string& channel, const ChannelBytes& message, Reply reply) const {
  if (!peer_) {
    if (reply) reply(std::nullopt);
    return;
  }
  peer_->deliver(channel, message, std::move(reply));
}

void BinaryMessenger::deliver(const std::string& channel, const ChannelBytes& message, Reply reply) const {
  const auto found = handlers_.find(channel);
  if (found == handlers_.end()) {
    if (reply) reply(std::nullopt);
    return;
  }
  // A copy: the handler may replace or remove itself while it runs.
  const Handler handler = found->second;
  // A caller without a reply still hands the handler a no-op Reply, so the handler can always call
  // it.
  handler(message, reply ? std::move(reply) : Reply([](std::optional<ChannelBytes>) {}));
}

MessengerLink::MessengerLink() {
  host_.peer_ = &library_;
  library_.peer_ = &host_;
}

}  // namespace velmo
