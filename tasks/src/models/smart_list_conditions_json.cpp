/*
 * Reads and writes the JSON document that stores a smart list's conditions and match mode.
 * Encoding visits each condition variant with ConditionToJson, and locations with LocationToJson,
 * producing ordered objects that start with "type" and, where one applies, "operator". These
 * objects sit inside a document carrying "version", "matchMode" and "conditions". Decoding parses
 * the text with size and depth limits, checks the version, then sends each condition through a
 * static table of decoders chosen by its "type". Each malformed piece throws FormatError, mostly
 * with one generic message, so a bad document is rejected whole rather than read in part.
 */
#include "velmo/tasks/models/smart_list_conditions_json.h"

#include <functional>
#include <cstdint>
#include <limits>
#include <map>

#include "velmo/base/bounded_json.h"
#include "velmo/base/errors.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Used both when writing and in parseDocument; a document with any other version is refused, not
// migrated.
constexpr int kDocumentVersion = 1;
constexpr const char* kInvalidCondition = "Invalid Smart List condition.";

// ---- Encoding --------------------------------------------------------------

template <StorageEnum E>
OrderedJson textsOf(const std::vector<E>& values) {
  // Each enum is written as its storage text, keeping the vector's order and any repeats.
  OrderedJson texts = OrderedJson::array();
  for (E value : values) texts.push_back(storageValue(value));
  return texts;
}

// A condition object begins with its kind and, for the kinds that have one,
// its operator.
OrderedJson object(std::string_view type, std::string_view op = {}) {
  // An empty op writes no operator key at all, which is how the created, lastChanged and completed
  // conditions carry only days.
  OrderedJson json{{"type", type}};
  if (!op.empty()) json["operator"] = op;
  return json;
}

OrderedJson withDays(std::string_view type, std::string_view op, int days) {
  OrderedJson json = object(type, op);
  json["days"] = days;
  return json;
}

// Writes start and end as date-only texts under the fixed operator "between"; requireDay reads
// them back.
OrderedJson betweenDays(std::string_view type, CalendarDay start, CalendarDay end) {
  OrderedJson json = object(type, "between");
  json["start"] = formatDateOnly(start);
  json["end"] = formatDateOnly(end);
  return json;
}

// Has one overload per condition alternative; std::visit does not compile if any alternative lacks
// a matching overload.
struct ConditionToJson {
  // Locations keep their stored order. exclude is always written, even when false, though decoding
  // treats it as optional.
  OrderedJson operator()(const SmartListLocationCondition& c) const {
    OrderedJson json = object("location");
    json["exclude"] = c.exclude;
    json["locations"] = OrderedJson::array();
    for (const auto& location : c.locations) json["locations"].push_back(toJson(location));
    return json;
  }
  OrderedJson operator()(const SmartListExcludeDeferredProjectsCondition&) const {
    return object("excludeDeferredProjects");
  }
  // Parameterless operators write only type and operator; the operators that carry parameters are
  // written by their own overloads below.
  OrderedJson operator()(const SmartListWhenRelative& c) const { return object("when", storageValue(c.op())); }
  OrderedJson operator()(const SmartListWhenWithinNextDays& c) const {
    return withDays("when", "withinNextDays", c.days);
  }
  OrderedJson operator()(const SmartListWhenOnOrBefore& c) const {
    OrderedJson json = object("when", "onOrBefore");
    json["end"] = formatDateOnly(c.end);
    return json;
  }
  OrderedJson operator()(const SmartListWhenBetween& c) const { return betweenDays("when", c.start, c.end); }
  OrderedJson operator()(const SmartListTimeOfDayCondition& c) const {
    OrderedJson json = object("timeOfDay");
    json["slots"] = textsOf(c.slots);
    return json;
  }
  OrderedJson operator()(const SmartListDeadlineRelative& c) const {
    return object("deadline", storageValue(c.op()));
  }
  OrderedJson operator()(const SmartListDeadlineWithinNextDays& c) const {
    return withDays("deadline", "withinNextDays", c.days);
  }
  OrderedJson operator()(const SmartListDeadlineBetween& c) const { return betweenDays("deadline", c.start, c.end); }
  // tagIds are written as given, unsorted; only the hash works from a sorted copy.
  OrderedJson operator()(const SmartListTagsCondition& c) const {
    OrderedJson json = object("tags", storageValue(c.op));
    json["tagIds"] = c.tagIds;
    return json;
  }
  OrderedJson operator()(const SmartListNoTagsCondition&) const { return object("noTags"); }
  OrderedJson operator()(const SmartListStatusCondition& c) const {
    OrderedJson json = object("status");
    json["statuses"] = textsOf(c.statuses);
    return json;
  }
  OrderedJson operator()(const SmartListTitleOrNotesCondition& c) const {
    OrderedJson json = object("titleOrNotes");
    json["text"] = c.text;
    return json;
  }
  // The operator is always written here, although the decoder falls back to has when it is
  // missing.
  OrderedJson operator()(const SmartListHasCondition& c) const {
    return OrderedJson{{"type", "has"}, {"property", storageValue(c.property)}, {"operator", storageValue(c.op)}};
  }
  // These three conditions write "days" with no operator key, because the empty op makes object
  // skip it.
  OrderedJson operator()(const SmartListCreatedCondition& c) const { return withDays("created", "", c.days); }
  OrderedJson operator()(const SmartListLastChangedCondition& c) const { return withDays("lastChanged", "", c.days); }
  OrderedJson operator()(const SmartListCompletedCondition& c) const { return withDays("completed", "", c.days); }
};

struct LocationToJson {
  OrderedJson operator()(const SmartListLocationProject& l) const {
    return OrderedJson{{"kind", "project"}, {"id", l.id}};
  }
  OrderedJson operator()(const SmartListLocationArea& l) const {
    return OrderedJson{{"kind", "area"}, {"id", l.id}, {"includeChildAreas", l.includeChildAreas}};
  }
  OrderedJson operator()(const SmartListLocationNoHome&) const { return OrderedJson{{"kind", "noHome"}}; }
  OrderedJson operator()(const SmartListLocationInbox&) const { return OrderedJson{{"kind", "inbox"}}; }
};

// ---- Decoding --------------------------------------------------------------

[[noreturn]] void fail(const char* message) { throw FormatError(message); }

// A missing key fails; a present null is returned, and the caller's type check rejects it.
const Json& required(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) fail(kInvalidCondition);
  return *found;
}

// Absent and null both mean "not given".
const Json* optional(const Json& object, const char* key) {
  // Returning nullptr lets callers apply their own default; a present value of the wrong type is
  // still rejected by the caller.
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

const std::string& requireText(const Json& value) {
  if (!value.is_string()) fail(kInvalidCondition);
  return value.get_ref<const std::string&>();
}

// Only a number written without fraction or exponent, within int.
int requireInteger(const Json& value) {
  // nlohmann::json stores a number with a fraction or exponent as a float, so even 7.0 fails here.
  if (!value.is_number_integer()) fail(kInvalidCondition);
  constexpr auto kLeast = std::numeric_limits<int>::min();
  constexpr auto kGreatest = std::numeric_limits<int>::max();
  // Unsigned values are compared as uint64, so 3000000000 fails; signed values are range-checked
  // as int64 at both ends. Together these ensure get<int> below never truncates.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > std::uint64_t{kGreatest}) fail(kInvalidCondition);
  } else if (const auto number = value.get<std::int64_t>(); number < kLeast || number > kGreatest) {
    fail(kInvalidCondition);
  }
  return value.get<int>();
}

bool hasZoneDesignator(std::string_view dateTime) {
  // The search starts at index 10, past the date part whose hyphens would otherwise match, so only
  // a later Z, +, or - counts as a zone.
  return dateTime.find_first_of("Zz+-", 10) != std::string_view::npos;
}

// An ISO-8601 date or date-time; only its day is kept, as the text gives it
// (a time with a zone designator is a UTC time, so its UTC day).
CalendarDay requireDay(const Json& value) {
  const std::string_view text = requireText(value);
  // The whole text must parse as a timestamp before any day is taken from it.
  const auto instant = parseStorageTimestamp(text);
  if (!instant) fail(kInvalidCondition);
  // A text of exactly ten characters skips the zone check and is read as a date directly.
  // floor<days> drops the time of day, never rounding it up to the next day.
  if (text.size() > 10 && hasZoneDesignator(text)) {
    return CalendarDay{std::chrono::floor<std::chrono::days>(*instant)};
  }
  const auto day = parseDateOnly(text.substr(0, 10));
  if (!day) fail(kInvalidCondition);
  return *day;
}

// Any non-string element fails the whole list; an empty array gives an empty list.
std::vector<std::string> requireTexts(const Json& value) {
  if (!value.is_array()) fail(kInvalidCondition);
  std::vector<std::string> texts;
  for (const auto& element : value) texts.push_back(requireText(element));
  return texts;
}

template <StorageEnum E>
E requireEnumText(const Json& value, const char* unknownMessage) {
  const auto parsed = tryParse<E>(requireText(value));
  if (!parsed) fail(unknownMessage);
  return *parsed;
}

template <StorageEnum E>
std::vector<E> requireEnumTexts(const Json& value, const char* unknownMessage) {
  if (!value.is_array()) fail(kInvalidCondition);
  std::vector<E> values;
  for (const auto& element : value) values.push_back(requireEnumText<E>(element, unknownMessage));
  return values;
}

// absent is returned for a missing or null key; a non-boolean value fails.
bool optionalBool(const Json& object, const char* key, bool absent) {
  const Json* value = optional(object, key);
  if (!value) return absent;
  if (!value->is_boolean()) fail(kInvalidCondition);
  return value->get<bool>();
}

// Location objects are keyed by "kind", not "type", and report their own messages;
// includeChildAreas defaults to true when absent or null.
SmartListLocation decodeLocation(const Json& json) {
  if (!json.is_object()) fail(kInvalidCondition);
  const auto kind = json.find("kind");
  if (kind == json.end() || !kind->is_string()) fail("Invalid Smart List location.");
  const std::string& name = kind->get_ref<const std::string&>();
  if (name == "inbox") return SmartListLocationInbox{};
  if (name == "noHome") return SmartListLocationNoHome{};
  if (name == "area") {
    return SmartListLocationArea{requireText(required(json, "id")), optionalBool(json, "includeChildAreas", true)};
  }
  if (name == "project") return SmartListLocationProject{requireText(required(json, "id"))};
  // fail never returns, so this function needs no trailing return.
  fail("Unsupported Smart List location.");
}

// An empty locations array is accepted; locations are decoded before exclude, so a bad location is
// reported first.
SmartListCondition decodeLocationCondition(const Json& json) {
  const Json& locations = required(json, "locations");
  if (!locations.is_array()) fail(kInvalidCondition);
  SmartListLocationCondition condition;
  for (const auto& location : locations) condition.locations.push_back(decodeLocation(location));
  condition.exclude = optionalBool(json, "exclude", false);
  return condition;
}

// The three operators with parameters must keep their cases here, because the default branch
// passes every other operator to fromOperator, which throws for those three.
SmartListCondition decodeWhen(const Json& json) {
  using enum SmartListWhenOperator;
  const auto op = requireEnumText<SmartListWhenOperator>(required(json, "operator"), "Invalid When operator.");
  switch (op) {
    case withinNextDays: return SmartListWhenWithinNextDays{requireInteger(required(json, "days"))};
    case onOrBefore: return SmartListWhenOnOrBefore{requireDay(required(json, "end"))};
    case between:
      return SmartListWhenBetween{requireDay(required(json, "start")), requireDay(required(json, "end"))};
    default: return SmartListWhenRelative::fromOperator(op);
  }
}

// The same split applies here: withinNextDays and between must be handled before the default
// branch, or fromOperator throws.
SmartListCondition decodeDeadline(const Json& json) {
  using enum SmartListDeadlineOperator;
  const auto op = requireEnumText<SmartListDeadlineOperator>(required(json, "operator"), "Invalid Deadline operator.");
  switch (op) {
    case withinNextDays: return SmartListDeadlineWithinNextDays{requireInteger(required(json, "days"))};
    case between:
      return SmartListDeadlineBetween{requireDay(required(json, "start")), requireDay(required(json, "end"))};
    default: return SmartListDeadlineRelative::fromOperator(op);
  }
}

SmartListCondition decodeTags(const Json& json) {
  const auto op = requireEnumText<SmartListSetOperator>(required(json, "operator"), "Invalid Tag operator.");
  return SmartListTagsCondition{op, requireTexts(required(json, "tagIds"))};
}

// A missing or null operator means has.
SmartListCondition decodeHas(const Json& json) {
  const auto property = requireEnumText<SmartListHasProperty>(required(json, "property"), "Invalid property.");
  const Json* op = optional(json, "operator");
  return SmartListHasCondition{
      property, op ? requireEnumText<SmartListHasOperator>(*op, "Invalid Has operator.") : SmartListHasOperator::has};
}

// A missing or null days value reads as 0; a present value must still be an integer within int.
int optionalDays(const Json& json) {
  const Json* days = optional(json, "days");
  return days ? requireInteger(*days) : 0;
}

SmartListCondition decodeExcludeDeferredProjects(const Json&) { return SmartListExcludeDeferredProjectsCondition{}; }

SmartListCondition decodeTimeOfDay(const Json& json) {
  return SmartListTimeOfDayCondition{requireEnumTexts<TaskWhenSlot>(required(json, "slots"), "Invalid time of day.")};
}

SmartListCondition decodeNoTags(const Json&) { return SmartListNoTagsCondition{}; }

SmartListCondition decodeStatus(const Json& json) {
  return SmartListStatusCondition{requireEnumTexts<TaskStatus>(required(json, "statuses"), "Invalid status.")};
}

// A missing or null text becomes an empty string.
SmartListCondition decodeTitleOrNotes(const Json& json) {
  const Json* text = optional(json, "text");
  return SmartListTitleOrNotesCondition{text ? requireText(*text) : std::string()};
}

SmartListCondition decodeCreated(const Json& json) { return SmartListCreatedCondition{optionalDays(json)}; }
SmartListCondition decodeLastChanged(const Json& json) { return SmartListLastChangedCondition{optionalDays(json)}; }
SmartListCondition decodeCompleted(const Json& json) { return SmartListCompletedCondition{optionalDays(json)}; }

using ConditionDecoder = SmartListCondition (*)(const Json&);

// Built on first use. std::less<> lets find look up the JSON's string directly. The keys must
// match the type strings written by ConditionToJson.
const std::map<std::string, ConditionDecoder, std::less<>>& conditionDecoders() {
  static const std::map<std::string, ConditionDecoder, std::less<>> decoders{
      {"location", decodeLocationCondition},
      {"excludeDeferredProjects", decodeExcludeDeferredProjects},
      {"when", decodeWhen},
      {"timeOfDay", decodeTimeOfDay},
      {"deadline", decodeDeadline},
      {"tags", decodeTags},
      {"noTags", decodeNoTags},
      {"status", decodeStatus},
      {"titleOrNotes", decodeTitleOrNotes},
      {"has", decodeHas},
      {"created", decodeCreated},
      {"lastChanged", decodeLastChanged},
      {"completed", decodeCompleted},
  };
  return decoders;
}

// An unknown type gets its own message, distinct from the one for a malformed object or a missing
// type.
SmartListCondition decodeCondition(const Json& json) {
  if (!json.is_object()) fail(kInvalidCondition);
  const auto type = json.find("type");
  if (type == json.end() || !type->is_string()) fail(kInvalidCondition);
  const auto& decoders = conditionDecoders();
  const auto decoder = decoders.find(type->get_ref<const std::string&>());
  if (decoder == decoders.end()) fail("Unsupported Smart List condition.");
  return decoder->second(json);
}

// The parsed document when it is one this version reads.
// The document arrives in replicated rows: a text too long, too deep or with
// a number no double holds ("1e400") is a format error like any other.
Json parseDocument(std::string_view text) {
  const auto parsed = parseBoundedJson(text, {.maxBytes = 256 * 1024, .maxDepth = 16});
  if (!parsed) fail("Unreadable Smart List conditions document.");
  const Json& document = *parsed;
  const auto version = document.is_object() ? document.find("version") : document.end();
  // The version must equal the number 1; a string "1" compares unequal and is refused.
  if (!document.is_object() || version == document.end() || *version != kDocumentVersion) {
    fail("Unsupported Smart List conditions document.");
  }
  return document;
}

}  // namespace

OrderedJson toJson(const SmartListCondition& condition) { return std::visit(ConditionToJson{}, condition); }

OrderedJson toJson(const SmartListLocation& location) { return std::visit(LocationToJson{}, location); }

std::string encodeSmartListConditions(const std::vector<SmartListCondition>& conditions,
                                      SmartListMatchMode matchMode) {
  // OrderedJson keeps insertion order, so the keys come out as version, matchMode, conditions.
  OrderedJson document{{"version", kDocumentVersion}, {"matchMode", storageValue(matchMode)}};
  document["conditions"] = OrderedJson::array();
  for (const auto& condition : conditions) document["conditions"].push_back(toJson(condition));
  return document.dump();
}

std::vector<SmartListCondition> decodeSmartListConditions(std::string_view text) {
  // Each call parses the text anew. A missing or non-array conditions value fails even when the
  // version is right, while an empty array yields no conditions.
  const Json document = parseDocument(text);
  const auto conditions = document.find("conditions");
  if (conditions == document.end() || !conditions->is_array()) fail("Unsupported Smart List conditions document.");
  std::vector<SmartListCondition> decoded;
  for (const auto& condition : *conditions) decoded.push_back(decodeCondition(condition));
  return decoded;
}

// A missing or null matchMode defaults to all; a non-string or unknown text fails. The conditions
// array is not checked here.
SmartListMatchMode decodeSmartListMatchMode(std::string_view text) {
  const Json document = parseDocument(text);
  const auto matchMode = document.find("matchMode");
  if (matchMode == document.end() || matchMode->is_null()) return SmartListMatchMode::all;
  const auto mode = matchMode->is_string() ? tryParse<SmartListMatchMode>(matchMode->get_ref<const std::string&>())
                                           : std::nullopt;
  if (!mode) fail("Invalid Smart List match mode.");
  return *mode;
}

}  // namespace velmo
