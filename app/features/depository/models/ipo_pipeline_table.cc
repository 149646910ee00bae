#include "app/features/depository/models/ipo_pipeline_table.h"

#include <algorithm>
#include <cctype>

namespace veltaro {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::int64_t timeOf(const std::optional<DateTime>& d) {
  return d ? d->microsecondsSinceEpoch : INT64_MIN;
}

// -1, 0 or 1 comparing two rows by one column, ascending.
int compare(const IpoPipelineModel& a, const IpoPipelineModel& b, IpoSortColumn column) {
  auto three = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case IpoSortColumn::symbol:
      return three(a.symbol, b.symbol);
    case IpoSortColumn::company:
      return three(a.company, b.company);
    case IpoSortColumn::sector:
      return three(a.sector, b.sector);
    case IpoSortColumn::units:
      return three(a.units, b.units);
    case IpoSortColumn::amount:
      return three(a.amount, b.amount);
    case IpoSortColumn::applicationDate:
      return three(timeOf(a.applicationDate), timeOf(b.applicationDate));
    case IpoSortColumn::dateOfSebon:
      return three(timeOf(a.dateOfSebon), timeOf(b.dateOfSebon));
    case IpoSortColumn::issueManager:
      return three(a.issueManager, b.issueManager);
    case IpoSortColumn::none:
      break;
  }
  return 0;
}

}  // namespace

std::vector<IpoPipelineModel> ipoTableRows(const std::vector<IpoPipelineModel>& all,
                                           IpoPipelineType type,
                                           const std::set<std::string>& listedSymbols,
                                           DateTime now) {
  std::vector<IpoPipelineModel> rows;
  for (const auto& m : all) {
    if (m.type != type || m.isAlreadyListed(now)) continue;
    if (listedSymbols.contains(upper(m.symbol))) continue;
    rows.push_back(m);
  }
  return rows;
}

std::vector<IpoPipelineModel> ipoSortRows(std::vector<IpoPipelineModel> rows, IpoSortColumn column,
                                          IpoSortOrder order) {
  if (column == IpoSortColumn::none) return rows;
  const int sign = order == IpoSortOrder::ascending ? 1 : -1;
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const auto& a, const auto& b) { return sign * compare(a, b, column) < 0; });
  return rows;
}

IpoSortOrder ipoFirstOrder(IpoSortColumn column) {
  return column == IpoSortColumn::symbol || column == IpoSortColumn::company
             ? IpoSortOrder::ascending
             : IpoSortOrder::descending;
}

}  // namespace veltaro
