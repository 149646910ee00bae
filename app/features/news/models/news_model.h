// One market-news item as every news screen shows it, its outlets and the values derived from
// it (which parts are present, its outlet, its time in words).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/theme/color.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// The outlets the backend gathers news from, in declaration order; `unknown` stands for any
// other name.
enum class NewsSource {
  nepse,
  nepalipaisa,
  merolagani,
  sharesansar,
  arthasansar,
  kchakhabar,
  bajarkochirfar,
  unknown
};

struct NewsSourceInfo {
  NewsSource value;
  const char* key;    // the lower-case wire name ("" for unknown)
  const char* label;  // display name
  Color colour;       // badge colour
};

const NewsSourceInfo& newsSourceInfo(NewsSource source);
// Absent or empty: unknown; otherwise the outlet whose key equals `raw` lower-cased (untrimmed).
NewsSource newsSourceFromRaw(const std::optional<std::string>& raw);
// The outlet's label; for unknown, "News" without a raw name, else the raw name with its first
// letter upper-cased and the rest lower-cased.
std::string newsSourceLabelFor(NewsSource source, const std::optional<std::string>& raw);
// The outlets a filter bar offers, in its order.
const std::vector<NewsSource>& newsFilterSources();

struct NewsModel {
  std::string id;
  std::string title;
  std::string description;
  DateTime publishedAt;
  std::optional<std::string> symbol;
  std::optional<std::string> url;
  std::optional<std::string> imageUrl;
  std::optional<std::string> source;
  std::optional<std::string> author;
  std::optional<std::string> content;

  bool operator==(const NewsModel&) const = default;

  // Reads one item of the backend's reply. Throws std::invalid_argument ("type error: ..." for
  // a missing or mistyped value, "format error: ..." for an unreadable publication time).
  static NewsModel fromJson(const nlohmann::json& json);
  nlohmann::json toJson() const;
  std::string toString() const;

  bool hasImage() const;
  bool hasBody() const;
  bool hasLink() const;
  NewsSource sourceKind() const { return newsSourceFromRaw(source); }
  std::string sourceLabel() const { return newsSourceLabelFor(sourceKind(), source); }
  // That outlet's times are shown only relatively.
  bool hasApproximateTime() const { return sourceKind() == NewsSource::arthasansar; }
  // "just now", "now", "5m", "~1h", "3d", ... at `nowMicros` (epoch microseconds).
  std::string relativeTime(std::int64_t nowMicros) const;
  std::string relativeTime() const;
  // The relative time for outlets of approximate times, else "MMM dd, yyyy • hh:mm a" in local
  // time.
  std::string detailTimeLabel(std::int64_t nowMicros) const;
};

// The short relative form of the time between `thenMicros` and `nowMicros`.
std::string newsRelativeTime(std::int64_t thenMicros, std::int64_t nowMicros);

// The Nepal calendar time of an instant given in epoch microseconds.
std::tm newsLocalTime(std::int64_t micros);

}  // namespace veltaro
