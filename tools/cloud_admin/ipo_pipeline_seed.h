#pragma once

// The sample market's public issues as "ipo_pipeline" records, and their loading into the
// embedded cloud of a run (`veltaro-cloud-admin seed-ipo-pipeline`).

#include <chrono>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_result.h"
#include "app/features/depository/models/ipo_pipeline_model.h"

namespace veltaro {

// The issues the sample backend applies over, as of `today`: opening at 10:00 and closing at
// 17:00 local time on their days.
std::vector<IpoPipelineModel> sampleIpoPipeline(std::chrono::sys_days today);

// Writes the sample issues when the database's "ipo_pipeline" holds no document; the number
// written (0 when it held some).
CloudResult<int> seedIpoPipeline(const std::string& databaseFile, std::chrono::sys_days today);

// `seed-ipo-pipeline [--data-dir <folder>]`; the exit status.
int runSeedIpoPipelineCommand(const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err);

}  // namespace veltaro
