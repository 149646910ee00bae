#pragma once

// Sample education articles, and their loading into the embedded cloud of a run
// (`veltaro-cloud-admin seed-education`).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/cloud_result.h"

namespace veltaro {

// The documents ("education/<id>") as the administrator console writes them, dated back from
// `nowMicros`; one of them is a draft.
std::vector<DocumentWrite> sampleEducationArticles(std::int64_t nowMicros);

// `seed-education [--data-dir <folder>]`: loads the samples when "education" is empty; the exit
// status.
int runSeedEducationCommand(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err);

}  // namespace veltaro
