#include "app/features/portfolio/repositories/portfolio_repository.h"

#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/features/portfolio_v3/models/holding.h"

namespace veltaro {

const Provider<std::shared_ptr<PortfolioRepository>> portfolioRepositoryProvider(
    "portfolioRepositoryProvider", [](Ref& ref) {
      return std::make_shared<PortfolioRepository>(ref.read(cloudServicesProvider));
    });

namespace {

std::exception_ptr cloudFailure(const CloudError& error) {
  return std::make_exception_ptr(std::runtime_error(error.toString()));
}

// A document's data with its id under "id", as the records read it.
CloudJson withId(const DocumentSnapshot& doc) {
  CloudJson data = doc.data.is_object() ? doc.data : CloudJson::object();
  data["id"] = doc.id;
  return data;
}

std::string collectionOf(const std::string& uid, const char* name) {
  return cloud_path::join({"users", uid, name}).value_or("");
}

DateTime daysAgo(int days) {
  DateTime now = DateTime::nowLocal();
  now.microsecondsSinceEpoch -= std::int64_t{days} * 24 * 3600 * 1000000;
  return now;
}

}  // namespace

PortfolioRepository::PortfolioRepository(CloudServices services) : services_(std::move(services)) {}

std::string PortfolioRepository::currentUid() const {
  if (!services_.auth) return {};
  auto user = services_.auth->currentUser();
  return user ? user->uid : std::string();
}

std::vector<Portfolio> PortfolioRepository::samplePortfolios() {
  Portfolio first;
  first.id = "mock_portfolio_1";
  first.name = "My Portfolio";
  first.createdAt = daysAgo(30);
  first.isDefault = true;
  Portfolio second;
  second.id = "mock_portfolio_2";
  second.name = "Long Term";
  second.createdAt = daysAgo(15);
  return {first, second};
}

std::vector<PortfolioItem> PortfolioRepository::sampleHoldings(const std::string& portfolioId) {
  auto row = [&](const char* symbol, const char* name, std::array<double, 16> f) {
    PortfolioItem h;
    h.symbol = symbol;
    h.name = name;
    h.portfolioId = portfolioId;
    double* fields[] = {
        &h.currentUnits, &h.soldUnits,        &h.investment,     &h.wacc,
        &h.soldValue,    &h.dividend,         &h.totalCgt,       &h.lastTradedPrice,
        &h.change,       &h.changePercentage, &h.currentValue,   &h.estimatedGainLoss,
        &h.todaysGain,   &h.realGain,         &h.unrealGainLoss, &h.receivableAmount};
    for (std::size_t i = 0; i < f.size(); ++i) *fields[i] = f[i];
    return h;
  };
  if (portfolioId == "mock_portfolio_1") {
    return {row("NABIL", "Nabil Bank Limited",
                {10, 5, 11000, 1100, 5600, 200, 0, 1125, 15, 1.35, 11250, 250, 150, 200, 250, 0}),
            row("NCHL", "Nepal Clearing House Ltd",
                {15, 0, 12750, 850, 0, 0, 0, 850, -10, -1.16, 12750, 0, -150, 0, 0, 0})};
  }
  if (portfolioId == "mock_portfolio_2") {
    return {row("ACLBSL", "ACL BSL Pvt. Ltd.",
                {20, 0, 1700, 85, 0, 0, 0, 0, 0, 0, 0, -1700, 0, 0, -1700, 0})};
  }
  return {};
}

void PortfolioRepository::loadPortfolios(
    std::function<void(Outcome<std::vector<Portfolio>>)> done) {
  const std::string uid = currentUid();
  if (uid.empty()) {
    done(Outcome<std::vector<Portfolio>>::success(samplePortfolios()));
    return;
  }
  services_.documents->query(
      Query::collection(collectionOf(uid, "portfolios")).orderBy("createdAt"),
      [done](CloudResult<QuerySnapshot> result) {
        if (!result.ok()) {
          done(Outcome<std::vector<Portfolio>>::failure(cloudFailure(result.error())));
          return;
        }
        std::vector<Portfolio> portfolios;
        try {
          for (const DocumentSnapshot& doc : result.value().docs) {
            portfolios.push_back(Portfolio::fromJson(withId(doc)));
          }
        } catch (...) {
          done(Outcome<std::vector<Portfolio>>::failure(std::current_exception()));
          return;
        }
        done(Outcome<std::vector<Portfolio>>::success(std::move(portfolios)));
      });
}

void PortfolioRepository::getPortfolios(std::function<void(std::vector<Portfolio>)> done) {
  loadPortfolios([done](Outcome<std::vector<Portfolio>> result) {
    if (result.ok()) {
      done(std::move(result).value());
      return;
    }
    AppLogger::e("Error fetching portfolios", result.error());
    done(samplePortfolios());
  });
}

void PortfolioRepository::getPortfolioItems(
    const std::string& portfolioId, std::function<void(Outcome<std::vector<PortfolioItem>>)> done) {
  using Result = Outcome<std::vector<PortfolioItem>>;
  const std::string uid = currentUid();
  if (uid.empty()) {
    done(Result::success(sampleHoldings(portfolioId)));
    return;
  }
  services_.documents->query(
      Query::collection(collectionOf(uid, "holdings")).whereEqualTo("portfolioId", portfolioId),
      [done](CloudResult<QuerySnapshot> result) {
        std::exception_ptr error;
        std::vector<PortfolioItem> items;
        if (!result.ok()) {
          error = cloudFailure(result.error());
        } else {
          try {
            for (const DocumentSnapshot& doc : result.value().docs) {
              items.push_back(PortfolioItem::fromJson(withId(doc)));
            }
          } catch (...) {
            error = std::current_exception();
          }
        }
        if (error) {
          AppLogger::e("Error fetching portfolio items", error);
          done(Result::failure(error));
          return;
        }
        done(Result::success(std::move(items)));
      });
}

std::optional<PortfolioItem> PortfolioRepository::holdingFromTransactions(
    const std::string& portfolioId, const std::string& symbol,
    const std::vector<StockTransaction>& transactions) {
  if (transactions.empty()) return std::nullopt;
  // One average cost over every unit ever acquired (bonus units at no cost), every sale taxed
  // on its gain over that average or its own cost per unit: the new-style engine's rule.
  const Holding rebuilt = HoldingEngine::fromTransactions(symbol, transactions);
  PortfolioItem h;
  h.symbol = symbol;
  h.name = symbol;
  h.portfolioId = portfolioId;
  h.currentUnits = rebuilt.units;
  h.soldUnits = rebuilt.soldUnits;
  h.investment = rebuilt.investment;
  h.wacc = rebuilt.wacc;
  h.soldValue = rebuilt.proceeds;
  h.dividend = rebuilt.dividends;
  h.totalCgt = rebuilt.cgtPaid;
  return h;
}

bool PortfolioRepository::sameHolding(const CloudJson& stored, const PortfolioItem& rebuilt) {
  if (!stored.is_object()) return false;
  const std::pair<const char*, double> fields[] = {
      {"currentUnits", rebuilt.currentUnits}, {"soldUnits", rebuilt.soldUnits},
      {"investment", rebuilt.investment},     {"wacc", rebuilt.wacc},
      {"soldValue", rebuilt.soldValue},       {"dividend", rebuilt.dividend},
      {"totalCgt", rebuilt.totalCgt},
  };
  for (const auto& [key, value] : fields) {
    auto it = stored.find(key);
    if (it == stored.end() || !it->is_number()) return false;
    const double difference = std::abs(it->get<double>() - value);
    // A NaN difference fails this test too.
    if (!(difference < 0.0001)) return false;
  }
  return true;
}

void PortfolioRepository::syncHoldingsFromTransactions(const std::string& portfolioId,
                                                       std::function<void(Outcome<int>)> done) {
  const std::string uid = currentUid();
  if (uid.empty()) {
    done(Outcome<int>::success(0));
    return;
  }
  const std::string transactionsPath = collectionOf(uid, "transactions");
  const std::string holdingsPath = collectionOf(uid, "holdings");
  auto docs = services_.documents;
  auto fail = [done](const CloudError& error) { done(Outcome<int>::failure(cloudFailure(error))); };
  docs->query(
      Query::collection(transactionsPath).whereEqualTo("portfolioId", portfolioId),
      [=](CloudResult<QuerySnapshot> transactions) {
        if (!transactions.ok()) return fail(transactions.error());
        docs->query(
            Query::collection(holdingsPath).whereEqualTo("portfolioId", portfolioId),
            [=,
             transactions = std::move(transactions).value()](CloudResult<QuerySnapshot> holdings) {
              if (!holdings.ok()) return fail(holdings.error());
              // Transactions grouped by symbol, groups in order of first appearance.
              std::vector<std::string> order;
              std::map<std::string, std::vector<StockTransaction>> groups;
              for (const DocumentSnapshot& doc : transactions.docs) {
                try {
                  StockTransaction t = StockTransaction::fromJson(withId(doc));
                  auto [it, added] = groups.try_emplace(t.symbol);
                  if (added) order.push_back(t.symbol);
                  it->second.push_back(std::move(t));
                } catch (const std::exception& e) {
                  AppLogger::w("Skipping unreadable transaction " + doc.id + ": " + e.what());
                }
              }
              // Stored holdings by symbol; a later document of the same symbol wins.
              std::map<std::string, const DocumentSnapshot*> indexed;
              for (const DocumentSnapshot& doc : holdings.value().docs) {
                auto symbol = doc.data.find("symbol");
                if (symbol != doc.data.end() && symbol->is_string()) {
                  indexed[symbol->get<std::string>()] = &doc;
                }
              }
              WriteBatch batch;
              int count = 0;
              for (const std::string& symbol : order) {
                const PortfolioItem rebuilt =
                    *holdingFromTransactions(portfolioId, symbol, groups[symbol]);
                auto stored = indexed.find(symbol);
                if (stored != indexed.end() && sameHolding(stored->second->data, rebuilt)) continue;
                std::optional<std::string> target =
                    stored != indexed.end()
                        ? std::optional<std::string>(stored->second->path)
                        : cloud_path::join({"users", uid, "holdings", rebuilt.documentId()});
                if (!target) {
                  // A symbol that cannot name a document (for example one holding "/").
                  AppLogger::w("Skipping holding with an unusable symbol in portfolio " +
                               portfolioId);
                  continue;
                }
                batch.set(*target, rebuilt.toJson());
                ++count;
              }
              for (const auto& [symbol, doc] : indexed) {
                if (groups.count(symbol)) continue;
                batch.remove(doc->path);
                ++count;
              }
              if (count == 0) {
                done(Outcome<int>::success(0));
                return;
              }
              docs->commit(batch, [=](CloudStatus status) {
                if (!status.ok()) return fail(status.error());
                AppLogger::i("Holdings synced for " + portfolioId + ": " + std::to_string(count) +
                             " changed");
                done(Outcome<int>::success(count));
              });
            });
      });
}

}  // namespace veltaro
