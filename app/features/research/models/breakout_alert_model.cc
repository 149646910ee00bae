/*
 * Turns breakout alerts into and out of JSON and stored documents, and derives the trade plan's
 * percentages and texts from the buy level, stop and first target. Risk and status travel as names
 * but live as enums, tied together by position in the name lists. Stored documents have these
 * names normalised before they reach the common parser. The calculations return raw numbers that
 * may not be finite, and the text functions guard against that before formatting.
 */
#include "app/features/research/models/breakout_alert_model.h"

#include "app/core/models/record_semantics.h"

#include <cmath>

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

namespace {
// The order must match the RiskLevel enumerators, because names are looked up by enum value and
// parsed back by index. A macro lets the same braced list serve as an array initialiser and as a
// call argument.
#define VELTARO_RISK_NAMES \
  { "low", "medium", "high" }
// Bound by position to AlertStatus in the same way; inserting a status means changing the enum,
// this list and the labels together.
#define VELTARO_STATUS_NAMES \
  { "active", "targetHit", "stoppedOut", "expired" }
// Positions in the lists above, used as the fallback: index 1 is "medium" and index 0 is "active".
// Reordering a list means updating these too.
constexpr std::size_t kMediumRisk = 1;
constexpr std::size_t kActiveStatus = 0;
}  // namespace

const char* riskLevelName(RiskLevel level) {
  static const char* kNames[] = VELTARO_RISK_NAMES;
  return kNames[static_cast<std::size_t>(level)];
}
RiskLevel riskLevelFromString(const std::string& text) {
  return static_cast<RiskLevel>(enumIndexOf(text, VELTARO_RISK_NAMES, kMediumRisk));
}
// The labels are indexed by enum value as well, but are a separate list from the names, so a new
// level needs an entry in both.
const char* riskLevelLabel(RiskLevel level) {
  static const char* kLabels[] = {"Low Risk", "Medium Risk", "High Risk"};
  return kLabels[static_cast<std::size_t>(level)];
}
const char* alertStatusName(AlertStatus status) {
  static const char* kNames[] = VELTARO_STATUS_NAMES;
  return kNames[static_cast<std::size_t>(status)];
}
AlertStatus alertStatusFromString(const std::string& text) {
  return static_cast<AlertStatus>(enumIndexOf(text, VELTARO_STATUS_NAMES, kActiveStatus));
}
const char* alertStatusLabel(AlertStatus status) {
  static const char* kLabels[] = {"Active", "Target Hit", "Stopped Out", "Expired"};
  return kLabels[static_cast<std::size_t>(status)];
}

// The creation date is read as required, while the other three dates are read leniently into
// optionals and may stay empty.
BreakoutAlertModel BreakoutAlertModel::fromJson(const CloudJson& j) {
  BreakoutAlertModel m;
  m.id = requiredText(j, "id");
  m.symbol = requiredText(j, "symbol");
  m.stockName = requiredText(j, "stockName");
  m.pattern = requiredText(j, "pattern");
  m.buyLevel = requiredNumber(j, "buyLevel");
  m.stopLoss = requiredNumber(j, "stopLoss");
  m.targets = numberList(j, "targets");
  m.riskLevel =
      static_cast<RiskLevel>(requiredEnum(j, "riskLevel", VELTARO_RISK_NAMES, kMediumRisk));
  m.reasoning = requiredText(j, "reasoning");
  m.technicalAnalysis = nullableText(j, "technicalAnalysis");
  m.status =
      static_cast<AlertStatus>(requiredEnum(j, "status", VELTARO_STATUS_NAMES, kActiveStatus));
  m.isPublished = optionalFlag(j, "isPublished");
  m.publishedAt = lenientDate(j, "publishedAt");
  m.expiresAt = lenientDate(j, "expiresAt");
  m.createdAt = requiredDate(j, "createdAt");
  m.updatedAt = lenientDate(j, "updatedAt");
  m.createdBy = requiredText(j, "createdBy");
  return m;
}

BreakoutAlertModel BreakoutAlertModel::fromFirestore(const DocumentSnapshot& document) {
  CloudJson map = documentMap(document, {"publishedAt", "expiresAt", "createdAt", "updatedAt"});
  // Has to come before fromJson, which reads both enums as required values. Here an unknown risk
  // becomes medium and an unknown status becomes active, so odd stored text doesn't get in the way
  // of loading the alert.
  normaliseEnum(map, "riskLevel", VELTARO_RISK_NAMES, kMediumRisk);
  normaliseEnum(map, "status", VELTARO_STATUS_NAMES, kActiveStatus);
  return fromJson(map);
}

// Enums are written by name, which fromJson can read back. A missing technical analysis is written
// as a null value under its key rather than left out.
CloudJson BreakoutAlertModel::toJson() const {
  return {{"id", id},
          {"symbol", symbol},
          {"stockName", stockName},
          {"pattern", pattern},
          {"buyLevel", buyLevel},
          {"stopLoss", stopLoss},
          {"targets", targets},
          {"riskLevel", riskLevelName(riskLevel)},
          {"reasoning", reasoning},
          {"technicalAnalysis", technicalAnalysis ? CloudJson(*technicalAnalysis) : CloudJson()},
          {"status", alertStatusName(status)},
          {"isPublished", isPublished},
          {"publishedAt", dateValue(publishedAt)},
          {"expiresAt", dateValue(expiresAt)},
          {"createdAt", isoText(createdAt)},
          {"updatedAt", dateValue(updatedAt)},
          {"createdBy", createdBy}};
}

// Starts from the JSON form and passes the four dates again as typed values. A new date field must
// be added here and to the key list in fromFirestore.
CloudJson BreakoutAlertModel::toFirestore() const {
  return documentFields(toJson(), {{"publishedAt", publishedAt},
                                   {"expiresAt", expiresAt},
                                   {"createdAt", createdAt},
                                   {"updatedAt", updatedAt}});
}

std::string BreakoutAlertModel::firstTargetDisplay() const {
  return targets.empty() ? "N/A" : money(targets.front());
}

std::string BreakoutAlertModel::publishedDateDisplay() const {
  return publishedAt ? dateDisplay(*publishedAt) : "Not published";
}

// Only the first target counts, however many there are. With a buy level of 400 and a first target
// of 440 the result is 40 / 400 * 100 = 10; a target below the buy level gives a negative figure.
double BreakoutAlertModel::potentialProfit() const {
  if (targets.empty()) return 0;
  return (targets.front() - buyLevel) / buyLevel * 100;
}

// Positive when the stop lies below the buy level: 400 with a stop at 380 gives 5. A stop above
// the buy level makes it negative.
double BreakoutAlertModel::potentialLoss() const {
  return (buyLevel - stopLoss) / buyLevel * 100;
}

double BreakoutAlertModel::riskRewardRatio() const {
  const double risk = potentialLoss();
  // Catches a stop placed exactly at the buy level, which would otherwise divide by zero. With a
  // profit of 10 and a loss of 5 the ratio is 2; without targets the profit is 0.
  if (risk == 0) return 0;
  return potentialProfit() / risk;
}

// The signs before the percents are fixed text, not the number's sign: "+" before a gain or the
// profit, "-" before the loss, so a figure on the other side keeps its own minus after them
// ("+-2.5%" for a target below the buy level, "--5.0%" for a stop above it). A figure that rounds
// to zero has no side, so it shows as "0.0" and the text carries one sign at most.
static std::string alertPercent(double value) {
  std::string text = fixed(value, 1);
  // Drops the minus only if nothing but zeros and the point follow it: -0.04 is rounded to "-0.0"
  // and becomes "0.0", while "-2.5" has a 2 after the sign and stays as it is.
  if (text.size() > 1 && text.front() == '-' &&
      text.find_first_not_of("0.", 1) == std::string::npos)
    text.erase(0, 1);
  return text;
}

std::string alertGainText(const BreakoutAlertModel& alert, double price) {
  // Written as a negated comparison so that a buy level that is not a number is turned away along
  // with zero and negative ones; "<= 0" would let it through to the division.
  if (!(alert.buyLevel > 0)) return "-";
  return "+" + alertPercent((price - alert.buyLevel) / alert.buyLevel * 100) + "%";
}

std::string alertProfitText(const BreakoutAlertModel& alert) {
  if (!(alert.buyLevel > 0)) return "-";
  return "+" + alertPercent(alert.potentialProfit()) + "%";
}

std::string alertLossText(const BreakoutAlertModel& alert) {
  if (!(alert.buyLevel > 0)) return "-";
  return "-" + alertPercent(alert.potentialLoss()) + "%";
}

std::string alertRatioText(const BreakoutAlertModel& alert) {
  const double ratio = alert.riskRewardRatio();
  // The ratio is worked out before the buy level is checked, which does no harm because
  // floating-point division by zero yields a non-finite value and this line discards it. A stop
  // equal to the buy level passes and reads "1:0.0".
  if (!(alert.buyLevel > 0) || !std::isfinite(ratio)) return "-";
  return "1:" + fixed(ratio, 1);
}

#undef VELTARO_RISK_NAMES
#undef VELTARO_STATUS_NAMES

// In a record's text form: "RiskLevel.<name>".
static std::string recordEnumText(RiskLevel v) {
  return std::string("RiskLevel.") + riskLevelName(v);
}

// In a record's text form: "AlertStatus.<name>".
static std::string recordEnumText(AlertStatus v) {
  return std::string("AlertStatus.") + alertStatusName(v);
}

namespace {

// Each call hands f a field name and that same member from every record passed in, so one list can
// walk a single record or several side by side. Both macros below use it: a field left out here
// would be missed by equality, hash and text.
constexpr auto kBreakoutAlertModelFields = [](auto&& f, auto&... r) {
  f("id", r.id...);
  f("symbol", r.symbol...);
  f("stockName", r.stockName...);
  f("pattern", r.pattern...);
  f("buyLevel", r.buyLevel...);
  f("stopLoss", r.stopLoss...);
  f("targets", r.targets...);
  f("riskLevel", r.riskLevel...);
  f("reasoning", r.reasoning...);
  f("technicalAnalysis", r.technicalAnalysis...);
  f("status", r.status...);
  f("isPublished", r.isPublished...);
  f("publishedAt", r.publishedAt...);
  f("expiresAt", r.expiresAt...);
  f("createdAt", r.createdAt...);
  f("updatedAt", r.updatedAt...);
  f("createdBy", r.createdBy...);
};

}  // namespace

// Supplies the operator== declared in the header. A defaulted comparison would make a record
// holding a not-a-number decimal unequal to itself.
VELTARO_RECORD_NAN_AWARE_EQUALITY(BreakoutAlertModel, kBreakoutAlertModelFields)

VELTARO_RECORD_HASH_AND_TEXT(BreakoutAlertModel, kBreakoutAlertModelFields)

}  // namespace veltaro
