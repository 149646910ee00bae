#pragma once

// What the sample loaders of veltaro-cloud-admin share: writing a collection's samples only when
// it is empty, and the command around it.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/cloud_result.h"

namespace veltaro {

// Writes `writes` as an operator when `collection` of the database file holds no document;
// the number written (0 when it held some).
CloudResult<int> seedWhenEmpty(const std::string& databaseFile, const std::string& collection,
                               const std::vector<DocumentWrite>& writes);

struct SeedCommandTexts {
  std::string command;   // "seed-ipo-pipeline"
  std::string what;      // "the sample issues into \"ipo_pipeline\""
  std::string heldSome;  // "ipo_pipeline already holds issues; nothing loaded."
  std::string loaded;    // "sample issues into ipo_pipeline" (after "Loaded N ")
};

// `<command> [--data-dir <folder>]`: runs `seed` on the folder's database file; the exit status.
int runSeedCommand(const std::vector<std::string>& args, const SeedCommandTexts& texts,
                   const std::function<CloudResult<int>(const std::string& databaseFile)>& seed,
                   std::ostream& out, std::ostream& err);

}  // namespace veltaro
