#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"

namespace veltaro {

class HttpTransport;
class MeroShareCredential;

// One depository participant (a DP) of the depository's list.
struct MeroShareDp {
  std::string code;
  int id = 0;
  std::string name;
  bool operator==(const MeroShareDp&) const = default;
};

// One stock of the depository account: units held and the last price the depository shows.
struct MeroShareHolding {
  std::string symbol;
  double units = 0;
  double lastPrice = 0;
};

// The depository's web service, over an HTTP client of its own (never the backend client, so the
// app's token never goes there): 30 s to connect, 45 s of silence at most, every status read as
// a reply and bodies as plain text. Logins, passwords, PINs and CRNs are never logged or shown.
class MeroShareClient {
 public:
  struct Settings {
    std::string baseUrl;  // empty: the app's backend origin
    std::chrono::milliseconds connectTimeout{30'000};
    std::chrono::milliseconds receiveTimeout{45'000};
    HttpTransport* transport = nullptr;  // null: the shared transport
    bool operator==(const Settings&) const = default;
  };
  static Settings buildClient();

  explicit MeroShareClient(Settings settings = buildClient()) : settings_(std::move(settings)) {}

  // GET /meroShare/capital/: the DPs with a code, an id above 0 and a name, by name. Held for the
  // rest of the run once loaded non-empty (for every client).
  void fetchDps(LifetimeToken owner, std::function<void(Outcome<std::vector<MeroShareDp>>)> done);
  // Signs in with a saved login (its DP found in the list) and reads the account's holdings.
  void fetchHoldings(LifetimeToken owner, const MeroShareCredential& login,
                     std::function<void(Outcome<std::vector<MeroShareHolding>>)> done);

  static constexpr const char* kDpListFailed = "Could not load the broker list. Please try again.";
  static void resetCacheForTesting();

  static constexpr const char* kBadHoldingSymbol =
      "MeroShare sent a holding whose symbol is not a listed stock's. Nothing was synced.";

  // Reply readers, for tests. A holdings reply with any row outside what a listed stock can be
  // (its symbol, balance or price out of the bounds of models/holding_bounds.h, which the file
  // import's rows meet too), or a held stock without a price, is refused whole with a message
  // that says which; a row with a balance of 0 holds nothing and is left out.
  static std::vector<MeroShareDp> readDps(const std::string& body);
  static std::vector<MeroShareHolding> readHoldings(const std::string& body);

 private:
  struct Reply {
    int status = 0;
    std::string body;
    std::string token;
  };
  void send(const std::string& method, const std::string& path, std::string body,
            const std::string& token, LifetimeToken owner,
            std::function<void(Outcome<Reply>)> done);

  Settings settings_;
};

// Where the sync sheets' client goes (tests point it at their own depository).
extern const Provider<MeroShareClient::Settings> meroShareClientSettingsProvider;

}  // namespace veltaro
