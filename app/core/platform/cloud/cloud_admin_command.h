#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_result.h"

namespace veltaro {

// Grants (`admin` true) or removes the operator claim of the account with `email` in the
// embedded cloud's database file. The account's next ID token carries the change.
CloudStatus setAdminClaim(const std::string& databaseFile, const std::string& email, bool admin);

// The `veltaro-cloud-admin` command: `grant <email>` or `revoke <email>`, with
// `--data-dir <folder>` for a cloud folder other than the app's. Returns the exit status.
int runCloudAdminCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace veltaro
