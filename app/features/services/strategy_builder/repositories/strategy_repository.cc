/*
 * Turns a rule list into HTTP scans and reduces the replies to the stocks common to them.
 * evaluate() sends what requestFor() builds; each reply goes through rowsOf() and collect() into
 * the slot of its rule, and the callback that brings the pending count to zero hands the slots to
 * intersect() or reports a failure. The callbacks share one Run object, which they keep alive.
 * Slots stay in rule order, so the readings of a match follow the rules whatever order the replies
 * arrive in.
 */
#include "app/features/services/strategy_builder/repositories/strategy_repository.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/location_codec.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

// Takes a JSON number, or a string holding one number with blanks around it. Null, other types and
// text that does not convert give nullopt instead of throwing, so readingOf() can fall back to a
// label.
std::optional<double> strategyNum(const nlohmann::json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  try {
    std::size_t used = 0;
    const double d = std::stod(s.substr(first), &used);
    // `used` counts from `first`, so both are added to find the tail: in " 12.5%" `first` is 1 and
    // `used` is 4, and the tail "%" rejects the text, while blanks alone would pass.
    const std::string rest = s.substr(first + used);
    if (rest.find_first_not_of(" \t\r\n") != std::string::npos) return std::nullopt;
    return d;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Missing and null both read as empty. A value that is not a string is given as its JSON text, so
// a symbol sent as the number 500 becomes "500".
std::string strategyText(const nlohmann::json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

std::string strategyFixed(double v, int decimals) {
  return plainFixed(v, decimals);
}

std::string strategyUpper(std::string s) {
  // std::toupper is undefined for negative values other than EOF, and a byte of non-ASCII text can
  // be negative as a plain char, hence the cast first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::exception_ptr strategyStateError(const std::string& message) {
  return std::make_exception_ptr(std::runtime_error(message));
}

std::string strategyQueryText(const std::vector<std::pair<std::string, std::string>>& query) {
  std::string out = "{";
  for (const auto& [k, v] : query) {
    // Anything longer than the opening brace means a pair was already written, so the first pair
    // gets no comma: "{timeframe: daily, period: 14}".
    if (out.size() > 1) out += ", ";
    out += k + ": " + v;
  }
  return out + "}";
}

}  // namespace

std::string RuleScanRequest::target() const {
  // The client's query map would send the parameters in key order; the scans are asked for in
  // the order their parameters are listed, so the query travels in the path.
  std::string out = path;
  // The first parameter is joined with '?', later ones with '&', and a request without parameters
  // stays the bare path.
  char sep = '?';
  for (const auto& [k, v] : query) {
    out += sep;
    out += encodeUriComponent(k) + "=" + encodeUriComponent(v);
    sep = '&';
  }
  return out;
}

// The technical kinds pass the rule's option through unchanged as a query value. A fundamental
// rule leaves the switch, because its option picks the parameter's name and its number becomes the
// value.
RuleScanRequest StrategyRepository::requestFor(const StrategyRule& rule) {
  switch (rule.kind) {
    case RuleKind::rsi:
      return {"/api/rsi/scan", {{"timeframe", "daily"}, {"period", "14"}, {"zone", rule.option}}};
    case RuleKind::macd:
      return {"/api/macd/scan", {{"timeframe", "daily"}, {"signal", rule.option}}};
    case RuleKind::bollinger:
      return {
          "/api/bollinger/scan",
          {{"timeframe", "1D"}, {"signal", rule.option}, {"period", "20"}, {"multiplier", "2"}}};
    case RuleKind::movingAverage:
      return {"/api/ema/scan", {{"timeframe", "1D"}, {"preset", rule.option}}};
    case RuleKind::pivot:
      return {"/api/pivot/scan", {{"timeframe", "1M"}, {"signal", rule.option}, {"limit", "400"}}};
    case RuleKind::fundamental:
      break;
  }
  const RuleOption* spec = rule.ruleOption();
  // The rule's own value wins, then the option's default, then 20. The argument of value_or() is
  // evaluated even when the rule has a value, so the null test on `spec` is needed in either case.
  const double pe = rule.value.value_or(spec && spec->defaultValue ? *spec->defaultValue : 20);
  // Any option other than "pe_above" is sent as an upper bound.
  const std::string key = rule.option == "pe_above" ? "peMin" : "peMax";
  std::string number = plainFixed(pe, 1);
  // A whole number keeps the text made with one decimal. A fraction is written as JSON instead, so
  // that 17.25 is sent as 17.25 and not rounded to one decimal.
  if (pe != static_cast<double>(static_cast<long long>(pe))) {
    number = nlohmann::json(pe).dump();
  }
  return {"/api/fundamental/scan", {{key, number}, {"limit", "400"}}};
}

// A row without a usable number still gets a label: collect() stores a reading for each symbol it
// lists, and intersect() tests membership by those entries.
std::string StrategyRepository::readingOf(const StrategyRule& rule, const nlohmann::json& row) {
  auto num = [&](const char* key) -> std::optional<double> {
    const auto it = row.find(key);
    return it == row.end() ? std::nullopt : strategyNum(*it);
  };
  switch (rule.kind) {
    case RuleKind::rsi: {
      const auto v = num("rsi");
      return v ? "RSI " + strategyFixed(*v, 1) : "RSI";
    }
    case RuleKind::macd: {
      const auto v = num("histogram");
      // A negative number brings its own minus sign, so a sign is added here only from zero up.
      return v ? "Hist " + std::string(*v >= 0 ? "+" : "") + strategyFixed(*v, 2) : "MACD";
    }
    case RuleKind::bollinger: {
      const auto v = num("percentB");
      return v ? "%B " + strategyFixed(*v, 2) : "Bollinger";
    }
    case RuleKind::movingAverage: {
      const auto v = num("fromSignalPct");
      if (v) return std::string(*v >= 0 ? "+" : "") + strategyFixed(*v, 1) + "% from cross";
      const RuleOption* spec = rule.ruleOption();
      return spec ? spec->shortLabel : "Moving average";
    }
    case RuleKind::pivot: {
      const std::string level = strategyUpper(strategyText(row, "nearestLevel"));
      return level.empty() ? "Pivot" : "At " + level;
    }
    case RuleKind::fundamental:
      break;
  }
  const auto v = num("pe");
  return v ? "P/E " + strategyFixed(*v, 1) : "P/E";
}

Outcome<std::vector<nlohmann::json>> StrategyRepository::rowsOf(const RuleScanRequest& request,
                                                                const HttpResponse& reply) {
  using Result = Outcome<std::vector<nlohmann::json>>;
  const nlohmann::json& body = reply.data;
  // The client completes only for the statuses a scan may answer with a body (it raises the
  // rest); the body alone decides, so a 4xx that names its error fails with that error and one
  // that lists rows gives them.
  if (!body.is_object()) {
    return Result::failure(strategyStateError("Unexpected response from " + request.path));
  }
  // An "error" of null counts as no error. One that is not a string is dumped, so an object with
  // details still ends up in the failure's message.
  if (const auto err = body.find("error"); err != body.end() && !err->is_null()) {
    const std::string text = err->is_string() ? err->get<std::string>() : err->dump();
    AppLogger::e("StrategyRepository: " + request.path + " rejected " +
                 strategyQueryText(request.query) + " -> " + text);
    return Result::failure(strategyStateError(text));
  }
  const nlohmann::json* rows = nullptr;
  // "stocks" is read only when "results" is missing or null; an empty "results" array is an answer
  // and stops there. Without an array in the chosen field the scan succeeds with no rows, which
  // leaves the whole intersection empty.
  if (const auto r = body.find("results"); r != body.end() && !r->is_null()) {
    rows = &*r;
  } else if (const auto st = body.find("stocks"); st != body.end()) {
    rows = &*st;
  }
  std::vector<nlohmann::json> out;
  if (rows && rows->is_array()) {
    for (const nlohmann::json& item : *rows) {
      if (item.is_object()) out.push_back(item);
    }
  }
  return Result::success(std::move(out));
}

RuleResult StrategyRepository::collect(const StrategyRule& rule,
                                       const std::vector<nlohmann::json>& rows) {
  RuleResult out;
  std::set<std::string> seen;
  for (const nlohmann::json& row : rows) {
    const std::string symbol = strategyUpper(strategyText(row, "symbol"));
    if (symbol.empty()) continue;
    // A repeated symbol keeps its first place in `symbols`, while the two maps below take the
    // values of its last row. Rows "abc" and "ABC" give one symbol "ABC" with the second row's
    // reading.
    if (seen.insert(symbol).second) out.symbols.push_back(symbol);
    out.readings[symbol] = readingOf(rule, row);
    out.meta[symbol] = {strategyText(row, "companyName"), strategyText(row, "sector")};
  }
  return out;
}

std::vector<StrategyMatch> StrategyRepository::intersect(const std::vector<RuleResult>& results) {
  if (results.empty()) return {};
  // Indices are sorted, not the results themselves, because the readings below must be gathered in
  // rule order.
  std::vector<std::size_t> order(results.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return results[a].symbols.size() < results[b].symbols.size();
  });
  // Starting from the smallest set keeps the work low: with 400, 12 and 90 symbols the order is 1,
  // 2, 0, and at most 12 symbols are looked up in each later result.
  std::vector<std::string> running = results[order.front()].symbols;
  for (std::size_t i = 1; i < order.size() && !running.empty(); ++i) {
    const RuleResult& r = results[order[i]];
    // collect() writes a reading for each symbol it lists, so the map's keys are the same set as
    // `symbols` and a lookup replaces a search through the vector.
    std::erase_if(running, [&](const std::string& s) { return !r.readings.contains(s); });
  }
  std::vector<StrategyMatch> matches;
  matches.reserve(running.size());
  for (const std::string& symbol : running) {
    StrategyMatch m{.symbol = symbol};
    for (const RuleResult& r : results) {
      if (const auto it = r.meta.find(symbol); it != r.meta.end()) {
        // The first rule in order with a non-empty name or sector supplies it; later rules only
        // fill what is still blank.
        if (m.name.empty()) m.name = it->second.companyName;
        if (m.sector.empty()) m.sector = it->second.sector;
      }
      if (const auto it = r.readings.find(symbol); it != r.readings.end()) {
        m.readings.push_back(it->second);
      }
    }
    if (m.name.empty()) m.name = symbol;
    matches.push_back(std::move(m));
  }
  std::sort(matches.begin(), matches.end(),
            [](const StrategyMatch& a, const StrategyMatch& b) { return a.symbol < b.symbol; });
  return matches;
}

// Runs the scans side by side and calls `done` once, after the last reply. The count and the slots
// in Run have no lock, so the callbacks must run one at a time, and each must run exactly once for
// the count to reach zero.
void StrategyRepository::evaluate(const std::vector<StrategyRule>& rules, LifetimeToken owner,
                                  std::function<void(Outcome<std::vector<StrategyMatch>>)> done) {
  using Result = Outcome<std::vector<StrategyMatch>>;
  if (rules.empty()) {
    postToMainLoop(owner, [done] { done(Result::success({})); });
    return;
  }
  struct Run {
    std::vector<StrategyRule> rules;
    std::vector<RuleResult> results;
    std::size_t pending = 0;
    std::exception_ptr firstFailure;
    std::function<void(Result)> done;
  };
  auto run = std::make_shared<Run>();
  run->rules = rules;
  run->results.resize(rules.size());
  // The full count is set before the first request goes out; counting up inside the loop could
  // reach zero after an early reply and finish with rules still unsent.
  run->pending = rules.size();
  run->done = std::move(done);
  for (std::size_t i = 0; i < rules.size(); ++i) {
    RuleScanRequest request = requestFor(rules[i]);
    // Built before the lambda below takes `request` by move. The lambda needs the request later,
    // when rowsOf() names its path and query in errors.
    const std::string target = request.target();
    client_->get(target, owner,
                 [run, i, request = std::move(request)](Outcome<HttpResponse> reply) {
                   if (!reply.ok()) {
                     // This is the first failure to arrive, not the first in rule order. Later
                     // ones are dropped, and the remaining scans are still waited for.
                     if (!run->firstFailure) run->firstFailure = reply.error();
                   } else {
                     auto rows = rowsOf(request, reply.value());
                     if (!rows.ok()) {
                       if (!run->firstFailure) run->firstFailure = rows.error();
                     } else {
                       run->results[i] = collect(run->rules[i], rows.value());
                     }
                   }
                   if (--run->pending > 0) return;
                   // One failure outweighs the other successes: its slot is empty, so intersecting
                   // would report "no matches" for a rule that was never checked.
                   if (run->firstFailure) return run->done(Result::failure(run->firstFailure));
                   run->done(Result::success(intersect(run->results)));
                 });
  }
}

const Provider<std::shared_ptr<StrategyRepository>> strategyRepositoryProvider(
    "strategyRepositoryProvider", [](Ref& ref) {
      return std::make_shared<StrategyRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
