// The stand-in depository web service under /meroShare/: its list of depository participants,
// a sign-in that hands out a session token, and the signed-in account's holdings. Any complete
// login is an account, except the password "wrong-password"; the holdings are made up from the
// user name and priced at the market's last prices. Nothing of a login is kept or logged: the
// session remembers only which holdings to show.
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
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

// Session tokens: token -> the seed of the account's holdings.
struct Sessions {
  std::mutex lock;
  std::unordered_map<std::string, std::size_t> seeds;
  std::mt19937_64 random{std::random_device{}()};
};

Sessions& sessions() {
  static Sessions s;
  return s;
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
  const std::string username = textOf(body, "username");
  const std::string password = textOf(body, "password");
  const auto client = body.find("clientId");
  if (username.empty() || password.empty() || client == body.end() ||
      !client->is_number_integer() || client->get<long long>() < 100 ||
      client->get<long long>() > 198) {
    sendBody(res, {{"message", "Please fill in the DP, user name and password."}}, 400);
    return;
  }
  if (password == "wrong-password") {
    sendBody(res, {{"message", "Invalid username or password."}}, 401);
    return;
  }
  std::size_t seed = static_cast<std::size_t>(client->get<long long>());
  for (char c : username) seed = seed * 131 + static_cast<unsigned char>(c);
  Sessions& s = sessions();
  std::string token;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.seeds.size() > 4096) s.seeds.clear();
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(s.random()),
                  static_cast<unsigned long long>(s.random()));
    token = hex;
    s.seeds[token] = seed;
  }
  res.set_header("Authorization", token);
  sendBody(res, {{"message", "Log in successful."}});
}

// Holdings of the session's account: four to seven stocks, units in tens.
void Backend::meroSharePortfolio(const Request& req, Response& res) const {
  const std::string token = req.get_header_value("Authorization");
  std::size_t seed = 0;
  {
    Sessions& s = sessions();
    std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.seeds.find(token);
    if (token.empty() || it == s.seeds.end()) {
      sendBody(res, {{"message", "Your session has ended. Please sign in again."}}, 401);
      return;
    }
    seed = it->second;
  }
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  json holdings = json::array();
  const std::size_t n = data.companies.size();
  if (n > 0) {
    const std::size_t count = std::min<std::size_t>(4 + seed % 4, n);
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t c = (seed / 7 + k * 37) % n;
      const double units = static_cast<double>(10 * (1 + (seed / (k + 3)) % 50));
      const double ltp = std::round(view.quote(c).ltp * 100) / 100;
      holdings.push_back({{"script", data.companies[c].symbol},
                          {"currentBalance", units},
                          {"lastTransactionPrice", ltp}});
    }
  }
  sendBody(res, {{"holdings", holdings}});
}

}  // namespace veltaro::backend
