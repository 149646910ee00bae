#include "app/features/portfolio_import/services/mero_share_client.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/platform/http/http_transport.h"
#include "app/core/platform/http/json_depth.h"
#include "app/core/services/app_logger.h"
#include "app/features/auth/models/stored_credential.h"
#include "app/features/portfolio/models/holding_bounds.h"

namespace veltaro {

const Provider<MeroShareClient::Settings> meroShareClientSettingsProvider(
    "meroShareClientSettingsProvider", [](Ref&) { return MeroShareClient::buildClient(); });

namespace {

std::optional<std::vector<MeroShareDp>>& dpCache() {
  static std::optional<std::vector<MeroShareDp>> cache;
  return cache;
}

std::exception_ptr failed(const std::string& message) {
  return std::make_exception_ptr(std::runtime_error(message));
}

// The depository's own message of a refused reply, never echoing what was sent.
std::string messageOf(const std::string& body, const std::string& fallback) {
  try {
    const nlohmann::json j = decodeReplyJson(body).value;
    if (j.is_object() && j.contains("message") && j["message"].is_string()) {
      const std::string m = j["message"].get<std::string>();
      if (!m.empty() && m.size() < 200) return m;
    }
  } catch (const std::exception&) {
  }
  return fallback;
}

}  // namespace

MeroShareClient::Settings MeroShareClient::buildClient() {
  return Settings{};
}

void MeroShareClient::resetCacheForTesting() {
  dpCache().reset();
}

std::vector<MeroShareDp> MeroShareClient::readDps(const std::string& body) {
  const nlohmann::json j = decodeReplyJson(body).value;
  if (!j.is_array()) throw std::runtime_error(kDpListFailed);
  std::vector<MeroShareDp> out;
  for (const auto& row : j) {
    if (!row.is_object()) continue;
    MeroShareDp dp;
    if (auto c = row.find("code"); c != row.end()) {
      dp.code = c->is_string()           ? c->get<std::string>()
                : c->is_number_integer() ? std::to_string(c->get<long long>())
                                         : "";
    }
    if (auto i = row.find("id"); i != row.end() && i->is_number_integer()) {
      const long long v = i->get<long long>();
      dp.id = v > 0 && v < 1'000'000'000 ? static_cast<int>(v) : 0;
    }
    if (auto n = row.find("name"); n != row.end() && n->is_string())
      dp.name = n->get<std::string>();
    if (!dp.code.empty() && dp.id > 0 && !dp.name.empty()) out.push_back(std::move(dp));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const MeroShareDp& a, const MeroShareDp& b) { return a.name < b.name; });
  return out;
}

std::vector<MeroShareHolding> MeroShareClient::readHoldings(const std::string& body) {
  const nlohmann::json j = decodeReplyJson(body).value;
  if (!j.is_object() || !j.contains("holdings") || !j["holdings"].is_array()) {
    throw std::runtime_error("Could not read your MeroShare holdings. Please try again.");
  }
  // The number under `key`, or none (a string such as "NaN" is no number).
  auto numberOf = [](const nlohmann::json& row, const char* key) -> std::optional<double> {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  std::vector<MeroShareHolding> out;
  for (const auto& row : j["holdings"]) {
    if (!row.is_object()) continue;
    MeroShareHolding h;
    if (auto s = row.find("script"); s != row.end() && s->is_string())
      h.symbol = s->get<std::string>();
    for (char& c : h.symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!isListedSymbolForm(h.symbol)) throw std::runtime_error(kBadHoldingSymbol);
    // The bounds of every reader of holdings (a balance of 0 holds nothing).
    const std::optional<double> units = numberOf(row, "currentBalance");
    if (units && *units == 0) continue;
    if (!units || holdingUnitsFault(*units)) {
      throw std::runtime_error("MeroShare sent a balance for " + h.symbol +
                               " that cannot be right. Nothing was synced.");
    }
    const std::optional<double> price = numberOf(row, "lastTransactionPrice");
    if (!price || sharePriceFault(*price)) {
      throw std::runtime_error("MeroShare sent no usable price for " + h.symbol +
                               ". Nothing was synced.");
    }
    h.units = *units;
    h.lastPrice = *price;
    out.push_back(std::move(h));
  }
  return out;
}

void MeroShareClient::send(const std::string& method, const std::string& path, std::string body,
                           const std::string& token, LifetimeToken owner,
                           std::function<void(Outcome<Reply>)> done) {
  TransportRequest request;
  request.method = method;
  request.url = (settings_.baseUrl.empty() ? ApiConstant::baseUrl() : settings_.baseUrl) + path;
  request.headers.emplace_back("Accept", "application/json");
  if (!body.empty()) request.headers.emplace_back("Content-Type", "application/json");
  if (!token.empty()) request.headers.emplace_back("Authorization", token);
  request.body = std::move(body);
  request.connectTimeout = settings_.connectTimeout;
  request.receiveTimeout = settings_.receiveTimeout;
  HttpTransport& transport =
      settings_.transport != nullptr ? *settings_.transport : HttpTransport::shared();
  TransportHandlers handlers;
  handlers.onDone = [owner, done](TransportResult result) {
    if (!owner.alive()) return;
    if (result.error) {
      const bool slow = result.error->kind == TransportError::Kind::connectTimeout ||
                        result.error->kind == TransportError::Kind::receiveTimeout;
      AppLogger::w("MeroShare request failed: " + result.error->message);
      done(Outcome<Reply>::failure(
          failed(slow ? "MeroShare took too long to answer. Please try again."
                      : "Could not reach MeroShare. Please check your connection.")));
      return;
    }
    Reply reply{result.status, std::move(result.body), {}};
    if (auto it = result.headers.find("authorization"); it != result.headers.end()) {
      reply.token = it->second;
    }
    done(Outcome<Reply>::success(std::move(reply)));
  };
  transport.send(std::move(request), std::move(handlers));
}

void MeroShareClient::fetchDps(LifetimeToken owner,
                               std::function<void(Outcome<std::vector<MeroShareDp>>)> done) {
  using Result = Outcome<std::vector<MeroShareDp>>;
  if (dpCache()) {
    postToMainLoop([list = *dpCache(), done] { done(Result::success(list)); });
    return;
  }
  send("GET", "/meroShare/capital/", {}, {}, std::move(owner), [done](Outcome<Reply> reply) {
    if (!reply.ok()) return done(Result::failure(reply.error()));
    if (reply.value().status != 200) return done(Result::failure(failed(kDpListFailed)));
    try {
      auto list = readDps(reply.value().body);
      if (!list.empty()) dpCache() = list;
      done(Result::success(std::move(list)));
    } catch (const std::exception&) {
      done(Result::failure(failed(kDpListFailed)));
    }
  });
}

void MeroShareClient::fetchHoldings(
    LifetimeToken owner, const MeroShareCredential& login,
    std::function<void(Outcome<std::vector<MeroShareHolding>>)> done) {
  using Result = Outcome<std::vector<MeroShareHolding>>;
  const std::string dpCode = login.dpId, username = login.username, password = login.password,
                    boid = login.boid;
  auto self = std::make_shared<MeroShareClient>(settings_);
  const std::string base = settings_.baseUrl.empty() ? ApiConstant::baseUrl() : settings_.baseUrl;
  if (!isLoginSafeUrl(base + "/meroShare/auth/")) {
    postToMainLoop([done] {
      done(Result::failure(failed("Logins are only sent over a secure connection.")));
    });
    return;
  }
  fetchDps(owner, [self, owner, dpCode, username, password, boid,
                   done](Outcome<std::vector<MeroShareDp>> dps) {
    if (!dps.ok()) return done(Result::failure(dps.error()));
    const auto& list = dps.value();
    auto dp = std::find_if(list.begin(), list.end(),
                           [&](const MeroShareDp& d) { return d.code == dpCode; });
    if (dp == list.end()) {
      return done(Result::failure(failed("The saved login's DP is not in the MeroShare list.")));
    }
    nlohmann::json body = {{"clientId", dp->id}, {"username", username}, {"password", password}};
    self->send("POST", "/meroShare/auth/", body.dump(), {}, owner,
               [self, owner, boid, code = dp->code, done](Outcome<Reply> signedIn) {
                 if (!signedIn.ok()) return done(Result::failure(signedIn.error()));
                 const Reply& r = signedIn.value();
                 if (r.status != 200 || r.token.empty()) {
                   return done(Result::failure(
                       failed(r.status == 401 || r.status == 403
                                  ? messageOf(r.body, "MeroShare did not accept the saved login.")
                                  : "MeroShare could not sign you in. Please try again.")));
                 }
                 nlohmann::json query = {{"demat", boid}, {"clientCode", code}};
                 self->send("POST", "/meroShare/portfolio/", query.dump(), r.token, owner,
                            [done](Outcome<Reply> held) {
                              if (!held.ok()) return done(Result::failure(held.error()));
                              if (held.value().status != 200) {
                                return done(Result::failure(failed(
                                    messageOf(held.value().body,
                                              "Could not read your MeroShare holdings. Please try "
                                              "again."))));
                              }
                              try {
                                done(Result::success(readHoldings(held.value().body)));
                              } catch (const std::exception& e) {
                                done(Result::failure(failed(e.what())));
                              }
                            });
               });
  });
}

}  // namespace veltaro
