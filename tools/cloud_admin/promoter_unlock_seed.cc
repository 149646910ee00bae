#include "tools/cloud_admin/promoter_unlock_seed.h"

#include <glib.h>

#include <cmath>
#include <ctime>

#include "app/core/platform/cloud/access_rules.h"
#include "app/core/platform/cloud/document_engine.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/core/platform/cloud/embedded_store.h"
#include "app/core/platform/cloud/sqlite_connection.h"
#include "app/core/widgets_logic/calendar_day.h"

namespace veltaro {
namespace {

struct Sample {
  const char* symbol;
  const char* name;
  std::int64_t listed;
  int daysFromToday;
  PromoterUnlockType type;
  double lockedShare;  // of all shares
};

// Local midnight of a calendar day.
DateTime midnight(long long serial) {
  const CalendarDay d = CalendarDay::fromSerial(serial);
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_isdst = -1;
  return DateTime::fromMicros(static_cast<std::int64_t>(std::mktime(&tm)) * 1000000);
}

}  // namespace

std::vector<PromoterUnlockModel> samplePromoterUnlocks(long long today) {
  using T = PromoterUnlockType;
  static const Sample kSamples[] = {
      {"PAMC", "Phaamdum Vazoum Bank Limited", 257191000, 3, T::promoter, 0.30},
      {"NTIN", "Nilpheth Krothther Bank Limited", 238609700, 15, T::promoter, 0.25},
      {"SHBB", "Shambroum Bank Limited", 240672100, 60, T::promoter, 0.40},
      {"ZAO", "Zountha Bank Limited", 248341100, 0, T::promoter, 0.35},
      {"DIEC", "Deimsei Bank Limited", 241328100, -45, T::promoter, 0.30},
      {"TKUN", "Tukror Shuku Bank Limited", 205202700, 6, T::mutualFund, 0.05},
      {"LBMC", "Lalbrembrei Bank Limited", 127396800, 25, T::mutualFund, 0.004},
      {"BUIB", "Beishun Bank Limited", 183686900, 120, T::mutualFund, 0.08},
      {"TLIN", "Thenvaath Krullei Bank Limited", 178435400, -10, T::mutualFund, 0.06},
      {"MKR", "Morko Bank Limited", 173301700, -90, T::mutualFund, 0.03},
  };
  std::vector<PromoterUnlockModel> out;
  for (const Sample& s : kSamples) {
    PromoterUnlockModel m;
    m.id = std::string("sample-") + s.symbol;
    m.symbol = s.symbol;
    m.name = s.name;
    m.totalShare = s.listed;
    m.lockedShare =
        static_cast<std::int64_t>(std::llround(static_cast<double>(s.listed) * s.lockedShare));
    m.type = s.type;
    m.lockInEndDate = midnight(today + s.daysFromToday);
    // Promoters are locked for three years after the issue, mutual funds for six months.
    m.allotmentDate = midnight(today + s.daysFromToday - (s.type == T::promoter ? 3 * 365 : 182));
    m.createdBy = "sample";
    out.push_back(std::move(m));
  }
  return out;
}

CloudResult<int> seedPromoterUnlocks(const std::string& databaseFile, long long today) {
  try {
    SqliteConnection db(databaseFile);
    EmbeddedStore::createSchema(db);
    DocumentEngine engine(db, AuthContext{.uid = "veltaro-cloud-admin", .admin = true},
                          g_get_real_time());
    auto existing = engine.query(Query::collection("promoter_unlocks").limit(1));
    if (!existing) return existing.error();
    if (!existing.value().docs.empty()) return 0;
    std::vector<DocumentWrite> writes;
    for (const auto& m : samplePromoterUnlocks(today)) {
      writes.push_back({WriteKind::set, "promoter_unlocks/" + m.id, m.toFirestore()});
    }
    if (auto status = engine.apply(writes); !status) return status.error();
    return static_cast<int>(writes.size());
  } catch (const SqliteError& e) {
    return CloudError{"internal", e.what()};
  }
}

int runSeedPromoterUnlocksCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
  std::string dataDir = defaultCloudDataDir();
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else {
      err << "Usage: veltaro-cloud-admin seed-promoter-unlocks [--data-dir <folder>]\n"
             "Loads sample lock-ins into \"promoter_unlocks\" when it is empty.\n";
      return 2;
    }
  }
  if (g_mkdir_with_parents(dataDir.c_str(), 0700) != 0) {
    err << "veltaro-cloud-admin: cannot create " << dataDir << "\n";
    return 1;
  }
  // Today's date in Nepal (UTC + 5:45).
  const long long today = static_cast<long long>(
      std::floor((static_cast<double>(g_get_real_time()) / 1e6 + 20700) / 86400.0));
  auto written = seedPromoterUnlocks(cloudDatabaseFile(dataDir), today);
  if (!written) {
    err << "veltaro-cloud-admin: " << written.error().message << "\n";
    return 1;
  }
  if (written.value() == 0) {
    out << "promoter_unlocks already holds lock-ins; nothing loaded.\n";
  } else {
    out << "Loaded " << written.value() << " sample lock-ins into promoter_unlocks.\n";
  }
  return 0;
}

}  // namespace veltaro
