/*
 * Backs the first-sync page singleton. It mirrors the source's FirstSyncState and turns it into a
 * view name, but only while page timers exist, which pageShown creates and pageHidden destroys.
 * The timers decide when the view is revealed and when downloading counts as stalled, and they
 * call back to emit viewChanged. retry raises a flag that its completion lowers, and alive_ makes
 * a completion arriving after destruction do nothing.
 */
#include "velmo/auth_quick/first_sync_model.h"

#include <QQmlEngine>

namespace velmo {
namespace {

FirstSyncModel* installed = nullptr;

}  // namespace

FirstSyncModel::FirstSyncModel(FirstSyncSource& source, Scheduler& scheduler, std::function<void()> sendFeedback,
                               QObject* parent)
    : QObject(parent),
      source_(source),
      scheduler_(scheduler),
      sendFeedback_(std::move(sendFeedback)),
      state_(source.state()) {
  subscription_ = source_.changes().subscribe([this](const FirstSyncState& state) { take(state); });
}

// Clearing the flag and the installed pointer here leaves QML's create returning null after
// teardown.
FirstSyncModel::~FirstSyncModel() {
  *alive_ = false;
  if (installed == this) installed = nullptr;
}

void FirstSyncModel::install(FirstSyncModel* model) { installed = model; }

FirstSyncModel* FirstSyncModel::create(QQmlEngine*, QJSEngine*) {
  if (installed) QQmlEngine::setObjectOwnership(installed, QQmlEngine::CppOwnership);
  return installed;
}

void FirstSyncModel::pageShown() {
  // Replacing timers_ drops any earlier clocks, so each showing restarts reveal and stall timing
  // from zero.
  timers_ = std::make_unique<FirstSyncPageTimers>(scheduler_, [this] { Q_EMIT viewChanged(); });
  timers_->watch(state_);
  Q_EMIT viewChanged();
}

void FirstSyncModel::pageHidden() {
  timers_.reset();
  Q_EMIT viewChanged();
}

void FirstSyncModel::take(const FirstSyncState& state) {
  // Equal states are dropped, so the timers are not re-watched and QML sees no signal.
  if (state == state_) return;
  state_ = state;
  if (timers_) timers_->watch(state_);
  Q_EMIT viewChanged();
}

QString FirstSyncModel::view() const {
  // Before pageShown, after pageHidden, or until the timers reveal it, the view is empty.
  if (!timers_ || !timers_->revealed()) return {};
  switch (state_.phase) {
    case FirstSyncPhase::downloading:
      return timers_->stalled() ? QStringLiteral("stalled") : QStringLiteral("progress");
    case FirstSyncPhase::waitingForConnection:
      return QStringLiteral("waiting");
    case FirstSyncPhase::failed:
      return QStringLiteral("failed");
    case FirstSyncPhase::sessionExpired:
      return QStringLiteral("sessionExpired");
    default:
      return {};
  }
}

QString FirstSyncModel::percentText() const {
  return state_.progress ? QString::fromStdString(firstSyncPercentText(*state_.progress)) : QStringLiteral("Preparing…");
}

void FirstSyncModel::retry() {
  // A press while a retry is in flight is ignored until its completion runs.
  if (retrying_) return;
  retrying_ = true;
  Q_EMIT retryingChanged();
  source_.retry([this, alive = std::weak_ptr<bool>(alive_)] {
    // Once the model is destroyed, its shared flag is gone and the lock fails, so the completion
    // touches nothing.
    if (!alive.lock()) return;
    retrying_ = false;
    Q_EMIT retryingChanged();
  });
}

}  // namespace velmo
