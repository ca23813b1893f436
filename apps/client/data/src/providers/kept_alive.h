#pragma once

#include <memory>

#include "velmo/data/providers/provider_container.h"
#include "velmo/local_db/local_database.h"

// What providers build keeps alive what it reads.

namespace velmo {

// An object over the database that keeps the database alive as long as it lives.
template <class Value>
std::shared_ptr<Value> holdingDatabase(std::unique_ptr<Value> value, std::shared_ptr<LocalDatabase> database) {
  return std::shared_ptr<Value>(value.release(), [database = std::move(database)](Value* built) { delete built; });
}

// The repository a stream reads, kept alive until the stream's subscription ends.
template <class Repository>
std::shared_ptr<Repository> heldFor(ProviderRef& ref, std::shared_ptr<Repository> repository) {
  ref.onDispose([repository] {});
  return repository;
}

}  // namespace velmo
