/*
 * Creates the app's identifiers. New records get time-ordered version 7 UUIDs from the clock.
 * Derived records get version 5 UUIDs hashed from a fixed prefix and the identifying parts, so the
 * same inputs always give the same ID. Each derived ID joins its parts with colons under a prefix
 * that names its kind, so IDs of different kinds never share a name.
 */
#include "velmo/tasks/ids/app_ids.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "uuid.h"
#include "velmo/base/utc_clock.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

// A version 5 UUID is a hash of the name, so rebuilding the same name anywhere gives the same ID.
std::string derivedId(std::string_view name) { return uuid::version5(uuid::urlNamespace, name); }

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (auto part : parts) text += part;
  return text;
}

std::string trimmedLowerCase(std::string_view name) {
  // Trimming and lower-casing with the root locale makes " Work " and "work" produce the same tag
  // ID, independent of the device locale.
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  text.trim();
  text.toLower(icu::Locale::getRoot());
  std::string folded;
  text.toUTF8String(folded);
  return folded;
}

}  // namespace

// Reads the system UTC clock and delegates, so tests can pass a fixed instant to the other
// overload instead.
std::string newAppId() { return newAppId(systemUtcClock()()); }

// Version 7 UUIDs begin with the timestamp, so IDs created later sort after earlier ones.
std::string newAppId(Instant now) { return uuid::version7(now); }

std::string recurrenceOccurrenceId(std::string_view accessScopeId, CalendarDay occurrenceOn, std::string_view ruleId) {
  // Rule, scope and day together name one occurrence, so recreating an occurrence for the same day
  // gives the same ID.
  return derivedId(
      concat({"velmo:recurrence-occurrence:", ruleId, ":", accessScopeId, ":", formatDateOnly(occurrenceOn)}));
}

std::string taskViewAllId(std::string_view scopeKey, std::string_view userId) {
  return derivedId(concat({"velmo:task-view:", userId, ":", scopeKey, ":all"}));
}

std::string sidebarPlacementId(std::string_view encodedItemKey, std::string_view userId) {
  return derivedId(concat({"velmo:sidebar-placement:", userId, ":", encodedItemKey}));
}

std::string defaultTagId(std::string_view name, std::string_view userId) {
  return derivedId(concat({"velmo:default-tag:", userId, ":", trimmedLowerCase(name)}));
}

std::string tagLinkId(std::string_view kind, std::string_view ownerId, std::string_view tagId) {
  // The kind forms part of the prefix, e.g. "task" gives "velmo:task-tag:", keeping link IDs of
  // different owner kinds apart.
  return derivedId(concat({"velmo:", kind, "-tag:", ownerId, ":", tagId}));
}

std::string smartListTaskOrderId(std::string_view userId, std::string_view smartListId, std::string_view taskId) {
  return derivedId(concat({"velmo:smart-list-task-order:", userId, ":", smartListId, ":", taskId}));
}

}  // namespace velmo
