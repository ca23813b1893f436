#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "velmo/base/observable.h"
#include "velmo/task_editor/task_editor_controller.h"
#include "velmo/task_editor/task_editor_hashtags.h"
#include "velmo/task_editor_quick/task_editor_checklist_model.h"

namespace velmo {

// The task editor as the views see it: the controller's state as
// properties, its operations as calls. Holds no state of its own beyond the
// title's last parse (for highlights) and the open hashtag. Made by the app
// (or a test) over the one controller.
class TaskEditorModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the app over the editor controller")
  Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
  Q_PROPERTY(bool isCreate READ isCreate NOTIFY changed)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
  Q_PROPERTY(bool isClosing READ isClosing NOTIFY changed)
  Q_PROPERTY(QString formKey READ formKey NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QVariantList titleHighlights READ titleHighlights NOTIFY changed)
  Q_PROPERTY(QStringList repeatChips READ repeatChips NOTIFY changed)
  Q_PROPERTY(QString notes READ notes NOTIFY changed)
  Q_PROPERTY(QString notesPreview READ notesPreview NOTIFY changed)
  Q_PROPERTY(QStringList tags READ tags NOTIFY changed)
  Q_PROPERTY(QString whenLabel READ whenLabel NOTIFY changed)
  Q_PROPERTY(QString deadlineLabel READ deadlineLabel NOTIFY changed)
  Q_PROPERTY(bool showNotes READ showNotes NOTIFY changed)
  Q_PROPERTY(bool showChecklist READ showChecklist NOTIFY changed)
  Q_PROPERTY(bool showTags READ showTags NOTIFY changed)
  Q_PROPERTY(bool showWhen READ showWhen NOTIFY changed)
  Q_PROPERTY(bool showDeadline READ showDeadline NOTIFY changed)
  Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
  Q_PROPERTY(QString addToListLabel READ addToListLabel NOTIFY changed)
  Q_PROPERTY(int titleFocusRequests READ titleFocusRequests NOTIFY changed)
  Q_PROPERTY(int hiddenCreateNotices READ hiddenCreateNotices NOTIFY changed)
  Q_PROPERTY(velmo::TaskEditorChecklistModel* checklist READ checklist CONSTANT)
  Q_PROPERTY(QStringList hashtagSuggestions READ hashtagSuggestions NOTIFY hashtagChanged)
  Q_PROPERTY(bool hashtagOpen READ hashtagOpen NOTIFY hashtagChanged)

 public:
  TaskEditorModel(std::shared_ptr<TaskEditorController> controller, std::string dateLocale, QObject* parent = nullptr);
  ~TaskEditorModel() override;

  // The list on screen: where a new task goes. The Inbox until a page says otherwise.
  void setVisibleList(std::optional<TaskEditorVisibleList> list);
  const std::optional<TaskEditorVisibleList>& visibleList() const { return visibleList_; }
  TaskEditorController& controller() { return *controller_; }

  bool isOpen() const;
  bool isCreate() const;
  bool isLoading() const;
  bool loadFailed() const { return state().editHydrationFailed; }
  bool isClosing() const { return state().closing.has_value(); }
  QString formKey() const;
  QString title() const;
  QVariantList titleHighlights() const;
  QStringList repeatChips() const;
  QString notes() const;
  // The notes as inert rich text: escaped text, anchors only for plain web links.
  QString notesPreview() const;
  QStringList tags() const;
  QString whenLabel() const;
  QString deadlineLabel() const;
  bool showNotes() const { return shows(TaskEditorOptionalField::notes); }
  bool showChecklist() const { return shows(TaskEditorOptionalField::checklist); }
  bool showTags() const { return shows(TaskEditorOptionalField::tags); }
  bool showWhen() const;
  bool showDeadline() const { return shows(TaskEditorOptionalField::deadline); }
  QString failureMessage() const;
  // "Add to <list>" while a new task's draft could move to the list on screen; else empty.
  QString addToListLabel() const;
  int titleFocusRequests() const { return state().titleFocusRequests; }
  int hiddenCreateNotices() const { return state().hiddenCreateNotices; }
  TaskEditorChecklistModel* checklist() { return &checklist_; }
  QStringList hashtagSuggestions() const { return hashtagSuggestions_; }
  bool hashtagOpen() const { return hashtag_.has_value(); }

  // Sessions.
  Q_INVOKABLE void newTask();
  Q_INVOKABLE void addToVisibleList();
  Q_INVOKABLE void openEditInbox(const QString& taskId);
  Q_INVOKABLE void retryLoad() { controller_->retryEditHydration(); }
  Q_INVOKABLE void closingFinished() { controller_->closingFinished(); }

  // Ending: Enter and Control+Enter submit, a click outside dismisses, Escape cancels.
  Q_INVOKABLE void submit(bool continueAfter);
  Q_INVOKABLE void dismiss();
  Q_INVOKABLE void cancel();

  // The title: text and caret as typed; no recognition while composing.
  Q_INVOKABLE void setTitle(const QString& title, int caret, bool composing);
  Q_INVOKABLE void setCaret(int caret, bool titleFocused);
  // Backspace at a collapsed caret on a recognised phrase's edge drops its value, keeps the words.
  Q_INVOKABLE bool backspaceOnPhrase(int caret);
  // Completes the hashtag under the caret; answers the caret after it.
  Q_INVOKABLE int chooseHashtagTag(const QString& name);
  Q_INVOKABLE void closeHashtag();
  // Control+V in the title: the first pasted line replaces the selection,
  // the other lines go to the end of the notes. Answers {text, caret}.
  Q_INVOKABLE QVariantMap pasteIntoTitle(const QString& title, const QString& pasted, int selectionStart,
                                         int selectionEnd);

  // Fields.
  Q_INVOKABLE void setNotes(const QString& notes);
  // A key in the notes editor as a Markdown edit (Enter continues a list,
  // Control+B/I wrap, Control+1/2 headings, Control+L a task item, ...):
  // {handled, text, base, extent}; not handled keeps the key's own meaning.
  Q_INVOKABLE QVariantMap notesKey(const QString& text, int selectionStart, int selectionEnd, int key,
                                   int modifiers) const;
  // Control+V in the notes: a web address over selected words makes a link.
  Q_INVOKABLE QVariantMap notesPaste(const QString& text, int selectionStart, int selectionEnd) const;
  // A link of the preview opens with the desktop's handler only when it is a plain web link.
  Q_INVOKABLE bool openNotesLink(const QString& url);
  Q_INVOKABLE void showNotesField() { controller_->showField(TaskEditorOptionalField::notes); }
  Q_INVOKABLE void addTag(const QString& name);
  Q_INVOKABLE QString removeLastTag();
  Q_INVOKABLE void showTagsField() { controller_->showField(TaskEditorOptionalField::tags); }
  Q_INVOKABLE void clearWhen();
  Q_INVOKABLE void clearDeadline();
  Q_INVOKABLE void clearRepeat();
  // Values picked by hand (the pickers' answers): ISO dates "YYYY-MM-DD";
  // a When picked so is kept whatever the title says. A bad date does nothing.
  Q_INVOKABLE void pickWhenDate(const QString& isoDate);
  Q_INVOKABLE void pickWhenSomeday();
  Q_INVOKABLE void pickDeadline(const QString& isoDate);
  // The clipboard as plain text, for the checklist's paste.
  Q_INVOKABLE QString clipboardText() const;

  // The checklist, by local id.
  Q_INVOKABLE void revealChecklist() { controller_->revealChecklist(); }
  Q_INVOKABLE QString addChecklistRowAfter(const QString& localId);
  Q_INVOKABLE void removeChecklistRow(const QString& localId);
  Q_INVOKABLE void setChecklistRowTitle(const QString& localId, const QString& title);
  Q_INVOKABLE void setChecklistRowCompleted(const QString& localId, bool completed);
  Q_INVOKABLE void moveChecklistRow(int from, int to);
  Q_INVOKABLE void hideUnusedChecklistRows() { controller_->hideUnusedChecklistRows(); }
  // Pastes into a row: lines after the first become rows below it. Answers
  // {localId, caret}: the row and caret to focus.
  Q_INVOKABLE QVariantMap pasteIntoChecklistRow(const QString& localId, const QString& rowText, const QString& pasted,
                                                int selectionStart, int selectionEnd);

 Q_SIGNALS:
  void changed();
  void hashtagChanged();
  // A task was created; the list selects it.
  void created(const QString& taskId);

 private:
  const TaskEditorState& state() const { return controller_->state(); }
  bool shows(TaskEditorOptionalField field) const { return state().visibleFields.contains(field); }
  void onStateChanged(const TaskEditorState& previous, const TaskEditorState& next);
  void updateHashtag(int caret, bool titleFocused);
  void setHashtag(std::optional<TitleHashtag> hashtag);

  std::shared_ptr<TaskEditorController> controller_;
  std::string dateLocale_;
  std::optional<TaskEditorVisibleList> visibleList_;
  std::optional<ParsedTaskIntent> intent_;
  bool composing_ = false;
  std::optional<TitleHashtag> hashtag_;
  QStringList hashtagSuggestions_;
  TaskEditorChecklistModel checklist_;
  Subscription listening_;
};

}  // namespace velmo
