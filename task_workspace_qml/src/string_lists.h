/*
 * Copies a vector of std::string ids into a QStringList in the same order, reserving room first;
 * an empty vector gives an empty list.
 */
#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace velmo {

inline QStringList toQStringList(const std::vector<std::string>& ids) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(ids.size()));
  for (const auto& id : ids) list.append(QString::fromStdString(id));
  return list;
}

}  // namespace velmo
