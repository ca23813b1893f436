/*
 * Keeps each attachment's bytes in a private folder tree under a root, at a path derived from the
 * attachment, task and user ids. A write goes to a new ".partial" sibling, which is synced and
 * then renamed onto the final name, so that name never holds a half-written file. Every path is
 * checked to stay inside the root. Folders are made one level at a time and each is checked with
 * lstat, so a link cannot carry a write elsewhere. The file also computes a lowercase hex SHA-256
 * of a byte string.
 */
#include "velmo/attachment_transfers/managed_files.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "velmo/base/errors.h"
#include "velmo/base/path_safety.h"
#include "velmo/tasks/repositories/task_attachment_file_gateway.h"

namespace velmo {
namespace fs = std::filesystem;
namespace {

fs::path partialOf(const fs::path& file) {
  // The suffix is appended rather than replacing the extension; for example, "a.bin" becomes
  // "a.bin.partial".
  fs::path partial = file;
  partial += ".partial";
  return partial;
}

void removeIfPresent(const fs::path& path) {
  std::error_code error;
  // A missing file is not an error, so removing twice is harmless; any other failure throws.
  fs::remove(path, error);
  if (error && error != std::errc::no_such_file_or_directory) throw fs::filesystem_error("remove", path, error);
}

[[noreturn]] void throwErrno(const char* what, const fs::path& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Writes every byte to a file made here, never an existing one or a link.
void writeNewFile(const fs::path& path, std::string_view bytes) {
  // O_EXCL fails if anything already has this name, O_NOFOLLOW refuses a final link, and 0600 lets
  // only the owner read or write.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throwErrno("open", path);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    // A signal interrupted the write before any byte went out, so the same range is tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      // close may change errno, so errno is saved and restored for the thrown error.
      const int saved = errno;
      ::close(fd);
      errno = saved;
      throwErrno("write", path);
    }
    // Short writes advance the offset, and the loop runs until every byte is written.
    written += static_cast<std::size_t>(count);
  }
  // fsync comes before close so the bytes reach the disk before write() renames the file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) throwErrno("sync", path);
}

}  // namespace

void makePrivateDirectories(const fs::path& root, const fs::path& directory) {
  // The root is created, and restricted to its owner, only when it is absent.
  if (!fs::exists(root)) {
    fs::create_directories(root);
    fs::permissions(root, fs::perms::owner_all);
  }
  fs::path current = root;
  const fs::path relative = directory.lexically_relative(root);
  // An empty relative path (directory equals root) or one that begins with ".." is refused. For
  // example, with root /r, directory /r/a/b gives "a/b", while /x gives "../x".
  if (relative.empty() || *relative.begin() == "..") throw ArgumentError("A managed folder lies outside its root.");
  for (const auto& part : relative) {
    current /= part;
    // EEXIST is accepted because the lstat below still checks what is there.
    if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) throwErrno("mkdir", current);
    // Never walk on through a link: it could lead anywhere.
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) throwErrno("lstat", current);
    // A link to a folder fails here, since lstat describes the link itself.
    if (!S_ISDIR(info.st_mode)) throw ArgumentError("A managed folder is not a plain folder.");
  }
}

fs::path ManagedAttachmentFiles::relativePathOf(const TaskAttachment& attachment) const {
  auto relative = managedAttachmentRelativePath(attachment.id, attachment.taskId, userId_);
  // managedAttachmentRelativePath gives no path for ids it rejects.
  if (!relative) throw ArgumentError("Attachment " + attachment.id + " has ids that name no managed file.");
  return *relative;
}

fs::path ManagedAttachmentFiles::fileOf(const TaskAttachment& attachment) const {
  const fs::path file = root_ / relativePathOf(attachment);
  // Both the final file and its partial sibling must resolve within root_.
  if (!pathStaysInside(root_, file) || !pathStaysInside(root_, partialOf(file))) {
    throw ArgumentError("Attachment " + attachment.id + " resolves outside the managed files.");
  }
  return file;
}

bool ManagedAttachmentFiles::exists(const TaskAttachment& attachment) const {
  std::error_code error;
  // symlink_status makes a link at the name count as absent, and filesystem errors read as absent,
  // though fileOf can still throw ArgumentError.
  return fs::is_regular_file(fs::symlink_status(fileOf(attachment), error));
}

void ManagedAttachmentFiles::write(const TaskAttachment& attachment, std::string_view bytes) const {
  const fs::path relative = relativePathOf(attachment);
  // The folders are made first, so fileOf's containment check runs against real folders.
  makePrivateDirectories(root_, (root_ / relative).parent_path());
  const fs::path file = fileOf(attachment);  // checked again now that the folders exist
  const fs::path partial = partialOf(file);
  removeIfPresent(partial);  // left by an interrupted write
  writeNewFile(partial, bytes);
  // The rename replaces any existing file at the final name.
  fs::rename(partial, file);
}

void ManagedAttachmentFiles::remove(const TaskAttachment& attachment) const {
  const fs::path file = fileOf(attachment);
  removeIfPresent(file);
  // The partial sibling is removed too, in case a write was interrupted.
  removeIfPresent(partialOf(file));
}

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw StateError("Attachment checksum was not computed.");
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  // Each digest byte becomes two hex digits, high nibble first. For example, 0x3f gives "3f", and
  // SHA-256's 32 bytes give 64 characters.
  for (unsigned int i = 0; i < length; ++i) {
    text.push_back(hex[digest[i] >> 4]);
    text.push_back(hex[digest[i] & 15]);
  }
  return text;
}

}  // namespace velmo
