// The fuzz programs build the readers without the app's services: log lines go nowhere.
#include "app/core/services/app_logger.h"

namespace veltaro {

void AppLogger::w(std::string_view, const std::exception_ptr&, const std::optional<std::string>&) {}

}  // namespace veltaro
