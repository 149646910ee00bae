/*
 * Reads a price-and-volume row from its JSON on demand and turns its bucket key into a label, a
 * sentence and a direction. The getters go through three small readers that settle the fallbacks
 * in one place: empty text, 0 and false. The bucket functions take the key alone, so they work
 * without a row.
 */
#include "app/features/signals/models/pva_row.h"

#include <cmath>

#include "app/core/models/json_values.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

std::string text(const nlohmann::json& raw, const char* key) {
  return asString(member(raw, key));
}
// A missing figure reads 0, so a caller cannot tell it from a real zero, for instance in
// changePct.
double real(const nlohmann::json& raw, const char* key) {
  return asDouble(member(raw, key)).value_or(0);
}
// The type is checked before get<bool>(), which would throw on a value of another type. The text
// "true" and the number 1 both give false.
bool flag(const nlohmann::json& raw, const char* key) {
  const nlohmann::json* v = member(raw, key);
  return v && v->is_boolean() && v->get<bool>();
}

}  // namespace

std::string PvaRow::symbol() const {
  return text(raw, "symbol");
}
std::string PvaRow::companyName() const {
  return text(raw, "companyName");
}
std::string PvaRow::sector() const {
  return text(raw, "sector");
}
std::string PvaRow::bucket() const {
  return text(raw, "bucket");
}
double PvaRow::ltp() const {
  return real(raw, "ltp");
}
double PvaRow::changePct() const {
  return real(raw, "changePct");
}
double PvaRow::volume() const {
  return real(raw, "volume");
}
double PvaRow::avgVolume() const {
  return real(raw, "avgVolume");
}
double PvaRow::volumeRatio() const {
  return real(raw, "volumeRatio");
}
double PvaRow::volumeChangePct() const {
  return real(raw, "volumeChangePct");
}
double PvaRow::turnover() const {
  return real(raw, "turnover");
}
bool PvaRow::stale() const {
  return flag(raw, "stale");
}
bool PvaRow::volumeConfirmed() const {
  return flag(raw, "volumeConfirmed");
}

// The comparison is exact. An unknown key is shown as it is, while its sentence below is empty.
std::string pvaBucketLabel(const std::string& bucket) {
  if (bucket == "bullishConfirmed") return "Strong up";
  if (bucket == "bullishWeak") return "Weak up";
  if (bucket == "bearishConfirmed") return "Strong down";
  if (bucket == "bearishWeak") return "Weak down";
  if (bucket == "neutral") return "Quiet";
  return bucket;
}

std::string pvaBucketBlurb(const std::string& bucket) {
  if (bucket == "bullishConfirmed")
    return "Price went up and a lot of shares traded. Buyers are serious.";
  if (bucket == "bullishWeak") return "Price went up but few shares traded. The rise may not hold.";
  if (bucket == "bearishConfirmed")
    return "Price fell and a lot of shares traded. Sellers are in control.";
  if (bucket == "bearishWeak") return "Price fell but few shares traded. Often just a quiet dip.";
  if (bucket == "neutral") return "Price barely moved. No clear direction yet.";
  return "";
}

int pvaDirection(const std::string& bucket) {
  // Searching backwards from position 0 can only match at the start, so this is a prefix test:
  // "bullishWeak" gives 1. "neutral" and unknown keys both fall through to 0.
  if (bucket.rfind("bullish", 0) == 0) return 1;
  if (bucket.rfind("bearish", 0) == 0) return -1;
  return 0;
}

std::string pvaTrimNum(double x) {
  // The limit of 0.05 is half of the last digit shown, so values that would otherwise end in ".0"
  // lose it: 2.04 is 0.04 from 2 and gives "2", while 2.06 keeps its decimal. The distance is
  // absolute, so -1.97 gives "-2".
  if (std::isfinite(x) && std::fabs(x - std::round(x)) < 0.05) return toFixed(x, 0);
  return toFixed(x, 1);
}

}  // namespace veltaro
