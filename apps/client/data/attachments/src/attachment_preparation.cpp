/*
 * Turns files picked by the user into attachment drafts for a task. Each picked path is checked in
 * turn: there must be room left on the task, an accepted extension, and a readable, nonzero size
 * within the limit. The file is then copied into its managed location while being hashed with
 * SHA-256. Content whose hash matches an existing attachment or an earlier pick is removed and
 * rejected. Failed checks and failed copies become rejections with a reason rather than errors,
 * and summary joins the rejections into one message.
 */
#include "velmo/attachment_transfers/attachment_preparation.h"

#include "velmo/attachment_transfers/attachment_file_copies.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <set>

#include "velmo/base/errors.h"
#include "velmo/tasks/domain/task_attachment_rules.h"

namespace velmo {
namespace fs = std::filesystem;
namespace {

// Lists the accepted extensions and the MIME type each one maps to. Several extensions share a
// type, and the first one listed wins when a type is turned back into an extension.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kAcceptedTypes = {{
    {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"webp", "image/webp"},
    {"gif", "image/gif"}, {"heic", "image/heic"}, {"heif", "image/heif"}, {"pdf", "application/pdf"},
    {"txt", "text/plain"}, {"log", "text/plain"}, {"md", "text/markdown"}, {"markdown", "text/markdown"},
    {"rtf", "application/rtf"}, {"csv", "text/csv"}, {"json", "application/json"}, {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"odt", "application/vnd.oasis.opendocument.text"},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {"odp", "application/vnd.oasis.opendocument.presentation"},
}};

// Thrown by copyAndHash and caught in prepareAttachments to choose the rejection reason.
struct TooLarge {};
struct Empty {};

// The text after the name's last ".", lower-cased; none without one or for a leading dot only.
std::string extensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Copies the source into a new file at `target`, hashing on the way; at most `limit` bytes.
std::string copyAndHash(const fs::path& source, const fs::path& target, std::int64_t limit) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw fs::filesystem_error("open", source, std::error_code(errno, std::generic_category()));
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    throw fs::filesystem_error("open", target, std::error_code(errno, std::generic_category()));
  }
  // The digest covers exactly the bytes written, so the stored hash matches the managed copy even
  // if the source changes during the copy.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
  std::array<char, 64 * 1024> buffer{};
  std::int64_t total = 0;
  const auto finish = [&] {
    ::close(in);
    ::close(out);
  };
  while (true) {
    const ssize_t count = ::read(in, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      finish();
      throw StateError("The file could not be read.");
    }
    if (count == 0) break;
    total += count;
    // The size is counted again during the copy because the file can grow after the size check.
    // With a limit of 100 bytes, the read that brings the total to 120 stops the copy.
    if (total > limit) {
      finish();
      throw TooLarge{};
    }
    EVP_DigestUpdate(digest.get(), buffer.data(), static_cast<std::size_t>(count));
    for (ssize_t written = 0; written < count;) {
      const ssize_t step = ::write(out, buffer.data() + written, static_cast<std::size_t>(count - written));
      if (step < 0 && errno == EINTR) continue;
      if (step < 0) {
        finish();
        throw StateError("The file could not be written.");
      }
      written += step;
    }
  }
  // The copy is flushed to disk before it is accepted. An empty result is detected only after the
  // descriptors are closed, which leaves the file for the caller to remove.
  const bool synced = ::fsync(out) == 0;
  finish();
  if (!synced) throw StateError("The file could not be written.");
  if (total == 0) throw Empty{};
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(digest.get(), bytes, &length) != 1) throw StateError("Attachment checksum was not computed.");
  // Each digest byte becomes two lowercase hex digits, high half first, so 0xA7 gives "a7" and a
  // 32-byte SHA-256 digest gives 64 characters.
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text.push_back(hex[bytes[i] >> 4]);
    text.push_back(hex[bytes[i] & 15]);
  }
  return text;
}

}  // namespace

// Matching ignores case, so "PNG" and "png" give the same type. An empty extension matches
// nothing.
std::optional<std::string_view> attachmentMimeTypeForExtension(std::string_view extension) {
  std::string lower(extension);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [accepted, mime] : kAcceptedTypes) {
    if (accepted == lower) return mime;
  }
  return std::nullopt;
}

std::optional<std::string_view> openableExtensionFor(std::string_view mimeType) {
  for (const auto& [extension, mime] : kAcceptedTypes) {
    if (mime == mimeType) return extension;
  }
  return std::nullopt;
}

// Gives no value when nothing was rejected. With 2 drafts and a rejected "a.exe" it reads "2 files
// added. 1 could not be added: a.exe (unsupported file type).".
std::optional<std::string> TaskAttachmentSelection::summary() const {
  if (rejections.empty()) return std::nullopt;
  std::string text;
  if (!drafts.empty()) text = std::to_string(drafts.size()) + " files added. ";
  text += std::to_string(rejections.size()) + " could not be added: ";
  for (std::size_t i = 0; i < rejections.size(); ++i) {
    if (i > 0) text += ", ";
    text += rejections[i].fileName + " (" + rejections[i].reason + ")";
  }
  return text + ".";
}

TaskAttachmentSelection prepareAttachments(const std::vector<fs::path>& picked,
                                           const std::vector<TaskAttachment>& existing, const std::string& taskId,
                                           const AttachmentPreparationContext& context) {
  TaskAttachmentSelection selection;
  // Seeded with the hashes of the existing attachments, so a pick identical to one already on the
  // task, or to an earlier pick, is rejected.
  std::set<std::string> digests;
  for (const auto& attachment : existing) digests.insert(attachment.sha256);
  // Free slots on the task, clamped at zero. If the limit is 10, 8 existing attachments leave 2
  // and 12 leave 0 instead of wrapping around.
  const std::size_t room = TaskAttachmentRules::maxAttachmentsPerTask - std::min(existing.size(), TaskAttachmentRules::maxAttachmentsPerTask);
  for (const auto& path : picked) {
    const std::string name = path.filename().string();
    const auto reject = [&](std::string reason) { selection.rejections.push_back({name, std::move(reason)}); };
    if (selection.drafts.size() >= room) {
      reject("the task already has 10 attachments");
      continue;
    }
    const auto mime = attachmentMimeTypeForExtension(extensionOf(name));
    if (!mime) {
      reject("unsupported file type");
      continue;
    }
    std::error_code error;
    // The cheap checks on type and size run before any copy. The stored size is taken again from
    // the finished copy below.
    const auto size = fs::file_size(path, error);
    if (error) {
      reject("the file is no longer available");
      continue;
    }
    if (size > static_cast<std::uintmax_t>(TaskAttachmentRules::maxByteSize)) {
      reject("larger than the 25 MB limit");
      continue;
    }
    if (size == 0) {
      reject("the file is empty");
      continue;
    }
    // The new id is made from the current time. The managed folder is created before the copy
    // opens its target there.
    const Instant now = context.clock();
    TaskAttachment attachment{.id = context.newId(now), .taskId = taskId, .userId = context.userId};
    const fs::path relative = context.files->relativePathOf(attachment);
    makePrivateDirectories(context.files->root(), (context.files->root() / relative).parent_path());
    const fs::path target = context.files->fileOf(attachment);
    try {
      const std::string digest = copyAndHash(path, target, TaskAttachmentRules::maxByteSize);
      if (!digests.insert(digest).second) {
        context.files->remove(attachment);
        reject("duplicate content");
        continue;
      }
      attachment.filename = normalizeTaskAttachmentFilename(name);
      attachment.mimeType = std::string(*mime);
      attachment.byteSize = static_cast<std::int64_t>(fs::file_size(target));
      attachment.sha256 = digest;
      attachment.remoteState = TaskAttachmentRemoteState::pendingUpload;
      attachment.createdAt = attachment.updatedAt = now;
      attachment.accessScopeId = context.accessScopeId;
      selection.drafts.push_back(
          {attachment, TaskAttachmentLocalFile{.attachmentId = attachment.id,
                                               .relativePath = relative.generic_string(),
                                               .deviceState = TaskAttachmentDeviceState::pendingUpload,
                                               .bytesHeld = attachment.byteSize,
                                               .totalBytes = attachment.byteSize,
                                               .retryCount = 0,
                                               .preparedAt = now}});
    } catch (const TooLarge&) {
      // Each failure after the copy began calls remove on the partly written managed file before
      // the pick is rejected.
      context.files->remove(attachment);
      reject("larger than the 25 MB limit");
    } catch (const Empty&) {
      context.files->remove(attachment);
      reject("the file is empty");
    } catch (...) {
      context.files->remove(attachment);
      reject("the file could not be copied");
    }
  }
  return selection;
}

}  // namespace velmo
