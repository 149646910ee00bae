#include "app/features/depository/models/ipo_apply_form.h"

#include <cmath>
#include <limits>

#include "app/core/utils/text.h"

namespace veltaro {

long long applyDefaultUnits(const IpoPipelineModel& issue) {
  return issue.minApplyUnits >= 1 ? issue.minApplyUnits : 10;
}

std::optional<long long> parseWholeUnits(const std::string& text) {
  const std::string t = trimmed(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  if (i == t.size()) return std::nullopt;
  long long value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    if (value > (std::numeric_limits<long long>::max() - (t[i] - '0')) / 10) return std::nullopt;
    value = value * 10 + (t[i] - '0');
  }
  return negative ? -value : value;
}

std::string applyUnitsError(const std::string& text, const IpoPipelineModel& issue) {
  const auto units = parseWholeUnits(text);
  if (!units || *units <= 0) return "Invalid";
  if (issue.minApplyUnits > 0 && *units < issue.minApplyUnits) {
    return "Min " + std::to_string(issue.minApplyUnits);
  }
  if (issue.maxApplyUnits > 0 && *units > issue.maxApplyUnits) {
    return "Max " + std::to_string(issue.maxApplyUnits);
  }
  return "";
}

std::string applyTotalLine(int selectedCount, long long units) {
  return std::to_string(selectedCount) + " account" + (selectedCount == 1 ? "" : "s") + " \u00B7 " +
         std::to_string(units) + " units";
}

std::optional<std::string> applyTotalAmount(long long units, double issuePrice) {
  if (!(issuePrice > 0)) return std::nullopt;
  return "NPR " + std::to_string(std::llround(static_cast<double>(units) * issuePrice));
}

std::string applyButtonLabel(int selectedCount, bool submitting) {
  if (submitting) return "Applying\u2026";
  if (selectedCount == 0) return "Select an account";
  return "Apply to " + std::to_string(selectedCount) + " account" + (selectedCount == 1 ? "" : "s");
}

std::string applyMissingChip(const std::vector<std::string>& missing) {
  if (missing.size() == 1) return "Add " + missing.front() + " to use";
  return "Complete details to use";
}

ApplySummary applySummary(const ApplyBatchResult& batch) {
  const std::string n = std::to_string(batch.results.size());
  if (batch.allSucceeded())
    return {ApplySummaryKind::allSucceeded, "Applied to all " + n + " accounts"};
  if (batch.allFailed()) return {ApplySummaryKind::allFailed, "All " + n + " applications failed"};
  return {ApplySummaryKind::partial,
          "Applied to " + std::to_string(batch.successCount()) + " of " + n + " accounts"};
}

int applySelectedCount(const std::vector<ApplyAccountRow>& rows) {
  int n = 0;
  for (const auto& r : rows) n += r.selected ? 1 : 0;
  return n;
}

long long applyTotalUnits(const std::vector<ApplyAccountRow>& rows) {
  long long total = 0;
  for (const auto& r : rows) {
    if (r.selected) total += parseWholeUnits(r.unitsText).value_or(0);
  }
  return total;
}

bool applyHasUnitsError(const std::vector<ApplyAccountRow>& rows, const IpoPipelineModel& issue) {
  for (const auto& r : rows) {
    if (r.selected && !applyUnitsError(r.unitsText, issue).empty()) return true;
  }
  return false;
}

std::vector<ApplyRequestItem> buildApplyItems(const std::vector<ApplyAccountRow>& rows) {
  std::vector<ApplyRequestItem> items;
  for (const auto& r : rows) {
    if (!r.selected || !r.login) continue;
    const long long units = parseWholeUnits(r.unitsText).value_or(0);
    if (units < 1) continue;
    items.push_back({r.login->credId, units, *r.login});
  }
  return items;
}

}  // namespace veltaro
