/*
 * Builds a fixed set of lock-in records whose dates move with the current day, and loads them into
 * the "promoter_unlocks" collection. The command works out today's day number in Nepal and passes
 * it through the seeding step to the sample builder, so a single day number fixes the dates of a
 * whole run. The shared seed helpers parse the arguments, open the database and skip a collection
 * that already holds something.
 */
#include "tools/cloud_admin/promoter_unlock_seed.h"

#include <glib.h>

#include <cmath>

#include "tools/cloud_admin/seed_command.h"

namespace veltaro {
namespace {

struct Sample {
  const char* symbol;
  const char* name;
  std::int64_t listed;
  // Offset of the lock-in's end from today: negative for one that has already ended, 0 for one
  // ending today.
  int daysFromToday;
  PromoterUnlockType type;
  double lockedShare;  // of all shares
};

// Midnight in Nepal (UTC + 5:45) of a calendar day, the day lock-ins are counted on.
DateTime midnight(long long serial) {
  // Day 0 gives -20700 seconds, which is 18:15 UTC on 1969-12-31 and 00:00 on 1970-01-01 in Nepal.
  // The multiplication is done in 64 bits, as microseconds far exceed an int.
  return DateTime::fromMicros((static_cast<std::int64_t>(serial) * 86400 - 20700) * 1000000);
}

}  // namespace

std::vector<PromoterUnlockModel> samplePromoterUnlocks(long long today) {
  using T = PromoterUnlockType;
  // Symbols must stay distinct, because each one becomes part of a document id.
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
    // Rounded to a whole share: 127396800 at 0.004 is 509587.2, stored as 509587.
    m.lockedShare =
        static_cast<std::int64_t>(std::llround(static_cast<double>(s.listed) * s.lockedShare));
    m.type = s.type;
    // Both dates count from the same end day. A promoter row with offset 3 ends at today + 3 and
    // was allotted at today - 1092, which is 1095 days earlier.
    m.lockInEndDate = midnight(today + s.daysFromToday);
    // Promoters are locked for three years after the issue, mutual funds for six months.
    m.allotmentDate = midnight(today + s.daysFromToday - (s.type == T::promoter ? 3 * 365 : 182));
    m.createdBy = "sample";
    out.push_back(std::move(m));
  }
  return out;
}

CloudResult<int> seedPromoterUnlocks(const std::string& databaseFile, long long today) {
  std::vector<DocumentWrite> writes;
  for (const auto& m : samplePromoterUnlocks(today)) {
    // The id serves as the last part of the document path, so it must not contain a slash.
    writes.push_back({WriteKind::set, "promoter_unlocks/" + m.id, m.toFirestore()});
  }
  return seedWhenEmpty(databaseFile, "promoter_unlocks", writes);
}

int runSeedPromoterUnlocksCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
  return runSeedCommand(
      args,
      {"seed-promoter-unlocks", "sample lock-ins into \"promoter_unlocks\"",
       "promoter_unlocks already holds lock-ins; nothing loaded.",
       "sample lock-ins into promoter_unlocks"},
      [](const std::string& file) {
        // Today's date in Nepal (UTC + 5:45).
        const long long today = static_cast<long long>(
            std::floor((static_cast<double>(g_get_real_time()) / 1e6 + 20700) / 86400.0));
        // Adding 20700 seconds before the division makes the day change at 18:15 UTC: 65700 +
        // 20700 is exactly 86400.
        return seedPromoterUnlocks(file, today);
      },
      out, err);
}

}  // namespace veltaro
