#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmo/channels/standard_value.h"

namespace velmo {

using ChannelBytes = std::vector<std::uint8_t>;

// A call of a method on a channel: its name and one argument (null when none).
struct MethodCall {
  std::string method;
  StandardValue arguments;
  friend bool operator==(const MethodCall&, const MethodCall&) = default;
};

// An error reply: a code, a readable message and optional details.
struct MethodError {
  std::string code;
  std::optional<std::string> message;
  StandardValue details;
  friend bool operator==(const MethodError&, const MethodError&) = default;
};

// The binary standard codec. Values are written with a type byte followed by
// their little-endian payload; sizes take one byte below 254, else a marker and
// two or four bytes; doubles are aligned to eight bytes within the message.
// A method call is its name followed by its argument; a reply envelope is 0
// and the result, or 1 and the error's code, message and details.
// Decoding malformed bytes throws FormatError.
namespace standard_codec {

ChannelBytes encodeValue(const StandardValue& value);
StandardValue decodeValue(const ChannelBytes& bytes);

ChannelBytes encodeMethodCall(const MethodCall& call);
MethodCall decodeMethodCall(const ChannelBytes& bytes);

ChannelBytes encodeSuccessEnvelope(const StandardValue& result);
ChannelBytes encodeErrorEnvelope(const MethodError& error);
// The result of a success envelope, or the error of an error envelope.
std::variant<StandardValue, MethodError> decodeEnvelope(const ChannelBytes& bytes);

}  // namespace standard_codec

}  // namespace velmo
