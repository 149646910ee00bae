#pragma once

// The comparable-stock tool's records: a picked stock's peers from its own sub-index with their
// similarity and metric-by-metric comparison, and the session's top movers on both sides with
// the traits many of them share. Each record keeps its JSON object and reads every value from it
// leniently (a missing or mistyped value takes its default). The backend computes every figure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro::comparable {

// A tone, resolved to the theme's colour by the screens.
enum class CompTone { none, gain, loss, amber };

class StockFundamentals {
 public:
  StockFundamentals() : json_(nlohmann::json::object()) {}
  explicit StockFundamentals(nlohmann::json object);
  std::string symbol() const;
  std::string companyName() const;
  std::string sector() const;
  double ltp() const;  // 0 when missing
  std::optional<double> eps() const;
  std::optional<double> pe() const;
  std::optional<double> bv() const;
  std::optional<double> pb() const;
  std::optional<double> mcap() const;
  std::optional<double> publicShares() const;
  // One of eps, pe, bv, pb, mcap, publicShares; none for any other key.
  std::optional<double> metric(const std::string& key) const;
  const nlohmann::json& raw() const { return json_; }
  bool operator==(const StockFundamentals&) const = default;

 protected:
  nlohmann::json json_;
};

class ComparableMetric {
 public:
  explicit ComparableMetric(nlohmann::json object) : json_(std::move(object)) {}
  std::string key() const;
  std::string direction() const;
  double closeness() const;
  bool isHigher() const { return direction() == "higher"; }
  bool isLower() const { return direction() == "lower"; }
  bool isValuation() const;
  // "cheaper"/"richer" for pe and pb, "higher"/"lower" for the rest; none for equal and na.
  std::optional<std::string> caption() const;
  CompTone captionTone() const;

 private:
  nlohmann::json json_;
};

class ComparablePeer : public StockFundamentals {
 public:
  using StockFundamentals::StockFundamentals;
  double similarity() const;
  std::int64_t metricsCompared() const;
  std::vector<ComparableMetric> metrics() const;
  std::optional<ComparableMetric> metricFor(const std::string& key) const;
};

struct ComparableResult {
  std::string sector;
  StockFundamentals target;
  std::vector<ComparablePeer> peers;
  static ComparableResult fromJson(const nlohmann::json& map);
  bool operator==(const ComparableResult&) const = default;
};

class Mover {
 public:
  explicit Mover(nlohmann::json object) : json_(std::move(object)) {}
  std::int64_t rank() const;
  std::string symbol() const;
  std::string companyName() const;
  std::string sector() const;
  double ltp() const;
  double changePct() const;
  std::optional<double> volume() const;
  std::optional<double> mcap() const;
  std::optional<double> eps() const;
  std::optional<double> pe() const;
  std::optional<std::int64_t> listingAgeDays() const;
  bool operator==(const Mover&) const = default;

 private:
  nlohmann::json json_;
};

class MoverPattern {
 public:
  explicit MoverPattern(nlohmann::json object) : json_(std::move(object)) {}
  std::string key() const;
  std::string label() const;
  std::string description() const;
  std::int64_t total() const;
  std::int64_t matched() const;
  double fraction() const;
  std::vector<std::string> symbols() const;
  bool operator==(const MoverPattern&) const = default;

 private:
  nlohmann::json json_;
};

struct MoversSide {
  std::vector<Mover> movers;
  std::vector<MoverPattern> patterns;
  std::string read;
  static MoversSide fromJson(const nlohmann::json& map);
  bool operator==(const MoversSide&) const = default;
};

struct MoversResult {
  std::string asOfDate;
  std::int64_t count = 0;
  MoversSide gainers;
  MoversSide losers;
  static MoversResult fromJson(const nlohmann::json& map);
  bool operator==(const MoversResult&) const = default;
};

// "EPS", "PE", "BV", "P/B", "Cap", "Float"; any other key in capitals.
std::string comparableMetricLabel(const std::string& key);

// --- Shared formats
// "#,##0.##": 1234.5 -> "1,234.5", 0 -> "0".
std::string num(double value);
// "—" for none, else num.
std::string numOrDash(std::optional<double> value);
// "—", "999", "12k", "4M", "1.0Cr", "5.2B", "15B".
std::string compact(std::optional<double> value);
// Gain from 70, amber from 50, loss below.
CompTone simTone(double similarity);
// "LARGE-CAP", "MID-CAP", "SMALL-CAP"; none for none or 0.
std::optional<std::string> capTier(std::optional<double> mcap);
// "—", "180 days", "6 mo", "1.0 yr", "2 yr".
std::string ageLabel(std::optional<std::int64_t> days);
// An ISO date as "Mar 5, 2025"; any other text unchanged.
std::string dateLabel(const std::string& text);
// The movers' rank "01", "10", "123".
std::string rankText(std::int64_t rank);
// "+0.0%", "-2.3%" (decimals 1) or "+0.00%" (decimals 2).
std::string changeText(double changePct, int decimals);
// The mover sheet's tier: "—", "LARGE", "MID", "SMALL".
std::string moverCapTier(std::optional<double> mcap);
// A side's patterns that list the symbol (exact text).
std::vector<MoverPattern> patternsOf(const MoversSide& side, const std::string& symbol);
// The mover sheet's pattern line: "Traits this stock shares with today's gainers.".
std::string traitsLine(bool gainers);

}  // namespace veltaro::comparable
