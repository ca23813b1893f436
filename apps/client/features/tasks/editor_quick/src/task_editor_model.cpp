/*
 * Adapts a TaskEditorController to Qt and QML: it exposes the controller's state as Qt strings,
 * lists and maps, and forwards the view's edits back to the controller. The constructor subscribes
 * to state changes, and onStateChanged refreshes the checklist model and emits changed; when the
 * draft session changes, it also drops the parsed title tokens (intent_) and closes the hashtag
 * popup. Title edits go through setTitle, which reparses the title's natural-language phrases once
 * no input method is composing. Highlights, repeat chips and hashtag suggestions are all derived
 * from intent_ and hashtag_. Text offsets exchanged with the view are UTF-16 code units, and the
 * notes key and paste handlers answer with maps that say whether they handled the event and give
 * the new text and selection.
 */
#include "velmo/task_editor_quick/task_editor_model.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QPointer>

#include "velmo/app_core/links.h"
#include "velmo/task_editor/task_editor_checklist.h"
#include "velmo/task_editor/task_editor_markdown_edits.h"
#include "velmo/task_editor/task_editor_notes.h"
#include "velmo/pickers/picker_date_formats.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

namespace {

// Reinterprets the UTF-16 buffer as QChar without re-encoding, since both are 16-bit code units.
// Lengths and offsets therefore match on both sides.
QString qString(const std::u16string& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The inverse of qString. The size counts UTF-16 units, so a caret from the text field indexes the
// result directly.
std::u16string u16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// Phrases highlighted inside the title; a repeat shows as a chip below it.
bool highlightedInTitle(TaskInputTokenKind kind) { return kind != TaskInputTokenKind::recurrence; }

// Gives "Today" for 0 days after today and "Tomorrow" for 1. Any other distance, including past
// days, is formatted through the "EEEMMMd" skeleton in the given locale. Example: with today
// 2026-01-31, day 2026-02-01 gives days = 1, so "Tomorrow".
QString dayLabel(CalendarDay day, CalendarDay today, const std::string& locale) {
  // Calendar-day arithmetic: no time of day, so no zone can shift the answer.
  const auto days = (std::chrono::sys_days{day} - std::chrono::sys_days{today}).count();
  if (days == 0) return QStringLiteral("Today");
  if (days == 1) return QStringLiteral("Tomorrow");
  return QString::fromStdString(formatDaySkeleton(day, "EEEMMMd", locale));
}

}  // namespace

TaskEditorModel::TaskEditorModel(std::shared_ptr<TaskEditorController> controller, std::string dateLocale,
                                 QObject* parent)
    : QObject(parent), controller_(std::move(controller)), dateLocale_(std::move(dateLocale)) {
  // The callback captures this. listening_ keeps what listen returns for as long as the model
  // holds it.
  listening_ = controller_->listen(
      [this](const TaskEditorState& previous, const TaskEditorState& next) { onStateChanged(previous, next); });
}

TaskEditorModel::~TaskEditorModel() = default;

void TaskEditorModel::setVisibleList(std::optional<TaskEditorVisibleList> list) {
  // Emitting changed makes the view re-read addToListLabel.
  visibleList_ = std::move(list);
  Q_EMIT changed();
}

QString TaskEditorModel::addToListLabel() const {
  // An empty label hides the action. That happens when no list is visible, the editor is closing,
  // or taskEditorAddToListSource finds no source for this session and list.
  if (!visibleList_ || state().closing || !taskEditorAddToListSource(state().session, visibleList_->config)) return {};
  return QStringLiteral("Add to ") + QString::fromStdString(visibleList_->config.title);
}

void TaskEditorModel::addToVisibleList() {
  if (visibleList_) controller_->addToList(*visibleList_);
}

void TaskEditorModel::onStateChanged(const TaskEditorState& previous, const TaskEditorState& next) {
  // A new draft session must not show the old title's tokens or its hashtag popup.
  if (previous.draftSession != next.draftSession) {
    intent_.reset();
    setHashtag(std::nullopt);
  }
  // Rows are rebuilt on every state change; with no draft the checklist model is emptied.
  std::vector<TaskEditorChecklistRow> rows;
  if (next.draft) rows = visibleChecklistRows(next.draft->checklistItems);
  checklist_.update(std::move(rows));
  Q_EMIT changed();
}

// The editor still counts as open while a closing is under way, even though the session is already
// closed.
bool TaskEditorModel::isOpen() const { return !isClosed(state().session) || state().closing.has_value(); }

bool TaskEditorModel::isCreate() const {
  // Uses the draft's session when there is one, otherwise the current session.
  const auto& session = state().draftSession ? *state().draftSession : state().session;
  return std::holds_alternative<TaskEditorSessionCreate>(session);
}

// Loading lasts only while an edit session has no draft yet. A failed hydration ends loading even
// though no draft arrives.
bool TaskEditorModel::isLoading() const {
  return std::holds_alternative<TaskEditorSessionEdit>(state().session) && !state().draft &&
         !state().editHydrationFailed;
}

QString TaskEditorModel::formKey() const {
  // There is no key without a draft session. Edit keys combine session id and task id: id 3 with
  // task "t1" gives "edit-3-t1". Every create session shares "create".
  if (!state().draftSession) return {};
  if (const auto* edit = std::get_if<TaskEditorSessionEdit>(&*state().draftSession)) {
    return QStringLiteral("edit-%1-%2").arg(edit->id).arg(QString::fromStdString(edit->taskId));
  }
  return QStringLiteral("create");
}

QString TaskEditorModel::title() const { return state().draft ? qString(state().draft->title) : QString(); }

QVariantList TaskEditorModel::titleHighlights() const {
  QVariantList spans;
  // There are no spans while an input method composes, because the title is not reparsed until
  // composition ends.
  if (!intent_ || composing_ || !state().draft) return spans;
  const auto length = state().draft->title.size();
  std::size_t reached = 0;
  for (const auto& token : intent_->tokens) {
    if (!highlightedInTitle(token.kind)) continue;
    // Offsets are clamped to the title's UTF-16 length, so a token past the end becomes empty and
    // is skipped.
    const auto start = std::min(token.start, length);
    const auto end = std::min(token.end, length);
    // Only spans that start at or after the end of the last kept span survive. Example: with 0–5
    // kept, 3–8 is dropped and 5–9 is kept.
    if (start >= end || start < reached) continue;  // empty or overlapping
    reached = end;
    spans.push_back(QVariantMap{{"start", static_cast<int>(start)},
                                {"end", static_cast<int>(end)},
                                {"kind", QString::fromUtf8(nameOf(token.kind).data(),
                                                           static_cast<qsizetype>(nameOf(token.kind).size()))}});
  }
  return spans;
}

// Repeat tokens, which titleHighlights skips, become chips carrying the token's own text.
QStringList TaskEditorModel::repeatChips() const {
  QStringList chips;
  if (!intent_ || composing_) return chips;
  for (const auto& token : intent_->tokens) {
    if (!highlightedInTitle(token.kind)) chips.push_back(qString(token.text));
  }
  return chips;
}

QString TaskEditorModel::notes() const {
  return state().draft ? QString::fromStdString(state().draft->notes) : QString();
}

QStringList TaskEditorModel::tags() const {
  QStringList names;
  if (state().draft) {
    for (const auto& tag : state().draft->tags) names.push_back(QString::fromStdString(tag));
  }
  return names;
}

bool TaskEditorModel::showWhen() const {
  return shows(TaskEditorOptionalField::when) && state().draft && state().draft->when.has_value();
}

QString TaskEditorModel::whenLabel() const {
  if (!state().draft || !state().draft->when) return {};
  const auto& draft = *state().draft;
  if (isSomeday(draft.when)) return QStringLiteral("Someday");
  // A when value that is set and not Someday is read as a date here.
  QString label = dayLabel(whenDate(draft.when)->date, controller_->today(), dateLocale_);
  if (draft.reminderTime) {
    const auto minutes = draft.reminderTime->count();
    // Reminder minutes since midnight are formatted as H:MM with the minutes zero-padded. Example:
    // 545 gives " at 9:05".
    label += QStringLiteral(" at %1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
  }
  return label;
}

QString TaskEditorModel::deadlineLabel() const {
  if (!state().draft || !state().draft->deadline) return {};
  return QStringLiteral("Due ") + dayLabel(*state().draft->deadline, controller_->today(), dateLocale_);
}

QString TaskEditorModel::failureMessage() const {
  // There is a message only while the operation is in the failed state.
  const auto* failed = std::get_if<TaskEditorOperationFailed>(&state().operation);
  return failed ? QString::fromStdString(failed->message) : QString();
}

void TaskEditorModel::newTask() {
  // With no visible list, the new task targets the Inbox.
  const auto list = visibleList_ ? visibleList_ : std::optional(TaskEditorVisibleList{taskListConfigFor(SystemList::inbox)});
  // If the controller reports that the list cannot take a new task, a create session is opened in
  // the Inbox instead.
  if (controller_->newTask(list) == TaskEditorNewTaskOutcome::needsCreatableList) {
    controller_->openCreate(taskListConfigFor(SystemList::inbox));
  }
}

void TaskEditorModel::openEditInbox(const QString& taskId) {
  controller_->openEdit(InboxTaskListSource{}, taskId.toStdString());
}

void TaskEditorModel::submit(bool continueAfter) {
  // Read before dismissing, because the session may change once the controller acts.
  const bool create = std::holds_alternative<TaskEditorSessionCreate>(state().session);
  QPointer<TaskEditorModel> self(this);
  // The second argument is false only for a create that continues. The QPointer drops the created
  // signal if the model has been destroyed before the controller calls back.
  controller_->dismiss(false, !(create && continueAfter), [self](const TaskEditorDismissResult& result) {
    if (self && result.createdTask) Q_EMIT self->created(QString::fromStdString(result.createdTask->id));
  });
}

// Dismissing saves the same way a submit does, without continuing.
void TaskEditorModel::dismiss() { submit(false); }

void TaskEditorModel::cancel() { controller_->cancel(false); }

void TaskEditorModel::setTitle(const QString& title, int caret, bool composing) {
  // Stores the new composition state and keeps the old one, so the flip can be detected.
  const bool wasComposing = std::exchange(composing_, composing);
  controller_->setTitle(u16(title));
  // Reparsing waits until composition ends, so half-typed input makes no tokens.
  if (!composing) intent_ = controller_->syncNaturalLanguageFromTitle();
  // changed is emitted here only when composition starts or stops, so highlights hide or return.
  if (wasComposing != composing) Q_EMIT changed();
  // A title edit implies the title has focus.
  updateHashtag(caret, true);
}

void TaskEditorModel::setCaret(int caret, bool titleFocused) { updateHashtag(caret, titleFocused); }

void TaskEditorModel::updateHashtag(int caret, bool titleFocused) {
  // The popup closes when the title loses focus, when there is no draft, or while an input method
  // composes.
  if (!titleFocused || !state().draft || composing_) return setHashtag(std::nullopt);
  // Negative carets are clamped to 0 before the unsigned cast.
  auto hashtag = hashtagAtCaret(state().draft->title, static_cast<std::size_t>(std::max(caret, 0)));
  // A hashtag the parser already treats as a tag does not open a popup. Once the popup is open, it
  // stays open as typing continues.
  if (hashtag && !hashtag_ && isRecognizedTagToken(intent_, *hashtag)) hashtag.reset();
  setHashtag(std::move(hashtag));
}

void TaskEditorModel::setHashtag(std::optional<TitleHashtag> hashtag) {
  QStringList suggestions;
  if (hashtag) {
    // Suggestions are catalog tag names matching the UTF-8 form of the query.
    for (const auto& name : tagNamesMatching(controller_->catalog().tagNames, toUtf8(hashtag->query))) {
      suggestions.push_back(QString::fromStdString(name));
    }
  }
  // Nothing is emitted when neither the hashtag nor its suggestions changed, so caret moves that
  // change nothing stay quiet.
  if (hashtag == hashtag_ && suggestions == hashtagSuggestions_) return;
  hashtag_ = std::move(hashtag);
  hashtagSuggestions_ = std::move(suggestions);
  Q_EMIT hashtagChanged();
}

void TaskEditorModel::closeHashtag() { setHashtag(std::nullopt); }

// A caret at a token's edge makes Backspace remove that phrase through the controller and reparse
// the title. A false return lets the view delete a character normally.
bool TaskEditorModel::backspaceOnPhrase(int caret) {
  const auto token = tokenAtCaretEdge(intent_, static_cast<std::size_t>(std::max(caret, 0)));
  if (!token) return false;
  controller_->dismissNaturalLanguageToken(*token);
  intent_ = controller_->syncNaturalLanguageFromTitle();
  Q_EMIT changed();
  return true;
}

int TaskEditorModel::chooseHashtagTag(const QString& name) {
  // Returns -1, leaving the title untouched, when no popup is open or there is no draft.
  if (!hashtag_ || !state().draft) return -1;
  const auto choice = applyHashtagChoice(state().draft->title, *hashtag_, u16(name));
  // The popup is closed before the title changes, so updates caused by the new title do not act on
  // the old hashtag.
  setHashtag(std::nullopt);
  controller_->setTitle(choice.title);
  intent_ = controller_->syncNaturalLanguageFromTitle();
  controller_->addTag(name.toStdString());
  Q_EMIT changed();
  // Returns the caret the choice leaves, so the view can place it after the inserted name.
  return static_cast<int>(choice.caret);
}

QString TaskEditorModel::notesPreview() const {
  if (!state().draft) return {};
  // Parses and renders the notes on every call.
  return QString::fromStdString(taskEditorNotesPreviewHtml(parseTaskEditorNotes(state().draft->notes)));
}

namespace {

QVariantMap editAnswer(const std::optional<TaskEditorMarkdownEdit>& edit) {
  // handled false tells the view to apply the key itself.
  if (!edit) return {{"handled", false}};
  return {{"handled", true},
          {"text", qString(edit->text)},
          {"base", static_cast<int>(edit->selectionBase)},
          {"extent", static_cast<int>(edit->selectionExtent)}};
}

// Maps a key and its modifiers to a markdown edit, or to nullopt when the combination has no edit.
// Return or Enter continues a list only when neither Ctrl nor Shift is held. Every other edit
// needs Ctrl, and Ctrl+Alt forms a separate table that is checked first.
std::optional<TaskEditorMarkdownEdit> notesEditFor(std::u16string_view text, std::size_t start, std::size_t end,
                                                   int key, Qt::KeyboardModifiers modifiers) {
  const bool control = modifiers.testFlag(Qt::ControlModifier);
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    return control || shift ? std::nullopt : continueMarkdownList(text, start, end);
  }
  if (!control) return std::nullopt;
  using Marker = MarkdownLineMarker;
  if (alt) {
    switch (key) {
      case Qt::Key_L: return shift ? std::nullopt : std::optional(toggleMarkdownLinePrefix(text, start, end, Marker::ordered, u"1. "));
      case Qt::Key_K: return shift ? std::nullopt : toggleMarkdownTaskCompletion(text, start, end, false);
      case Qt::Key_U: return shift ? std::nullopt : std::optional(toggleMarkdownWrap(text, start, end, u"~~", u"~~"));
      case Qt::Key_J: return shift ? std::optional(toggleMarkdownWrap(text, start, end, u"```\n", u"\n```")) : std::nullopt;
      default: return std::nullopt;
    }
  }
  switch (key) {
    case Qt::Key_B: return shift ? std::nullopt : std::optional(toggleMarkdownWrap(text, start, end, u"**", u"**"));
    case Qt::Key_I: return shift ? std::nullopt : std::optional(toggleMarkdownWrap(text, start, end, u"*", u"*"));
    case Qt::Key_K: return shift ? std::optional(insertMarkdownLink(text, start, end))
                                 : toggleMarkdownTaskCompletion(text, start, end, true);
    case Qt::Key_1: return toggleMarkdownLinePrefix(text, start, end, Marker::heading, u"# ");
    case Qt::Key_2: return toggleMarkdownLinePrefix(text, start, end, Marker::heading, u"## ");
    // Shift picks a plain bullet; without it the line becomes a task item.
    case Qt::Key_L: return shift ? toggleMarkdownLinePrefix(text, start, end, Marker::bullet, u"- ")
                                 : toggleMarkdownLinePrefix(text, start, end, Marker::task, u"- [ ] ");
    case Qt::Key_U: return shift ? std::optional(toggleMarkdownWrap(text, start, end, u"::", u"::")) : std::nullopt;
    case Qt::Key_J: return shift ? std::optional(toggleMarkdownWrap(text, start, end, u"`", u"`")) : std::nullopt;
    case Qt::Key_QuoteDbl:
    // The double quote and the apostrophe both toggle a quote prefix, so the quote edit works with
    // or without Shift.
    case Qt::Key_Apostrophe: return toggleMarkdownLinePrefix(text, start, end, Marker::quote, u"> ");
    case Qt::Key_BracketRight: return toggleMarkdownIndent(text, start, end, false);
    // "]" passes false and "[" passes true to the same indent toggle.
    case Qt::Key_BracketLeft: return toggleMarkdownIndent(text, start, end, true);
    default: return std::nullopt;
  }
}

}  // namespace

QVariantMap TaskEditorModel::notesKey(const QString& text, int selectionStart, int selectionEnd, int key,
                                      int modifiers) const {
  // Negative selection ends are clamped to 0. Start and end are passed in the order given, unlike
  // in notesPaste.
  return editAnswer(notesEditFor(u16(text), static_cast<std::size_t>(std::max(selectionStart, 0)),
                                 static_cast<std::size_t>(std::max(selectionEnd, 0)), key,
                                 Qt::KeyboardModifiers(modifiers)));
}

QVariantMap TaskEditorModel::notesPaste(const QString& text, int selectionStart, int selectionEnd) const {
  const QString pasted = clipboardText();
  // The selection is put in order here because the view may report it reversed.
  const auto start = static_cast<std::size_t>(std::max(std::min(selectionStart, selectionEnd), 0));
  const auto end = static_cast<std::size_t>(std::max(std::max(selectionStart, selectionEnd), 0));
  const QString url = pasted.trimmed();
  // A pasted URL over a non-empty selection wraps the selected text as a markdown link. Any other
  // paste goes through the checklist first-line rule, and the selection collapses to its caret.
  if (start != end && isSafeTaskEditorExternalUrl(url.toStdString())) {
    return editAnswer(insertPastedMarkdownLink(u16(text), start, end, u16(url)));
  }
  // Takes the selection end before the start, as every call of applyChecklistPasteFirstLine in
  // this file does.
  const auto result = applyChecklistPasteFirstLine(u16(pasted), end, start, u16(text));
  return editAnswer(TaskEditorMarkdownEdit{result.text, result.caret, result.caret});
}

bool TaskEditorModel::openNotesLink(const QString& url) {
  const auto address = url.toStdString();
  // Opens only addresses the external-URL check accepts. Returns false if that check or the
  // opening fails.
  return isSafeTaskEditorExternalUrl(address) && openOutsideLink(address, true);
}

QVariantMap TaskEditorModel::pasteIntoTitle(const QString& title, const QString& pasted, int selectionStart,
                                            int selectionEnd) {
  auto lines = splitChecklistPasteLines(pasted.toStdString());
  // If the paste splits into no lines, the title stays as it is and the caret goes to the clamped
  // selection start.
  if (lines.empty()) return {{"text", title}, {"caret", std::max(selectionStart, 0)}};
  // The first line replaces the selection, and setTitle then reparses the title as typing would.
  const auto first = applyChecklistPasteFirstLine(fromUtf8(lines.front()), static_cast<std::size_t>(std::max(selectionEnd, 0)),
                                                  static_cast<std::size_t>(std::max(selectionStart, 0)), u16(title));
  setTitle(qString(first.text), static_cast<int>(first.caret), false);
  if (lines.size() > 1 && state().draft) {
    std::string notes = state().draft->notes;
    // Puts the pasted lines on a new line of any existing notes. Example: notes "x" plus pasted
    // "a\nb\nc" give title "a" and notes "x\nb\nc".
    if (!notes.empty() && !notes.ends_with('\n')) notes += '\n';
    // Joins the remaining lines with newlines, leaving none after the last.
    for (std::size_t i = 1; i < lines.size(); ++i) notes += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    controller_->setNotes(notes);
    controller_->showField(TaskEditorOptionalField::notes);
  }
  return {{"text", qString(first.text)}, {"caret", static_cast<int>(first.caret)}};
}

void TaskEditorModel::setNotes(const QString& notes) { controller_->setNotes(notes.toStdString()); }

void TaskEditorModel::addTag(const QString& name) {
  // Names that are empty or only whitespace are ignored; others are stored trimmed.
  if (!name.trimmed().isEmpty()) controller_->addTag(name.trimmed().toStdString());
}

QString TaskEditorModel::removeLastTag() {
  const auto removed = controller_->removeLastTag();
  // An empty string means no tag was removed.
  return removed ? QString::fromStdString(*removed) : QString();
}

void TaskEditorModel::clearWhen() { controller_->clearMetadata(TaskInputTokenKind::when, intent_); }

void TaskEditorModel::clearDeadline() { controller_->clearMetadata(TaskInputTokenKind::deadline, intent_); }

void TaskEditorModel::clearRepeat() { controller_->clearMetadata(TaskInputTokenKind::recurrence, intent_); }

namespace {

std::optional<CalendarDay> isoDay(const QString& text) {
  // Accepts ISO dates such as "2026-02-01". Anything invalid gives nullopt, and the pick calls
  // then do nothing.
  const QDate date = QDate::fromString(text, Qt::ISODate);
  if (!date.isValid()) return std::nullopt;
  return CalendarDay{std::chrono::year{date.year()}, std::chrono::month{static_cast<unsigned>(date.month())},
                     std::chrono::day{static_cast<unsigned>(date.day())}};
}

}  // namespace

void TaskEditorModel::pickWhenDate(const QString& isoDate) {
  const auto day = isoDay(isoDate);
  if (!day) return;
  // Choosing a new date keeps the draft's reminder time.
  const auto reminder = state().draft ? state().draft->reminderTime : std::nullopt;
  // Passes the draft's reminder time along with the new day.
  controller_->setWhen(TaskWhenDate{*day}, reminder);
}

void TaskEditorModel::pickWhenSomeday() { controller_->setWhen(TaskWhenSomeday{}); }

void TaskEditorModel::pickDeadline(const QString& isoDate) {
  if (const auto day = isoDay(isoDate)) controller_->setDeadline(*day);
}

QString TaskEditorModel::clipboardText() const {
  const auto* clipboard = QGuiApplication::clipboard();
  // With no clipboard the paste text is empty.
  return clipboard ? clipboard->text() : QString();
}

QString TaskEditorModel::addChecklistRowAfter(const QString& localId) {
  // An empty id passes no row to insert after.
  const auto after = localId.isEmpty() ? std::nullopt : std::optional(localId.toStdString());
  // Returns the new row's local id, so the view can focus it.
  return QString::fromStdString(controller_->addChecklistRow(after));
}

void TaskEditorModel::removeChecklistRow(const QString& localId) { controller_->removeChecklistRow(localId.toStdString()); }

void TaskEditorModel::setChecklistRowTitle(const QString& localId, const QString& title) {
  controller_->setChecklistRowTitle(localId.toStdString(), title.toStdString());
}

void TaskEditorModel::setChecklistRowCompleted(const QString& localId, bool completed) {
  controller_->setChecklistRowCompleted(localId.toStdString(), completed);
}

void TaskEditorModel::moveChecklistRow(int from, int to) {
  // Negative indices are ignored rather than cast to huge unsigned values.
  if (from < 0 || to < 0) return;
  controller_->moveChecklistRow(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

// A single-line paste replaces the selection in the row's title. For a multi-line paste, the first
// line goes into this row and the rest become new rows after it. The answer then names the last
// new row, with the caret at the end of its title, counted in UTF-16 units.
QVariantMap TaskEditorModel::pasteIntoChecklistRow(const QString& localId, const QString& rowText,
                                                   const QString& pasted, int selectionStart, int selectionEnd) {
  const std::string text = pasted.toStdString();
  const auto start = static_cast<std::size_t>(std::max(selectionStart, 0));
  const auto end = static_cast<std::size_t>(std::max(selectionEnd, 0));
  if (!checklistPasteIsMultiline(text)) {
    const auto result = applyChecklistPasteFirstLine(u16(pasted), end, start, u16(rowText));
    setChecklistRowTitle(localId, qString(result.text));
    return {{"localId", localId}, {"caret", static_cast<int>(result.caret)}, {"text", qString(result.text)}};
  }
  const auto lines = splitChecklistPasteLines(text);
  // If the paste splits into no lines, the row is kept as it was, with the selection start passed
  // back unclamped.
  if (lines.empty()) return {{"localId", localId}, {"caret", selectionStart}, {"text", rowText}};
  const auto first = applyChecklistPasteFirstLine(fromUtf8(lines.front()), end, start, u16(rowText));
  setChecklistRowTitle(localId, qString(first.text));
  if (lines.size() == 1) return {{"localId", localId}, {"caret", static_cast<int>(first.caret)}, {"text", qString(first.text)}};
  // Rows are inserted after the current row, in paste order. The returned id of the last one is
  // dereferenced below.
  const auto last = controller_->insertChecklistRowsAfter(localId.toStdString(), {lines.begin() + 1, lines.end()});
  const auto lastTitle = QString::fromStdString(lines.back());
  return {{"localId", QString::fromStdString(*last)}, {"caret", static_cast<int>(lastTitle.size())}, {"text", lastTitle}};
}

}  // namespace velmo
