// Decodes any bytes as a value, a method call and a reply envelope. Malformed
// bytes may only throw FormatError; whatever decodes must encode, decode and
// encode again to the same bytes (bytes, not values: a NaN is unequal to itself).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "velmo/base/errors.h"
#include "velmo/channels/standard_codec.h"

namespace {

using namespace velmo;

template <class Decode, class Check>
void tryDecode(const ChannelBytes& bytes, Decode decode, Check roundTrips) {
  try {
    roundTrips(decode(bytes));
  } catch (const FormatError&) {
  }
}

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ChannelBytes bytes(data, data + size);
  tryDecode(bytes, standard_codec::decodeValue, [](const StandardValue& value) {
    const ChannelBytes once = standard_codec::encodeValue(value);
    require(standard_codec::encodeValue(standard_codec::decodeValue(once)) == once);
  });
  tryDecode(bytes, standard_codec::decodeMethodCall, [](const MethodCall& call) {
    const ChannelBytes once = standard_codec::encodeMethodCall(call);
    require(standard_codec::encodeMethodCall(standard_codec::decodeMethodCall(once)) == once);
  });
  tryDecode(bytes, standard_codec::decodeEnvelope, [](const std::variant<StandardValue, MethodError>& reply) {
    const auto encode = [](const std::variant<StandardValue, MethodError>& decoded) {
      return decoded.index() == 0 ? standard_codec::encodeSuccessEnvelope(std::get<0>(decoded))
                                  : standard_codec::encodeErrorEnvelope(std::get<1>(decoded));
    };
    const ChannelBytes once = encode(reply);
    require(encode(standard_codec::decodeEnvelope(once)) == once);
  });
  return 0;
}
