#include "velmo/attachments_qml/attachments_page_services.h"

namespace velmo {
namespace {
std::shared_ptr<AttachmentsPageServices>& current() {
  static std::shared_ptr<AttachmentsPageServices> services;
  return services;
}
}  // namespace

void setAttachmentsPageServices(std::shared_ptr<AttachmentsPageServices> services) { current() = std::move(services); }
std::shared_ptr<AttachmentsPageServices> attachmentsPageServices() { return current(); }

}  // namespace velmo
