/*
 * Writes the network layer's log lines to std::clog under one prefix; i and w write the same form,
 * e adds the error after a colon.
 */
#include "app/core/network/net_log.h"

#include <iostream>

namespace veltaro::netLog {

void i(const std::string& message) {
  std::clog << "Veltaro: " << message << '\n';
}
void w(const std::string& message) {
  std::clog << "Veltaro: " << message << '\n';
}
void e(const std::string& message, const std::string& error) {
  std::clog << "Veltaro: " << message << ": " << error << '\n';
}

}  // namespace veltaro::netLog
