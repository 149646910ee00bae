/*
 * Turns stored broker contact text into addresses that can be opened, using plain character and
 * prefix tests.
 */
#include "app/features/brokers/models/broker_links.h"

#include <cctype>

namespace veltaro {

std::string brokerDialUri(const std::string& number) {
  std::string out = "tel:";
  for (char c : number) {
    // The cast is needed because isdigit is undefined for negative char values, which non-ASCII
    // text can hold.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+') out += c;
  }
  return out;
}

std::string brokerWebUrl(const std::string& link) {
  if (link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0) return link;
  return "https://" + link;
}

}  // namespace veltaro
