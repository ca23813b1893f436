/*
 * Defines the fixed value sets a saved task view is built from: filter fields, each field's
 * operators, relative date values, date filter modes, sorts and groupings. Each set is registered
 * with StorageEnumTraits through VELMO_VIEW_ENTRY, which pairs every enumerator with its name as
 * text and with the storage key written into stored views. All but the sort and group sets also
 * carry a labels array. label() reads that array by enumerator index, while storageKey() forwards
 * to storageValue for any storage enum.
 */
#pragma once

#include <array>
#include <string_view>

#include "velmo/local_db/enums/storage_enum.h"

namespace velmo {

// The closed sets of saved task views. Each value's stored text is its storage
// key, part of the stored views (task_views.filters, sort_key, group_key);
// each also has the label the view toolbar shows.

#define VELMO_VIEW_ENTRY(E, v, key) {E::v, #v, key}

// The TaskViewFilter variant lists its alternatives in this same order, so a filter's variant
// index is its field, and the labels below follow the same order. Inserting or moving an
// enumerator therefore shifts both the filter mapping and the shown labels.
enum class TaskViewFilterField { title, status, when, deadline, area, project, tags, has };

// The field's name is the "field" text of a stored filter.
template <>
struct StorageEnumTraits<TaskViewFilterField> {
  static constexpr std::string_view typeName = "TaskViewFilterField";
  // The keys end up in the "field" text of stored filters, so renaming an enumerator is harmless
  // but changing a key means filters stored under the old text no longer match. The array size
  // must equal the number of entries.
  static constexpr std::array<StorageEnumEntry<TaskViewFilterField>, 8> entries{{
      VELMO_VIEW_ENTRY(TaskViewFilterField, title, "title"),
      VELMO_VIEW_ENTRY(TaskViewFilterField, status, "status"),
      VELMO_VIEW_ENTRY(TaskViewFilterField, when, "when"),
      VELMO_VIEW_ENTRY(TaskViewFilterField, deadline, "deadline"),
      VELMO_VIEW_ENTRY(TaskViewFilterField, area, "area"),
      VELMO_VIEW_ENTRY(TaskViewFilterField, project, "project"),
      VELMO_VIEW_ENTRY(TaskViewFilterField, tags, "tags"),
      VELMO_VIEW_ENTRY(TaskViewFilterField, has, "has"),
  }};
  // Read by enumerator value in label(), so the n-th label belongs to the n-th enumerator. For
  // example, deadline (index 3) shows "Due Date" while its key stays "deadline".
  static constexpr std::array<std::string_view, 8> labels{"Title", "Status",  "When", "Due Date",
                                                         "Area",  "Project", "Tags", "Has"};
};

// Whether a view may hold several filters of the field.
bool allowsMultiple(TaskViewFilterField field);

// Here the storage keys differ from the enumerator names: isEqual is stored as "is" and isNotEqual
// as "is-not", the same keys the status operators use.
enum class TaskViewTitleOperator { isEqual, isNotEqual, contains, doesNotContain, startsWith, endsWith, isEmpty, isNotEmpty };

template <>
struct StorageEnumTraits<TaskViewTitleOperator> {
  static constexpr std::string_view typeName = "TaskViewTitleOperator";
  static constexpr std::array<StorageEnumEntry<TaskViewTitleOperator>, 8> entries{{
      VELMO_VIEW_ENTRY(TaskViewTitleOperator, isEqual, "is"),
      VELMO_VIEW_ENTRY(TaskViewTitleOperator, isNotEqual, "is-not"),
      VELMO_VIEW_ENTRY(TaskViewTitleOperator, contains, "contains"),
      VELMO_VIEW_ENTRY(TaskViewTitleOperator, doesNotContain, "does-not-contain"),
      VELMO_VIEW_ENTRY(TaskViewTitleOperator, startsWith, "starts-with"),
      VELMO_VIEW_ENTRY(TaskViewTitleOperator, endsWith, "ends-with"),
      VELMO_VIEW_ENTRY(TaskViewTitleOperator, isEmpty, "is-empty"),
      VELMO_VIEW_ENTRY(TaskViewTitleOperator, isNotEmpty, "is-not-empty"),
  }};
  // Must stay in enumerator order, one label per operator, since label() indexes this array
  // without a bounds check.
  static constexpr std::array<std::string_view, 8> labels{"Is",          "Is not",    "Contains", "Does not contain",
                                                         "Starts with", "Ends with", "Is empty", "Is not empty"};
};

// Whether the operator compares the title with a typed value.
bool requiresValue(TaskViewTitleOperator op);

// isNot plays the role isNotEqual plays for titles and shares its key "is-not".
enum class TaskViewStatusOperator { isEqual, isNot };

template <>
struct StorageEnumTraits<TaskViewStatusOperator> {
  static constexpr std::string_view typeName = "TaskViewStatusOperator";
  static constexpr std::array<StorageEnumEntry<TaskViewStatusOperator>, 2> entries{{
      VELMO_VIEW_ENTRY(TaskViewStatusOperator, isEqual, "is"),
      VELMO_VIEW_ENTRY(TaskViewStatusOperator, isNot, "is-not"),
  }};
  static constexpr std::array<std::string_view, 2> labels{"Is", "Is not"};
};

// none is separate from noneOf. Under isTaskViewFilterValid, a tags filter with operator none
// takes effect without any tag ids, while the other three operators need ids to filter anything.
enum class TaskViewTagsOperator { anyOf, allOf, noneOf, none };

template <>
struct StorageEnumTraits<TaskViewTagsOperator> {
  static constexpr std::string_view typeName = "TaskViewTagsOperator";
  static constexpr std::array<StorageEnumEntry<TaskViewTagsOperator>, 4> entries{{
      VELMO_VIEW_ENTRY(TaskViewTagsOperator, anyOf, "any-of"),
      VELMO_VIEW_ENTRY(TaskViewTagsOperator, allOf, "all-of"),
      VELMO_VIEW_ENTRY(TaskViewTagsOperator, noneOf, "none-of"),
      VELMO_VIEW_ENTRY(TaskViewTagsOperator, none, "none"),
  }};
  static constexpr std::array<std::string_view, 4> labels{"Any of", "All of", "None of", "None"};
};

// Area and project filters use the same two keys but get separate enum types, so each filter kind
// has its own traits and labels.
enum class TaskViewAreaOperator { anyOf, noneOf };

template <>
struct StorageEnumTraits<TaskViewAreaOperator> {
  static constexpr std::string_view typeName = "TaskViewAreaOperator";
  static constexpr std::array<StorageEnumEntry<TaskViewAreaOperator>, 2> entries{{
      VELMO_VIEW_ENTRY(TaskViewAreaOperator, anyOf, "any-of"),
      VELMO_VIEW_ENTRY(TaskViewAreaOperator, noneOf, "none-of"),
  }};
  static constexpr std::array<std::string_view, 2> labels{"Any of", "None of"};
};

enum class TaskViewProjectOperator { anyOf, noneOf };

template <>
struct StorageEnumTraits<TaskViewProjectOperator> {
  static constexpr std::string_view typeName = "TaskViewProjectOperator";
  static constexpr std::array<StorageEnumEntry<TaskViewProjectOperator>, 2> entries{{
      VELMO_VIEW_ENTRY(TaskViewProjectOperator, anyOf, "any-of"),
      VELMO_VIEW_ENTRY(TaskViewProjectOperator, noneOf, "none-of"),
  }};
  static constexpr std::array<std::string_view, 2> labels{"Any of", "None of"};
};

// The value of a has filter. The filter holds it as optional and stays incomplete, filtering
// nothing, until one of these is chosen.
enum class TaskViewHasValue { checklist, notes, reminder, recurrence };

template <>
struct StorageEnumTraits<TaskViewHasValue> {
  static constexpr std::string_view typeName = "TaskViewHasValue";
  static constexpr std::array<StorageEnumEntry<TaskViewHasValue>, 4> entries{{
      VELMO_VIEW_ENTRY(TaskViewHasValue, checklist, "checklist"),
      VELMO_VIEW_ENTRY(TaskViewHasValue, notes, "notes"),
      VELMO_VIEW_ENTRY(TaskViewHasValue, reminder, "reminder"),
      VELMO_VIEW_ENTRY(TaskViewHasValue, recurrence, "recurrence"),
  }};
  static constexpr std::array<std::string_view, 4> labels{"Checklist", "Notes", "Reminder", "Recurrence"};
};

// The relative choices of a when filter, held as TaskViewRelativeDateFilter<TaskViewWhenRelative>.
// noDate is stored with the hyphenated key "no-date".
enum class TaskViewWhenRelative { today, upcoming, anytime, someday, noDate };

template <>
struct StorageEnumTraits<TaskViewWhenRelative> {
  static constexpr std::string_view typeName = "TaskViewWhenRelative";
  static constexpr std::array<StorageEnumEntry<TaskViewWhenRelative>, 5> entries{{
      VELMO_VIEW_ENTRY(TaskViewWhenRelative, today, "today"),
      VELMO_VIEW_ENTRY(TaskViewWhenRelative, upcoming, "upcoming"),
      VELMO_VIEW_ENTRY(TaskViewWhenRelative, anytime, "anytime"),
      VELMO_VIEW_ENTRY(TaskViewWhenRelative, someday, "someday"),
      VELMO_VIEW_ENTRY(TaskViewWhenRelative, noDate, "no-date"),
  }};
  static constexpr std::array<std::string_view, 5> labels{"Today", "Upcoming", "Anytime", "Someday", "No Date"};
};

// The relative choices of a deadline filter. Unlike the when set, it includes overdue and uses
// none rather than no-date.
enum class TaskViewDeadlineRelative { overdue, today, upcoming, none };

template <>
struct StorageEnumTraits<TaskViewDeadlineRelative> {
  static constexpr std::string_view typeName = "TaskViewDeadlineRelative";
  static constexpr std::array<StorageEnumEntry<TaskViewDeadlineRelative>, 4> entries{{
      VELMO_VIEW_ENTRY(TaskViewDeadlineRelative, overdue, "overdue"),
      VELMO_VIEW_ENTRY(TaskViewDeadlineRelative, today, "today"),
      VELMO_VIEW_ENTRY(TaskViewDeadlineRelative, upcoming, "upcoming"),
      VELMO_VIEW_ENTRY(TaskViewDeadlineRelative, none, "none"),
  }};
  static constexpr std::array<std::string_view, 4> labels{"Overdue", "Today", "Upcoming", "None"};
};

// Must match the order of the TaskViewDateFilterValue alternatives, because dateFilterMode casts
// the variant index straight to this enum. For example, an exact-date value (index 1) yields date,
// and a range (index 2) yields dateRange.
enum class TaskViewDateFilterMode { relative, date, dateRange };

template <>
struct StorageEnumTraits<TaskViewDateFilterMode> {
  static constexpr std::string_view typeName = "TaskViewDateFilterMode";
  static constexpr std::array<StorageEnumEntry<TaskViewDateFilterMode>, 3> entries{{
      VELMO_VIEW_ENTRY(TaskViewDateFilterMode, relative, "relative"),
      VELMO_VIEW_ENTRY(TaskViewDateFilterMode, date, "date"),
      VELMO_VIEW_ENTRY(TaskViewDateFilterMode, dateRange, "date-range"),
  }};
  static constexpr std::array<std::string_view, 3> labels{"Relative", "Date", "Date Range"};
};

// Stored in task_views.sort_key, where decodeTaskViewSort turns any unknown key into none. It has
// no labels, so label() does not accept it.
enum class TaskViewSort {
  none,
  titleAscending,
  titleDescending,
  deadlineAscending,
  deadlineDescending,
  whenAscending,
  whenDescending
};

template <>
struct StorageEnumTraits<TaskViewSort> {
  static constexpr std::string_view typeName = "TaskViewSort";
  static constexpr std::array<StorageEnumEntry<TaskViewSort>, 7> entries{{
      VELMO_VIEW_ENTRY(TaskViewSort, none, "none"),
      VELMO_VIEW_ENTRY(TaskViewSort, titleAscending, "title-ascending"),
      VELMO_VIEW_ENTRY(TaskViewSort, titleDescending, "title-descending"),
      VELMO_VIEW_ENTRY(TaskViewSort, deadlineAscending, "deadline-ascending"),
      VELMO_VIEW_ENTRY(TaskViewSort, deadlineDescending, "deadline-descending"),
      VELMO_VIEW_ENTRY(TaskViewSort, whenAscending, "when-ascending"),
      VELMO_VIEW_ENTRY(TaskViewSort, whenDescending, "when-descending"),
  }};
};

// Stored in task_views.group_key, where an unknown key decodes to the list's default group:
// deadlineTimeline for Deadlines and none for the other lists. It has no labels either.
enum class TaskViewGroup { none, tags, deadline, deadlineTimeline, whenDate, area, project };

template <>
struct StorageEnumTraits<TaskViewGroup> {
  static constexpr std::string_view typeName = "TaskViewGroup";
  static constexpr std::array<StorageEnumEntry<TaskViewGroup>, 7> entries{{
      VELMO_VIEW_ENTRY(TaskViewGroup, none, "none"),
      VELMO_VIEW_ENTRY(TaskViewGroup, tags, "tags"),
      VELMO_VIEW_ENTRY(TaskViewGroup, deadline, "deadline"),
      VELMO_VIEW_ENTRY(TaskViewGroup, deadlineTimeline, "deadline-timeline"),
      VELMO_VIEW_ENTRY(TaskViewGroup, whenDate, "when-date"),
      VELMO_VIEW_ENTRY(TaskViewGroup, area, "area"),
      VELMO_VIEW_ENTRY(TaskViewGroup, project, "project"),
  }};
};

#undef VELMO_VIEW_ENTRY

// Satisfied only by storage enums whose traits also declare labels, which keeps label() from
// compiling for TaskViewSort and TaskViewGroup.
template <class E>
concept LabelledTaskViewEnum = StorageEnum<E> && requires { StorageEnumTraits<E>::labels; };

// The text the view toolbar shows for the value: "Is not", "Due Date", ...
template <LabelledTaskViewEnum E>
constexpr std::string_view label(E value) {
  // Correct only while each enumerator keeps its default value 0..n-1 and labels has exactly one
  // string per enumerator.
  return StorageEnumTraits<E>::labels[static_cast<std::size_t>(value)];
}

// The stored text of the value: "is-not", "deadline-timeline", ...
template <StorageEnum E>
constexpr std::string_view storageKey(E value) {
  // Forwards to storageValue, so the unlabelled sort and group sets also have their stored text
  // here.
  return storageValue(value);
}

}  // namespace velmo
