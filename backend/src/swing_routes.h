#pragma once

// The market scan of GET /api/swing/scan: its query, the key its reply is kept under, and the
// reply itself.

#include <httplib.h>

#include <cstdint>
#include <string>

#include "market.h"
#include "swing_setups.h"

namespace veltaro::backend {

struct SwingScanQuery {
  std::string sector;  // a sector's slug; empty for the whole market
  SwingParams params;
  int64_t limit = 500;  // rows per list
};

// The query of a request; a setting that is no number or lies outside its limits is refused
// (HttpError 400 with the backend's code).
SwingScanQuery swingScanQueryOf(const httplib::Request& req);
// Equal queries give equal keys, however their numbers were written.
std::string swingScanKey(const SwingScanQuery& query);
// The reply's bytes for the market as `view` shows it.
std::string swingScanReply(const MarketView& view, const SwingScanQuery& query);

}  // namespace veltaro::backend
