#pragma once

#include <string>

namespace veltaro::netLog {

// Log lines of the network layer.
void i(const std::string& message);
void w(const std::string& message);
void e(const std::string& message, const std::string& error);

}  // namespace veltaro::netLog
