/*
 * Calls a host method synchronously and turns every reply that is not a value into a thrown
 * ChannelCallFailure, so callers get either a StandardValue or an exception.
 */
#include "velmo/app_core/channel_call.h"

namespace velmo {

StandardValue callHostMethod(const MethodChannel& channel, const std::string& method, const StandardValue& arguments) {
  const auto response = channel.invokeMethodNow(method, arguments);
  if (!response) throw ChannelCallFailure("no-reply", "The host did not answer " + method + ".");
  if (const auto* error = std::get_if<MethodError>(&*response)) {
    // An error that has no message uses its code as the message text.
    throw ChannelCallFailure(error->code, error->message.value_or(error->code));
  }
  if (std::holds_alternative<MethodNotImplemented>(*response)) {
    throw ChannelCallFailure("not-implemented",
                             "No implementation found for method " + method + " on channel " + channel.name() + ".");
  }
  return std::get<StandardValue>(*response);
}

}  // namespace velmo
