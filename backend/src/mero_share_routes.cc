// The stand-in depository web service under /meroShare/: its list of depository participants,
// a sign-in that hands out a session token, and the signed-in account's holdings. Any complete
// login is an account, except the password "wrong-password"; the holdings are made up from the
// user name and priced at the market's last prices. A test changes an account's balances
// between syncs with PUT /meroShare/portfolio/ (the login and the new balances), as a trade made
// elsewhere would. Nothing of a login is kept or logged: a session and an account's changed
// balances are found by a number worked out from the DP and user name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>

#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

namespace {

using nlohmann::json;

const char* const kDpNames[] = {"Agrawal Securities", "Civil Capital Market",  "Global IME Capital",
                                "Kumari Capital",     "Laxmi Sunrise Capital", "NIC Asia Capital",
                                "Nabil Investment",   "Prabhu Capital",        "Sanima Capital",
                                "Siddhartha Capital", "Sunrise Capital",       "Vibor Capital"};

void sendBody(httplib::Response& res, const json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

std::string textOf(const json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Entries in the order of their last use, the least recently used first; past a cap the least
// recently used go, so an entry in use is never the one dropped.
template <class Key, class Value>
class ByLastUse {
 public:
  // The entry of `key`, now the most recently used; null when there is none.
  Value* use(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.end(), order_, it->second);
    return &it->second->second;
  }
  // The entry of `key`, added when new (with `value`) and used either way; then the least
  // recently used go past `cap`.
  Value& add(const Key& key, Value value, std::size_t cap) {
    Value* held = use(key);
    if (held == nullptr) {
      order_.emplace_back(key, std::move(value));
      index_.emplace(key, std::prev(order_.end()));
      while (order_.size() > cap) {
        index_.erase(order_.front().first);
        order_.pop_front();
      }
      held = &order_.back().second;
    }
    return *held;
  }
  bool contains(const Key& key) const { return index_.count(key) != 0; }

 private:
  std::list<std::pair<Key, Value>> order_;
  std::unordered_map<Key, typename std::list<std::pair<Key, Value>>::iterator> index_;
};

// Session tokens: token -> the seed of the account's holdings; and per seed, the balances a
// test set (symbol -> units, 0 for none). Reading an account's holdings is a use of both.
struct Sessions {
  std::mutex lock;
  ByLastUse<std::string, std::size_t> seeds;
  ByLastUse<std::size_t, std::map<std::string, double>> balances;
  std::mt19937_64 random{std::random_device{}()};
};

Sessions& sessions() {
  static Sessions s;
  return s;
}

// Sessions kept, and accounts whose balances a test set; past either, the least recently used
// goes.
constexpr std::size_t kMaxAccounts = 4096;
constexpr std::size_t kMaxBalanceRows = 64;
constexpr double kMaxBalance = 1e9;

// The account of a login body {"clientId", "username", "password"}: its seed, or none after
// sending the refusal.
std::optional<std::size_t> depositoryAccountOf(const json& body, httplib::Response& res) {
  const std::string username = textOf(body, "username");
  const std::string password = textOf(body, "password");
  const auto client = body.find("clientId");
  if (username.empty() || password.empty() || client == body.end() ||
      !client->is_number_integer() || client->get<long long>() < 100 ||
      client->get<long long>() > 198) {
    sendBody(res, {{"message", "Please fill in the DP, user name and password."}}, 400);
    return std::nullopt;
  }
  if (password == "wrong-password") {
    sendBody(res, {{"message", "Invalid username or password."}}, 401);
    return std::nullopt;
  }
  std::size_t seed = static_cast<std::size_t>(client->get<long long>());
  for (char c : username) seed = seed * 131 + static_cast<unsigned char>(c);
  return seed;
}

}  // namespace

// Codes 10100 to 19900 by hundreds, one per participant; ids from 100.
void Backend::meroShareDps(const Request&, Response& res) const {
  json list = json::array();
  for (int i = 0; i < 99; ++i) {
    const int code = 10100 + i * 100;
    list.push_back({{"code", std::to_string(code)},
                    {"id", 100 + i},
                    {"name", std::string(kDpNames[i % std::size(kDpNames)]) + " (" +
                                 std::to_string(code) + ")"}});
  }
  sendBody(res, list);
}

// Body: {"clientId", "username", "password"}; the token comes back in the Authorization header.
void Backend::meroShareAuth(const Request& req, Response& res) const {
  const json body = parseJsonBody(req.body);
  if (!body.is_object()) throw HttpError{400, "The body must be a JSON object"};
  const std::optional<std::size_t> account = depositoryAccountOf(body, res);
  if (!account) return;
  const std::size_t seed = *account;
  Sessions& s = sessions();
  std::string token;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    do {
      char hex[33];
      std::snprintf(hex, sizeof hex, "%016llx%016llx",
                    static_cast<unsigned long long>(s.random()),
                    static_cast<unsigned long long>(s.random()));
      token = hex;
    } while (s.seeds.contains(token));
    s.seeds.add(token, seed, kMaxAccounts);
  }
  res.set_header("Authorization", token);
  sendBody(res, {{"message", "Log in successful."}});
}

// Holdings of the session's account: four to seven stocks, units in tens, then the balances a
// test set (a stock set to 0 is no longer listed).
void Backend::meroSharePortfolio(const Request& req, Response& res) const {
  const std::string token = req.get_header_value("Authorization");
  std::size_t seed = 0;
  std::map<std::string, double> set;
  {
    Sessions& s = sessions();
    std::lock_guard<std::mutex> hold(s.lock);
    const std::size_t* held = token.empty() ? nullptr : s.seeds.use(token);
    if (held == nullptr) {
      sendBody(res, {{"message", "Your session has ended. Please sign in again."}}, 401);
      return;
    }
    seed = *held;
    if (const auto* b = s.balances.use(seed)) set = *b;
  }
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  json holdings = json::array();
  auto add = [&](std::size_t c, double units) {
    if (units <= 0) return;
    holdings.push_back({{"script", data.companies[c].symbol},
                        {"currentBalance", units},
                        {"lastTransactionPrice", std::round(view.quote(c).ltp * 100) / 100}});
  };
  const std::size_t n = data.companies.size();
  if (n > 0) {
    const std::size_t count = std::min<std::size_t>(4 + seed % 4, n);
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t c = (seed / 7 + k * 37) % n;
      const auto changed = set.find(data.companies[c].symbol);
      if (changed != set.end()) {
        add(c, changed->second);
        set.erase(changed);
      } else {
        add(c, static_cast<double>(10 * (1 + (seed / (k + 3)) % 50)));
      }
    }
  }
  // Stocks the account did not hold before, in symbol order.
  for (const auto& [symbol, units] : set) {
    for (std::size_t c = 0; c < n; ++c) {
      if (data.companies[c].symbol == symbol) add(c, units);
    }
  }
  sendBody(res, {{"holdings", holdings}});
}

// Body: the login ({"clientId", "username", "password"}) and "holdings", a list of up to 64
// {"script", "currentBalance"} of listed stocks; sets those balances for the account's later
// reads (0: no longer held), keeping the others.
void Backend::setMeroShareBalances(const Request& req, Response& res) const {
  const json body = parseJsonBody(req.body);
  if (!body.is_object()) throw HttpError{400, "The body must be a JSON object"};
  const std::optional<std::size_t> account = depositoryAccountOf(body, res);
  if (!account) return;
  const auto rows = body.find("holdings");
  if (rows == body.end() || !rows->is_array() || rows->size() > kMaxBalanceRows) {
    throw HttpError{400, "holdings must be a list of at most 64 balances"};
  }
  const MarketData& data = market_.data();
  std::map<std::string, double> changed;
  for (const json& row : *rows) {
    const std::string symbol = row.is_object() ? textOf(row, "script") : std::string();
    const bool listed = std::any_of(data.companies.begin(), data.companies.end(),
                                    [&](const Company& c) { return c.symbol == symbol; });
    if (!listed) throw HttpError{400, "script must be a listed stock"};
    const auto units = row.find("currentBalance");
    if (units == row.end() || !units->is_number() || !(units->get<double>() >= 0) ||
        units->get<double>() > kMaxBalance) {
      throw HttpError{400, "currentBalance must be a number from 0 to 1e9"};
    }
    changed[symbol] = units->get<double>();
  }
  {
    Sessions& s = sessions();
    std::lock_guard<std::mutex> hold(s.lock);
    auto& entry = s.balances.add(*account, {}, kMaxAccounts);
    for (const auto& [symbol, units] : changed) entry[symbol] = units;
  }
  sendBody(res, {{"message", "Balances set."}});
}

}  // namespace veltaro::backend
