#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo::testing {

// Sync-service lines for one bucket, built from rows. Every operation's
// checksum is its op id, and the bucket's checksum is their sum (wrapping at
// 32 bits, as the client adds them), so the client accepts the checkpoint.
class SyncBucketFixture {
 public:
  explicit SyncBucketFixture(std::string bucket) : bucket_(std::move(bucket)) {}

  // Adds a PUT of the row (its "id" is the object id) and returns its op id.
  std::int64_t put(const std::string& table, const nlohmann::json& row) {
    nlohmann::json data = row;
    data.erase("id");
    return add({{"op", "PUT"}, {"object_type", table}, {"object_id", row.at("id")}, {"data", data.dump()}});
  }
  std::int64_t remove(const std::string& table, const std::string& id) {
    return add({{"op", "REMOVE"}, {"object_type", table}, {"object_id", id}});
  }

  // The lines of one checkpoint carrying the operations added since the last.
  // A write checkpoint tells the client which of its uploads the checkpoint includes.
  std::vector<std::string> checkpointLines(std::optional<std::string> writeCheckpoint = std::nullopt) {
    std::vector<std::string> lines;
    nlohmann::json checkpoint = {
        {"last_op_id", std::to_string(lastOp_)},
        {"write_checkpoint", writeCheckpoint ? nlohmann::json(*writeCheckpoint) : nlohmann::json(nullptr)},
        {"buckets", nlohmann::json::array({{{"bucket", bucket_},
                                            {"checksum", static_cast<std::int32_t>(checksum_)},
                                            {"priority", 3},
                                            {"count", lastOp_}}})}};
    lines.push_back(nlohmann::json{{"checkpoint", checkpoint}}.dump());
    if (!pending_.empty()) {
      lines.push_back(nlohmann::json{{"data",
                                      {{"bucket", bucket_},
                                       {"has_more", false},
                                       {"after", std::to_string(sentUpTo_)},
                                       {"next_after", std::to_string(lastOp_)},
                                       {"data", pending_}}}}
                          .dump());
    }
    lines.push_back(nlohmann::json{{"checkpoint_complete", {{"last_op_id", std::to_string(lastOp_)}}}}.dump());
    pending_ = nlohmann::json::array();
    sentUpTo_ = lastOp_;
    return lines;
  }

 private:
  std::int64_t add(nlohmann::json op) {
    ++lastOp_;
    op["op_id"] = std::to_string(lastOp_);
    op["checksum"] = lastOp_;
    checksum_ += static_cast<std::uint32_t>(lastOp_);
    pending_.push_back(std::move(op));
    return lastOp_;
  }

  std::string bucket_;
  std::int64_t lastOp_ = 0;
  std::int64_t sentUpTo_ = 0;
  std::uint32_t checksum_ = 0;
  nlohmann::json pending_ = nlohmann::json::array();
};

// A task row of the scope "u" as the service sends it.
inline nlohmann::json taskRow(const std::string& id, const std::string& title) {
  return {{"id", id},           {"access_scope_id", "u"},   {"user_id", "u"},         {"title", title},
          {"status", "active"}, {"home_type", "inbox"},     {"when_kind", "anytime"}, {"when_slot", "day"},
          {"sort_key", "5"},    {"created_at", "2026-01-05T00:00:00.000Z"}, {"updated_at", "2026-01-05T00:00:00.000Z"}};
}

}  // namespace velmo::testing
