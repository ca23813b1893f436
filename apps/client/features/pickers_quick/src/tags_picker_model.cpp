/*
 * Connects a TagsPickerSession to the tags picker UI. Direct names, inherited names, the removal
 * flag and the clear flag are baked into the session's config, so changing any of them replaces
 * the session; the new one gets the tags and any query again. Partial names and the query apply
 * without a restart. Rows are rebuilt on every read from the session's matches, plus optional
 * create and clear rows, and each action emits rowsChanged. Tag list changes from PickerData are
 * pushed into whichever session is current.
 */
#include "velmo/pickers_quick/tags_picker_model.h"

#include <QPointer>

#include "velmo/pickers_quick/picker_data.h"
#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

namespace {

std::vector<std::string> names(const QStringList& list) {
  std::vector<std::string> out;
  for (const QString& name : list) out.push_back(toStdString(name));
  return out;
}

}  // namespace

TagsPickerModel::TagsPickerModel(QObject* parent) : QObject(parent) {
  restart();
  // restart() has already run, so session_ is set whenever this handler fires.
  connect(&PickerData::instance(), &PickerData::tagsChanged, this, [this] {
    session_->setTags(PickerData::instance().orderedTags());
    Q_EMIT rowsChanged();
  });
}

TagsPickerModel::~TagsPickerModel() = default;

void TagsPickerModel::restart() {
  TagsPickerSession::Config config;
  config.context = TagsFieldContext(names(direct_), names(inherited_));
  config.allowRemovingDirect = allowRemovingDirect_;
  config.showClear = showClear_;
  config.onSelected = [this](const Tag& tag) { Q_EMIT tagChosen(toQString(tag.id), toQString(tag.name)); };
  config.onClear = [this] { Q_EMIT clearChosen(); };
  config.createTag = [this](const std::string& name, TagsPickerSession::TagCreated done) {
    // The session ignores an answer that comes after it ended; so does the model.
    PickerData::instance().createTag(name, [self = QPointer<TagsPickerModel>(this), done = std::move(done)](
                                               std::optional<Tag> created) {
      done(std::move(created));
      if (self) Q_EMIT self->rowsChanged();
    });
  };
  session_ = std::make_unique<TagsPickerSession>(std::move(config));
  session_->setTags(PickerData::instance().orderedTags());
  // A typed query carries over into the replacement session.
  if (!query_.isEmpty()) session_->setQuery(toStdString(query_));
  Q_EMIT inputsChanged();
  Q_EMIT rowsChanged();
}

void TagsPickerModel::setDirectNames(const QStringList& list) {
  if (list == direct_) return;
  direct_ = list;
  restart();
}

void TagsPickerModel::setInheritedNames(const QStringList& list) {
  if (list == inherited_) return;
  inherited_ = list;
  restart();
}

void TagsPickerModel::setPartialNames(const QStringList& list) {
  if (list == partial_) return;
  // Partial names only affect how rows are marked, so the session is kept.
  partial_ = list;
  Q_EMIT inputsChanged();
  Q_EMIT rowsChanged();
}

void TagsPickerModel::setAllowRemovingDirect(bool allow) {
  if (allow == allowRemovingDirect_) return;
  allowRemovingDirect_ = allow;
  restart();
}

void TagsPickerModel::setShowClear(bool show) {
  if (show == showClear_) return;
  showClear_ = show;
  restart();
}

void TagsPickerModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  session_->setQuery(toStdString(query));
  Q_EMIT rowsChanged();
}

QVariantList TagsPickerModel::rows() const {
  const TagsPickerOptions& options = session_->options();
  // The context is rebuilt from the current names on every read, matching what restart gave the
  // session.
  const TagsFieldContext context(names(direct_), names(inherited_));
  const std::vector<std::string> partial = names(partial_);
  QVariantList rows;
  for (const Tag& tag : options.matches) {
    // A tag counts as partial if any partial name matches it under sameTagName.
    const bool isPartial = std::ranges::any_of(partial, [&](const std::string& name) { return sameTagName(name, tag.name); });
    const TagsPickerMark mark = tagsPickerMark(context, tag, isPartial);
    rows.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("tag")},
                            {QStringLiteral("id"), toQString(tag.id)},
                            {QStringLiteral("name"), toQString(tag.name)},
                            {QStringLiteral("label"), toQString(tag.name)},
                            {QStringLiteral("mark"), mark == TagsPickerMark::partial   ? QStringLiteral("partial")
                                                     : mark == TagsPickerMark::applied ? QStringLiteral("applied")
                                                                                       : QStringLiteral("none")},
                            {QStringLiteral("inherited"), context.isInherited(tag.name) && !context.isDirect(tag.name)}});
  }
  if (options.offersCreate) {
    rows.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("create")},
                            {QStringLiteral("label"), toQString(options.createLabel())},
                            {QStringLiteral("mark"), QStringLiteral("none")}});
  }
  if (options.offersClear) {
    rows.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("clear")},
                            {QStringLiteral("label"), QStringLiteral("Clear tags")},
                            {QStringLiteral("mark"), QStringLiteral("none")}});
  }
  return rows;
}

int TagsPickerModel::highlightedIndex() const {
  // -1 means the session offers no rows at all.
  return session_->options().count() == 0 ? -1 : static_cast<int>(session_->highlighted());
}

void TagsPickerModel::moveHighlight(int step) {
  session_->moveHighlight(step);
  Q_EMIT rowsChanged();
}

void TagsPickerModel::hover(int index) {
  // Negative indexes are ignored; any upper limit is left to the session.
  if (index < 0) return;
  session_->highlight(static_cast<std::size_t>(index));
  Q_EMIT rowsChanged();
}

void TagsPickerModel::activateHighlighted() {
  session_->activate();
  Q_EMIT rowsChanged();
}

void TagsPickerModel::activateRow(int index) {
  // The row is highlighted first, so activation acts on that row.
  hover(index);
  activateHighlighted();
}

}  // namespace velmo
