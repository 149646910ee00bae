/*
 * Turns a chosen timeframe into the data of a recalculation call, and the call's result into the
 * two texts shown to the operator. A result passes through readAccDistRecalcReply first;
 * accDistRunOutcome then folds a failed call, a malformed reply, a refused run and a success into
 * one outcome. The functions keep no state between calls.
 */
#include "app/features/admin/models/acc_dist_recalculation.h"

namespace veltaro {

const char* accDistRecalcDescription(AccDistTimeframe timeframe) {
  switch (timeframe) {
    case AccDistTimeframe::oneDay:
      return "Today's floor sheet data";
    case AccDistTimeframe::threeDay:
      return "Last 3 market days";
    case AccDistTimeframe::oneWeek:
      return "Last 7 market days";
    case AccDistTimeframe::oneMonth:
      return "Last 30 market days";
    case AccDistTimeframe::threeMonth:
      return "Last 90 market days";
    case AccDistTimeframe::sixMonth:
      return "Last 180 market days";
    case AccDistTimeframe::oneYear:
      return "Last 365 market days";
  }
  // Reached only by a value that is none of the cases above, such as one cast from an integer.
  return "";
}

CloudJson accDistRecalcRequest(AccDistTimeframe timeframe) {
  return {{"timeframe", std::string(accDistTimeframeKey(timeframe))}, {"force", true}};
}

std::optional<AccDistRecalcReply> readAccDistRecalcReply(const CloudJson& data) {
  if (!data.is_object()) return std::nullopt;
  AccDistRecalcReply reply;
  // An absent or null field keeps the struct's default, while one of another type rejects the
  // whole reply. An empty map therefore reads as an unsuccessful run with "Unknown result" and 0
  // entries.
  if (auto it = data.find("success"); it != data.end() && !it->is_null()) {
    if (!it->is_boolean()) return std::nullopt;
    reply.success = it->get<bool>();
  }
  if (auto it = data.find("message"); it != data.end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    reply.message = it->get<std::string>();
  }
  if (auto it = data.find("entries_count"); it != data.end() && !it->is_null()) {
    if (!it->is_number_integer()) return std::nullopt;
    reply.entriesCount = it->get<std::int64_t>();
  }
  return reply;
}

AccDistRunOutcome accDistRunOutcome(AccDistTimeframe timeframe,
                                    const CloudResult<CloudJson>& result) {
  const std::string label(accDistTimeframeLabel(timeframe));
  auto failed = [&](const std::string& error) {
    return AccDistRunOutcome{false, "Error: " + error, label + ": Error - " + error};
  };
  // The error is ruled out first, since the value is there to read only when the call went
  // through.
  if (!result.ok()) return failed(result.error().toString());
  const auto reply = readAccDistRecalcReply(result.value());
  if (!reply) return failed("[internal] The reply is not the recalculation's");
  if (reply->success) {
    const std::string count = std::to_string(reply->entriesCount) + " entries processed";
    return {true, "Success: " + count, label + ": " + count};
  }
  // The call worked but the run did not: {"success": false} alone gives "Failed: Unknown result".
  return {false, "Failed: " + reply->message, label + ": " + reply->message};
}

}  // namespace veltaro
