/*
 * Declares the project, area and section records the task code works with. Project and Area are
 * each built from a nested Fields bundle through an explicit constructor, which turns the optional
 * isAvailable of Fields into the plain bool of the built record. ProjectSection is a plain
 * aggregate that names its project only by projectId.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/models/tag.h"
#include "velmo/tasks/models/task_when.h"

namespace velmo {

// A project. Built from Fields so its tags are canonical and its availability
// follows its status; treat it as immutable.
struct Project {
  struct Fields {
    std::string id;
    std::string title;
    std::optional<std::string> areaId;
    std::optional<std::string> notes;
    OptionalTaskWhen when;
    std::optional<CalendarDay> deadline;
    ProjectStatus status = ProjectStatus::active;
    std::optional<Instant> completedAt;
    std::optional<Instant> canceledAt;
    std::optional<Instant> createdAt;
    std::optional<Instant> updatedAt;
    std::vector<Tag> tags;
    bool isTrashed = false;
    std::optional<bool> isAvailable;  // none: available unless finished or trashed
  };

  // Declaring this constructor means a Project cannot be aggregate-initialized from its members,
  // so a new Project always passes through the tag and availability rules.
  explicit Project(Fields fields);

  std::string id;
  std::string title;
  std::optional<std::string> areaId;
  std::optional<std::string> notes;
  OptionalTaskWhen when;
  std::optional<CalendarDay> deadline;
  ProjectStatus status;
  std::optional<Instant> completedAt;
  std::optional<Instant> canceledAt;
  std::optional<Instant> createdAt;
  std::optional<Instant> updatedAt;
  std::vector<Tag> tags;
  bool isTrashed;
  // Always holds a value: the constructor settles the optional Fields::isAvailable into it.
  bool isAvailable;

  // An alias of title, returned by reference, so it is valid only while the Project lives.
  const std::string& name() const { return title; }
  std::vector<std::string> tagIds() const;
  // Defaulted, so it compares every member, tags in their stored order.
  bool operator==(const Project&) const = default;
};

// An area: holds projects and tasks; areas nest.
struct Area {
  struct Fields {
    std::string id;
    std::string title;
    std::optional<std::string> parentAreaId;
    std::optional<std::string> notes;
    AreaStatus status = AreaStatus::active;
    std::vector<Tag> tags;
    bool isTrashed = false;
    // Optional here too; Area's constructor settles it into the bool isAvailable below.
    std::optional<bool> isAvailable;
  };

  explicit Area(Fields fields);

  std::string id;
  std::string title;
  std::optional<std::string> parentAreaId;
  std::optional<std::string> notes;
  AreaStatus status;
  std::vector<Tag> tags;
  bool isTrashed;
  bool isAvailable;

  const std::string& name() const { return title; }
  bool operator==(const Area&) const = default;
};

// A named section inside a project.
struct ProjectSection {
  std::string id;
  std::string projectId;
  std::string title;
  bool isArchived = false;
  bool isTrashed = false;
  bool operator==(const ProjectSection&) const = default;
};

}  // namespace velmo
