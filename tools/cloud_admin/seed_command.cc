/*
 * Runs a sample loader from the command line and writes its documents in one go if the target
 * collection is empty. The command part settles the data folder and hands its database file to the
 * caller's seed function, which is expected to end in the emptiness check and write here. The
 * count that comes back picks the message, with 0 read as "already held some".
 */
#include "tools/cloud_admin/seed_command.h"

#include <glib.h>

#include "app/core/platform/cloud/access_rules.h"
#include "app/core/platform/cloud/document_engine.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/core/platform/cloud/embedded_store.h"
#include "app/core/platform/cloud/sqlite_connection.h"

namespace veltaro {

CloudResult<int> seedWhenEmpty(const std::string& databaseFile, const std::string& collection,
                               const std::vector<DocumentWrite>& writes) {
  try {
    SqliteConnection db(databaseFile);
    // Must come before the query, so that a new database file has its tables.
    EmbeddedStore::createSchema(db);
    DocumentEngine engine(db, AuthContext{.uid = "veltaro-cloud-admin", .admin = true},
                          g_get_real_time());
    // One document is enough to tell that the collection is in use, so no more are fetched.
    auto existing = engine.query(Query::collection(collection).limit(1));
    if (!existing) return existing.error();
    if (!existing.value().docs.empty()) return 0;
    if (auto status = engine.apply(writes); !status) return status.error();
    return static_cast<int>(writes.size());
  } catch (const SqliteError& e) {
    // Database exceptions become an error result here, so callers have one failure path to handle.
    return CloudError{"internal", e.what()};
  }
}

int runSeedCommand(const std::vector<std::string>& args, const SeedCommandTexts& texts,
                   const std::function<CloudResult<int>(const std::string&)>& seed,
                   std::ostream& out, std::ostream& err) {
  std::string dataDir = defaultCloudDataDir();
  // Starts at 1 because args[0] is the command's own name. A repeated --data-dir overrides the
  // earlier one; one without a value falls through to the usage text and status 2.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else {
      err << "Usage: veltaro-cloud-admin " << texts.command << " [--data-dir <folder>]\n"
          << "Loads " << texts.what << " when it is empty.\n";
      return 2;
    }
  }
  // Succeeds when the folder already exists; folders it creates are open to their owner only.
  if (g_mkdir_with_parents(dataDir.c_str(), 0700) != 0) {
    err << "veltaro-cloud-admin: cannot create " << dataDir << "\n";
    return 1;
  }
  auto written = seed(cloudDatabaseFile(dataDir));
  if (!written) {
    err << "veltaro-cloud-admin: " << written.error().message << "\n";
    return 1;
  }
  // Both outcomes exit with 0, so running the command again on a filled collection is not a
  // failure.
  if (written.value() == 0) {
    out << texts.heldSome << "\n";
  } else {
    out << "Loaded " << written.value() << " " << texts.loaded << ".\n";
  }
  return 0;
}

}  // namespace veltaro
