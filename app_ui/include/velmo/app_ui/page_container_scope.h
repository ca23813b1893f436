#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_ui/inherited_scope.h"

namespace velmo {

// What a page container publishes to the views inside it: declared once in
// PageContainer.qml (`PageContainerScopeSource { mode: ...; ... }`).
class PageContainerScopeSource : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
  Q_PROPERTY(qreal horizontalInset READ horizontalInset WRITE setHorizontalInset NOTIFY changed)
  Q_PROPERTY(qreal verticalInset READ verticalInset WRITE setVerticalInset NOTIFY changed)

 public:
  using QObject::QObject;

  const QString& mode() const { return mode_; }
  qreal horizontalInset() const { return horizontalInset_; }
  qreal verticalInset() const { return verticalInset_; }
  void setMode(const QString& mode);
  void setHorizontalInset(qreal inset);
  void setVerticalInset(qreal inset);

 Q_SIGNALS:
  void changed();

 private:
  QString mode_;
  qreal horizontalInset_ = 0;
  qreal verticalInset_ = 0;
};

// The page values any view reads from the nearest page container above it:
// `PageContainerScope.mode`, `.horizontalInset`, `.verticalInset`,
// `.maxContentWidth`, and `.present` (false outside any page, where the
// values are empty and 0). Bindings that read them update when the mode or
// the insets change, or when the view moves to another page.
class PageContainerScope : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("PageContainerScope is read as an attached property")
  QML_ATTACHED(PageContainerScope)
  Q_PROPERTY(bool present READ present NOTIFY changed)
  Q_PROPERTY(QString mode READ mode NOTIFY changed)
  Q_PROPERTY(qreal horizontalInset READ horizontalInset NOTIFY changed)
  Q_PROPERTY(qreal verticalInset READ verticalInset NOTIFY changed)
  Q_PROPERTY(qreal maxContentWidth READ maxContentWidth CONSTANT)

 public:
  explicit PageContainerScope(QObject* attachee);
  static PageContainerScope* qmlAttachedProperties(QObject* object);

  bool present() const { return source_ != nullptr; }
  QString mode() const { return source_ ? source_->mode() : QString(); }
  qreal horizontalInset() const { return source_ ? source_->horizontalInset() : 0; }
  qreal verticalInset() const { return source_ ? source_->verticalInset() : 0; }
  static qreal maxContentWidth();

 Q_SIGNALS:
  void changed();

 private:
  struct Values {
    bool present = false;
    QString mode;
    qreal horizontalInset = 0;
    qreal verticalInset = 0;
    friend bool operator==(const Values&, const Values&) = default;
  };
  Values current() const;
  void follow();
  void update();

  InheritedScopeLookup* lookup_ = nullptr;
  QPointer<PageContainerScopeSource> source_;
  QMetaObject::Connection sourceConnection_;
  Values shown_;
};

}  // namespace velmo
