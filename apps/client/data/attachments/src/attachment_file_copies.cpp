/*
 * Makes private preview copies of managed attachment files and reads a file's first bytes.
 * previewCopyName picks a name whose extension fits the MIME type. previewCopy checks the
 * attachment, prepares an owner-only folder for it under the preview root, and copies only when no
 * matching copy is already there. copyFile writes a partial file and then renames it, so the final
 * name appears only after a full copy.
 */
#include "velmo/attachment_transfers/attachment_file_copies.h"
#include "velmo/attachment_transfers/attachment_preparation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <utility>

#include "velmo/base/errors.h"
#include "velmo/base/path_safety.h"
#include "velmo/tasks/domain/task_attachment_rules.h"

namespace velmo {
namespace fs = std::filesystem;
namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

[[noreturn]] void throwErrno(const char* what, const fs::path& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// The folder must be ours and private before anything is written into it.
void requirePrivateFolder(const fs::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) throwErrno("lstat", folder);
  // lstat does not follow links, so a symbolic link in the folder's place fails the directory
  // test. A folder owned by another user is refused. Looser permission bits are narrowed to
  // owner-only.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) throw StateError("The preview folder is not a private folder.");
  if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) throwErrno("chmod", folder);
}

void copyFile(const fs::path& from, const fs::path& to, const struct stat& source) {
  // A leftover partial file from an earlier failed copy is removed first, because the O_EXCL open
  // below refuses an existing file.
  fs::path partial = to;
  partial += ".partial";
  ::unlink(partial.c_str());
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) throwErrno("open", from);
  const int out = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    throwErrno("open", partial);
  }
  char buffer[64 * 1024];
  bool failed = false;
  while (true) {
    const ssize_t count = ::read(in, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    for (ssize_t written = 0; written < count;) {
      const ssize_t step = ::write(out, buffer + written, static_cast<std::size_t>(count - written));
      if (step < 0 && errno == EINTR) continue;
      if (step < 0) {
        failed = true;
        break;
      }
      written += step;
    }
    if (failed) break;
  }
  // The copy carries the managed file's time, so a changed file is seen as changed.
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  if (!failed && ::futimens(out, times) != 0) failed = true;
  ::close(in);
  if (::close(out) != 0) failed = true;
  if (failed) {
    ::unlink(partial.c_str());
    throw StateError("The attachment could not be copied.");
  }
  fs::rename(partial, to);
}

}  // namespace

// A name ending in ".JPEG" with type "image/jpeg" keeps "jpeg", because that extension maps to the
// same type. An extensionless name with type "text/plain" gets "txt", the first extension listed
// for that type. A type with no listed extension throws before any file work.
std::string previewCopyName(std::string_view filename, std::string_view mimeType) {
  const auto extension = openableExtensionFor(mimeType);
  if (!extension) throw StateError("This type of file cannot be opened.");
  const auto slash = filename.find_last_of('/');
  std::string name = normalizeTaskAttachmentFilename(slash == std::string_view::npos ? filename : filename.substr(slash + 1));
  const auto dot = name.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string current = dot == std::string::npos || dot == 0 ? "" : lowerCase(name.substr(dot + 1));
  // A name such as ".." gives stem "." and falls back to "attachment". A leading-dot name keeps
  // the whole name as its stem.
  if (stem.empty() || stem == "." || stem == ".." || stem.find('\0') != std::string::npos) stem = "attachment";
  // The name's own extension stays when it names the same type ("jpeg", "log").
  const bool sameType = attachmentMimeTypeForExtension(current) == mimeType;
  return stem + "." + (sameType ? current : std::string(*extension));
}

// Returns up to limit bytes from the start of the file, or fewer when the file is shorter, since
// the string is cut to the count actually read. A missing or unreadable file gives no value.
std::optional<std::string> AttachmentFileCopies::readPrefix(const TaskAttachment& attachment, std::size_t limit) const {
  if (!files_->exists(attachment)) return std::nullopt;
  std::ifstream in(files_->fileOf(attachment), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

fs::path AttachmentFileCopies::previewCopy(const TaskAttachment& attachment) const {
  const std::string name = previewCopyName(attachment.filename, attachment.mimeType);
  // The id becomes a folder name, so only UUID text is accepted. The name is computed first, so an
  // unopenable type fails before anything on disk is touched.
  if (!isUuidText(attachment.id)) throw ArgumentError("Attachment " + attachment.id + " names no preview folder.");
  if (!files_->exists(attachment)) throw StateError("Managed attachment file is missing.");
  const fs::path source = files_->fileOf(attachment);
  struct stat sourceInfo {};
  if (::stat(source.c_str(), &sourceInfo) != 0) throwErrno("stat", source);

  const fs::path folder = previewRoot_ / attachment.id;
  fs::create_directories(previewRoot_.parent_path());
  if (::mkdir(previewRoot_.c_str(), 0700) != 0 && errno != EEXIST) throwErrno("mkdir", previewRoot_);
  requirePrivateFolder(previewRoot_);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throwErrno("mkdir", folder);
  requirePrivateFolder(folder);
  const fs::path copy = folder / name;
  if (!pathStaysInside(previewRoot_, copy)) throw ArgumentError("A preview copy leads outside its folder.");

  struct stat copyInfo {};
  // The copy is reused only if it is a regular file (lstat, so a link never counts) with the same
  // size and nanosecond modification time as the source. copyFile sets that time, so an unchanged
  // managed file is not copied again.
  const bool fresh = ::lstat(copy.c_str(), &copyInfo) == 0 && S_ISREG(copyInfo.st_mode) &&
                     copyInfo.st_size == sourceInfo.st_size &&
                     copyInfo.st_mtim.tv_sec == sourceInfo.st_mtim.tv_sec &&
                     copyInfo.st_mtim.tv_nsec == sourceInfo.st_mtim.tv_nsec;
  if (!fresh) copyFile(source, copy, sourceInfo);
  return copy;
}

}  // namespace velmo
