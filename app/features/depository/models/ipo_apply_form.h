#pragma once

// The rules of the apply sheet: default and checked units per account, the totals, the button's
// label, the summary of a reply and the request built from the selected accounts.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/depository/models/ipo_apply.h"
#include "app/features/depository/models/ipo_pipeline_model.h"

namespace veltaro {

// The issue's minimum units when at least 1, else 10.
long long applyDefaultUnits(const IpoPipelineModel& issue);
// The trimmed text as a whole number, or nothing.
std::optional<long long> parseWholeUnits(const std::string& text);
// "" when valid; "Invalid", "Min <n>" or "Max <n>".
std::string applyUnitsError(const std::string& text, const IpoPipelineModel& issue);

// "2 accounts · 20 units".
std::string applyTotalLine(int selectedCount, long long units);
// "NPR 2000" (rounded, no grouping) when the issue has a price.
std::optional<std::string> applyTotalAmount(long long units, double issuePrice);
// "Applying…", "Apply to 2 accounts", "Select an account".
std::string applyButtonLabel(int selectedCount, bool submitting);
// "Add CRN to use" for one missing field, else "Complete details to use".
std::string applyMissingChip(const std::vector<std::string>& missing);

enum class ApplySummaryKind { allSucceeded, allFailed, partial };
struct ApplySummary {
  ApplySummaryKind kind;
  std::string text;
};
ApplySummary applySummary(const ApplyBatchResult& batch);

// The state the sheet keeps per saved login.
struct ApplyAccountRow {
  std::shared_ptr<const MeroShareCredential> login;
  bool selected = false;
  std::string unitsText;
};
int applySelectedCount(const std::vector<ApplyAccountRow>& rows);
// The sum of the selected rows' units (0 for text that is not a number).
long long applyTotalUnits(const std::vector<ApplyAccountRow>& rows);
// True when a selected row's units fail the check.
bool applyHasUnitsError(const std::vector<ApplyAccountRow>& rows, const IpoPipelineModel& issue);
// The selected rows with at least 1 unit, in order.
std::vector<ApplyRequestItem> buildApplyItems(const std::vector<ApplyAccountRow>& rows);

}  // namespace veltaro
