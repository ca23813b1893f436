/*
 * Implements the onboarding model: it names the flow's steps for QML, relays each flow change as
 * stepChanged, and carries out finishing and link opening through the injected preferences,
 * navigator, link opener and toast service. A failure in either action surfaces as a five-second
 * error toast with a fixed id.
 */
#include "velmo/auth_quick/onboarding_model.h"

#include <QQmlEngine>
#include <chrono>

#include "velmo/app_core/app_preferences_controller.h"
#include "velmo/app_core/app_toasts.h"

namespace velmo {
namespace {

OnboardingModel* installed = nullptr;

// Without a toast service, the error is dropped.
void showError(AppToasts* toasts, const char* id, const char* text) {
  if (!toasts) return;
  toasts->show(AppToast{.id = id, .tone = AppToastTone::error, .title = text, .duration = std::chrono::seconds(5)});
}

}  // namespace

OnboardingModel::OnboardingModel(Inputs inputs, QObject* parent) : QObject(parent), inputs_(std::move(inputs)) {
  subscription_ = inputs_.flow->changes().subscribe([this](const OnboardingStep&) { Q_EMIT stepChanged(); });
}

OnboardingModel::~OnboardingModel() {
  if (installed == this) installed = nullptr;
}

void OnboardingModel::install(OnboardingModel* model) { installed = model; }

OnboardingModel* OnboardingModel::create(QQmlEngine*, QJSEngine*) {
  if (installed) QQmlEngine::setObjectOwnership(installed, QQmlEngine::CppOwnership);
  return installed;
}

QString OnboardingModel::step() const {
  switch (inputs_.flow->step()) {
    case OnboardingStep::welcome:
      return QStringLiteral("welcome");
    case OnboardingStep::feedback:
      return QStringLiteral("feedback");
    case OnboardingStep::signIn:
      return QStringLiteral("signIn");
    case OnboardingStep::community:
      return QStringLiteral("community");
  }
  return {};
}

void OnboardingModel::finish() {
  if (finishing_) return;
  // finishing_ is true only for the span of this call; the guard turns away a nested call made
  // from a slot of finishingChanged.
  finishing_ = true;
  Q_EMIT finishingChanged();
  // Missing preferences count as a failed save, so the error toast shows and no navigation
  // happens.
  const bool saved = inputs_.preferences && inputs_.preferences->setOnboardingCompleted();
  if (saved) {
    if (inputs_.navigate) inputs_.navigate("/inbox");
  } else {
    showError(inputs_.toasts, "onboarding.message", "Velmo couldn’t save your choice. Try again.");
  }
  finishing_ = false;
  Q_EMIT finishingChanged();
}

void OnboardingModel::openLink(const QString& which) {
  const auto& links = inputs_.links;
  // An unknown name maps to an empty address.
  const std::string address = which == QLatin1String("changelog")   ? links.changelog
                              : which == QLatin1String("roadmap")   ? links.roadmap
                              : which == QLatin1String("feedback")  ? links.feedback
                              : which == QLatin1String("subreddit") ? links.subreddit
                              : which == QLatin1String("discord")   ? links.discord
                                                                    : std::string();
  // An empty address, a missing opener, or an opener that returns false all end in the same
  // failure toast.
  if (!address.empty() && inputs_.openLink && inputs_.openLink(address)) return;
  showError(inputs_.toasts, "onboarding.link-failed", "Velmo couldn’t open that.");
}

void OnboardingModel::setFeedbackPractice(bool on) {
  // When no practice hook is set, as AuthFeature builds the model, the call does nothing.
  if (inputs_.feedbackPractice) inputs_.feedbackPractice(on);
}

}  // namespace velmo
