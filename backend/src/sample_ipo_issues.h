#pragma once

// The sample market's public issues, worked out from the day they are asked on: for every kind
// of issue one open, one coming and one recently closed, plus an IPO still without dates and one
// already listed. The backend applies and reports results over this list; the cloud admin tool
// loads it as the "ipo_pipeline" collection. Dates are local calendar days ("YYYY-MM-DD").

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace veltaro::backend {

struct SampleIpoIssue {
  std::string id;      // document id in "ipo_pipeline"
  std::string symbol;  // unique
  std::string company;
  std::string sector;
  std::string type;   // "ipo", "ipo_local", "ipo_foreign_employee", "right_share", "fpo", ...
  std::string stage;  // "open", "upcoming", "closed", "listed" or "undated"
  long long units = 0;
  double issuePrice = 0;
  long long minApplyUnits = 0;
  long long maxApplyUnits = 0;
  double subscriptionPercent = 0;
  std::string issueManager;
  std::optional<std::string> applicationDate;
  std::optional<std::string> dateOfSebon;
  std::optional<std::string> openingDate;
  std::optional<std::string> closingDate;
  std::optional<std::string> allotmentDate;
  std::optional<std::string> listingDate;
  // The result service's company-share id, and whether it has the allotment file.
  int companyShareId = 0;
  bool resultPublished = false;
};

std::vector<SampleIpoIssue> sampleIpoIssues(std::chrono::sys_days today);
// Today's local calendar day.
std::chrono::sys_days localToday();

}  // namespace veltaro::backend
