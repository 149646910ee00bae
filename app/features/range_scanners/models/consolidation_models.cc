#include "app/features/range_scanners/models/consolidation_models.h"

#include <algorithm>
#include <cmath>

namespace veltaro::consolidation {

using class_scan::fixed;

std::string bandLabel(const std::string& band) {
  return class_scan::wordFor<std::string>(band, {"lowerBand", "midBand", "upperBand"},
                                          {"Near floor", "Centred", "Near ceiling"}, band);
}

Color bandColor(const std::string& band) {
  return class_scan::wordFor<Color>(band, {"lowerBand", "midBand", "upperBand"},
                                    {AppColors::loss(), AppColors::info(), AppColors::gain()},
                                    AppColors::textTertiary());
}

std::string bandSentence(const std::string& band) {
  if (band == "lowerBand") {
    return "Price is hugging the floor of its quiet range, closer to a breakdown if it slips.";
  }
  if (band == "midBand") {
    return "Price is sitting in the middle of its quiet range, still undecided which way it "
           "breaks.";
  }
  if (band == "upperBand") {
    return "Price is pressing the ceiling of its quiet range, closer to a breakout if it pushes "
           "through.";
  }
  return "";
}

std::string bandWord(const std::string& band) {
  return class_scan::wordFor<std::string>(band, {"lowerBand", "midBand", "upperBand"},
                                          {"Floor", "Middle", "Ceiling"}, band);
}

CoilTier scoreTier(std::int64_t score) {
  if (score >= 80) return CoilTier::tight;
  if (score >= 60) return CoilTier::good;
  return CoilTier::loose;
}

const char* tierLabel(CoilTier tier) {
  switch (tier) {
    case CoilTier::tight:
      return "Tight";
    case CoilTier::good:
      return "Good";
    case CoilTier::loose:
      break;
  }
  return "Loose";
}

ConsolidationScanResult ConsolidationScanResult::fromJson(const Json& reply) {
  ConsolidationScanResult r;
  r.read(reply);
  for (const Json& entry : class_scan::objectsOf(reply, "bySector")) {
    r.bySector.push_back({asString(member(entry, "sector")),
                          asInt(member(entry, "total")).value_or(0),
                          asInt(member(entry, "lowerBand")).value_or(0),
                          asInt(member(entry, "upperBand")).value_or(0)});
  }
  return r;
}

std::vector<SectorPressure> ConsolidationScanResult::topSectors(std::size_t limit) const {
  std::vector<SectorPressure> out;
  for (const SectorPressure& s : bySector) {
    if (s.total > 0) out.push_back(s);
  }
  std::stable_sort(out.begin(), out.end(), [](const SectorPressure& a, const SectorPressure& b) {
    return a.total > b.total;
  });
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::optional<Day> ConsolidationScanResult::newestBoxDay() const {
  std::optional<Day> newest;
  for (const std::string& band : kBands) {
    for (const ConsolidationRow& row : listFor(band)) {
      if (auto day = parseIsoDay(row.toDate()); day && (!newest || *day > *newest)) newest = day;
    }
  }
  return newest;
}

ConsolidationQuery ConsolidationQuery::fromDiscovery(const ConsolidationDiscovery& d) {
  ConsolidationQuery q;
  q.window = d.defaultInt("window", 20);
  q.maxWidthPct = d.defaultReal("maxWidthPct", 5.0);
  q.minIndecisionBars = d.defaultInt("minIndecisionBars", 3);
  q.lookbackDays = d.defaultInt("lookbackDays", 120);
  q.sort = d.defaultText("sort", "score");
  q.direction = d.defaultText("direction", "desc");
  q.limit = d.defaultInt("limit", 50);
  return q;
}

class_scan::QueryParameters ConsolidationQuery::toQueryParameters() const {
  class_scan::QueryParameters out{{"window", std::to_string(window)},
                                  {"maxWidthPct", queryNumber(maxWidthPct)},
                                  {"minIndecisionBars", std::to_string(minIndecisionBars)},
                                  {"lookbackDays", std::to_string(lookbackDays)}};
  class_scan::addIfSet(out, "sector", sector);
  class_scan::addOrder(out, sort, direction, limit);
  return out;
}

std::string tightShort(double maxWidthPct) {
  const std::string n = fixed(maxWidthPct, 0);
  if (n == "5") return "Very tight";
  if (n == "15") return "Tight";
  if (n == "20") return "Loose";
  if (n == "30") return "Very loose";
  return "Within " + n + "%";
}

std::string lengthShort(std::int64_t window) {
  switch (window) {
    case 10:
      return "2 weeks";
    case 20:
      return "1 month";
    case 45:
      return "2 months";
    case 75:
      return "3 months";
    default:
      return std::to_string(window) + " days";
  }
}

std::string sortShort(const std::string& sort) {
  return class_scan::wordFor<std::string>(sort, {"score", "width", "indecision", "position"},
                                          {"Best", "Tightest", "Quietest", "Position"}, sort);
}

std::string boxLengthWord(std::int64_t window) {
  switch (window) {
    case 10:
      return "2W";
    case 20:
      return "1M";
    case 45:
      return "2M";
    case 75:
      return "3M";
    default:
      return std::to_string(window) + "d";
  }
}

std::string filterLine(const ConsolidationQuery& query, const ConsolidationDiscovery* discovery,
                       const std::function<std::string(const std::string&)>& shortSector) {
  std::string line =
      boxLengthWord(query.window) + " box within " + fixed(query.maxWidthPct, 0) + "%";
  if (!query.sector) return line;
  const class_scan::ScanSector* s = discovery ? discovery->sectorBySlug(*query.sector) : nullptr;
  const std::string name = s ? s->displayName : *query.sector;
  return (shortSector ? shortSector(name) : name) + ", " + line;
}

std::string deskCountLabel(std::int64_t n, const std::string& band) {
  return std::to_string(n) + (n == 1 ? " stock" : " stocks") + " coiling " +
         class_scan::lowerCase(bandLabel(band));
}

std::string overviewHeadline(bool scanning, bool hasResult, std::int64_t total) {
  if (scanning && !hasResult) return "Finding quiet stocks…";
  if (total == 0) return "No quiet stocks right now";
  return std::to_string(total) + (total == 1 ? " stock is" : " stocks are") + " coiling right now";
}

std::string meaningText(const ConsolidationRow& row) {
  return bandSentence(row.position()) + " It has held " + std::to_string(row.indecisionBars()) +
         " quiet candles inside a " + fixed(row.widthPct(), 0) + "% range, about " +
         fixed(row.distanceToBreakoutPct(), 0) + "% from the top and " +
         fixed(row.distanceToBreakdownPct(), 0) + "% from the bottom.";
}

double markerX(double positionPct, double width) {
  const double f = std::clamp(std::isnan(positionPct) ? 0.0 : positionPct, 0.0, 100.0) / 100;
  return std::clamp(f * width, 3.0, std::max(3.0, width - 3));
}

std::vector<DeskColumn> deskColumnsFor(double width) {
  using Spec = class_scan::FitSpec<DeskColumn>;
  const std::vector<Spec> specs{{DeskColumn::stock, std::nullopt, 0},
                                {DeskColumn::ltp, 92, 0},
                                {DeskColumn::change, 92, 2},
                                {DeskColumn::coil, 92, 0},
                                {DeskColumn::inBox, 104, 1},
                                {DeskColumn::toCeiling, 100, 1},
                                {DeskColumn::toFloor, 108, 2},
                                {DeskColumn::range, 76, 2},
                                {DeskColumn::box, 136, 4},
                                {DeskColumn::quietDays, 88, 3},
                                {DeskColumn::since, 76, 4}};
  return class_scan::fitColumns(specs, width);
}

}  // namespace veltaro::consolidation

namespace veltaro::consolidation {

std::optional<std::size_t> swipedBand(std::size_t current, double dx, double dy, double width) {
  if (std::abs(dx) < std::max(48.0, width * 0.18) || std::abs(dx) < 1.5 * std::abs(dy)) {
    return std::nullopt;
  }
  if (dx < 0) {
    if (current + 1 >= kBands.size()) return std::nullopt;
    return current + 1;
  }
  if (current == 0) return std::nullopt;
  return current - 1;
}

}  // namespace veltaro::consolidation
