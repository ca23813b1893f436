// The stored form of saved views: filters as JSON, sorts and groups as keys.
// Reading never fails; what cannot be read is dropped or falls back.

#include "velmo/tasks/views/task_view_storage.h"

#include <set>

#include <nlohmann/json.hpp>

#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// --- Writing ---------------------------------------------------------------

OrderedJson dayJson(const std::optional<CalendarDay>& day) { return day ? OrderedJson(formatDateOnly(*day)) : OrderedJson(); }

// Writes a "mode" key naming the kind of date value, then only the keys that kind uses: "date" for
// an exact day, "start" and "end" for a range, and "relative" for a relative value. readDateValue
// reads back the same keys.
template <class Relative>
void writeDateValue(OrderedJson& object, const TaskViewDateFilterValue<Relative>& value) {
  object["mode"] = storageKey(dateFilterMode(value));
  std::visit(
      [&](const auto& member) {
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, TaskViewExactDateFilter>) {
          object["date"] = formatDateOnly(member.date);
        } else if constexpr (std::is_same_v<T, TaskViewDateRangeFilter>) {
          // A missing range end is stored as JSON null, which reading treats the same as an absent
          // key.
          object["start"] = dayJson(member.start);
          object["end"] = dayJson(member.end);
        } else {
          object["relative"] = storageKey(member.value);
        }
      },
      value);
}

// Adds one filter's own keys to an object that already holds its "field" and "id". The keys
// written for each alternative match what readFilter expects for that field.
struct FilterToJson {
  OrderedJson& object;
  void operator()(const TaskViewTitleFilter& f) const {
    object["operator"] = storageKey(f.op);
    // An unset title value writes no key at all, and reading gives it back as unset.
    if (f.value) object["value"] = *f.value;
  }
  void operator()(const TaskViewStatusFilter& f) const {
    object["operator"] = storageKey(f.op);
    object["status"] = storageValue(f.status);
  }
  void operator()(const TaskViewWhenFilter& f) const { writeDateValue(object, f.value); }
  void operator()(const TaskViewDeadlineFilter& f) const { writeDateValue(object, f.value); }
  void operator()(const TaskViewAreaFilter& f) const {
    object["operator"] = storageKey(f.op);
    object["areaIds"] = f.areaIds;
  }
  void operator()(const TaskViewProjectFilter& f) const {
    object["operator"] = storageKey(f.op);
    object["projectIds"] = f.projectIds;
  }
  void operator()(const TaskViewTagsFilter& f) const {
    object["operator"] = storageKey(f.op);
    object["tagIds"] = f.tagIds;
  }
  void operator()(const TaskViewHasFilter& f) const {
    if (f.has) object["has"] = storageKey(*f.has);
  }
};

// --- Reading ---------------------------------------------------------------

// The member under the key, or null when it is missing.
const Json* member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// A missing key and a JSON null count the same, so a stored "value": null reads as no title value.
bool isAbsent(const Json* value) { return !value || value->is_null(); }

// A value of any other JSON type, such as a number, counts as missing rather than being converted.
std::optional<std::string> text(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// The value stored under the key's text; none when it is missing, not a text
// or names no value.
template <StorageEnum E>
std::optional<E> keyed(const Json& object, const char* key) {
  const auto stored = text(object, key);
  return stored ? tryParse<E>(*stored) : std::nullopt;
}

// An absent key gives the fallback; present, it must name a value.
template <StorageEnum E>
std::optional<E> keyedOr(const Json& object, const char* key, E fallback) {
  // A status filter with no "operator" reads as isEqual, but an "operator" text that names no
  // operator makes the read fail.
  if (isAbsent(member(object, key))) return fallback;
  return keyed<E>(object, key);
}

// An array of texts; anything else makes the filter unreadable.
std::optional<std::vector<std::string>> textList(const Json& object, const char* key) {
  // An empty array reads fine here; whether a field may have no ids is left to
  // isTaskViewFilterValid.
  const Json* value = member(object, key);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& element : *value) {
    if (!element.is_string()) return std::nullopt;
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

// A missing, non-text or unparsable day gives none.
std::optional<CalendarDay> optionalDay(const Json& object, const char* key) {
  const auto stored = text(object, key);
  return stored ? parseDateOnly(*stored) : std::nullopt;
}

template <class Relative>
std::optional<TaskViewDateFilterValue<Relative>> readDateValue(const Json& object) {
  // An unknown or missing mode makes the whole filter unreadable.
  const auto mode = keyed<TaskViewDateFilterMode>(object, "mode");
  if (!mode) return std::nullopt;
  switch (*mode) {
    case TaskViewDateFilterMode::relative: {
      const auto relative = keyed<Relative>(object, "relative");
      if (!relative) return std::nullopt;
      return TaskViewRelativeDateFilter<Relative>{*relative};
    }
    case TaskViewDateFilterMode::date: {
      const auto day = optionalDay(object, "date");
      if (!day) return std::nullopt;
      return TaskViewExactDateFilter{*day};
    }
    case TaskViewDateFilterMode::dateRange:
      // Bad or missing ends become unset ends here rather than failing; the validity check in
      // readElement later drops a range that lacks either end.
      return TaskViewDateRangeFilter{optionalDay(object, "start"), optionalDay(object, "end")};
  }
  // Reached only if the mode holds a value that none of the cases name.
  return std::nullopt;
}

// Reads the keys a filter of one field needs, and returns none when the filter is unreadable.
// Title, project and tags need a known operator, while status and area fall back to isEqual and
// anyOf when the key is absent. A title value, if present, must be text.
std::optional<TaskViewFilter> readFilter(const Json& object, const std::string& id, TaskViewFilterField field) {
  switch (field) {
    case TaskViewFilterField::title: {
      const auto op = keyed<TaskViewTitleOperator>(object, "operator");
      const Json* value = member(object, "value");
      if (!op || (!isAbsent(value) && !value->is_string())) return std::nullopt;
      return TaskViewTitleFilter{id, *op, isAbsent(value) ? std::nullopt : std::optional(value->get<std::string>())};
    }
    case TaskViewFilterField::status: {
      const auto status = keyed<TaskStatus>(object, "status");
      const auto op = keyedOr(object, "operator", TaskViewStatusOperator::isEqual);
      if (!status || !op) return std::nullopt;
      return TaskViewStatusFilter{id, *op, *status};
    }
    case TaskViewFilterField::when: {
      auto value = readDateValue<TaskViewWhenRelative>(object);
      if (!value) return std::nullopt;
      return TaskViewWhenFilter{id, std::move(*value)};
    }
    case TaskViewFilterField::deadline: {
      auto value = readDateValue<TaskViewDeadlineRelative>(object);
      if (!value) return std::nullopt;
      return TaskViewDeadlineFilter{id, std::move(*value)};
    }
    case TaskViewFilterField::area: {
      auto ids = textList(object, "areaIds");
      const auto op = keyedOr(object, "operator", TaskViewAreaOperator::anyOf);
      if (!ids || !op) return std::nullopt;
      return TaskViewAreaFilter{id, *op, std::move(*ids)};
    }
    case TaskViewFilterField::project: {
      auto ids = textList(object, "projectIds");
      const auto op = keyed<TaskViewProjectOperator>(object, "operator");
      if (!ids || !op) return std::nullopt;
      return TaskViewProjectFilter{id, *op, std::move(*ids)};
    }
    case TaskViewFilterField::tags: {
      auto ids = textList(object, "tagIds");
      const auto op = keyed<TaskViewTagsOperator>(object, "operator");
      if (!ids || !op) return std::nullopt;
      return TaskViewTagsFilter{id, *op, std::move(*ids)};
    }
    case TaskViewFilterField::has: {
      // An absent has key still yields a filter, but readElement then drops it, because validity
      // needs a has value.
      if (isAbsent(member(object, "has"))) return TaskViewHasFilter{id, std::nullopt};
      const auto has = keyed<TaskViewHasValue>(object, "has");
      if (!has) return std::nullopt;
      return TaskViewHasFilter{id, *has};
    }
  }
  return std::nullopt;
}

// One element of the stored array, when it holds a filter worth keeping.
std::optional<TaskViewFilter> readElement(const Json& element, SystemTaskListId list) {
  // The element must be an object with a non-empty text id and a text field naming a known field.
  // Its keys must then read, the filter must pass isTaskViewFilterValid, and its field must be
  // offered in this list. So a when filter stored for the someday list is dropped.
  if (!element.is_object()) return std::nullopt;
  const auto id = text(element, "id");
  const auto fieldText = text(element, "field");
  if (!id || id->empty() || !fieldText) return std::nullopt;
  const auto field = tryParse<TaskViewFilterField>(*fieldText);
  if (!field) return std::nullopt;
  auto filter = readFilter(element, *id, *field);
  if (!filter || !isTaskViewFilterValid(*filter) || !taskViewFilterFieldAvailable(list, *field)) return std::nullopt;
  return filter;
}

}  // namespace

// Each filter becomes an object with "field" and "id" first and its own keys after; ordered_json
// keeps that insertion order in the compact dump.
std::string encodeTaskViewFilters(const std::vector<TaskViewFilter>& filters) {
  OrderedJson array = OrderedJson::array();
  for (const auto& filter : filters) {
    OrderedJson object;
    object["field"] = storageKey(fieldOf(filter));
    object["id"] = idOf(filter);
    std::visit(FilterToJson{object}, filter);
    array.push_back(std::move(object));
  }
  return array.dump();
}

std::vector<TaskViewFilter> decodeTaskViewFilters(std::string_view text, SystemTaskListId list) {
  // Parsing with exceptions turned off is what keeps decoding from throwing on bad text.
  const Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array()) return {};  // also what a parse error gives
  std::vector<TaskViewFilter> filters;
  // A field that allows only one filter per view keeps the first readable, valid filter and skips
  // later ones. Because this check runs after readElement, an invalid first status filter does not
  // block a valid second one.
  std::set<TaskViewFilterField> singleFieldsSeen;
  for (const auto& element : parsed) {
    auto filter = readElement(element, list);
    if (!filter) continue;
    const TaskViewFilterField field = fieldOf(*filter);
    if (!allowsMultiple(field) && !singleFieldsSeen.insert(field).second) continue;
    filters.push_back(std::move(*filter));
  }
  return filters;
}

// An unknown key gives no sort rather than an error.
TaskViewSort decodeTaskViewSort(std::string_view key) { return tryParse<TaskViewSort>(key).value_or(TaskViewSort::none); }

// An unknown group key falls back to the list's default, for example deadlineTimeline for the
// deadlines list.
TaskViewGroup decodeTaskViewGroup(std::string_view key, const SystemTaskListScope& scope) {
  return tryParse<TaskViewGroup>(key).value_or(scope.defaultGroup());
}

}  // namespace velmo
