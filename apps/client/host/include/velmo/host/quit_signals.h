#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace velmo {

// Turns SIGTERM and SIGINT into an orderly quit of the event loop (so the
// application saves what is pending before the process ends): the handler
// only writes a byte to a pipe, which the event loop reads.
class QuitSignals : public QObject {
  Q_OBJECT

 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 Q_SIGNALS:
  void quitRequested();

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace velmo
