/*
 * Passes text between QML's QString and the std::u16string used by session_, converting on each
 * call. focusLost reduces the session's yes-or-no answer to a string QML can test.
 */
#include "velmo/app_ui/editable_text_session_object.h"

namespace velmo {

// QString stores UTF-16, so its buffer is reinterpreted as char16_t and copied without
// transcoding.
void EditableTextSession::focusGained(const QString& text) {
  session_.focusGained(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                                      static_cast<std::size_t>(text.size())));
}

QString EditableTextSession::escape() {
  const std::u16string restored = session_.escape();
  return QString::fromUtf16(restored.data(), static_cast<qsizetype>(restored.size()));
}

// Returns "blur" when session_.focusLost() reports true, otherwise a null QString.
QString EditableTextSession::focusLost() {
  return session_.focusLost() ? QStringLiteral("blur") : QString();
}

}  // namespace velmo
