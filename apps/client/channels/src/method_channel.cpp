/*
 * Method calls are layered on the messenger. A channel's installed message handler decodes each
 * message into a MethodCall and answers through a MethodResult, which encodes a success or error
 * envelope, or replies empty for notImplemented. invokeMethod encodes the call and turns the raw
 * reply back into a MethodResponse. invokeMethodNow depends on delivery being synchronous to read
 * that response before it returns.
 */
#include "velmo/channels/method_channel.h"

#include <exception>
#include <utility>

namespace velmo {

MethodResult::MethodResult(BinaryMessenger::Reply reply)
    : reply_(std::make_shared<BinaryMessenger::Reply>(std::move(reply))) {}

void MethodResult::success(const StandardValue& result) { send(standard_codec::encodeSuccessEnvelope(result)); }

void MethodResult::error(const std::string& code, const std::string& message, const StandardValue& details) {
  send(standard_codec::encodeErrorEnvelope(MethodError{code, message, details}));
}

void MethodResult::notImplemented() { send(std::nullopt); }

void MethodResult::send(std::optional<ChannelBytes> bytes) {
  // Copies of a result share one reply; the first answer takes it.
  auto reply = std::exchange(*reply_, nullptr);
  if (reply) reply(std::move(bytes));
}

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger_(&messenger), name_(std::move(name)) {}

void MethodChannel::setMethodCallHandler(Handler handler) {
  if (!handler) {
    messenger_->setMessageHandler(name_, {});
    return;
  }
  messenger_->setMessageHandler(
      name_, [handler = std::move(handler)](const ChannelBytes& message, BinaryMessenger::Reply reply) {
        MethodCall call;
        try {
          call = standard_codec::decodeMethodCall(message);
        } catch (const std::exception& error) {
          // Any exception from decoding is answered as a bad-message error carrying its text, and
          // the user handler is never called.
          MethodResult(std::move(reply)).error("bad-message", error.what());
          return;
        }
        handler(call, MethodResult(std::move(reply)));
      });
}

void MethodChannel::invokeMethod(const std::string& method, const StandardValue& arguments,
                                 ResponseHandler onResponse) const {
  // This stays empty when no onResponse is given; deliver then gives the handler a no-op reply
  // instead.
  BinaryMessenger::Reply reply;
  if (onResponse) {
    reply = [onResponse = std::move(onResponse)](std::optional<ChannelBytes> bytes) {
      // An empty reply, from a missing handler or from notImplemented, becomes
      // MethodNotImplemented.
      if (!bytes) {
        onResponse(MethodNotImplemented{});
        return;
      }
      try {
        auto decoded = standard_codec::decodeEnvelope(*bytes);
        if (auto* error = std::get_if<MethodError>(&decoded)) {
          onResponse(std::move(*error));
        } else {
          onResponse(std::get<StandardValue>(std::move(decoded)));
        }
      } catch (const std::exception& error) {
        onResponse(MethodError{"bad-reply", error.what(), {}});
      }
    };
  }
  messenger_->send(name_, standard_codec::encodeMethodCall(MethodCall{method, arguments}), std::move(reply));
}

std::optional<MethodResponse> MethodChannel::invokeMethodNow(const std::string& method,
                                                             const StandardValue& arguments) const {
  // Shared, not on the stack: a handler may keep the reply and answer later.
  auto response = std::make_shared<std::optional<MethodResponse>>();
  invokeMethod(method, arguments, [response](MethodResponse r) { *response = std::move(r); });
  // This is still empty when the handler kept its result; a later answer then writes only into the
  // shared slot, which nobody reads.
  return *response;
}

}  // namespace velmo
