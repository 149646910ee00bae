/*
 * Fetches the 52-week high and low list, checks and parses it, filters it by tab and publishes it
 * as loading, data or error state. The notifier's build and refresh both go through load, which
 * asks the service; the service parses the reply and reports an Outcome to the callback. That
 * outcome becomes a state that is posted to the main loop and applied only if its ticket is still
 * current. Filtering is separate and works on a response already held.
 */
#include "app/features/market/models/nepse_52_week.h"

#include <cmath>
#include <stdexcept>

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"

namespace veltaro {

namespace {

// None stands for a missing or null figure and stays distinct from 0, so the filters can leave
// such entries out. A value of another kind throws, which fails the whole reply.
std::optional<double> number(const nlohmann::json& entry, const char* key) {
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) {
    throw std::invalid_argument(std::string("Nepse52WeekEntry: \"") + key + "\" must be a number");
  }
  return it->get<double>();
}

// `required` matters only when the key is missing or null; a value that is not a string throws
// either way, and an empty string passes even when required. `record` only names the type in the
// message.
std::string text(const nlohmann::json& body, const char* key, bool required, const char* record) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) {
    if (required) throw std::invalid_argument(std::string(record) + ": \"" + key + "\" is missing");
    return "";
  }
  if (!it->is_string()) {
    throw std::invalid_argument(std::string(record) + ": \"" + key + "\" must be a string");
  }
  return it->get<std::string>();
}

// `asOfDate` and `source` take any value as its text.
std::string anyText(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return "";
  // dump() on a string would add quotes, so strings are taken directly; the number 2025 becomes
  // "2025".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// A missing figure matches neither this nor atMost, so an entry without it stays out of the near
// tabs.
bool atLeast(const std::optional<double>& a, double b) {
  return a && *a >= b;
}
bool atMost(const std::optional<double>& a, double b) {
  return a && *a <= b;
}

}  // namespace

Nepse52WeekResponse parseNepse52WeekResponse(const nlohmann::json& body) {
  Nepse52WeekResponse out;
  out.asOfDate = anyText(body, "asOfDate");
  out.source = anyText(body, "source");
  // The count is taken as the backend states it and is not compared with the number of entries.
  // Missing or null, it keeps its default.
  if (const auto it = body.find("count"); it != body.end() && !it->is_null()) {
    if (!it->is_number())
      throw std::invalid_argument("Nepse52WeekResponse: \"count\" must be a number");
    out.count = static_cast<long long>(std::trunc(it->get<double>()));
  }
  if (const auto it = body.find("entries"); it != body.end() && !it->is_null()) {
    if (!it->is_array())
      throw std::invalid_argument("Nepse52WeekResponse: \"entries\" must be a list");
    for (const auto& e : *it) {
      // One malformed entry rejects the whole response instead of being skipped, so a partial list
      // is never shown as complete.
      if (!e.is_object())
        throw std::invalid_argument("Nepse52WeekResponse: an entry is not an object");
      // Designated initialisers must follow the order in which Nepse52WeekEntry declares its
      // members, so moving a member there means moving it here.
      out.entries.push_back(
          Nepse52WeekEntry{.symbol = text(e, "symbol", true, "Nepse52WeekEntry"),
                           .companyName = text(e, "companyName", false, "Nepse52WeekEntry"),
                           .ltp = number(e, "ltp"),
                           .fiftyTwoWeekHigh = number(e, "fiftyTwoWeekHigh"),
                           .fiftyTwoWeekLow = number(e, "fiftyTwoWeekLow"),
                           .pctFromHigh = number(e, "pctFromHigh"),
                           .pctFromLow = number(e, "pctFromLow")});
    }
  }
  return out;
}

std::vector<Nepse52WeekEntry> Nepse52WeekFilter::filterFor(const Nepse52WeekResponse& response,
                                                           Nepse52WeekTab tab) {
  // Returns the full list at once, including entries with missing figures that the other tabs
  // drop.
  if (tab == Nepse52WeekTab::all) return response.entries;
  std::vector<Nepse52WeekEntry> out;
  for (const Nepse52WeekEntry& e : response.entries) {
    bool in = false;
    switch (tab) {
      // Figures from -5 upward pass: -3 is in, -8 is out. The low tab mirrors this with 5 as its
      // upper limit, so 3 is in and 8 is out.
      case Nepse52WeekTab::nearHigh:
        in = atLeast(e.pctFromHigh, -5);
        break;
      case Nepse52WeekTab::nearLow:
        in = atMost(e.pctFromLow, 5);
        break;
      // The high must be above 0, or a placeholder high of 0 would match a price of 450. Using >=
      // also keeps a price that has passed the recorded high.
      case Nepse52WeekTab::highEqualsLtp:
        in =
            e.ltp && e.fiftyTwoWeekHigh && *e.fiftyTwoWeekHigh > 0 && *e.ltp >= *e.fiftyTwoWeekHigh;
        break;
      // The same guard for the low: without it, a price of 0 and a low of 0 would count as a
      // match.
      case Nepse52WeekTab::lowEqualsLtp:
        in = e.ltp && e.fiftyTwoWeekLow && *e.fiftyTwoWeekLow > 0 && *e.ltp <= *e.fiftyTwoWeekLow;
        break;
      case Nepse52WeekTab::all:
        in = true;
        break;
    }
    if (in) out.push_back(e);
  }
  return out;
}

AppState<Nepse52WeekResponse> Nepse52WeekNotifier::build() {
  // The reply reaches setState through postToMainLoop, not within load itself, so the loading
  // state returned next is the starting one.
  load();
  return AppState<Nepse52WeekResponse>::loading();
}

void Nepse52WeekNotifier::refresh() {
  // The old list gives way to the loading state before the request starts, and load then takes a
  // new ticket that outdates earlier requests.
  setState(AppState<Nepse52WeekResponse>::loading());
  load();
}

void Nepse52WeekService::get52Week(LifetimeToken owner,
                                   std::function<void(Outcome<Nepse52WeekResponse>)> done) {
  client_->get("/api/market/52-week", owner, [done](Outcome<HttpResponse> reply) {
    try {
      // Kept inside the try so that an exception from value(), like one from the parser, ends in
      // `done` as a failure.
      const HttpResponse& response = reply.value();
      // A 404 is taken as having no data and succeeds with a default response, unlike other
      // refusals.
      if (response.statusCode == 404) return done(Outcome<Nepse52WeekResponse>::success({}));
      if (response.statusCode == 200 && response.data.is_object()) {
        return done(Outcome<Nepse52WeekResponse>::success(parseNepse52WeekResponse(response.data)));
      }
      // A refusal or a body that does not read is a failure the page offers Retry for, never
      // an empty list.
      AppLogger::w("Nepse52WeekService: non-200 (" + std::to_string(response.statusCode) +
                   ") for /api/market/52-week");
      throw AppException::fromStatus(response.statusCode);
    } catch (...) {
      AppLogger::e("Nepse52WeekService: get52Week failed", std::current_exception());
      std::exception_ptr error = std::current_exception();
      // Rethrows to find the error's type. Only an HttpFailure is translated into an AppException;
      // others, such as the parser's invalid_argument, are passed on as they are.
      try {
        std::rethrow_exception(error);
      } catch (const HttpFailure& failure) {
        error = std::make_exception_ptr(AppException::fromHttpError(failure));
      } catch (...) {
      }
      done(Outcome<Nepse52WeekResponse>::failure(error));
    }
  });
}

const Provider<std::shared_ptr<Nepse52WeekService>> nepse52WeekServiceProvider(
    "nepse52WeekServiceProvider", [](Ref& ref) {
      return std::make_shared<Nepse52WeekService>(ref.watch(veltaroApiClientProvider));
    });

void Nepse52WeekNotifier::load() {
  auto service = ref().read(nepse52WeekServiceProvider);
  auto token = lifetime();
  // Only the newest request's reply applies (a refresh may overtake the first load).
  auto ticket = requests_.next();
  // Both callbacks use `this`, so the notifier's lifetime token goes with the request and again
  // with the post to the main loop.
  service->get52Week(token, [this, token, ticket](Outcome<Nepse52WeekResponse> reply) {
    auto next = reply.ok() ? AppState<Nepse52WeekResponse>::success(std::move(reply).value())
                           : AppState<Nepse52WeekResponse>::error(
                                 ApiError{"fifty_two_week_failed", safeErrorMessage(reply.error()),
                                          std::nullopt, std::nullopt});
    postToMainLoop(token, [this, ticket, next = std::move(next)]() mutable {
      // The ticket is tested when the state is applied, not when the reply arrives, so a refresh
      // made between the two still discards the older result.
      if (ticket.current()) setState(std::move(next));
    });
  });
}

const NotifierProvider<Nepse52WeekNotifier> nepse52WeekProvider("nepse52WeekProvider");

}  // namespace veltaro
