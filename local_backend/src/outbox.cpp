/*
 * Creates owner-only folders and files, and turns each outgoing mail into one new file in the
 * outbox instead of sending it.
 */
#include "outbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "secrets.h"
#include "service_context.h"

namespace velmo::local_backend {

void preparePrivateDirectory(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  // replace sets exactly 0700, even on a folder that already existed with wider rights.
  std::filesystem::permissions(directory, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

void writePrivateFile(const std::filesystem::path& file, const std::string& content) {
  // O_EXCL makes creation fail when the file exists, so nothing is overwritten; the 0600 mode
  // applies to the file made here.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot create " + file.string());
  std::size_t written = 0;
  while (written < content.size()) {
    const auto count = ::write(fd, content.data() + written, content.size() - written);
    if (count < 0) {
      // errno is saved before close can overwrite it.
      const int error = errno;
      ::close(fd);
      throw std::system_error(error, std::generic_category(), "Cannot write " + file.string());
    }
    written += static_cast<std::size_t>(count);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) throw std::system_error(errno, std::generic_category(), "Cannot write " + file.string());
}

std::filesystem::path writeOutboxMessage(ServiceContext& context, const std::string& to, const std::string& subject,
                                         const std::string& body) {
  // Names sort by the context's clock. The 8-character suffix from 6 random bytes keeps two mails
  // of the same instant apart, e.g. 1234-<suffix>.eml.
  const auto file = context.outbox() / (std::to_string(context.now()) + "-" + randomToken(6) + ".eml");
  writePrivateFile(file, "To: " + to + "\nSubject: " + subject + "\n\n" + body);
  context.log("local-backend: mail written to " + file.string());
  return file;
}

}  // namespace velmo::local_backend
