#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "velmo/base/errors.h"

namespace velmo {

template <class E>
struct StorageEnumEntry {
  E value;
  std::string_view name;
  std::string_view storageValue;
};

// Specialised once per storage enum: its type name, its values in declaration
// order with their names and stored texts, and, for the strict enums, the
// message prefix of an unknown text (or, for the lenient ones, a fallback).
template <class E>
struct StorageEnumTraits;

template <class E>
concept StorageEnum = std::is_enum_v<E> && requires {
  { StorageEnumTraits<E>::typeName } -> std::convertible_to<std::string_view>;
  StorageEnumTraits<E>::entries;
};

template <StorageEnum E>
constexpr const auto& storageEntries() {
  return StorageEnumTraits<E>::entries;
}

template <StorageEnum E>
constexpr const StorageEnumEntry<E>& storageEntry(E value) {
  return storageEntries<E>()[static_cast<std::size_t>(value)];
}

template <StorageEnum E>
constexpr std::string_view storageValue(E value) {
  return storageEntry(value).storageValue;
}

template <StorageEnum E>
constexpr std::string_view enumName(E value) {
  return storageEntry(value).name;
}

template <StorageEnum E>
constexpr int enumIndex(E value) {
  return static_cast<int>(value);
}

template <StorageEnum E>
constexpr auto allValues() {
  std::array<E, storageEntries<E>().size()> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = storageEntries<E>()[i].value;
  return values;
}

// "TaskStatus.active": the text form, never stored.
template <StorageEnum E>
std::string toString(E value) {
  return std::string(StorageEnumTraits<E>::typeName) + "." + std::string(enumName(value));
}

template <StorageEnum E>
std::ostream& operator<<(std::ostream& out, E value) {
  return out << toString(value);
}

// The value whose stored text equals the text exactly (case counts, nothing trimmed).
template <StorageEnum E>
constexpr std::optional<E> tryParse(std::string_view text) {
  for (const auto& entry : storageEntries<E>()) {
    if (entry.storageValue == text) return entry.value;
  }
  return std::nullopt;
}

template <class E>
concept LenientStorageEnum = StorageEnum<E> && requires {
  { StorageEnumTraits<E>::fallback } -> std::convertible_to<E>;
};

// For the enums that never fail a read: an unknown text gives their fallback.
template <LenientStorageEnum E>
constexpr E parse(std::string_view text) {
  return tryParse<E>(text).value_or(StorageEnumTraits<E>::fallback);
}

// Turns a column's text into the value and back. Strict converters fail on an
// unknown text with a StateError naming the enum and the text.
template <StorageEnum E>
struct StrictEnumConverter {
  using Enum = E;
  static E fromSql(std::string_view text) {
    if (auto value = tryParse<E>(text)) return *value;
    throw StateError(std::string(StorageEnumTraits<E>::unsupportedPrefix) + std::string(text));
  }
  static std::string_view toSql(E value) { return storageValue(value); }
};

template <LenientStorageEnum E>
struct LenientEnumConverter {
  using Enum = E;
  static E fromSql(std::string_view text) { return parse<E>(text); }
  static std::string_view toSql(E value) { return storageValue(value); }
};

template <StorageEnum E>
struct EnumConverterSelect {
  using type = StrictEnumConverter<E>;
};
template <LenientStorageEnum E>
struct EnumConverterSelect<E> {
  using type = LenientEnumConverter<E>;
};

// The converter a column of the enum uses unless it names another.
template <StorageEnum E>
using EnumConverterFor = typename EnumConverterSelect<E>::type;

}  // namespace velmo
