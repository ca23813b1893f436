#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/storage_facade.h"
#include "velmo/pickers/move_picker_rows.h"
#include "velmo/tasks/models/project.h"
#include "velmo/tasks/models/tag.h"
#include "velmo/tasks/domain/tag_inheritance.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/repositories/local_data_core.h"

class QQmlEngine;
class QJSEngine;

namespace velmo {

// What the pickers read from the open account, followed through the storage
// facade: the tags in tree order and the catalog of areas, projects and
// sections the Move picker offers. The UI thread never waits: until a
// snapshot arrives the pickers show their loading texts. The application
// attaches its facade once (`attach`); tests attach one over a fixture
// database. The QML singleton `PickerData` is this one object.
class PickerData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int tagsRevision READ tagsRevision NOTIFY tagsChanged)
  // "loading", "error" or "ready".
  Q_PROPERTY(QString catalogState READ catalogState NOTIFY catalogChanged)
  Q_PROPERTY(int catalogRevision READ catalogRevision NOTIFY catalogChanged)

 public:
  static PickerData& instance();
  static PickerData* create(QQmlEngine*, QJSEngine*);

  // Follows the facade's core from now on; none stops following.
  void attach(StorageFacade<LocalDataCore>* facade);

  const std::vector<Tag>& orderedTags() const { return tags_; }
  int tagsRevision() const { return tagsRevision_; }
  QString catalogState() const { return catalogState_; }
  int catalogRevision() const { return catalogRevision_; }
  // The Move picker's destinations, built once per catalog change.
  const std::vector<MoveDestinationRow>& destinations(bool includeInbox, bool includeProjects);
  // The titles from the outermost area down to the task's project, for the
  // info sheet.
  std::vector<std::string> lineageOf(const Task& task) const;

  // The tags inheritance passes on, from the snapshot of the active areas
  // and projects (rebuilt only when one of them changes).
  const TaskRelationshipSnapshot& relationships() const { return *relationships_; }
  // For QML: the names a task home (a project, else an area) passes on,
  // broadest source first.
  Q_INVOKABLE QStringList inheritedTagNames(const QString& areaId, const QString& projectId) const;
  // The stored own tags of an area or a project ("area" or "project"); none
  // while it is not in the catalog.
  std::optional<std::vector<Tag>> ownTagsOf(const QString& kind, const QString& id) const;

  // The one write a picker makes: a tag named from its search text. The
  // answer comes on the UI thread: the tag, or none when it failed.
  void createTag(const std::string& name, std::function<void(std::optional<Tag>)> done);
  // Reads one task for the info sheet; none when it is gone or fails.
  void readTask(const std::string& id, std::function<void(std::optional<Task>)> done);

 Q_SIGNALS:
  void tagsChanged();
  void catalogChanged();

 private:
  explicit PickerData(QObject* parent = nullptr) : QObject(parent) {}
  void catalogArrived();
  void rebuildRelationships();

  StorageFacade<LocalDataCore>* facade_ = nullptr;
  std::vector<Subscription> subscriptions_;
  std::vector<Tag> tags_;
  int tagsRevision_ = 0;
  std::shared_ptr<const std::vector<Area>> areas_;
  std::shared_ptr<const std::vector<Project>> projects_;
  std::shared_ptr<const std::vector<ProjectSection>> sections_;
  std::shared_ptr<const TaskRelationshipSnapshot> relationships_ =
      std::make_shared<TaskRelationshipSnapshot>(std::vector<Area>{}, std::vector<Project>{});
  bool catalogFailed_ = false;
  QString catalogState_ = QStringLiteral("loading");
  int catalogRevision_ = 0;
  struct BuiltDestinations {
    int revision = -1;
    bool includeInbox = false;
    bool includeProjects = false;
    std::vector<MoveDestinationRow> rows;
  };
  BuiltDestinations built_;
};

}  // namespace velmo
