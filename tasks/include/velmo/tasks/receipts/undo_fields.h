/*
 * Gives every table's undoable columns an enumeration, with a StorageEnumTraits specialization
 * listing each value with its text. Snapshots, receipts and undo diffs name columns by these
 * values. Each traits list follows the enumeration's declaration order, so both must change
 * together.
 */
#pragma once

#include "velmo/local_db/enums/storage_enum.h"

namespace velmo {

// The undoable columns of each table, in the order every snapshot of that
// table is built. Text form: "ChecklistUndoField.title".

enum class TaskUndoField {
  // One enumerator per TaskFieldValues member, in the same order, so differencesTo can report
  // changed members as these values in declaration order.
  title, notes, homeType, areaId, projectId, sectionId, whenKind, whenOn, whenSlot, deadlineOn, reminderTime,
  todaySortKey, sortKey, recurrenceInstanceOn, tags, repeat
};
// taskId is a snapshotted column, so moving a line to another task appears in
// UndoRowChange::fields and is undone with the rest.
enum class ChecklistUndoField { taskId, title, completedAt, sortKey };
enum class ProjectUndoField { title, areaId, sortKey, status, completedAt, canceledAt };
enum class ProjectSectionUndoField { title, sortKey };
enum class AreaUndoField { title, parentAreaId, sortKey };
enum class TagUndoField { name, parentTagId, shortcut, color, sortKey };
enum class SmartListTaskOrderUndoField { smartListId, taskId, sortKey };

// Stringizes the enumerator, so both texts of an entry are its exact spelling; renaming an
// enumerator changes the text stored for it.
#define VELMO_NAMED(E, v) {E::v, #v, #v}

template <>
struct StorageEnumTraits<TaskUndoField> {
  static constexpr std::string_view typeName = "TaskUndoField";
  // The array's size must match the enumerator count. A size larger than the initializers leaves
  // default-built entries at the end, while a smaller size does not compile.
  static constexpr std::array<StorageEnumEntry<TaskUndoField>, 16> entries{{
      VELMO_NAMED(TaskUndoField, title), VELMO_NAMED(TaskUndoField, notes), VELMO_NAMED(TaskUndoField, homeType),
      VELMO_NAMED(TaskUndoField, areaId), VELMO_NAMED(TaskUndoField, projectId), VELMO_NAMED(TaskUndoField, sectionId),
      VELMO_NAMED(TaskUndoField, whenKind), VELMO_NAMED(TaskUndoField, whenOn), VELMO_NAMED(TaskUndoField, whenSlot),
      VELMO_NAMED(TaskUndoField, deadlineOn), VELMO_NAMED(TaskUndoField, reminderTime),
      VELMO_NAMED(TaskUndoField, todaySortKey), VELMO_NAMED(TaskUndoField, sortKey),
      VELMO_NAMED(TaskUndoField, recurrenceInstanceOn), VELMO_NAMED(TaskUndoField, tags),
      VELMO_NAMED(TaskUndoField, repeat),
  }};
};

template <>
struct StorageEnumTraits<ChecklistUndoField> {
  static constexpr std::string_view typeName = "ChecklistUndoField";
  // The four entries follow ChecklistUndoField's order, which snapshots and fields() report in.
  static constexpr std::array<StorageEnumEntry<ChecklistUndoField>, 4> entries{{
      VELMO_NAMED(ChecklistUndoField, taskId), VELMO_NAMED(ChecklistUndoField, title),
      VELMO_NAMED(ChecklistUndoField, completedAt), VELMO_NAMED(ChecklistUndoField, sortKey),
  }};
};

template <>
struct StorageEnumTraits<ProjectUndoField> {
  static constexpr std::string_view typeName = "ProjectUndoField";
  // Status, completedAt and canceledAt are undone here as row fields, apart from
  // ProjectFinishFields in status receipts.
  static constexpr std::array<StorageEnumEntry<ProjectUndoField>, 6> entries{{
      VELMO_NAMED(ProjectUndoField, title), VELMO_NAMED(ProjectUndoField, areaId), VELMO_NAMED(ProjectUndoField, sortKey),
      VELMO_NAMED(ProjectUndoField, status), VELMO_NAMED(ProjectUndoField, completedAt),
      VELMO_NAMED(ProjectUndoField, canceledAt),
  }};
};

template <>
struct StorageEnumTraits<ProjectSectionUndoField> {
  static constexpr std::string_view typeName = "ProjectSectionUndoField";
  static constexpr std::array<StorageEnumEntry<ProjectSectionUndoField>, 2> entries{{
      VELMO_NAMED(ProjectSectionUndoField, title), VELMO_NAMED(ProjectSectionUndoField, sortKey),
  }};
};

template <>
struct StorageEnumTraits<AreaUndoField> {
  static constexpr std::string_view typeName = "AreaUndoField";
  static constexpr std::array<StorageEnumEntry<AreaUndoField>, 3> entries{{
      VELMO_NAMED(AreaUndoField, title), VELMO_NAMED(AreaUndoField, parentAreaId), VELMO_NAMED(AreaUndoField, sortKey),
  }};
};

// Tag's id and isAvailable have no member here, so an undo snapshot never carries them.
template <>
struct StorageEnumTraits<TagUndoField> {
  static constexpr std::string_view typeName = "TagUndoField";
  static constexpr std::array<StorageEnumEntry<TagUndoField>, 5> entries{{
      VELMO_NAMED(TagUndoField, name), VELMO_NAMED(TagUndoField, parentTagId), VELMO_NAMED(TagUndoField, shortcut),
      VELMO_NAMED(TagUndoField, color), VELMO_NAMED(TagUndoField, sortKey),
  }};
};

template <>
struct StorageEnumTraits<SmartListTaskOrderUndoField> {
  static constexpr std::string_view typeName = "SmartListTaskOrderUndoField";
  // The macro is undefined after this last specialization, so it never reaches files that include
  // this header.
  static constexpr std::array<StorageEnumEntry<SmartListTaskOrderUndoField>, 3> entries{{
      VELMO_NAMED(SmartListTaskOrderUndoField, smartListId), VELMO_NAMED(SmartListTaskOrderUndoField, taskId),
      VELMO_NAMED(SmartListTaskOrderUndoField, sortKey),
  }};
};

#undef VELMO_NAMED

}  // namespace velmo
