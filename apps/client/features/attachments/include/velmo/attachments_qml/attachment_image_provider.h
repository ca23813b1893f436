#pragma once

#include <QQmlEngine>
#include <QQuickAsyncImageProvider>

namespace velmo {

// "image://attachments/<task id>/<attachment id>": the managed image file of
// the open account, decoded off the UI thread at the size asked for (a card's
// thumbnail never decodes the whole picture) under an allocation limit.
class AttachmentImageProvider final : public QQuickAsyncImageProvider {
 public:
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;
};

// Adds the provider to an engine (the app's and the view tests').
void installAttachmentImages(QQmlEngine& engine);

}  // namespace velmo
