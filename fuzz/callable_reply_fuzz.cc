// The callable-function reply reader: any status and body give a result or the functions
// exception, never another failure.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/core/network/callable_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  int status = (data[0] << 8 | data[1]) % 600;
  std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
  auto outcome = veltaro::readCallableReply(status, body);
  if (outcome.ok()) {
    (void)outcome.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (status != 200) std::abort();
  } else {
    try {
      std::rethrow_exception(outcome.error());
    } catch (const veltaro::FirebaseFunctionsException& e) {
      if (e.code().empty() || e.message().empty()) std::abort();
    } catch (...) {
      std::abort();
    }
  }
  return 0;
}
