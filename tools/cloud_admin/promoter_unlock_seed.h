#pragma once

// Sample lock-ins of the sample market's companies, and their loading into the embedded cloud
// of a run (`veltaro-cloud-admin seed-promoter-unlocks`).

#include <ostream>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_result.h"
#include "app/features/brokers/models/promoter_unlock_model.h"

namespace veltaro {

// Five lock-ins of each holder type, one of every urgency, around `nepalToday` (days since
// 1970-01-01 of today's date in Nepal).
std::vector<PromoterUnlockModel> samplePromoterUnlocks(long long nepalToday);

// Writes the samples when "promoter_unlocks" holds no document; the number written.
CloudResult<int> seedPromoterUnlocks(const std::string& databaseFile, long long nepalToday);

// `seed-promoter-unlocks [--data-dir <folder>]`; the exit status.
int runSeedPromoterUnlocksCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

}  // namespace veltaro
