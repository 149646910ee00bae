#include "app/features/market_lists/models/w_high_low_view.h"
#include "app/core/utils/plain_number.h"

#include <cctype>

namespace veltaro {

const WHighLowTabConfig& wHighLowConfig(Nepse52WeekTab tab) {
  using S = SortType;
  static const WHighLowTabConfig kAll{"All",
                                      {"SYM", "52W HIGH", "LTP", "52W LOW"},
                                      {S::string, S::numeric, S::numeric, S::numeric}};
  static const WHighLowTabConfig kNearHigh{"Near High",
                                           {"SYM", "52W HIGH", "LTP", "% From High"},
                                           {S::string, S::numeric, S::numeric, S::percentage}};
  static const WHighLowTabConfig kNearLow{"Near Low",
                                          {"SYM", "LTP", "52W LOW", "% From Low"},
                                          {S::string, S::numeric, S::numeric, S::percentage}};
  static const WHighLowTabConfig kHighEquals{
      "High = LTP", {"SYM", "52W HIGH", "LTP"}, {S::string, S::numeric, S::numeric}};
  static const WHighLowTabConfig kLowEquals{
      "Low = LTP", {"SYM", "LTP", "52W LOW"}, {S::string, S::numeric, S::numeric}};
  switch (tab) {
    case Nepse52WeekTab::nearHigh:
      return kNearHigh;
    case Nepse52WeekTab::nearLow:
      return kNearLow;
    case Nepse52WeekTab::highEqualsLtp:
      return kHighEquals;
    case Nepse52WeekTab::lowEqualsLtp:
      return kLowEquals;
    case Nepse52WeekTab::all:
      break;
  }
  return kAll;
}

std::string wHighLowValue(const std::optional<double>& value) {
  if (!value) return "\u2014";
  return plainFixed(*value, 2);
}

std::string wHighLowPercent(const std::optional<double>& value) {
  if (!value) return "\u2014";
  return wHighLowValue(value) + "%";
}

namespace {

TableRow rowFor(const Nepse52WeekEntry& e, Nepse52WeekTab tab) {
  switch (tab) {
    case Nepse52WeekTab::nearHigh:
      return {e.symbol, wHighLowValue(e.fiftyTwoWeekHigh), wHighLowValue(e.ltp),
              wHighLowPercent(e.pctFromHigh)};
    case Nepse52WeekTab::nearLow:
      return {e.symbol, wHighLowValue(e.ltp), wHighLowValue(e.fiftyTwoWeekLow),
              wHighLowPercent(e.pctFromLow)};
    case Nepse52WeekTab::highEqualsLtp:
      return {e.symbol, wHighLowValue(e.fiftyTwoWeekHigh), wHighLowValue(e.ltp)};
    case Nepse52WeekTab::lowEqualsLtp:
      return {e.symbol, wHighLowValue(e.ltp), wHighLowValue(e.fiftyTwoWeekLow)};
    case Nepse52WeekTab::all:
      break;
  }
  return {e.symbol, wHighLowValue(e.fiftyTwoWeekHigh), wHighLowValue(e.ltp),
          wHighLowValue(e.fiftyTwoWeekLow)};
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<TableRow> wHighLowRows(const Nepse52WeekResponse& response, Nepse52WeekTab tab,
                                   const std::optional<std::string>& sector,
                                   const std::map<std::string, std::string>& sectors) {
  std::vector<TableRow> rows;
  for (const auto& e : Nepse52WeekFilter::filterFor(response, tab)) {
    if (sector) {
      auto it = sectors.find(upper(e.symbol));
      if (it == sectors.end() || it->second != *sector) continue;
    }
    rows.push_back(rowFor(e, tab));
  }
  return rows;
}

}  // namespace veltaro
