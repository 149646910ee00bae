#include "app/features/stock/repositories/stock_log.h"

#include <glib.h>

#include <string>

#include "app/core/state/async.h"

namespace veltaro {

void stockLogInfo(std::string_view message) {
  g_message("%.*s", static_cast<int>(message.size()), message.data());
}

void stockLogWarning(std::string_view message) {
  g_message("%.*s", static_cast<int>(message.size()), message.data());
}

void stockLogError(std::string_view message, const std::exception_ptr& error) {
  const std::string text = error ? describeError(error) : std::string();
  g_message("%.*s %s", static_cast<int>(message.size()), message.data(), text.c_str());
}

}  // namespace veltaro
