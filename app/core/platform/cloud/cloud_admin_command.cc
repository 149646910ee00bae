/*
 * Grants or removes the `admin` claim directly in the embedded cloud's SQLite file and wraps that
 * in a command-line entry point. `runCloudAdminCommand` sorts the arguments into a folder and two
 * words, then hands the database path to `setAdminClaim`, which rewrites the account's claims
 * inside one transaction. Errors come back as a `CloudStatus`, which the command turns into text
 * and an exit status.
 */
#include "app/core/platform/cloud/cloud_admin_command.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/core/platform/cloud/embedded_store.h"
#include "app/core/platform/cloud/sqlite_connection.h"

namespace veltaro {

CloudStatus setAdminClaim(const std::string& databaseFile, const std::string& email, bool admin) {
  // A wrong folder is answered here, before the connection is opened and `createSchema` runs on
  // that path.
  if (!g_file_test(databaseFile.c_str(), G_FILE_TEST_IS_REGULAR)) {
    return CloudError{"not-found", "No cloud store at " + databaseFile};
  }
  std::string key = email;
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  try {
    SqliteConnection db(databaseFile);
    EmbeddedStore::createSchema(db);
    SqliteTransaction tx(db);
    SqliteStatement find(db.handle(), "SELECT uid, claims FROM accounts WHERE email_key = ?1");
    find.bind(1, key);
    if (!find.step()) return CloudError{"user-not-found", "No account has this e-mail address."};
    std::string uid = find.text(0);
    // With exceptions off, text that does not parse yields a discarded value. That is no object
    // either, so both cases start again from an empty claims map.
    auto claims = CloudJson::parse(find.text(1), nullptr, false);
    if (!claims.is_object()) claims = CloudJson::object();
    if (admin) {
      claims["admin"] = true;
    } else {
      // Erasing an absent key does nothing, so revoking twice succeeds both times.
      claims.erase("admin");
    }
    SqliteStatement up(db.handle(), "UPDATE accounts SET claims = ?1 WHERE uid = ?2");
    up.bind(1, claims.dump()).bind(2, uid).step();
    tx.commit();
  } catch (const SqliteError& e) {
    return CloudError{"internal", e.what()};
  }
  return CloudDone{};
}

int runCloudAdminCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
  std::string dataDir = defaultCloudDataDir();
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.size() != 2 || (words[0] != "grant" && words[0] != "revoke")) {
    err << "Usage: veltaro-cloud-admin grant|revoke <email> [--data-dir <folder>]\n"
           "Grants or removes the operator (admin) claim of an account of the embedded cloud.\n";
    // Exit status 2 means wrong usage, 1 a failed change and 0 success.
    return 2;
  }
  const bool grant = words[0] == "grant";
  auto status = setAdminClaim(cloudDatabaseFile(dataDir), words[1], grant);
  if (!status) {
    err << "veltaro-cloud-admin: " << status.error().message << "\n";
    return 1;
  }
  out << (grant ? "The account is now an operator." : "The account is no longer an operator.")
      << " It takes effect at the account's next token refresh or sign-in.\n";
  return 0;
}

}  // namespace veltaro
