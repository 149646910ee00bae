// DELETE /api/alerts/target/<id>: removes one of the signed-in user's target alerts.
// PUT and DELETE /api/alerts/journal/<journalId>: the price levels of one trade plan.
#include <cmath>

#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

using nlohmann::json;

// Turns the alert requests into calls on userLists_, with the account taken from the request first
// and passed along, so that a user reaches only lists stored under that account. A delete answers
// 204 without a body, or 404 when the store reports that nothing was removed. Saving a plan checks
// the whole body before the store is called, so a bad level changes nothing stored. Refusals leave
// as HttpError.
void Backend::deleteTargetAlert(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  if (!userLists_.deleteTargetAlert(account, req.matches[1].str())) {
    throw HttpError{404, "No such alert"};
  }
  res.status = 204;
}

namespace {

constexpr std::size_t kMaxJournalLevels = 20;

// A missing key and a value that is not a string both read as empty, so a caller that needs the
// field must test for empty itself. The length is counted in bytes, so text outside ASCII reaches
// the limit with fewer characters.
std::string textField(const json& body, const char* key, std::size_t maxLength) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return {};
  std::string text = it->get<std::string>();
  if (text.size() > maxLength) throw HttpError{400, std::string(key) + " is too long"};
  return text;
}

}  // namespace

// Body: {"symbol", "title", "levels": [{"alertKey", "kind", "price", "direction"}]}; the reply
// gives each level's key and the direction it is watched in.
void Backend::putJournalAlerts(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  const std::string journalId = req.matches[1].str();
  if (journalId.size() > 64) throw HttpError{400, "The plan id is too long"};
  const json body = parseJsonBody(req.body);
  if (!body.is_object()) throw HttpError{400, "The body must be a JSON object"};
  const std::string symbol = cleanSymbol(textField(body, "symbol", 20));
  auto levelsIt = body.find("levels");
  // The tests run left to right: the iterator is checked before it is read, and the type before
  // the size. An empty array passes and reaches the store as a plan with no levels.
  if (levelsIt == body.end() || !levelsIt->is_array() || levelsIt->size() > kMaxJournalLevels) {
    throw HttpError{400, "levels must hold at most 20 levels"};
  }
  std::vector<UserLists::JournalLevel> levels;
  for (const json& l : *levelsIt) {
    if (!l.is_object()) throw HttpError{400, "Every level must be an object"};
    UserLists::JournalLevel level;
    level.alertKey = textField(l, "alertKey", 64);
    level.kind = textField(l, "kind", 20);
    level.direction = textField(l, "direction", 10);
    auto price = l.find("price");
    // This also catches an alertKey that is absent or not a string, since textField gives empty
    // for those.
    if (level.alertKey.empty()) throw HttpError{400, "Every level needs an alertKey"};
    if (level.kind != "entry" && level.kind != "target" && level.kind != "stopLoss" &&
        level.kind != "trailingStopLoss") {
      throw HttpError{400, "kind must be entry, target, stopLoss or trailingStopLoss"};
    }
    if (price == l.end() || !price->is_number() || !std::isfinite(price->get<double>()) ||
        !(price->get<double>() > 0)) {
      throw HttpError{400, "Every level needs a price above 0"};
    }
    level.price = price->get<double>();
    levels.push_back(std::move(level));
  }
  // Stays 0 when the symbol is not in the market data; the plan is still stored, with 0 passed as
  // its last price.
  double ltp = 0;
  {
    const MarketView view = viewNow();
    const MarketData& data = market_.data();
    auto it = data.bySymbol.find(symbol);
    if (it != data.bySymbol.end()) ltp = view.quote(it->second).ltp;
  }
  // An overlong title throws while the arguments are worked out, before the store runs. The reply
  // is built from what the store returns, not from the request, because levels has been moved away
  // and triggered is known only there.
  const auto stored =
      userLists_.putJournalLevels(account, journalId, symbol, textField(body, "title", 200),
                                  std::move(levels), ltp, viewNow().session().nowUtc);
  json out = json::array();
  for (const auto& l : stored) {
    out.push_back({{"alertKey", l.alertKey},
                   {"kind", l.kind},
                   {"price", l.price},
                   {"direction", l.direction},
                   {"triggered", l.triggered}});
  }
  res.status = 200;
  res.set_content(json{{"journalId", journalId}, {"levels", std::move(out)}}.dump(),
                  "application/json");
}

void Backend::deleteJournalAlerts(const Request& req, Response& res) const {
  const std::string account = accountOf(req);
  if (!userLists_.deleteJournalLevels(account, req.matches[1].str())) {
    throw HttpError{404, "No such plan"};
  }
  res.status = 204;
}

}  // namespace veltaro::backend
