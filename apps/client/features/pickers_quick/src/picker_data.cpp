/*
 * Shared source of tags and destinations for the pickers. `attach` subscribes to the facade's tag,
 * area, project and section streams and caches the latest of each. When areas or projects arrive
 * it rebuilds the relationship snapshot. Every catalog arrival recomputes a state of "loading",
 * "ready" or "error" and bumps a revision that the destination cache is keyed on. Lookups answer
 * from these caches, while createTag and readTask run on the facade and answer through a callback.
 */
#include "velmo/pickers_quick/picker_data.h"

#include <QQmlEngine>

#include "velmo/pickers_quick/picker_values.h"
#include "velmo/task_list_shared/mappers/task_move_picker_destinations.h"

namespace velmo {

namespace {

// A stream for a core that has no account's repositories yet.
template <class T>
Observable<T> unavailable() {
  // The stream fails as soon as it is subscribed, so a core that lacks a repository reports
  // through the watcher's error path instead of staying silent.
  return Observable<T>([](Observer<T> observer) {
    observer.error(std::make_exception_ptr(StorageUnavailable()));
    return Subscription();
  });
}

}  // namespace

PickerData& PickerData::instance() {
  // Created on first use and not deleted here, so C++ callers and QML share one object.
  static PickerData* data = new PickerData();
  return *data;
}

PickerData* PickerData::create(QQmlEngine*, QJSEngine*) {
  PickerData* data = &instance();
  // CppOwnership keeps the QML engine from deleting the singleton that C++ code also holds.
  QQmlEngine::setObjectOwnership(data, QQmlEngine::CppOwnership);
  return data;
}

void PickerData::attach(StorageFacade<LocalDataCore>* facade) {
  // Every cache is reset and signalled before any new subscription. With a null facade this leaves
  // no tags and a "loading" catalog, because no failure is flagged and the areas have not been
  // delivered.
  subscriptions_.clear();
  facade_ = facade;
  tags_.clear();
  areas_.reset();
  projects_.reset();
  sections_.reset();
  rebuildRelationships();
  catalogFailed_ = false;
  ++tagsRevision_;
  Q_EMIT tagsChanged();
  catalogArrived();
  if (!facade_) return;

  subscriptions_.push_back(facade_->watch<std::vector<Tag>>(
      [](LocalDataCore& core) { return core.tags ? core.tags->watchTags() : unavailable<std::vector<Tag>>(); },
      [this](std::shared_ptr<const std::vector<Tag>> tags) {
        tags_ = *tags;
        // The revision moves on every delivery, even when the list is unchanged.
        ++tagsRevision_;
        Q_EMIT tagsChanged();
      }));
  // One handler serves areas, projects and sections. A failure in any of them marks the catalog
  // "error" until a later delivery of any of the three clears the flag.
  const auto failed = [this](std::exception_ptr) {
    catalogFailed_ = true;
    catalogArrived();
  };
  subscriptions_.push_back(facade_->watch<std::vector<Area>>(
      [](LocalDataCore& core) { return core.areas ? core.areas->watchActiveAreas() : unavailable<std::vector<Area>>(); },
      [this](std::shared_ptr<const std::vector<Area>> areas) {
        areas_ = std::move(areas);
        catalogFailed_ = false;
        // Only areas and projects feed the relationship snapshot; the section handler below skips
        // this step.
        rebuildRelationships();
        catalogArrived();
      },
      failed));
  subscriptions_.push_back(facade_->watch<std::vector<Project>>(
      [](LocalDataCore& core) {
        return core.projects ? core.projects->watchActiveProjects() : unavailable<std::vector<Project>>();
      },
      [this](std::shared_ptr<const std::vector<Project>> projects) {
        projects_ = std::move(projects);
        catalogFailed_ = false;
        rebuildRelationships();
        catalogArrived();
      },
      failed));
  subscriptions_.push_back(facade_->watch<std::vector<ProjectSection>>(
      [](LocalDataCore& core) {
        return core.projectSections ? core.projectSections->watchAllProjectSections()
                                    : unavailable<std::vector<ProjectSection>>();
      },
      [this](std::shared_ptr<const std::vector<ProjectSection>> sections) {
        sections_ = std::move(sections);
        catalogFailed_ = false;
        catalogArrived();
      },
      failed));
}

void PickerData::rebuildRelationships() {
  // Lists not yet delivered are read as empty.
  static const std::vector<Area> noAreas;
  static const std::vector<Project> noProjects;
  relationships_ = std::make_shared<TaskRelationshipSnapshot>(areas_ ? *areas_ : noAreas, projects_ ? *projects_ : noProjects);
}

QStringList PickerData::inheritedTagNames(const QString& areaId, const QString& projectId) const {
  const auto optionalId = [](const QString& id) {
    // An empty id means no area or no project.
    return id.isEmpty() ? std::nullopt : std::optional<std::string>(toStdString(id));
  };
  QStringList names;
  for (const InheritedTag& inherited : relationships_->inheritedTagsForTaskHome(optionalId(areaId), optionalId(projectId))) {
    names.append(toQString(inherited.tag.name));
  }
  return names;
}

std::optional<std::vector<Tag>> PickerData::ownTagsOf(const QString& kind, const QString& id) const {
  const std::string wanted = toStdString(id);
  // Only delivered lists are searched. An unknown kind or id, or a list not yet delivered, gives
  // none.
  if (kind == QLatin1String("area") && areas_) {
    const auto found = std::ranges::find(*areas_, wanted, &Area::id);
    if (found != areas_->end()) return found->tags;
  }
  if (kind == QLatin1String("project") && projects_) {
    const auto found = std::ranges::find(*projects_, wanted, &Project::id);
    if (found != projects_->end()) return found->tags;
  }
  return std::nullopt;
}

void PickerData::catalogArrived() {
  // Error takes priority. Ready needs all three lists: with areas and projects in but sections not
  // yet delivered, the state is "loading".
  catalogState_ = catalogFailed_                             ? QStringLiteral("error")
                  : (areas_ && projects_ && sections_) ? QStringLiteral("ready")
                                                             : QStringLiteral("loading");
  // The new revision makes the next destinations() call rebuild its rows.
  ++catalogRevision_;
  Q_EMIT catalogChanged();
}

const std::vector<MoveDestinationRow>& PickerData::destinations(bool includeInbox, bool includeProjects) {
  // The cache is keyed on the revision and both flags. A call with a different flag pair rebuilds
  // and replaces the cache, and the returned reference stays valid only until that happens.
  if (built_.revision == catalogRevision_ && built_.includeInbox == includeInbox &&
      built_.includeProjects == includeProjects) {
    return built_.rows;
  }
  static const std::vector<Area> noAreas;
  static const std::vector<Project> noProjects;
  static const std::vector<ProjectSection> noSections;
  built_ = BuiltDestinations{catalogRevision_, includeInbox, includeProjects, {}};
  for (TaskMovePickerDestination& destination :
       buildTaskMovePickerDestinations(areas_ ? *areas_ : noAreas, includeInbox, includeProjects,
                                       projects_ ? *projects_ : noProjects, sections_ ? *sections_ : noSections)) {
    built_.rows.push_back({std::move(destination.label), std::move(destination.destination), destination.depth});
  }
  return built_.rows;
}

std::vector<std::string> PickerData::lineageOf(const Task& task) const {
  std::vector<std::string> lineage;
  const auto areaTitles = [&](std::optional<std::string> areaId) {
    std::vector<std::string> titles;
    // Walks up through parent areas, at most 64 steps, and stops at an area it cannot find. The
    // guard ends the walk if parents form a loop. Inserting at the front puts the root first:
    // "Home" as parent of "Garden" gives ["Home", "Garden"].
    for (int guard = 0; areaId && areas_ && guard < 64; ++guard) {
      const auto found = std::ranges::find(*areas_, *areaId, &Area::id);
      if (found == areas_->end()) break;
      titles.insert(titles.begin(), found->title);
      areaId = found->parentAreaId;
    }
    return titles;
  };
  // A project id takes precedence over the area id. A project not found gives an empty lineage,
  // with no fallback to the task's area.
  if (task.projectId && projects_) {
    const auto project = std::ranges::find(*projects_, *task.projectId, &Project::id);
    if (project != projects_->end()) {
      lineage = areaTitles(project->areaId);
      lineage.push_back(project->title);
    }
  } else if (task.areaId) {
    lineage = areaTitles(task.areaId);
  }
  return lineage;
}

void PickerData::createTag(const std::string& name, std::function<void(std::optional<Tag>)> done) {
  // Without a facade, done runs at once, before this call returns, with none.
  if (!facade_) return done(std::nullopt);
  facade_->run(
      [name](LocalDataCore& core) -> std::optional<Tag> {
        if (!core.tags) return std::nullopt;
        auto created = core.tags->createTag(name);
        if (!created) return std::nullopt;
        return *created;
      },
      std::function<void(StorageFacade<LocalDataCore>::Answer<std::optional<Tag>>)>(
          [done = std::move(done)](StorageFacade<LocalDataCore>::Answer<std::optional<Tag>> answer) {
            // A failed answer and a missing repository both reach done as none.
            done(answer ? *answer : std::nullopt);
          }));
}

void PickerData::readTask(const std::string& id, std::function<void(std::optional<Task>)> done) {
  // Same as createTag: with no facade, done answers none before this call returns.
  if (!facade_) return done(std::nullopt);
  facade_->run(
      [id](LocalDataCore& core) -> std::optional<Task> {
        if (!core.tasks) return std::nullopt;
        auto read = core.tasks->readTaskById(id);
        if (!read) return std::nullopt;
        return *read;
      },
      std::function<void(StorageFacade<LocalDataCore>::Answer<std::optional<Task>>)>(
          [done = std::move(done)](StorageFacade<LocalDataCore>::Answer<std::optional<Task>> answer) {
            done(answer ? *answer : std::nullopt);
          }));
}

}  // namespace velmo
