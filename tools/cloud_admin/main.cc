// veltaro-cloud-admin: grants or removes the operator claim of an account of the embedded cloud,
// and loads the sample public issues into an empty "ipo_pipeline" and sample lock-ins into an
// empty "promoter_unlocks", sample research picks into the empty pick lists and sample
// articles into an empty "education" and sample tradable stocks into an empty "tradeable_stocks".
#include <iostream>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "tools/cloud_admin/education_seed.h"
#include "tools/cloud_admin/ipo_pipeline_seed.h"
#include "tools/cloud_admin/premium_picks_seed.h"
#include "tools/cloud_admin/promoter_unlock_seed.h"
#include "tools/cloud_admin/tradeable_stocks_seed.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "seed-ipo-pipeline") {
    return veltaro::runSeedIpoPipelineCommand(args, std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "seed-promoter-unlocks") {
    return veltaro::runSeedPromoterUnlocksCommand(args, std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "seed-premium-picks") {
    return veltaro::runSeedPremiumPicksCommand(args, std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "seed-education") {
    return veltaro::runSeedEducationCommand(args, std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "seed-tradeable-stocks") {
    return veltaro::runSeedTradeableStocksCommand(args, std::cout, std::cerr);
  }
  return veltaro::runCloudAdminCommand(args, std::cout, std::cerr);
}
