/*
 * Maps a sync status to the text, icon and diagnostic rows shown to the user. presentationOf is
 * the single table behind the label, description and icon accessors, so the three agree for any
 * one status. formatLastSynced uses relative wording for recent syncs and ICU-formatted local time
 * or date for older ones. isoUtcText and the nameOf helpers give locale-free strings for the
 * detail rows built by syncDetailsFor, and syncProblemReport decides whether those rows are
 * offered at all.
 */
#include "velmo/app_core/sync/sync_presentation.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "velmo/base/local_calendar_day.h"

namespace velmo {
namespace {

struct Presentation {
  const char* label;
  const char* description;
  SyncStatusIcon icon;
};

// Shared by every warning case so they all show one icon.
constexpr SyncStatusIcon kWarning{0xE077, 200};

Presentation presentationOf(const SyncStatus& status) {
  switch (status.phase) {
    case SyncPhase::unavailable:
      return {"Sync unavailable", "Velmo is keeping your data on this device only.", {0xE088, 300}};
    case SyncPhase::offline:
      // Offline with a failed download means sync was reached, so it is shown as a warning rather
      // than as plain offline.
      if (status.downloadIssue == SyncDownloadIssue::failed) {
        return {"Sync is having trouble",
                "Velmo reached sync but couldn't download changes. It keeps trying, and your changes are saved on "
                "this device.",
                kWarning};
      }
      return {"Offline",
              "Velmo is offline. Changes are saved on this device and upload when you are back online.",
              {0xE1AF, 200}};
    case SyncPhase::connecting:
      return {"Connecting\u2026", "Connecting to sync\u2026", {0xE109, 200}};
    case SyncPhase::syncing:
      return {"Syncing\u2026", "Downloading your latest changes\u2026", {0xE145, 200}};
    case SyncPhase::uploading:
      return {"Uploading changes\u2026", "Uploading your latest changes\u2026", {0xE145, 200}};
    case SyncPhase::upToDate:
      return {"Up to date", "Your data is up to date on this device.", {0xE226, 200}};
    // The problem phase breaks out so its wording comes from the problem kind below.
    case SyncPhase::problem:
      break;
  }
  // A problem phase with no problem value still gets a generic warning.
  if (!status.problem) return {"Sync needs attention", "Sync stopped working.", kWarning};
  switch (status.problem->kind) {
    case SyncProblemKind::authentication:
      return {"Sync needs attention", "Sync paused. Sign in to keep your tasks up to date.", kWarning};
    case SyncProblemKind::connection:
      return {"Sync needs attention",
              "Velmo can't reach sync right now. Your changes are saved on this device and upload when it connects.",
              kWarning};
    // changeRefused breaks out to the return after the switch, which also catches any kind value
    // outside the listed cases.
    case SyncProblemKind::changeRefused:
      break;
  }
  return {"Sync needs attention", "Velmo couldn't save a change, so it restored the version from your other devices.",
          kWarning};
}

// Formats an instant in local time for an ICU skeleton. The generator picks the locale's best
// pattern, so "jm" gives hour and minute in the locale's clock style and "yMMMd" gives year, short
// month and day. An empty locale means ICU's default, and any ICU failure returns an empty string.
std::string formatLocal(Instant instant, const char* skeleton, const std::string& locale) {
  const icu::Locale icuLocale = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_FAILURE(status)) return {};
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
  icu::SimpleDateFormat formatter(pattern, icuLocale, status);
  if (U_FAILURE(status)) return {};
  // The process's zone (TZ), as every local day of the app.
  formatter.adoptTimeZone(icu::TimeZone::detectHostTimeZone());
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
  icu::UnicodeString text;
  formatter.format(static_cast<UDate>(millis), text);
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::string yesNo(bool value) { return value ? "yes" : "no"; }

// Like every nameOf here, a value matching no case falls out of the switch to the last name.
std::string nameOf(SyncErrorKind kind) {
  switch (kind) {
    case SyncErrorKind::authentication:
      return "authentication";
    case SyncErrorKind::connection:
      return "connection";
    case SyncErrorKind::server:
      return "server";
    case SyncErrorKind::other:
      break;
  }
  return "other";
}

}  // namespace

// Writes a fixed-width timestamp with milliseconds: floor to days splits the instant at a day
// boundary counted from the epoch, and hh_mm_ss breaks the rest apart. Example: 90,061,001 ms
// after the epoch leaves 3,661,001 ms past the first day, printed as 1970-01-02T01:01:01.001Z.
// Flooring keeps the time part non-negative for instants before the epoch.
std::string isoUtcText(Instant instant) {
  using namespace std::chrono;
  const auto day = floor<days>(instant);
  const year_month_day date{day};
  const hh_mm_ss time{floor<milliseconds>(instant - day)};
  // A four-digit-year result is 24 characters plus the terminator.
  char text[32];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03ldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()), static_cast<long>(time.subseconds().count()));
  return text;
}

std::string nameOf(SyncProblemKind kind) {
  switch (kind) {
    case SyncProblemKind::authentication:
      return "authentication";
    case SyncProblemKind::connection:
      return "connection";
    case SyncProblemKind::changeRefused:
      break;
  }
  return "changeRefused";
}

// Every value other than failed reads as unreachable.
std::string nameOf(SyncDownloadIssue issue) { return issue == SyncDownloadIssue::failed ? "failed" : "unreachable"; }

std::string nameOf(SyncPhase phase) {
  switch (phase) {
    case SyncPhase::unavailable:
      return "unavailable";
    case SyncPhase::offline:
      return "offline";
    case SyncPhase::connecting:
      return "connecting";
    case SyncPhase::syncing:
      return "syncing";
    case SyncPhase::uploading:
      return "uploading";
    case SyncPhase::upToDate:
      return "upToDate";
    case SyncPhase::problem:
      break;
  }
  return "problem";
}

std::string nameOf(SyncAttention attention) {
  switch (attention) {
    case SyncAttention::session:
      return "session";
    case SyncAttention::notSyncing:
      return "notSyncing";
    case SyncAttention::none:
      break;
  }
  return "none";
}

std::string syncStatusLabel(const SyncStatus& status) { return presentationOf(status).label; }
std::string syncStatusDescription(const SyncStatus& status) { return presentationOf(status).description; }
SyncStatusIcon syncStatusIcon(const SyncStatus& status) { return presentationOf(status).icon; }

// Under a minute reads "just now", and so does a last sync stamped after now. Under an hour gives
// whole minutes, truncated, so 119 seconds is "1 minute". Later on the same local calendar day
// gives the time, and any older sync gives the date.
std::string formatLastSynced(std::optional<Instant> lastSyncedAt, Instant now, const std::string& locale) {
  using namespace std::chrono;
  if (!lastSyncedAt) return "Not synced yet";
  const auto age = now - *lastSyncedAt;
  if (age < seconds(60)) return "Last synced just now";
  if (age < minutes(60)) {
    const auto count = duration_cast<minutes>(age).count();
    return "Last synced " + std::to_string(count) + (count == 1 ? " minute" : " minutes") + " ago";
  }
  // Both instants go through the same local-day rule, so the switch from time to date follows
  // local midnight rather than a 24-hour age.
  if (LocalCalendarDay::dateOnly(*lastSyncedAt) == LocalCalendarDay::dateOnly(now)) {
    return "Last synced at " + formatLocal(*lastSyncedAt, "jm", locale);
  }
  return "Last synced " + formatLocal(*lastSyncedAt, "yMMMd", locale);
}

// Joins the kind name and the optional code with a middle dot, so a connection error with code 503
// reads "connection · 503".
std::optional<std::string> syncErrorLabel(const std::optional<SyncError>& error) {
  if (!error) return std::nullopt;
  if (!error->code) return nameOf(error->kind);
  return nameOf(error->kind) + " \u00B7 " + *error->code;
}

std::vector<SyncDetail> syncDetailsFor(SyncAttention attention, const std::optional<SyncDiagnostics>& diagnostics,
                                       const SyncStatus& status) {
  const std::string none = "none";
  // errorText and flag take a pointer to a SyncDiagnostics member and read it only when
  // diagnostics exist, falling back to "none" as every absent value in these rows does.
  const auto errorText = [&](const std::optional<SyncError> SyncDiagnostics::*member) {
    return diagnostics ? syncErrorLabel((*diagnostics).*member).value_or(none) : none;
  };
  const auto flag = [&](bool SyncDiagnostics::*member) { return diagnostics ? yesNo((*diagnostics).*member) : none; };
  std::optional<Instant> lastSynced = status.lastSyncedAt;
  // The status's own last-sync time wins; diagnostics fill in only when the status has none.
  if (!lastSynced && diagnostics) lastSynced = diagnostics->lastSyncedAt;
  // Rows come out in this fixed order. Has synced is an optional flag, so a missing value and
  // missing diagnostics both read none.
  return {
      {"Phase", nameOf(status.phase)},
      {"Problem", status.problem ? nameOf(status.problem->kind) : none},
      {"Attention", nameOf(attention)},
      {"Download issue", status.downloadIssue ? nameOf(*status.downloadIssue) : none},
      {"Last upload error", errorText(&SyncDiagnostics::lastUploadError)},
      {"Last download error", errorText(&SyncDiagnostics::lastDownloadError)},
      {"Pending changes", diagnostics ? std::to_string(diagnostics->pendingChanges) : none},
      {"Last synced", lastSynced ? isoUtcText(*lastSynced) : none},
      {"Has synced", diagnostics && diagnostics->hasSynced ? yesNo(*diagnostics->hasSynced) : none},
      {"Connected", flag(&SyncDiagnostics::connected)},
      {"Connecting", flag(&SyncDiagnostics::connecting)},
  };
}

std::optional<std::vector<SyncDetail>> syncProblemReport(SyncAttention attention,
                                                         const std::optional<SyncDiagnostics>& diagnostics,
                                                         const std::optional<SyncStatus>& status) {
  if (!status) return std::nullopt;
  // A report exists only with a status, and only when something asks for attention or the phase is
  // problem.
  if (attention == SyncAttention::none && status->phase != SyncPhase::problem) return std::nullopt;
  return syncDetailsFor(attention, diagnostics, *status);
}

}  // namespace velmo
