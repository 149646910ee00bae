#include "app/core/platform/cloud/research_bounds.h"

#include <cctype>
#include <cmath>
#include <string_view>

namespace veltaro {

namespace {

struct NumberRange {
  double low;
  double high;
};

constexpr NumberRange kPrice{0, kResearchMaxPrice};
constexpr NumberRange kPoints{-1e6, 1e6};
constexpr NumberRange kPercentChange{-100, 1000};
constexpr NumberRange kYield{0, 100};
constexpr NumberRange kRatio{-1e6, 1e6};
constexpr NumberRange kTurnover{0, 1e13};
constexpr NumberRange kSipAmount{0, 1e10};
constexpr NumberRange kCount{0, 100000};
constexpr NumberRange kAnyNumber{-1e13, 1e13};

template <std::size_t N>
bool among(const std::string_view (&names)[N], std::string_view key) {
  for (std::string_view n : names) {
    if (n == key) return true;
  }
  return false;
}

constexpr std::string_view kPriceKeys[] = {"buyLevel",
                                           "stopLoss",
                                           "targets",
                                           "targetLevels",
                                           "keySupportLevels",
                                           "keyResistanceLevels",
                                           "immediateSupport",
                                           "immediateResistance",
                                           "majorSupport",
                                           "majorResistance",
                                           "minorSupport",
                                           "minorResistance",
                                           "nextSupport",
                                           "nextResistance",
                                           "closingSupport",
                                           "closingResistance",
                                           "breakableResistanceLevel",
                                           "breakoutLevel",
                                           "dayLow",
                                           "dayHigh",
                                           "consolidationRangeUpper",
                                           "consolidationRangeLower",
                                           "entryPrice",
                                           "currentPrice",
                                           "supportLevel",
                                           "resistanceLevel",
                                           "targetPrice",
                                           "ltp",
                                           "closingIndex",
                                           "price"};

NumberRange rangeOf(std::string_view key) {
  if (among(kPriceKeys, key)) return kPrice;
  if (key == "nepseIndexChange" || key == "change") return kPoints;
  if (key == "nepseIndexChangePercent" || key == "changePercent") return kPercentChange;
  if (key == "divYield") return kYield;
  if (key == "eps" || key == "pe") return kRatio;
  if (key == "weeklyTurnover") return kTurnover;
  if (key == "suggestedSipAmount") return kSipAmount;
  if (key == "consolidationDays" || key == "upperRangeTouches" || key == "lowerRangeTouches") {
    return kCount;
  }
  return kAnyNumber;
}

constexpr std::string_view kShortTextKeys[] = {"id",
                                               "title",
                                               "symbol",
                                               "stockSymbol",
                                               "name",
                                               "stockName",
                                               "sectorName",
                                               "pattern",
                                               "breakoutType",
                                               "supportType",
                                               "trendDirection",
                                               "targetDuration",
                                               "riskRewardRatio",
                                               "createdBy",
                                               "riskLevel",
                                               "status",
                                               "impactType",
                                               "tradeType",
                                               "triggerType",
                                               "affectedSectors",
                                               "affectedStocks",
                                               "date",
                                               "publishedAt",
                                               "createdAt",
                                               "updatedAt",
                                               "weekStartDate",
                                               "weekEndDate",
                                               "publishedDate",
                                               "expiresAt"};

std::size_t textBoundOf(std::string_view key) {
  if (among(kShortTextKeys, key)) return kResearchShortTextChars;
  if (key == "sourceUrl") return kResearchLinkChars;
  return kResearchLongTextChars;
}

std::size_t listBoundOf(std::string_view key) {
  if (key == "targets") return 10;
  if (key == "targetLevels" || key == "keySupportLevels" || key == "keyResistanceLevels" ||
      key == "reasons" || key == "topGainers" || key == "topLosers") {
    return 20;
  }
  if (key == "sectorPerformance" || key == "stocks" || key == "affectedSectors" ||
      key == "affectedStocks") {
    return 50;
  }
  return 100;
}

std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The first `count` characters of `text`, whole sequences only.
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

// "1,000,000", "-100": a whole number with grouping commas.
std::string grouped(double value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(static_cast<long long>(std::llround(std::fabs(value))));
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// A cloud time stamp or a write-time value ({"$...": ...}): not the record's own content.
bool isStoreValue(const CloudJson& value) {
  if (!value.is_object()) return false;
  if (decodeTimestamp(value)) return true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!it.key().empty() && it.key()[0] == '$') return true;
  }
  return false;
}

void judge(const std::string& path, std::string_view key, const CloudJson& value,
           std::vector<ResearchRefusal>& out);

void judgeObject(const std::string& path, const CloudJson& object,
                 std::vector<ResearchRefusal>& out) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    judge(path.empty() ? it.key() : path + "." + it.key(), it.key(), it.value(), out);
  }
}

// `key` names the bound: a list's entries take the bounds of the list's own name.
void judge(const std::string& path, std::string_view key, const CloudJson& value,
           std::vector<ResearchRefusal>& out) {
  if (isStoreValue(value)) return;
  if (value.is_string()) {
    const std::size_t bound = textBoundOf(key);
    if (characters(value.get_ref<const std::string&>()) > bound) {
      out.push_back({path, "At most " + grouped(static_cast<double>(bound)) + " characters"});
    }
  } else if (value.is_number()) {
    const double v = value.get<double>();
    const NumberRange r = rangeOf(key);
    if (!std::isfinite(v) || v < r.low || v > r.high) {
      out.push_back({path, "Enter a value from " + grouped(r.low) + " to " + grouped(r.high)});
    }
  } else if (value.is_array()) {
    const std::size_t bound = listBoundOf(key);
    if (value.size() > bound) {
      out.push_back({path, "At most " + grouped(static_cast<double>(bound)) + " entries"});
    }
    for (std::size_t i = 0; i < value.size() && i < bound; ++i) {
      const std::string entry = path + "[" + std::to_string(i) + "]";
      if (value[i].is_object() && !isStoreValue(value[i])) {
        judgeObject(entry, value[i], out);
      } else {
        judge(entry, key, value[i], out);
      }
    }
  } else if (value.is_object()) {
    judgeObject(path, value, out);
  }
}

void cut(std::string_view key, CloudJson& value) {
  if (isStoreValue(value)) return;
  if (value.is_string()) {
    const std::size_t bound = textBoundOf(key);
    std::string& text = value.get_ref<std::string&>();
    if (characters(text) > bound) text = firstCharacters(text, bound - 1) + "\u2026";
  } else if (value.is_array()) {
    const std::size_t bound = listBoundOf(key);
    if (value.size() > bound)
      value.erase(value.begin() + static_cast<std::ptrdiff_t>(bound), value.end());
    for (auto& entry : value) {
      if (entry.is_object()) {
        for (auto it = entry.begin(); it != entry.end(); ++it) cut(it.key(), it.value());
      } else {
        cut(key, entry);
      }
    }
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) cut(it.key(), it.value());
  }
}

}  // namespace

std::string ResearchRefusal::key() const {
  return field.substr(0, field.find_first_of("[."));
}

std::string ResearchRefusal::reason() const {
  std::string what = message;
  if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
  return "Research field \"" + field + "\": " + what;
}

std::vector<ResearchRefusal> researchRefusals(const CloudJson& record, const CloudJson* before) {
  std::vector<ResearchRefusal> out;
  if (!record.is_object()) return out;
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (before != nullptr && before->is_object()) {
      auto was = before->find(it.key());
      if (was != before->end() && *was == it.value()) continue;
    }
    judge(it.key(), it.key(), it.value(), out);
  }
  return out;
}

std::optional<std::string> researchFieldRefusal(std::string_view key, const CloudJson& value) {
  std::vector<ResearchRefusal> out;
  judge(std::string(key), key, value, out);
  if (out.empty()) return std::nullopt;
  return out.front().message;
}

std::optional<std::string> researchWriteRefusal(const std::vector<std::string>& segments,
                                                const CloudJson& record, const CloudJson* before) {
  if (segments.size() != 4 || segments[0] != "premium_content" || segments[2] != "items") {
    return std::nullopt;
  }
  const std::vector<ResearchRefusal> refused = researchRefusals(record, before);
  if (refused.empty()) return std::nullopt;
  return refused.front().reason();
}

CloudJson researchShown(CloudJson record) {
  if (!record.is_object()) return record;
  for (auto it = record.begin(); it != record.end(); ++it) cut(it.key(), it.value());
  return record;
}

}  // namespace veltaro
