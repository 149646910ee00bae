/*
 * Reshapes the sample backend's public issues into pipeline records and writes them to the
 * "ipo_pipeline" collection when it is empty. The command asks the backend for the local day,
 * sampleIpoPipeline turns the issues as of that day into models, and seedIpoPipeline makes each
 * model a write under its id for seedWhenEmpty. The stage dates come with the issues, while the
 * creation stamps come from the clock.
 */
#include "tools/cloud_admin/ipo_pipeline_seed.h"

#include <glib.h>

#include <ostream>

#include "app/core/platform/cloud/cloud_documents.h"
#include "backend/src/sample_ipo_issues.h"
#include "tools/cloud_admin/seed_command.h"

namespace veltaro {

namespace {

// Joins a day and a time of day into one text for the parser: "2030-01-05" and "10:00:00" give
// "2030-01-05T10:00:00". A stage without a day stays without a date.
std::optional<DateTime> at(const std::optional<std::string>& day, const char* time) {
  if (!day) return std::nullopt;
  return parseDateTimeText(*day + "T" + time);
}

}  // namespace

std::vector<IpoPipelineModel> sampleIpoPipeline(std::chrono::sys_days today) {
  std::vector<IpoPipelineModel> records;
  for (const auto& i : backend::sampleIpoIssues(today)) {
    IpoPipelineModel m;
    m.id = i.id;
    m.symbol = i.symbol;
    m.company = i.company;
    m.sector = i.sector;
    m.type = ipoPipelineTypeFromString(i.type);
    m.units = i.units;
    m.issuePrice = i.issuePrice;
    // The cast comes first, so the product is computed in double and not in the integer type of
    // the units.
    m.amount = static_cast<double>(i.units) * i.issuePrice;
    m.minApplyUnits = i.minApplyUnits;
    m.maxApplyUnits = i.maxApplyUnits;
    m.subscriptionPercent = i.subscriptionPercent;
    m.issueManager = i.issueManager;
    m.applicationDate = at(i.applicationDate, "10:00:00");
    m.dateOfSebon = at(i.dateOfSebon, "10:00:00");
    m.openingDate = at(i.openingDate, "10:00:00");
    m.closingDate = at(i.closingDate, "17:00:00");
    m.allotmentDate = at(i.allotmentDate, "12:00:00");
    m.listingDate = at(i.listingDate, "11:00:00");
    m.exchange = "NEPSE";
    m.createdBy = "sample";
    m.createdAt = DateTime::now();
    // Copied, not read from the clock again, so both stamps are equal.
    m.updatedAt = m.createdAt;
    records.push_back(std::move(m));
  }
  return records;
}

CloudResult<int> seedIpoPipeline(const std::string& databaseFile, std::chrono::sys_days today) {
  std::vector<DocumentWrite> writes;
  for (const auto& m : sampleIpoPipeline(today)) {
    writes.push_back({WriteKind::set, "ipo_pipeline/" + m.id, m.toFirestore()});
  }
  return seedWhenEmpty(databaseFile, "ipo_pipeline", writes);
}

int runSeedIpoPipelineCommand(const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err) {
  return runSeedCommand(
      args,
      {"seed-ipo-pipeline", "the sample issues into \"ipo_pipeline\"",
       "ipo_pipeline already holds issues; nothing loaded.", "sample issues into ipo_pipeline"},
      [](const std::string& file) { return seedIpoPipeline(file, backend::localToday()); }, out,
      err);
}

}  // namespace veltaro
