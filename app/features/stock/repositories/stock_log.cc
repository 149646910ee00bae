/*
 * Forwards each message to the app logger at info, warning or error level, errors with their
 * exception.
 */
#include "app/features/stock/repositories/stock_log.h"

#include "app/core/services/app_logger.h"

namespace veltaro {

void stockLogInfo(std::string_view message) {
  AppLogger::i(message);
}

void stockLogWarning(std::string_view message) {
  AppLogger::w(message);
}

void stockLogError(std::string_view message, const std::exception_ptr& error) {
  AppLogger::e(message, error);
}

}  // namespace veltaro
