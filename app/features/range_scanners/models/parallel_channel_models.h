#pragma once

// The parallel-channel scanner's records and words: the query a scan sends, a reply's rows by
// where the price sits in its channel (near support, mid-channel, near resistance), the band
// vocabulary, the fit words and the measures the screens show without a display.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/features/class_scans/models/class_scan.h"

namespace veltaro::parallel_channel {

using class_scan::Json;
using Moment = std::chrono::system_clock::time_point;

inline const std::vector<std::string> kChannelBands{"lowerChannel", "middleChannel",
                                                    "upperChannel"};

// "Bottom", "Middle", "Top"; any other key itself.
std::string channelBandShort(const std::string& band);
// "Near support", "Mid-channel", "Near resistance"; any other key itself.
std::string channelBandTitle(const std::string& band);
// The band's blurb; empty for any other key.
std::string channelBandBlurb(const std::string& band);
// Brand green, info, loss; tertiary text for any other key.
Color channelBandColor(const std::string& band);

struct ChannelRow : class_scan::JsonRow {
  std::string symbol() const { return text("symbol"); }
  std::string companyName() const { return text("companyName"); }
  std::string sector() const { return text("sector"); }
  double ltp() const { return real("ltp"); }
  double changePct() const { return real("changePct"); }
  std::string band() const { return text("band"); }
  double fit() const { return real("fit"); }
  double trend() const { return real("trend"); }
  std::string channelType() const { return text("channelType"); }
  std::int64_t touches() const { return whole("touches"); }
  double positionPct() const { return real("positionPct"); }
  double upper() const { return real("upper"); }
  double middle() const { return real("middle"); }
  double lower() const { return real("lower"); }
  std::string fromDate() const { return text("fromDate"); }
  std::string toDate() const { return text("toDate"); }
  double slopePerBar() const { return real("slopePerBar"); }
  // "ascending" (any case) yes, "descending" no, otherwise whether the trend is 0 or more.
  bool isAscending() const;
};

struct ChannelScanResult : class_scan::ClassLists<ChannelRow> {
  std::optional<Moment> date;  // the day the backend scanned

  static ChannelScanResult fromJson(const Json& reply);
  bool operator==(const ChannelScanResult&) const = default;
};

using ChannelDiscovery = class_scan::ScanDiscovery;
using ChannelSector = class_scan::ScanSector;

struct ChannelQuery {
  std::optional<std::string> sector;
  double minFit = 0.5;
  std::int64_t minSwingPct = 8;
  std::int64_t lookbackDays = 365;
  std::optional<Day> date;
  std::string sort = "position";
  std::string direction = "asc";
  std::int64_t limit = 50;
  std::int64_t offset = 0;

  static ChannelQuery fromDiscovery(const ChannelDiscovery& discovery);
  class_scan::QueryParameters toQueryParameters() const;
  bool operator==(const ChannelQuery&) const = default;
};

enum class FitWord { veryNeat, neat, rough };
// 0.85 and up very neat, 0.70 up to 0.85 neat, below rough.
FitWord fitWord(double fit);
const char* fitLabel(FitWord word);

// The band rail's pill: "Bottom · 4", or the short label alone without a count.
std::string railLabel(const std::string& band, std::int64_t count);
// The cleanliness, window and sort selects: the option's label, else "0.60", "200 days", the key.
std::string cleanlinessLabel(double minFit);
std::string windowLabel(std::int64_t days);
std::string channelSortLabel(const std::string& sort);
// "Fitted Mar 3 → Sep 18"; both ends raw when either does not parse.
std::string fittedRange(const std::string& fromDate, const std::string& toDate);

// The position bar's fill width on a track `width` wide (3 px from each end) — the marker sits
// on its right end.
double channelFillWidth(double positionPct, double width);

}  // namespace veltaro::parallel_channel
