/*
 * A Writer appends typed values to its own byte vector, and a Reader walks a borrowed vector by
 * position, throwing FormatError when a read would pass the end or meets an unknown type. A method
 * call is two values, and an envelope is a kind byte followed by one or three values. Every
 * decoder ends with expectEnd, so trailing bytes are refused. Double padding counts from the first
 * byte of the whole message.
 */
#include "velmo/channels/standard_codec.h"

#include <bit>
#include <cstring>

#include "velmo/base/errors.h"

namespace velmo::standard_codec {
namespace {

enum class Type : std::uint8_t {
  null = 0,
  trueValue = 1,
  falseValue = 2,
  int32 = 3,
  int64 = 4,
  float64 = 6,
  string = 7,
  list = 12,
  map = 13,
};

// raw copies values byte for byte with memcpy, so the wire order is the host's order; this assert
// rejects builds where that order would not be little-endian.
static_assert(std::endian::native == std::endian::little, "the codec writes the host's little-endian layout");

class Writer {
 public:
  void byte(std::uint8_t b) { bytes_.push_back(b); }
  void type(Type t) { byte(static_cast<std::uint8_t>(t)); }

  template <class T>
  void raw(T value) {
    std::uint8_t buffer[sizeof(T)];
    std::memcpy(buffer, &value, sizeof(T));
    bytes_.insert(bytes_.end(), buffer, buffer + sizeof(T));
  }

  // Sizes 0 to 253 take one byte. For example, 300 is written as 254 followed by two bytes, and
  // 70000 as 255 followed by four bytes.
  void size(std::size_t n) {
    if (n < 254) {
      byte(static_cast<std::uint8_t>(n));
    } else if (n <= 0xffff) {
      byte(254);
      raw(static_cast<std::uint16_t>(n));
    } else {
      byte(255);
      raw(static_cast<std::uint32_t>(n));
    }
  }

  // Pads with zeros so the next write starts at a multiple of the alignment, measured from the
  // message's first byte.
  void alignTo(std::size_t alignment) {
    while (bytes_.size() % alignment != 0) byte(0);
  }

  void string(const std::string& text) {
    size(text.size());
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }

  void value(const StandardValue& v) {
    std::visit([this](const auto& x) { write(x); }, v.storage());
  }

  ChannelBytes take() { return std::move(bytes_); }

 private:
  void write(std::monostate) { type(Type::null); }
  void write(bool b) { type(b ? Type::trueValue : Type::falseValue); }
  // Integers within the 32-bit range take the shorter int32 form; the reader widens both forms
  // back to int64, so the value comes back unchanged either way.
  void write(std::int64_t n) {
    if (n >= INT32_MIN && n <= INT32_MAX) {
      type(Type::int32);
      raw(static_cast<std::int32_t>(n));
    } else {
      type(Type::int64);
      raw(n);
    }
  }
  void write(double d) {
    type(Type::float64);
    // The padding follows the type byte, so the reader reads the type first and then skips to the
    // boundary.
    alignTo(8);
    raw(d);
  }
  void write(const std::string& s) {
    type(Type::string);
    string(s);
  }
  void write(const StandardValue::List& list) {
    type(Type::list);
    size(list.size());
    for (const auto& item : list) value(item);
  }
  void write(const StandardValue::Map& map) {
    type(Type::map);
    size(map.size());
    for (const auto& [key, item] : map) {
      // Keys are written as full string values, type byte included, which is why the reader
      // decodes each key with value() and then checks its type.
      write(key);
      value(item);
    }
  }

  ChannelBytes bytes_;
};

class Reader {
 public:
  explicit Reader(const ChannelBytes& bytes) : bytes_(bytes) {}

  bool atEnd() const { return position_ == bytes_.size(); }

  std::uint8_t byte() {
    need(1);
    return bytes_[position_++];
  }

  template <class T>
  T raw() {
    need(sizeof(T));
    T value;
    std::memcpy(&value, bytes_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return value;
  }

  std::size_t size() {
    const std::uint8_t first = byte();
    // Mirrors Writer::size: 254 announces a uint16, and 255 announces a uint32.
    if (first < 254) return first;
    if (first == 254) return raw<std::uint16_t>();
    return raw<std::uint32_t>();
  }

  std::string text() {
    const std::size_t n = size();
    // The length is checked before the string is built, so a size larger than the remaining bytes
    // throws instead of reading past the end.
    need(n);
    std::string result(reinterpret_cast<const char*>(bytes_.data() + position_), n);
    position_ += n;
    return result;
  }

  StandardValue value(int depth = 0) {
    // Nesting is bounded so that a hostile message cannot exhaust the stack.
    if (depth > 64) throw FormatError("Message nested too deeply.");
    // A type byte that matches no case falls out of the switch to the unknown-type error below.
    switch (static_cast<Type>(byte())) {
      case Type::null:
        return {};
      case Type::trueValue:
        return true;
      case Type::falseValue:
        return false;
      case Type::int32:
        return std::int64_t{raw<std::int32_t>()};
      case Type::int64:
        return raw<std::int64_t>();
      case Type::float64:
        while (position_ % 8 != 0) byte();
        return raw<double>();
      case Type::string:
        return text();
      case Type::list: {
        const std::size_t n = size();
        StandardValue::List list;
        for (std::size_t i = 0; i < n; ++i) list.push_back(value(depth + 1));
        return list;
      }
      case Type::map: {
        const std::size_t n = size();
        StandardValue::Map map;
        for (std::size_t i = 0; i < n; ++i) {
          StandardValue key = value(depth + 1);
          const auto* name = key.get<std::string>();
          if (!name) throw FormatError("Map keys must be strings.");
          // A repeated key keeps the later value.
          map.insert_or_assign(*name, value(depth + 1));
        }
        return map;
      }
    }
    throw FormatError("Unknown value type in message.");
  }

  void expectEnd() const {
    if (!atEnd()) throw FormatError("Unexpected bytes after the message.");
  }

 private:
  void need(std::size_t n) const {
    // Subtracting first keeps the check from overflowing, since position_ only advances after need
    // has passed.
    if (bytes_.size() - position_ < n) throw FormatError("Message ended early.");
  }

  const ChannelBytes& bytes_;
  std::size_t position_ = 0;
};

}  // namespace

ChannelBytes encodeValue(const StandardValue& value) {
  Writer writer;
  writer.value(value);
  return writer.take();
}

StandardValue decodeValue(const ChannelBytes& bytes) {
  Reader reader(bytes);
  auto value = reader.value();
  reader.expectEnd();
  return value;
}

ChannelBytes encodeMethodCall(const MethodCall& call) {
  Writer writer;
  writer.value(call.method);
  writer.value(call.arguments);
  return writer.take();
}

MethodCall decodeMethodCall(const ChannelBytes& bytes) {
  Reader reader(bytes);
  auto name = reader.value();
  const auto* method = name.get<std::string>();
  if (!method) throw FormatError("A method call starts with the method's name.");
  MethodCall call{*method, reader.value()};
  reader.expectEnd();
  return call;
}

ChannelBytes encodeSuccessEnvelope(const StandardValue& result) {
  Writer writer;
  writer.byte(0);
  writer.value(result);
  return writer.take();
}

ChannelBytes encodeErrorEnvelope(const MethodError& error) {
  Writer writer;
  writer.byte(1);
  writer.value(error.code);
  writer.value(error.message ? StandardValue(*error.message) : StandardValue());
  writer.value(error.details);
  return writer.take();
}

std::variant<StandardValue, MethodError> decodeEnvelope(const ChannelBytes& bytes) {
  Reader reader(bytes);
  // The first byte picks the envelope: 0 means success, 1 means error, and anything else is
  // refused.
  const std::uint8_t kind = reader.byte();
  if (kind == 0) {
    auto result = reader.value();
    reader.expectEnd();
    return result;
  }
  if (kind != 1) throw FormatError("Unknown reply envelope.");
  auto code = reader.value();
  auto message = reader.value();
  auto details = reader.value();
  reader.expectEnd();
  // A message that is not a string, null included, becomes an absent message rather than an error.
  const auto* codeText = code.get<std::string>();
  if (!codeText) throw FormatError("An error reply needs a code.");
  MethodError error{*codeText, std::nullopt, std::move(details)};
  if (const auto* text = message.get<std::string>()) error.message = *text;
  return error;
}

}  // namespace velmo::standard_codec
