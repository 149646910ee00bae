#pragma once

// A breakout alert: one trade idea on one stock, with the pattern, the buy level, the stop-loss,
// the targets, a risk level, the reasoning and a status the analysts move along. Documents at
// premium_content/breakout_alerts/items/<id>.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

enum class RiskLevel { low, medium, high };
enum class AlertStatus { active, targetHit, stoppedOut, expired };

const char* riskLevelName(RiskLevel level);
// Ignoring letter case; `medium` for an empty text or no match.
RiskLevel riskLevelFromString(const std::string& text);
// "Low Risk", "Medium Risk", "High Risk".
const char* riskLevelLabel(RiskLevel level);
const char* alertStatusName(AlertStatus status);
// Ignoring letter case; `active` for an empty text or no match.
AlertStatus alertStatusFromString(const std::string& text);
// "Active", "Target Hit", "Stopped Out", "Expired".
const char* alertStatusLabel(AlertStatus status);

struct BreakoutAlertModel {
  std::string id;
  std::string symbol;
  std::string stockName;
  std::string pattern;
  double buyLevel = 0;
  double stopLoss = 0;
  std::vector<double> targets;  // target 1 first
  RiskLevel riskLevel = RiskLevel::medium;
  std::string reasoning;
  std::optional<std::string> technicalAnalysis;
  AlertStatus status = AlertStatus::active;
  bool isPublished = false;
  std::optional<DateTime> publishedAt;
  std::optional<DateTime> expiresAt;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::string createdBy;

  // Field by field; a decimal matches itself also when it is not a number.
  bool operator==(const BreakoutAlertModel& other) const;
  std::size_t hash() const;
  // "BreakoutAlertModel(id: ..., ...)".
  std::string toString() const;

  static BreakoutAlertModel fromJson(const CloudJson& json);
  // Any stored risk or status text reads as a value.
  static BreakoutAlertModel fromFirestore(const DocumentSnapshot& document);
  CloudJson toJson() const;
  CloudJson toFirestore() const;

  // "N/A" without targets, else "Rs. 440.00" of the first.
  std::string firstTargetDisplay() const;
  // "Not published", else "Jan 5, 2025".
  std::string publishedDateDisplay() const;
  // Percent from the buy level to target 1; 0 without targets. Not finite for a buy level of 0.
  double potentialProfit() const;
  // Percent from the buy level down to the stop-loss. Not finite for a buy level of 0.
  double potentialLoss() const;
  // potentialProfit() / potentialLoss(); 0 when the loss is exactly 0.
  double riskRewardRatio() const;
};

// The texts of the trade plan, "-" where a buy level of 0 (or less) leaves nothing to measure:
// "+10.0%" for a target or the profit, "-5.0%" for the loss (a stop above the buy level reads
// "+5.0%"), "1:2.0" for the ratio.
std::string alertGainText(const BreakoutAlertModel& alert, double price);
std::string alertProfitText(const BreakoutAlertModel& alert);
std::string alertLossText(const BreakoutAlertModel& alert);
std::string alertRatioText(const BreakoutAlertModel& alert);

}  // namespace veltaro
