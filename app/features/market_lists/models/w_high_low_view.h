#pragma once

// The phone 52-week page's five tables without a display: each tab's headers, sort kinds and row
// texts, the sector filter shared by the tabs, and the two number formats.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/widgets_logic/table_sort.h"
#include "app/features/market/models/nepse_52_week.h"

namespace veltaro {

struct WHighLowTabConfig {
  std::string label;
  std::vector<std::string> headers;
  std::vector<SortType> sortKinds;
};

inline constexpr Nepse52WeekTab kWHighLowTabs[] = {
    Nepse52WeekTab::all, Nepse52WeekTab::nearHigh, Nepse52WeekTab::nearLow,
    Nepse52WeekTab::highEqualsLtp, Nepse52WeekTab::lowEqualsLtp};

const WHighLowTabConfig& wHighLowConfig(Nepse52WeekTab tab);

// "—" when missing, else two decimals without grouping ("1234.50").
std::string wHighLowValue(const std::optional<double>& value);
// "—" when missing, else two decimals and "%" without a plus sign ("-3.25%", "4.10%").
std::string wHighLowPercent(const std::optional<double>& value);

// The tab's rows in the backend's order; with a sector, only the stocks whose upper-cased symbol
// `sectors` maps to exactly that name.
std::vector<TableRow> wHighLowRows(const Nepse52WeekResponse& response, Nepse52WeekTab tab,
                                   const std::optional<std::string>& sector,
                                   const std::map<std::string, std::string>& sectors);

}  // namespace veltaro
