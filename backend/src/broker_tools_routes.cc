// GET /api/broker-analysis/top-brokers, /sectors and /brokers/<n>/holdings, and the callable
// get_broker_holdings: the broker tools' figures, from the same per-broker totals as the
// accumulation and distribution rows.
#include <charconv>
#include <mutex>

#include "broker_data.h"
#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

namespace {

// Gives the duration's key, not its session count, once sessionsOfDuration has recognised it. A
// missing parameter and an empty one both mean "1D"; other unknown text is a 400.
std::string durationParam(const httplib::Request& req) {
  std::string duration = req.has_param("duration") ? req.get_param_value("duration") : "";
  if (duration.empty()) duration = "1D";
  if (!sessionsOfDuration(duration)) throw HttpError{400, "Unknown duration: " + duration};
  return duration;
}

void sendBody(httplib::Response& res, const nlohmann::json& body) {
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

}  // namespace

void Backend::topBrokers(const Request& req, Response& res) const {
  const std::string side = req.has_param("side") ? req.get_param_value("side") : "";
  if (side != "buy" && side != "sell") throw HttpError{400, "side must be buy or sell"};
  sendBody(res, topBrokersJson(viewNow(), durationParam(req), side == "buy",
                               intParam(req, "limit", 10, 1, 100)));
}

void Backend::brokerSectors(const Request&, Response& res) const {
  sendBody(res, brokerSectorsJson());
}

void Backend::brokerHoldings(const Request& req, Response& res) const {
  const std::string id = req.matches[1];
  BrokerHoldingsQuery query;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), query.broker);
  // Both tests are needed: from_chars stops at the first character it can't use, so "12a" gives 12
  // without an error and only the end check refuses it. Empty text and a number too large for the
  // field set ec.
  if (ec != std::errc() || end != id.data() + id.size()) {
    throw HttpError{400, "Broker must be a number"};
  }
  query.duration = durationParam(req);
  const std::string sort = req.has_param("sort") ? req.get_param_value("sort") : "acc";
  if (sort != "acc" && sort != "dist") throw HttpError{400, "sort must be acc or dist"};
  query.accumulation = sort == "acc";
  query.page = intParam(req, "page", 1, 1, 100000);
  query.size = intParam(req, "size", 10, 1, 500);
  // An empty result means there is no such broker, which is a 404; badly formed input has already
  // been refused with a 400 above.
  std::optional<nlohmann::json> body = brokerHoldingsJson(viewNow(), query);
  if (!body) throw HttpError{404, "No broker " + id};
  sendBody(res, *body);
}

Backend::Json Backend::getBrokerHoldings(const Json& data) const {
  std::optional<std::string> sector;
  // A sector that is absent, not a string or empty leaves the optional unset instead of failing
  // the call. Other text goes on unchecked.
  if (data.is_object() && data.contains("sector") && data["sector"].is_string() &&
      !data["sector"].get<std::string>().empty()) {
    sector = data["sector"].get<std::string>();
  }
  return brokerHoldingsFunctionJson(viewNow(), sector);
}

Backend::Json Backend::calculateAccumulationDistribution(const Json& data) const {
  // The timeframe's key as the app sends it, and the sessions it covers.
  static const std::pair<const char*, const char*> kTimeframes[] = {
      {"1_day", "1D"},   {"3_day", "3D"},   {"1_week", "1W"}, {"1_month", "1M"},
      {"3_month", "3M"}, {"6_month", "6M"}, {"1_year", "1Y"}};
  if (!data.is_object() || !data.contains("timeframe") || !data["timeframe"].is_string()) {
    throw FunctionError{400, "INVALID_ARGUMENT", "timeframe is required"};
  }
  const std::string timeframe = data["timeframe"].get<std::string>();
  std::optional<int> sessions;
  for (const auto& [key, duration] : kTimeframes) {
    if (timeframe == key) sessions = sessionsOfDuration(duration);
  }
  if (!sessions) throw FunctionError{400, "INVALID_ARGUMENT", "Unknown timeframe: " + timeframe};
  {
    // The lock covers only the look at the set, not the work. The key in recalculating_ marks the
    // run, so a second call for the same timeframe gets a 409 while other timeframes run side by
    // side.
    std::lock_guard<std::mutex> lock(recalcMutex_);
    if (!recalculating_.insert(timeframe).second) {
      throw FunctionError{409, "ABORTED", "The " + timeframe + " recalculation is already running"};
    }
  }
  // Takes the key out again on return and on a throw from the work below; a key left behind would
  // refuse that timeframe from then on. It is set up only after the insert succeeded, so a refused
  // call can't clear the running call's key. Its destructor locks the same mutex, so the guard
  // above has to be gone by then.
  struct Done {
    const Backend* self;
    std::string timeframe;
    ~Done() {
      std::lock_guard<std::mutex> lock(self->recalcMutex_);
      self->recalculating_.erase(timeframe);
    }
  } done{this, timeframe};
  // One view serves both the count and the date range in the message, so the two describe the same
  // moment.
  const MarketView view = viewNow();
  const std::size_t entries = brokerStockTotals(view, std::nullopt, *sessions).size();
  return {{"success", true},
          {"message", "Recalculated " + timeframe + " over " + sessionsDateRange(view, *sessions)},
          {"entries_count", entries},
          {"timeframe", timeframe}};
}

}  // namespace veltaro::backend
