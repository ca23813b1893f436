/*
 * Lists the closed sets of values that smart-list conditions are built from. Each enum is tied to
 * its stored text by a StorageEnumTraits specialization, which pairs every enumerator with its
 * texts (the two texts of each entry are identical here) and gives the type's name. Conditions and
 * the match mode are written with these texts and read back by matching them, so a text already
 * stored in documents has to stay as it is. The label functions give display texts for the two Has
 * enums, kept apart from their stored texts.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velmo/local_db/enums/storage_enum.h"

namespace velmo {

// The closed sets inside smart-list conditions. Each value's stored text is its
// name and is part of the conditions document.

enum class SmartListMatchMode { all, any };

// A document without a matchMode decodes as all, the same as the default in SmartList and
// StarterSmartList.
template <>
struct StorageEnumTraits<SmartListMatchMode> {
  static constexpr std::string_view typeName = "SmartListMatchMode";
  // The array size must equal the number of listed entries: with fewer initializers, std::array
  // value-initializes the rest, giving the first enumerator with empty texts.
  static constexpr std::array<StorageEnumEntry<SmartListMatchMode>, 2> entries{{
      {SmartListMatchMode::all, "all", "all"},
      {SmartListMatchMode::any, "any", "any"},
  }};
};

enum class SmartListSetOperator { anyOf, allOf, noneOf };

template <>
struct StorageEnumTraits<SmartListSetOperator> {
  static constexpr std::string_view typeName = "SmartListSetOperator";
  static constexpr std::array<StorageEnumEntry<SmartListSetOperator>, 3> entries{{
      {SmartListSetOperator::anyOf, "anyOf", "anyOf"},
      {SmartListSetOperator::allOf, "allOf", "allOf"},
      {SmartListSetOperator::noneOf, "noneOf", "noneOf"},
  }};
};

// The first seven operators take no parameters and are the only ones
// SmartListWhenRelative::fromOperator accepts. withinNextDays, onOrBefore and between are held by
// their own condition types, which carry days or dates.
enum class SmartListWhenOperator {
  today,
  thisEvening,
  tomorrow,
  anytime,
  someday,
  noDate,
  overdue,
  withinNextDays,
  onOrBefore,
  between
};

template <>
struct StorageEnumTraits<SmartListWhenOperator> {
  static constexpr std::string_view typeName = "SmartListWhenOperator";
  static constexpr std::array<StorageEnumEntry<SmartListWhenOperator>, 10> entries{{
      {SmartListWhenOperator::today, "today", "today"},
      {SmartListWhenOperator::thisEvening, "thisEvening", "thisEvening"},
      {SmartListWhenOperator::tomorrow, "tomorrow", "tomorrow"},
      {SmartListWhenOperator::anytime, "anytime", "anytime"},
      {SmartListWhenOperator::someday, "someday", "someday"},
      {SmartListWhenOperator::noDate, "noDate", "noDate"},
      {SmartListWhenOperator::overdue, "overdue", "overdue"},
      {SmartListWhenOperator::withinNextDays, "withinNextDays", "withinNextDays"},
      {SmartListWhenOperator::onOrBefore, "onOrBefore", "onOrBefore"},
      {SmartListWhenOperator::between, "between", "between"},
  }};
};

// Likewise, overdue, today, thisWeek and none form SmartListDeadlineRelative, while withinNextDays
// and between have their own condition types.
enum class SmartListDeadlineOperator { overdue, today, thisWeek, none, withinNextDays, between };

template <>
struct StorageEnumTraits<SmartListDeadlineOperator> {
  static constexpr std::string_view typeName = "SmartListDeadlineOperator";
  static constexpr std::array<StorageEnumEntry<SmartListDeadlineOperator>, 6> entries{{
      {SmartListDeadlineOperator::overdue, "overdue", "overdue"},
      {SmartListDeadlineOperator::today, "today", "today"},
      {SmartListDeadlineOperator::thisWeek, "thisWeek", "thisWeek"},
      {SmartListDeadlineOperator::none, "none", "none"},
      {SmartListDeadlineOperator::withinNextDays, "withinNextDays", "withinNextDays"},
      {SmartListDeadlineOperator::between, "between", "between"},
  }};
};

enum class SmartListHasProperty {
  checklist,
  unfinishedChecklistItems,
  notes,
  reminder,
  repeats,
  attachment,
  deadline,
  whenDate
};

template <>
struct StorageEnumTraits<SmartListHasProperty> {
  static constexpr std::string_view typeName = "SmartListHasProperty";
  static constexpr std::array<StorageEnumEntry<SmartListHasProperty>, 8> entries{{
      {SmartListHasProperty::checklist, "checklist", "checklist"},
      {SmartListHasProperty::unfinishedChecklistItems, "unfinishedChecklistItems", "unfinishedChecklistItems"},
      {SmartListHasProperty::notes, "notes", "notes"},
      {SmartListHasProperty::reminder, "reminder", "reminder"},
      {SmartListHasProperty::repeats, "repeats", "repeats"},
      {SmartListHasProperty::attachment, "attachment", "attachment"},
      {SmartListHasProperty::deadline, "deadline", "deadline"},
      {SmartListHasProperty::whenDate, "whenDate", "whenDate"},
  }};
};

// The stored text doesntHave has no apostrophe; only its label does.
enum class SmartListHasOperator { has, doesntHave };

template <>
struct StorageEnumTraits<SmartListHasOperator> {
  static constexpr std::string_view typeName = "SmartListHasOperator";
  static constexpr std::array<StorageEnumEntry<SmartListHasOperator>, 2> entries{{
      {SmartListHasOperator::has, "has", "has"},
      {SmartListHasOperator::doesntHave, "doesntHave", "doesntHave"},
  }};
};

// The texts the condition editor and the summary show: "Unfinished checklist
// items", "Doesn't have".
std::string_view label(SmartListHasProperty property);
std::string_view label(SmartListHasOperator op);

// A smart list's icon colour; its storage key (the stored text) is its name.
enum class IconColor { gray, brown, orange, yellow, olive, green, teal, blue, purple, pink, red };

// Unlike the condition enums, whose unknown texts make decoding throw FormatError, a stored colour
// key not listed here is tolerated: iconColorFromStorageKey turns it into no colour.
template <>
struct StorageEnumTraits<IconColor> {
  static constexpr std::string_view typeName = "IconColor";
  static constexpr std::array<StorageEnumEntry<IconColor>, 11> entries{{
      {IconColor::gray, "gray", "gray"},
      {IconColor::brown, "brown", "brown"},
      {IconColor::orange, "orange", "orange"},
      {IconColor::yellow, "yellow", "yellow"},
      {IconColor::olive, "olive", "olive"},
      {IconColor::green, "green", "green"},
      {IconColor::teal, "teal", "teal"},
      {IconColor::blue, "blue", "blue"},
      {IconColor::purple, "purple", "purple"},
      {IconColor::pink, "pink", "pink"},
      {IconColor::red, "red", "red"},
  }};
};

// An absent or unknown stored colour reads as no colour, never as an error.
std::optional<IconColor> iconColorFromStorageKey(const std::optional<std::string>& key);

}  // namespace velmo
