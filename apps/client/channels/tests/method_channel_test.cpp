/*
 * The codec is tested by round-tripping sample values, checking double padding and refusing
 * malformed bytes. Method channels are tested over a MessengerLink whose two ends each carry a
 * channel of the same name. Answers are read with invokeMethodNow, which works because delivery is
 * synchronous; one test keeps a MethodResult and answers it after the call has returned.
 */
#include "velmo/channels/method_channel.h"

#include <gtest/gtest.h>

#include "velmo/base/errors.h"

namespace velmo {
namespace {

using List = StandardValue::List;
using Map = StandardValue::Map;

TEST(StandardCodec, ValuesRoundTrip) {
  // The samples sit at size and integer edges: INT32_MAX stays int32, INT32_MIN - 1 needs int64,
  // 300 characters need the two-byte size and 70000 need the four-byte size.
  const std::vector<StandardValue> values = {
      {},
      true,
      false,
      0,
      std::int64_t{INT32_MAX},
      std::int64_t{INT32_MIN} - 1,
      std::int64_t{INT64_MAX},
      -0.5,
      1200.0,
      "",
      "Grüße",
      std::string(300, 'x'),
      std::string(70000, 'y'),
      List{1, "a", List{2.5, {}}},
      Map{{"x", 1.0}, {"y", Map{{"z", List{}}}}, {"flag", true}},
  };
  for (const auto& value : values) {
    EXPECT_EQ(standard_codec::decodeValue(standard_codec::encodeValue(value)), value) << value;
  }
}

TEST(StandardCodec, DoublesAreAlignedToEightBytesWithinTheMessage) {
  // The method name "a" takes 3 bytes, the double's type byte 1: 4 bytes of padding follow.
  const auto bytes = standard_codec::encodeMethodCall({"a", 1.5});
  // Traced: 'a' ends at index 2, the float64 type sits at index 3, padding fills 4 to 7, and the
  // double occupies 8 to 15, giving 16 bytes.
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[3], 6);
  EXPECT_EQ(standard_codec::decodeMethodCall(bytes), (MethodCall{"a", 1.5}));
}

TEST(StandardCodec, MalformedBytesAreRefused) {
  // The map sample holds one entry whose key decodes as the int32 zero, so it fails the string-key
  // check; the last sample is a null followed by one extra byte.
  const std::vector<ChannelBytes> malformed = {
      {},                 // nothing
      {7, 5, 'a'},        // string shorter than its size
      {99},               // unknown type
      {13, 1, 3, 0, 0, 0, 0, 0},  // map key that is no string
      {0, 0},             // trailing byte
  };
  for (const auto& bytes : malformed) {
    EXPECT_THROW(standard_codec::decodeValue(bytes), FormatError);
  }
  // Kind byte 2 is neither a success nor an error envelope.
  EXPECT_THROW(standard_codec::decodeEnvelope({2, 0}), FormatError);
}

TEST(StandardCodec, EnvelopesCarryResultsAndErrors) {
  EXPECT_EQ(std::get<StandardValue>(standard_codec::decodeEnvelope(standard_codec::encodeSuccessEnvelope(7))),
            StandardValue(7));
  const MethodError error{"unavailable", "No service.", {}};
  EXPECT_EQ(std::get<MethodError>(standard_codec::decodeEnvelope(standard_codec::encodeErrorEnvelope(error))), error);
}

TEST(MethodChannel, CallsReachTheHandlerAndAnswersComeBack) {
  MessengerLink link;
  MethodChannel host(link.host(), "test/channel");
  MethodChannel library(link.library(), "test/channel");
  host.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
    if (call.method == "echo") return result.success(call.arguments);
    if (call.method == "fail") return result.error("bad-arguments", "Expected a bool.");
    // Returning without using result drops it, so no reply is sent and invokeMethodNow returns
    // nothing.
    if (call.method == "silent") return;  // never answers
    result.notImplemented();
  });

  EXPECT_EQ(library.invokeMethodNow("echo", Map{{"width", 800}}), MethodResponse(StandardValue(Map{{"width", 800}})));
  EXPECT_EQ(library.invokeMethodNow("fail"), MethodResponse(MethodError{"bad-arguments", "Expected a bool.", {}}));
  EXPECT_EQ(library.invokeMethodNow("setTitle"), MethodResponse(MethodNotImplemented{}));
  EXPECT_EQ(library.invokeMethodNow("silent"), std::nullopt);

  // With the host handler removed, the library's call finds no handler and receives the empty
  // reply.
  host.setMethodCallHandler({});
  EXPECT_EQ(library.invokeMethodNow("echo", 1), MethodResponse(MethodNotImplemented{}));
  // Each end hears only the other: a handler on the library's end gets no library calls.
  library.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.success(true); });
  EXPECT_EQ(library.invokeMethodNow("echo", 1), MethodResponse(MethodNotImplemented{}));
  EXPECT_EQ(host.invokeMethodNow("echo", 1), MethodResponse(StandardValue(true)));
}

TEST(MethodChannel, AResultAnswersOnceAndMayAnswerLater) {
  MessengerLink link;
  MethodChannel host(link.host(), "test/later");
  MethodChannel library(link.library(), "test/later");
  std::optional<MethodResult> kept;
  host.setMethodCallHandler([&kept](const MethodCall&, MethodResult result) { kept = std::move(result); });

  std::vector<MethodResponse> responses;
  library.invokeMethod("wait", {}, [&responses](MethodResponse response) { responses.push_back(response); });
  // Nothing arrives until the kept result is answered; the second success is ignored because the
  // first answer took the shared reply.
  EXPECT_TRUE(responses.empty());
  kept->success(true);
  kept->success(false);
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0], MethodResponse(StandardValue(true)));
}

}  // namespace
}  // namespace velmo
