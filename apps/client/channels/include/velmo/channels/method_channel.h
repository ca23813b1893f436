#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "velmo/channels/binary_messenger.h"
#include "velmo/channels/standard_codec.h"

namespace velmo {

// The method had no implementation on the other side (or no handler listened).
struct MethodNotImplemented {
  friend bool operator==(const MethodNotImplemented&, const MethodNotImplemented&) = default;
};

// What a method call came back with.
using MethodResponse = std::variant<StandardValue, MethodError, MethodNotImplemented>;

// The answer a handler gives to one call: exactly one of success, error or
// notImplemented, at most once; later answers are ignored. A handler that drops
// its MethodResult without answering sends no reply at all.
class MethodResult {
 public:
  explicit MethodResult(BinaryMessenger::Reply reply);

  void success(const StandardValue& result = {});
  void error(const std::string& code, const std::string& message, const StandardValue& details = {});
  void notImplemented();

 private:
  void send(std::optional<ChannelBytes> bytes);
  std::shared_ptr<BinaryMessenger::Reply> reply_;
};

// A named channel of method calls over a messenger, with the standard codec.
class MethodChannel {
 public:
  using Handler = std::function<void(const MethodCall& call, MethodResult result)>;
  using ResponseHandler = std::function<void(MethodResponse response)>;

  MethodChannel(BinaryMessenger& messenger, std::string name);

  const std::string& name() const { return name_; }

  // Installs the handler of calls arriving on this channel; an empty one removes it.
  void setMethodCallHandler(Handler handler);

  // Sends a call; the response, if the other side answers, goes to onResponse.
  // A reply that cannot be decoded arrives as an error with code "bad-reply".
  void invokeMethod(const std::string& method, const StandardValue& arguments = {},
                    ResponseHandler onResponse = {}) const;

  // Sends a call and returns the response when it arrived during the call (the
  // in-process host answers at once); nothing when no answer came.
  std::optional<MethodResponse> invokeMethodNow(const std::string& method, const StandardValue& arguments = {}) const;

 private:
  BinaryMessenger* messenger_;
  std::string name_;
};

}  // namespace velmo
