/*
 * Declares the closed value sets of text columns, each with a StorageEnumTraits specialisation
 * listing every value with its name and the text stored in the column. storageEntry indexes
 * entries by the enum's underlying integer, so each array lists values in declaration order with
 * no gaps. Enums with an unsupportedPrefix read through StrictEnumConverter, which throws a
 * StateError of that prefix plus the text; the two attachment state enums give a fallback instead,
 * so EnumConverterFor picks the lenient converter and unknown text reads as that value. The
 * transfer error code has neither and is read through its own parse function.
 */
#pragma once

#include <optional>
#include <string>

#include "velmo/local_db/enums/storage_enum.h"

namespace velmo {

// The closed sets of values kept in text columns. Each value's stored text is
// part of the file format and of the synced rows.

enum class TaskStatus { active, completed, canceled };

// Names equal the stored texts here, so toString gives "TaskStatus.active" while the column holds
// "active".
template <>
struct StorageEnumTraits<TaskStatus> {
  static constexpr std::string_view typeName = "TaskStatus";
  static constexpr std::array<StorageEnumEntry<TaskStatus>, 3> entries{{
      {TaskStatus::active, "active", "active"},
      {TaskStatus::completed, "completed", "completed"},
      {TaskStatus::canceled, "canceled", "canceled"},
  }};
  // Matching is exact, so a column holding "Active" throws with the message "Unsupported Task
  // status: Active".
  static constexpr std::string_view unsupportedPrefix = "Unsupported Task status: ";
};

enum class TaskWhenKind { anytime, date, someday };

template <>
struct StorageEnumTraits<TaskWhenKind> {
  static constexpr std::string_view typeName = "TaskWhenKind";
  // Entry order is the storage index: anytime is 0, date 1, someday 2, matching the enum's
  // declaration.
  static constexpr std::array<StorageEnumEntry<TaskWhenKind>, 3> entries{{
      {TaskWhenKind::anytime, "anytime", "anytime"},
      {TaskWhenKind::date, "date", "date"},
      {TaskWhenKind::someday, "someday", "someday"},
  }};
  // The text follows the prefix directly, with no quotes or separator.
  static constexpr std::string_view unsupportedPrefix = "Unsupported When kind: ";
};

enum class TaskWhenSlot { day, morning, afternoon, evening };

template <>
struct StorageEnumTraits<TaskWhenSlot> {
  static constexpr std::string_view typeName = "TaskWhenSlot";
  // Four entries for four values; adding a value to the enum means adding its entry at the same
  // position.
  static constexpr std::array<StorageEnumEntry<TaskWhenSlot>, 4> entries{{
      {TaskWhenSlot::day, "day", "day"},
      {TaskWhenSlot::morning, "morning", "morning"},
      {TaskWhenSlot::afternoon, "afternoon", "afternoon"},
      {TaskWhenSlot::evening, "evening", "evening"},
  }};
  static constexpr std::string_view unsupportedPrefix = "Unsupported When slot: ";
};

// inbox is the first value, index 0.
enum class TaskHomeType { inbox, none, area, project };

template <>
struct StorageEnumTraits<TaskHomeType> {
  static constexpr std::string_view typeName = "TaskHomeType";
  static constexpr std::array<StorageEnumEntry<TaskHomeType>, 4> entries{{
      {TaskHomeType::inbox, "inbox", "inbox"},
      {TaskHomeType::none, "none", "none"},
      {TaskHomeType::area, "area", "area"},
      {TaskHomeType::project, "project", "project"},
  }};
  // The prefix names the enum in words, not its type name.
  static constexpr std::string_view unsupportedPrefix = "Unsupported Task home type: ";
};

enum class ProjectStatus { active, completed, canceled };

// Same texts as TaskStatus but a separate type, so a task converter can't read a project column by
// mistake.
template <>
struct StorageEnumTraits<ProjectStatus> {
  static constexpr std::string_view typeName = "ProjectStatus";
  static constexpr std::array<StorageEnumEntry<ProjectStatus>, 3> entries{{
      {ProjectStatus::active, "active", "active"},
      {ProjectStatus::completed, "completed", "completed"},
      {ProjectStatus::canceled, "canceled", "canceled"},
  }};
  static constexpr std::string_view unsupportedPrefix = "Unsupported Project status: ";
};

enum class ProjectSectionStatus { active, archived };

template <>
struct StorageEnumTraits<ProjectSectionStatus> {
  // Names and stored texts are equal, so enumName and storageValue give the same text for each
  // value.
  static constexpr std::string_view typeName = "ProjectSectionStatus";
  static constexpr std::array<StorageEnumEntry<ProjectSectionStatus>, 2> entries{{
      {ProjectSectionStatus::active, "active", "active"},
      {ProjectSectionStatus::archived, "archived", "archived"},
  }};
  static constexpr std::string_view unsupportedPrefix = "Unsupported Project Section status: ";
};

enum class AreaStatus { active, archived };

// Shares its stored texts with ProjectSectionStatus, but each enum is parsed on its own.
template <>
struct StorageEnumTraits<AreaStatus> {
  static constexpr std::string_view typeName = "AreaStatus";
  static constexpr std::array<StorageEnumEntry<AreaStatus>, 2> entries{{
      {AreaStatus::active, "active", "active"},
      {AreaStatus::archived, "archived", "archived"},
  }};
  static constexpr std::string_view unsupportedPrefix = "Unsupported Area status: ";
};

enum class SidebarRegion { shown, hidden };

template <>
struct StorageEnumTraits<SidebarRegion> {
  // shown is index 0 and hidden index 1.
  static constexpr std::string_view typeName = "SidebarRegion";
  static constexpr std::array<StorageEnumEntry<SidebarRegion>, 2> entries{{
      {SidebarRegion::shown, "shown", "shown"},
      {SidebarRegion::hidden, "hidden", "hidden"},
  }};
  static constexpr std::string_view unsupportedPrefix = "Unsupported Sidebar region: ";
};

enum class TaskRecurrenceMode { fixedSchedule, afterCompletion };

template <>
struct StorageEnumTraits<TaskRecurrenceMode> {
  static constexpr std::string_view typeName = "TaskRecurrenceMode";
  // Names and stored texts differ here: fixedSchedule is stored as "fixed_schedule", so a column
  // holding "fixedSchedule" finds no entry and throws.
  static constexpr std::array<StorageEnumEntry<TaskRecurrenceMode>, 2> entries{{
      {TaskRecurrenceMode::fixedSchedule, "fixedSchedule", "fixed_schedule"},
      {TaskRecurrenceMode::afterCompletion, "afterCompletion", "after_completion"},
  }};
  static constexpr std::string_view unsupportedPrefix = "Unsupported recurrence mode: ";
};

enum class TaskRecurrenceFrequency { daily, weekly, monthly, yearly };

template <>
struct StorageEnumTraits<TaskRecurrenceFrequency> {
  static constexpr std::string_view typeName = "TaskRecurrenceFrequency";
  // Indexes run 0 to 3 from daily to yearly.
  static constexpr std::array<StorageEnumEntry<TaskRecurrenceFrequency>, 4> entries{{
      {TaskRecurrenceFrequency::daily, "daily", "daily"},
      {TaskRecurrenceFrequency::weekly, "weekly", "weekly"},
      {TaskRecurrenceFrequency::monthly, "monthly", "monthly"},
      {TaskRecurrenceFrequency::yearly, "yearly", "yearly"},
  }};
  static constexpr std::string_view unsupportedPrefix = "Unsupported recurrence frequency: ";
};

enum class TaskRecurrenceOccurrenceStatus { completed, canceled, skipped };

template <>
struct StorageEnumTraits<TaskRecurrenceOccurrenceStatus> {
  static constexpr std::string_view typeName = "TaskRecurrenceOccurrenceStatus";
  // Has no active value: only finished states are kept.
  static constexpr std::array<StorageEnumEntry<TaskRecurrenceOccurrenceStatus>, 3> entries{{
      {TaskRecurrenceOccurrenceStatus::completed, "completed", "completed"},
      {TaskRecurrenceOccurrenceStatus::canceled, "canceled", "canceled"},
      {TaskRecurrenceOccurrenceStatus::skipped, "skipped", "skipped"},
  }};
  static constexpr std::string_view unsupportedPrefix = "Unsupported recurrence occurrence status: ";
};

enum class TaskAttachmentRemoteState { draft, pendingUpload, uploading, available, pendingDownload, downloading, failed, deleted };

template <>
struct StorageEnumTraits<TaskAttachmentRemoteState> {
  static constexpr std::string_view typeName = "TaskAttachmentRemoteState";
  // Stored texts equal the camelCase names here, unlike the device state below.
  static constexpr std::array<StorageEnumEntry<TaskAttachmentRemoteState>, 8> entries{{
      {TaskAttachmentRemoteState::draft, "draft", "draft"},
      {TaskAttachmentRemoteState::pendingUpload, "pendingUpload", "pendingUpload"},
      {TaskAttachmentRemoteState::uploading, "uploading", "uploading"},
      {TaskAttachmentRemoteState::available, "available", "available"},
      {TaskAttachmentRemoteState::pendingDownload, "pendingDownload", "pendingDownload"},
      {TaskAttachmentRemoteState::downloading, "downloading", "downloading"},
      {TaskAttachmentRemoteState::failed, "failed", "failed"},
      {TaskAttachmentRemoteState::deleted, "deleted", "deleted"},
  }};
  // The fallback makes the lenient converter apply: an unknown text such as "paused" reads as
  // failed, with no error.
  static constexpr TaskAttachmentRemoteState fallback = TaskAttachmentRemoteState::failed;
};

enum class TaskAttachmentDeviceState { notLocal, pendingUpload, uploading, local, downloading, uploadFailed, downloadFailed, deleted };

template <>
struct StorageEnumTraits<TaskAttachmentDeviceState> {
  static constexpr std::string_view typeName = "TaskAttachmentDeviceState";
  // Several stored texts differ from their names: pendingUpload is stored as "staged" and local as
  // "present", so writing local stores "present".
  static constexpr std::array<StorageEnumEntry<TaskAttachmentDeviceState>, 8> entries{{
      {TaskAttachmentDeviceState::notLocal, "notLocal", "not_local"},
      {TaskAttachmentDeviceState::pendingUpload, "pendingUpload", "staged"},
      {TaskAttachmentDeviceState::uploading, "uploading", "uploading"},
      {TaskAttachmentDeviceState::local, "local", "present"},
      {TaskAttachmentDeviceState::downloading, "downloading", "downloading"},
      {TaskAttachmentDeviceState::uploadFailed, "uploadFailed", "upload_failed"},
      {TaskAttachmentDeviceState::downloadFailed, "downloadFailed", "download_failed"},
      {TaskAttachmentDeviceState::deleted, "deleted", "deleted"},
  }};
  // An unknown or newer text reads as notLocal rather than failing.
  static constexpr TaskAttachmentDeviceState fallback = TaskAttachmentDeviceState::notLocal;
};

enum class TaskAttachmentTransferErrorCode { network, server, rateLimited, notAuthorized, notAvailable, conflict, malformed, ticketExpired, fileMissing, uploadFailed, downloadFailed, checksumMismatch, unclaimed };

template <>
struct StorageEnumTraits<TaskAttachmentTransferErrorCode> {
  static constexpr std::string_view typeName = "TaskAttachmentTransferErrorCode";
  // Neither a prefix nor a fallback is declared; the column is read through
  // parseTaskAttachmentTransferErrorCode, where unknown text gives no value.
  static constexpr std::array<StorageEnumEntry<TaskAttachmentTransferErrorCode>, 13> entries{{
      {TaskAttachmentTransferErrorCode::network, "network", "network"},
      {TaskAttachmentTransferErrorCode::server, "server", "server"},
      {TaskAttachmentTransferErrorCode::rateLimited, "rateLimited", "rate_limited"},
      {TaskAttachmentTransferErrorCode::notAuthorized, "notAuthorized", "not_authorized"},
      {TaskAttachmentTransferErrorCode::notAvailable, "notAvailable", "not_available"},
      {TaskAttachmentTransferErrorCode::conflict, "conflict", "conflict"},
      {TaskAttachmentTransferErrorCode::malformed, "malformed", "malformed"},
      {TaskAttachmentTransferErrorCode::ticketExpired, "ticketExpired", "ticket_expired"},
      {TaskAttachmentTransferErrorCode::fileMissing, "fileMissing", "file_missing"},
      {TaskAttachmentTransferErrorCode::uploadFailed, "uploadFailed", "upload_failed"},
      {TaskAttachmentTransferErrorCode::downloadFailed, "downloadFailed", "download_failed"},
      {TaskAttachmentTransferErrorCode::checksumMismatch, "checksumMismatch", "checksum_mismatch"},
      {TaskAttachmentTransferErrorCode::unclaimed, "unclaimed", "unclaimed"},
  }};
};

// The error code column holds plain text: an absent or unknown text gives no value.
std::optional<TaskAttachmentTransferErrorCode> parseTaskAttachmentTransferErrorCode(const std::optional<std::string>& text);

// Column converters.
using TaskStatusConverter = StrictEnumConverter<TaskStatus>;
using TaskWhenKindConverter = StrictEnumConverter<TaskWhenKind>;
using TaskWhenSlotConverter = StrictEnumConverter<TaskWhenSlot>;
using TaskHomeTypeConverter = StrictEnumConverter<TaskHomeType>;
using ProjectStatusConverter = StrictEnumConverter<ProjectStatus>;
using ProjectSectionStatusConverter = StrictEnumConverter<ProjectSectionStatus>;
using AreaStatusConverter = StrictEnumConverter<AreaStatus>;
using SidebarRegionConverter = StrictEnumConverter<SidebarRegion>;
using TaskRecurrenceModeConverter = StrictEnumConverter<TaskRecurrenceMode>;
using TaskRecurrenceFrequencyConverter = StrictEnumConverter<TaskRecurrenceFrequency>;
using TaskRecurrenceOccurrenceStatusConverter = StrictEnumConverter<TaskRecurrenceOccurrenceStatus>;
using TaskAttachmentRemoteStateConverter = LenientEnumConverter<TaskAttachmentRemoteState>;
using TaskAttachmentDeviceStateConverter = LenientEnumConverter<TaskAttachmentDeviceState>;

}  // namespace velmo
