#pragma once

#include <filesystem>
#include <string>

namespace velmo::local_backend {

struct ServiceContext;

// Mail is not sent: each message becomes one file of the outbox folder
// (only its owner may read either), and one log line names the file.
std::filesystem::path writeOutboxMessage(ServiceContext& context, const std::string& to, const std::string& subject,
                                         const std::string& body);

// Creates the folder when missing and keeps it private (0700).
void preparePrivateDirectory(const std::filesystem::path& directory);
// Writes a new private file (0600); fails when it exists.
void writePrivateFile(const std::filesystem::path& file, const std::string& content);

}  // namespace velmo::local_backend
