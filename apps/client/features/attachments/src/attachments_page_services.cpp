/*
 * Keeps one shared `AttachmentsPageServices` for the process, replaced by
 * `setAttachmentsPageServices` and read by page models and the image provider. It also derives
 * each user's folder for preview copies.
 */
#include "velmo/attachments_qml/attachments_page_services.h"

#include <cstdlib>


namespace velmo {
namespace {
std::shared_ptr<AttachmentsPageServices>& current() {
  // A function-local static, so it is created on first use and starts out empty.
  static std::shared_ptr<AttachmentsPageServices> services;
  return services;
}
}  // namespace

void setAttachmentsPageServices(std::shared_ptr<AttachmentsPageServices> services) { current() = std::move(services); }
std::shared_ptr<AttachmentsPageServices> attachmentsPageServices() { return current(); }

std::filesystem::path attachmentPreviewRoot(const std::string& userId) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // Uses `XDG_CACHE_HOME` if it is set and non-empty, otherwise `HOME` plus ".cache", and
  // otherwise the system temp folder. Then "velmo/previews/<userId>" is appended; for example,
  // with only `HOME` set, the path is <home>/.cache/velmo/previews/<userId>.
  const std::filesystem::path base = cache && *cache ? std::filesystem::path(cache)
                                     : home && *home ? std::filesystem::path(home) / ".cache"
                                                     : std::filesystem::temp_directory_path();
  return base / "velmo" / "previews" / userId;
}

}  // namespace velmo
