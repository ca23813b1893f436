/*
 * Keeps one fixed table of the eight system lists, each row holding its task-list id, title, route
 * path, glyph values, glyph name and tone. All lookups derive from it: by list, by path, by
 * task-list id, and the data source and heading. Inbox is the only row without a task-list id,
 * which is why systemListSource picks the inbox source for it.
 */
#include "velmo/system_lists/system_list_catalogue.h"

#include <string>

namespace velmo {

namespace {

using Tone = SystemTaskListIconTone;

// systemListInfo indexes by the enum's numeric value, so the rows must stay in the same order as
// the SystemList values.
constexpr std::array<SystemListInfo, 8> kCatalogue{{
    {SystemList::inbox, std::nullopt, "Inbox", "/inbox", 0xF126, 0xE33A, "inbox", Tone::neutral},
    {SystemList::today, SystemTaskListId::today, "Today", "/today", 0xF4BC, 0xE6D9, "sun", Tone::today},
    {SystemList::tomorrow, SystemTaskListId::tomorrow, "Tomorrow", "/tomorrow", 0xF4BD, 0xE6DB, "sunset",
     Tone::evening},
    {SystemList::upcoming, SystemTaskListId::upcoming, "Upcoming", "/upcoming", 0xF051F, 0xF06BB, "calendar-days",
     Tone::upcoming},
    {SystemList::deadlines, SystemTaskListId::deadlines, "Deadlines", "/deadlines", 0xF07B, 0xE28E, "flag",
     Tone::deadline},
    {SystemList::anytime, SystemTaskListId::anytime, "Anytime", "/anytime", 0xF157, 0xE36D, "layers", Tone::anytime},
    {SystemList::someday, SystemTaskListId::someday, "Someday", "/someday", 0xF037, 0xE248, "compass", Tone::someday},
    {SystemList::logbook, SystemTaskListId::logbook, "Logbook", "/logbook", 0xE15A, 0xE159, "circle-check",
     Tone::completed},
}};

}  // namespace

const std::array<SystemListInfo, 8>& systemListCatalogue() { return kCatalogue; }

// at() throws std::out_of_range for a value outside the table rather than reading past it.
const SystemListInfo& systemListInfo(SystemList list) { return kCatalogue.at(static_cast<std::size_t>(list)); }

std::optional<SystemList> systemListFromPath(std::string_view path) {
  for (const auto& info : kCatalogue) {
    // Exact, case-sensitive match; an unknown path gives nullopt.
    if (info.path == path) return info.list;
  }
  return std::nullopt;
}

SystemList systemListOf(SystemTaskListId id) {
  switch (id) {
    case SystemTaskListId::today: return SystemList::today;
    case SystemTaskListId::tomorrow: return SystemList::tomorrow;
    case SystemTaskListId::upcoming: return SystemList::upcoming;
    case SystemTaskListId::anytime: return SystemList::anytime;
    case SystemTaskListId::someday: return SystemList::someday;
    case SystemTaskListId::deadlines: return SystemList::deadlines;
    case SystemTaskListId::logbook: return SystemList::logbook;
  }
  // Reached only for a value outside the listed cases, which then maps to today.
  return SystemList::today;
}

CreatableTaskListSource systemListSource(SystemList list) {
  const auto& info = systemListInfo(list);
  if (!info.id) return InboxTaskListSource{};
  return SystemTaskListSource{*info.id};
}

SystemTaskListHeadingPresentation systemListHeading(SystemList list) {
  const auto& info = systemListInfo(list);
  return {std::string(info.title), std::string(info.glyph), info.tone};
}

std::string toString(SystemList list) {
  static constexpr std::array<std::string_view, 8> kNames{"inbox",     "today",   "tomorrow", "upcoming",
                                                          "deadlines", "anytime", "someday",  "logbook"};
  // Indexed the same way as the catalogue; SystemList::tomorrow gives "SystemList.tomorrow".
  return "SystemList." + std::string(kNames.at(static_cast<std::size_t>(list)));
}

}  // namespace velmo
