#include "tools/cloud_admin/ipo_pipeline_seed.h"

#include <glib.h>

#include <ostream>

#include "app/core/platform/cloud/access_rules.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/document_engine.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/core/platform/cloud/embedded_store.h"
#include "app/core/platform/cloud/sqlite_connection.h"
#include "backend/src/sample_ipo_issues.h"

namespace veltaro {

namespace {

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
    m.createdAt = DateTime::nowLocal();
    m.updatedAt = m.createdAt;
    records.push_back(std::move(m));
  }
  return records;
}

CloudResult<int> seedIpoPipeline(const std::string& databaseFile, std::chrono::sys_days today) {
  try {
    SqliteConnection db(databaseFile);
    EmbeddedStore::createSchema(db);
    const auto nowMicros = g_get_real_time();
    DocumentEngine engine(db, AuthContext{.uid = "veltaro-cloud-admin", .admin = true}, nowMicros);
    auto existing = engine.query(Query::collection("ipo_pipeline").limit(1));
    if (!existing) return existing.error();
    if (!existing.value().docs.empty()) return 0;
    std::vector<DocumentWrite> writes;
    for (const auto& m : sampleIpoPipeline(today)) {
      writes.push_back({WriteKind::set, "ipo_pipeline/" + m.id, m.toFirestore()});
    }
    if (auto status = engine.apply(writes); !status) return status.error();
    return static_cast<int>(writes.size());
  } catch (const SqliteError& e) {
    return CloudError{"internal", e.what()};
  }
}

int runSeedIpoPipelineCommand(const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err) {
  std::string dataDir = defaultCloudDataDir();
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else {
      err << "Usage: veltaro-cloud-admin seed-ipo-pipeline [--data-dir <folder>]\n"
             "Loads the sample issues into \"ipo_pipeline\" when it is empty.\n";
      return 2;
    }
  }
  if (g_mkdir_with_parents(dataDir.c_str(), 0700) != 0) {
    err << "veltaro-cloud-admin: cannot create " << dataDir << "\n";
    return 1;
  }
  auto written = seedIpoPipeline(cloudDatabaseFile(dataDir), backend::localToday());
  if (!written) {
    err << "veltaro-cloud-admin: " << written.error().message << "\n";
    return 1;
  }
  if (written.value() == 0) {
    out << "ipo_pipeline already holds issues; nothing loaded.\n";
  } else {
    out << "Loaded " << written.value() << " sample issues into ipo_pipeline.\n";
  }
  return 0;
}

}  // namespace veltaro
