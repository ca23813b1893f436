/*
 * Exposes an OnboardingFlow to QML as the `Onboarding` singleton. Reads of the step and its index
 * go straight to the shared flow, and the one subscription the model holds turns each change the
 * flow publishes into stepChanged. Next and Back forward to the flow. Finishing and opening links
 * lean on the injected preferences, navigator, link opener and toasts, each of which may be
 * absent.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "velmo/auth/onboarding_flow.h"
#include "velmo/base/observable.h"

class QQmlEngine;
class QJSEngine;

namespace velmo {

class AppPreferencesController;
class AppToasts;

// The onboarding flow for the views (QML singleton `Onboarding`): the step,
// Next and Back, finishing, and the links the steps open.
class OnboardingModel : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Onboarding)
  QML_SINGLETON

  Q_PROPERTY(int stepIndex READ stepIndex NOTIFY stepChanged)
  Q_PROPERTY(QString step READ step NOTIFY stepChanged)
  Q_PROPERTY(int stepCount READ stepCount CONSTANT)
  Q_PROPERTY(bool finishing READ finishing NOTIFY finishingChanged)
  Q_PROPERTY(bool hasSubreddit READ hasSubreddit CONSTANT)
  Q_PROPERTY(bool hasDiscord READ hasDiscord CONSTANT)
  Q_PROPERTY(QStringList feedbackKeys READ feedbackKeys CONSTANT)

 public:
  // The addresses openLink chooses between by name; hasSubreddit and hasDiscord only report
  // whether the matching text is non-empty.
  struct Links {
    std::string changelog;
    std::string roadmap;
    std::string feedback;
    std::string subreddit;  // empty: not configured
    std::string discord;
  };
  // Every collaborator the model uses. Only `flow` is dereferenced without a check, so it must be
  // set; the pointers and functions may be left empty.
  struct Inputs {
    std::shared_ptr<OnboardingFlow> flow;
    AppPreferencesController* preferences = nullptr;
    AppToasts* toasts = nullptr;
    std::function<bool(const std::string&)> openLink;
    std::function<void(const std::string&)> navigate;
    Links links;
    QStringList feedbackKeys;
    // The feedback tool's practice mode: on while the feedback step shows.
    std::function<void(bool)> feedbackPractice;
  };
  explicit OnboardingModel(Inputs inputs, QObject* parent = nullptr);
  ~OnboardingModel() override;

  static void install(OnboardingModel* model);
  static OnboardingModel* create(QQmlEngine*, QJSEngine*);

  // Looks up the flow's current step with positionOf over the same kOnboardingSteps list whose
  // size gives stepCount.
  int stepIndex() const { return positionOf(inputs_.flow->step()); }
  QString step() const;
  int stepCount() const { return static_cast<int>(kOnboardingSteps.size()); }
  bool finishing() const { return finishing_; }
  bool hasSubreddit() const { return !inputs_.links.subreddit.empty(); }
  bool hasDiscord() const { return !inputs_.links.discord.empty(); }
  QStringList feedbackKeys() const { return inputs_.feedbackKeys; }

  Q_INVOKABLE void next() { inputs_.flow->next(); }
  Q_INVOKABLE void back() { inputs_.flow->back(); }
  Q_INVOKABLE void finish();
  // "changelog", "roadmap", "feedback", "subreddit", "discord".
  Q_INVOKABLE void openLink(const QString& which);
  Q_INVOKABLE void setFeedbackPractice(bool on);

 Q_SIGNALS:
  void stepChanged();
  void finishingChanged();

 private:
  Inputs inputs_;
  Subscription subscription_;
  bool finishing_ = false;
};

}  // namespace velmo
