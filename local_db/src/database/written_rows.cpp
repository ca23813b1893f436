/*
 * Records which rows a write touched, table by table, as lists of rowids and of keys. An absent
 * list takes no more entries: adding to a full list of kListLimit entries drops it, and so does a
 * merge whose combined size would pass the limit. merge combines two records table by table and
 * sorts each list with duplicates removed, and throughCommit keeps the larger of the two values.
 */
#include "velmo/local_db/written_rows.h"

#include <algorithm>

namespace velmo {
namespace {

template <class T>
void addCapped(std::optional<std::vector<T>>& list, T value) {
  if (!list) return;
  if (list->size() >= WrittenTable::kListLimit) {
    list.reset();
    return;
  }
  list->push_back(std::move(value));
}

template <class T>
void mergeCapped(std::optional<std::vector<T>>& into, const std::optional<std::vector<T>>& from) {
  if (!into) return;
  // An absent incoming list also drops this one. Duplicates count toward the sum, because
  // sortUnique runs only after the insert.
  if (!from || into->size() + from->size() > WrittenTable::kListLimit) {
    into.reset();
    return;
  }
  into->insert(into->end(), from->begin(), from->end());
}

template <class T>
void sortUnique(std::optional<std::vector<T>>& list) {
  if (!list) return;
  std::sort(list->begin(), list->end());
  list->erase(std::unique(list->begin(), list->end()), list->end());
}

}  // namespace

void WrittenTable::addRowid(std::int64_t rowid) { addCapped(rowids, rowid); }

void WrittenTable::addKey(std::string key) { addCapped(keys, std::move(key)); }

void WrittenTable::merge(const WrittenTable& other) {
  mergeCapped(rowids, other.rowids);
  mergeCapped(keys, other.keys);
  tidy();
}

void WrittenTable::tidy() {
  sortUnique(rowids);
  sortUnique(keys);
}

TableUpdate WrittenRows::tableNames() const {
  TableUpdate names;
  for (const auto& [name, written] : tables) names.insert(name);
  return names;
}

bool WrittenRows::touches(const std::set<std::string>& names) const {
  return std::any_of(tables.begin(), tables.end(), [&](const auto& entry) { return names.contains(entry.first); });
}

const WrittenTable* WrittenRows::find(const std::string& table) const {
  const auto found = tables.find(table);
  return found == tables.end() ? nullptr : &found->second;
}

void WrittenRows::merge(const WrittenRows& other) {
  for (const auto& [name, written] : other.tables) {
    // A table new to this record is copied and then tidied; an existing one is merged, and merging
    // tidies it too.
    const auto [entry, inserted] = tables.try_emplace(name, written);
    if (inserted) {
      entry->second.tidy();
    } else {
      entry->second.merge(written);
    }
  }
  throughCommit = std::max(throughCommit, other.throughCommit);
}

}  // namespace velmo
