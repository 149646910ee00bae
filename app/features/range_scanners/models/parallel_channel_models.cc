#include "app/features/range_scanners/models/parallel_channel_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace veltaro::parallel_channel {

std::string channelBandShort(const std::string& band) {
  return class_scan::wordFor<std::string>(band, {"lowerChannel", "middleChannel", "upperChannel"},
                                          {"Bottom", "Middle", "Top"}, band);
}

std::string channelBandTitle(const std::string& band) {
  return class_scan::wordFor<std::string>(band, {"lowerChannel", "middleChannel", "upperChannel"},
                                          {"Near support", "Mid-channel", "Near resistance"}, band);
}

std::string channelBandBlurb(const std::string& band) {
  if (band == "lowerChannel") {
    return "Price is near the bottom of its range. This is often where it bounces back up.";
  }
  if (band == "middleChannel") {
    return "Price is in the middle of its range. No clear edge either way.";
  }
  if (band == "upperChannel") {
    return "Price is near the top of its range. This is often where it stops rising.";
  }
  return "";
}

Color channelBandColor(const std::string& band) {
  return class_scan::wordFor<Color>(band, {"lowerChannel", "middleChannel", "upperChannel"},
                                    {kBrandGreen, AppColors::info(), AppColors::loss()},
                                    AppColors::textTertiary());
}

bool ChannelRow::isAscending() const {
  const std::string type = class_scan::lowerCase(channelType());
  if (type == "ascending") return true;
  if (type == "descending") return false;
  return trend() >= 0;
}

ChannelScanResult ChannelScanResult::fromJson(const Json& reply) {
  ChannelScanResult r;
  r.read(reply);
  r.date = asDate(member(reply, "date"));
  return r;
}

ChannelQuery ChannelQuery::fromDiscovery(const ChannelDiscovery& d) {
  ChannelQuery q;
  q.minFit = d.defaultReal("minFit", 0.5);
  q.minSwingPct = d.defaultInt("minSwingPct", 8);
  q.lookbackDays = d.defaultInt("lookbackDays", 365);
  q.sort = d.defaultText("sort", "position");
  q.direction = d.defaultText("direction", "asc");
  q.limit = d.defaultInt("limit", 50);
  return q;
}

class_scan::QueryParameters ChannelQuery::toQueryParameters() const {
  class_scan::QueryParameters out{{"minFit", queryNumber(minFit)},
                                  {"minSwingPct", std::to_string(minSwingPct)},
                                  {"lookbackDays", std::to_string(lookbackDays)}};
  if (date) out.emplace_back("date", asApiDate(*date));
  class_scan::addIfSet(out, "sector", sector);
  class_scan::addOrder(out, sort, direction, limit);
  return out;
}

FitWord fitWord(double fit) {
  if (fit >= 0.85) return FitWord::veryNeat;
  if (fit >= 0.70) return FitWord::neat;
  return FitWord::rough;
}

const char* fitLabel(FitWord word) {
  switch (word) {
    case FitWord::veryNeat:
      return "Very neat";
    case FitWord::neat:
      return "Neat";
    case FitWord::rough:
      break;
  }
  return "Rough";
}

std::string railLabel(const std::string& band, std::int64_t count) {
  const std::string label = channelBandShort(band);
  return count >= 1 ? label + " · " + std::to_string(count) : label;
}

std::string cleanlinessLabel(double minFit) {
  if (minFit == 0.0) return "Any";
  if (minFit == 0.5) return "Clean";
  if (minFit == 0.7) return "Very clean";
  if (minFit == 0.85) return "Strict";
  return class_scan::fixed(minFit, 2);
}

std::string windowLabel(std::int64_t days) {
  if (days == 180) return "6 months";
  if (days == 270) return "9 months";
  if (days == 365) return "1 year";
  return std::to_string(days) + " days";
}

std::string channelSortLabel(const std::string& sort) {
  return class_scan::wordFor<std::string>(sort, {"position", "fit", "ltp", "change"},
                                          {"Position", "Cleanliness", "Price", "Change"}, sort);
}

std::string fittedRange(const std::string& fromDate, const std::string& toDate) {
  const bool both = parseIsoDay(fromDate) && parseIsoDay(toDate);
  return "Fitted " + (both ? class_scan::monthDay(fromDate) : fromDate) + " → " +
         (both ? class_scan::monthDay(toDate) : toDate);
}

double channelFillWidth(double positionPct, double width) {
  const double f = std::clamp(std::isnan(positionPct) ? 0.0 : positionPct, 0.0, 100.0) / 100;
  return std::clamp(f * width, 3.0, std::max(3.0, width - 3));
}

}  // namespace veltaro::parallel_channel
