// The sample backend's reading of requests: any body is JSON within the limits or refused with
// 400 or 413, an accepted alert or watchlist item holds only checked fields, and any bearer
// token is trusted only with the right signature.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/core/platform/http/json_depth.h"
#include "backend/src/id_token_check.h"
#include "backend/src/request_parsing.h"

namespace {

using namespace veltaro::backend;

// A key of this harness only; the seed corpus holds a token signed with it.
const IdTokenChecker& checker() {
  static const IdTokenChecker instance(std::string("fuzz-signing-key-0123456789abcde"),
                                       "veltaro-embedded");
  return instance;
}

template <typename F>
void refusedOrDone(F parse) {
  try {
    parse();
  } catch (const HttpError& e) {
    if (e.status != 400 && e.status != 413) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  refusedOrDone([&] {
    const nlohmann::json body = parseJsonBody(text);
    if (!veltaro::jsonNestingWithin(text, kMaxBodyDepth)) std::abort();
    (void)body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    refusedOrDone([&] {
      const nlohmann::json alert = parseTargetAlert(body);
      const auto& levels = alert.at("priceLevels");
      if (levels.empty() || levels.size() > 10 || alert.at("symbol").get<std::string>().empty()) {
        std::abort();
      }
      for (const auto& level : levels) {
        if (!(level.at("price").get<double>() > 0)) std::abort();
        if (!level.at("triggeredAt").is_null() && !level.at("triggeredAt").is_string()) {
          std::abort();
        }
      }
    });
    refusedOrDone([&] {
      const UserLists::Item item = parseWatchlistItem(body);
      if (item.symbol.empty() || item.symbol.size() > 20) std::abort();
    });
  });
  (void)bodyRefusal(text, {}, {});
  const auto result = checker().check("Bearer " + std::string(text), 1'800'000'000);
  if (result.ok() == result.uid.empty()) std::abort();
  return 0;
}
