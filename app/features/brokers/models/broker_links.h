#pragma once

// The addresses the broker directory opens: a broker's phone as a "tel:" link and its trading
// system's link with a scheme.

#include <string>

namespace veltaro {

// "tel:" and the number's digits and plus signs, in their order.
std::string brokerDialUri(const std::string& number);
// The link as stored when it starts with "http://" or "https://", else with "https://" in front.
std::string brokerWebUrl(const std::string& link);

}  // namespace veltaro
