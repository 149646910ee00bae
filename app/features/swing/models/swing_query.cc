/*
 * Turns the user's list choices into server parameters and into the rows to show. Chip and order
 * are remembered per section, so returning to a section brings back what was chosen there, or a
 * default. The with methods return changed copies and leave the original alone. swingVisibleRows
 * applies a query to a loaded scan without asking the server again.
 */
#include "app/features/swing/models/swing_query.h"

#include <cmath>
#include <cstdio>

#include "app/features/swing/models/swing_scan.h"

namespace veltaro {

SwingSetup SwingQuery::setup() const {
  auto it = chips.find(section);
  if (it != chips.end()) return it->second;
  // front() needs at least one setup in the section; on an empty list it is undefined behaviour.
  return swingSectionSetups(section).front();
}

SwingSort SwingQuery::sort() const {
  auto it = sorts.find(section);
  if (it != sorts.end()) return it->second;
  return section == SwingSection::zones || section == SwingSection::lines ? SwingSort::nearest
                                                                          : SwingSort::newest;
}

SwingQuery SwingQuery::withChip(SwingSetup setup) const {
  SwingQuery q = *this;
  // The section has to change first, since the chip is stored under the new section.
  q.section = swingSetupSection(setup);
  q.chips[q.section] = setup;
  return q;
}

SwingQuery SwingQuery::withSort(SwingSort sort) const {
  SwingQuery q = *this;
  q.sorts[q.section] = sort;
  return q;
}

std::string swingFloatParam(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  std::string s = buf;
  // 8 prints as "8" and becomes "8.0"; 2.5 and 1e+20 already hold a point or an e and stay as they
  // are. The n in the set catches "nan" and "inf".
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::vector<std::pair<std::string, std::string>> SwingQuery::toQueryParameters() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (sector && !sector->empty()) out.emplace_back("sector", *sector);
  out.emplace_back("thresholdPct", swingFloatParam(thresholdPct));
  out.emplace_back("maxBarsSince", std::to_string(maxBarsSince));
  out.emplace_back("nearZonePct", swingFloatParam(nearZonePct));
  out.emplace_back("nearLinePct", swingFloatParam(nearLinePct));
  out.emplace_back("limit", "500");
  return out;
}

bool SwingQuery::sameScan(const SwingQuery& o) const {
  return sector == o.sector && thresholdPct == o.thresholdPct && maxBarsSince == o.maxBarsSince &&
         nearZonePct == o.nearZonePct && nearLinePct == o.nearLinePct;
}

bool SwingQuery::settingsChanged() const {
  return thresholdPct != kDefaultThresholdPct || maxBarsSince != kDefaultMaxBarsSince ||
         nearZonePct != kDefaultNearZonePct || nearLinePct != kDefaultNearLinePct;
}

std::vector<SwingRow> swingVisibleRows(const SwingScanResult& result, const SwingQuery& query) {
  // Break type and side stay in the query when the section changes, so each is replaced by its
  // neutral value outside the section that uses it.
  const SwingBreakType type =
      query.section == SwingSection::breakouts ? query.breakType : SwingBreakType::all;
  const SwingSide side = query.section == SwingSection::shifts ? query.side : SwingSide::both;
  // Filter and order pointers to the loaded rows, then copy each shown row once, in order.
  std::vector<const SwingRow*> matching;
  const auto& all = swingRowsFor(result, query.setup());
  matching.reserve(all.size());
  for (const SwingRow& r : all) {
    if (swingRowMatches(r, side, type)) matching.push_back(&r);
  }
  std::vector<SwingRow> rows;
  rows.reserve(matching.size());
  for (std::size_t i : swingRowOrder(matching, query.sort(), side, type))
    rows.push_back(*matching[i]);
  return rows;
}

}  // namespace veltaro
