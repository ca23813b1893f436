#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "backend_store.h"

namespace velmo::local_backend {

// A database error as the SQLSTATE and HTTP status a hosted backend answers
// with, with a message that quotes no value.
struct SqlState {
  std::string code;
  int status;
  std::string message;
};

// Applies one batch of client changes for the user, all in the caller's
// transaction, and logs an operation for each row written. A refused batch
// throws a RouteError (the caller's transaction then undoes it all).
void applyChangeBatch(BackendStore& store, LocalDatabase& db, const std::string& userId,
                      const nlohmann::json& changes);

// Logs the row's current state (or its removal) as the user's next operation.
void logOperation(LocalDatabase& db, const std::string& userId, const std::string& table, const std::string& rowId,
                  const std::optional<std::string>& data);

// The SQLSTATE of an SQLite error code (extended codes on).
SqlState sqlStateOf(int sqliteCode);

}  // namespace velmo::local_backend
