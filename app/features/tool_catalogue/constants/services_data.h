#pragma once

// The catalogue of tools: one fixed list per section, built on first read and kept for the life
// of the process, and the lists and searches derived from them.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/features/tool_catalogue/models/service_item.h"

namespace veltaro {

// A list of catalogue entries. The pointers stay valid for the life of the process.
using ServiceList = std::vector<const ServiceItem*>;

class ServicesData {
 public:
  ServicesData() = delete;

  // The section lists, each the same object on every read.
  static const ServiceList& featured();
  static const ServiceList& tradingDesk();
  static const ServiceList& unlockedPremium();
  static const ServiceList& premium();       // the broker-flow tools
  static const ServiceList& stockScanner();  // the scanners, re-sectioned and in scanner order
  static const ServiceList& premiumPlus();
  static const ServiceList& tradeTools();
  static const ServiceList& liveMarketData();
  static const ServiceList& information();
  static const ServiceList& learnAndGrow();

  // Every tool once (the first entry of a title wins), in catalogue order. A new list per call.
  static ServiceList allSearchableServices();
  // The tools that may be pinned to the Trading Desk, in the order the desk editor lists them.
  static ServiceList addableServices();
  // `addableServices` grouped under their section titles, in first-use order.
  static std::vector<std::pair<std::string, ServiceList>> addableServicesBySection();
  // The searchable tools that match `query` (as typed, not trimmed); empty for an empty query.
  static ServiceList searchServices(std::string_view query);
  // Whether the tool with that id has a live mode.
  static bool isLiveCapable(const std::optional<std::string>& id);
};

}  // namespace veltaro
