#pragma once

// Stand-ins the broker tool page tests share: a row, the broker names and the broker sectors.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/network/query_parameters.h"
#include "app/features/brokers/repositories/broker_analysis_repository.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"

namespace veltaro::test {

// A broker-stock row whose amounts are its quantities at `rate` rupees a share.
inline AccDistEntry brokerRow(std::string symbol, std::string broker, std::int64_t buy,
                              std::int64_t sell, double rate = 500) {
  AccDistEntry e;
  e.symbol = std::move(symbol);
  e.brokerId = std::move(broker);
  e.buyQty = buy;
  e.sellQty = sell;
  e.buyAmt = static_cast<double>(buy) * rate;
  e.sellAmt = static_cast<double>(sell) * rate;
  return e;
}

// A broker row of a stock's analysis (the broker's name in `symbol`, its number in `sector`) whose
// amounts are its quantities at Rs 600 a share.
inline BrokerStockEntry brokerEntry(std::string name, std::string number, std::int64_t buy,
                                    std::int64_t sell) {
  BrokerStockEntry e;
  e.symbol = std::move(name);
  e.sector = std::move(number);
  e.buyQty = buy;
  e.sellQty = sell;
  e.qty = buy - sell;
  e.buyAmt = static_cast<double>(buy) * 600;
  e.sellAmt = static_cast<double>(sell) * 600;
  e.amount = e.buyAmt - e.sellAmt;
  return e;
}

// Broker 58 is "Fifty Eight Securities"; no other broker has a name.
class FakeBrokerNames : public StockBrokerRepository {
 public:
  FakeBrokerNames() : StockBrokerRepository(nullptr) {}
  void brokerNames(LifetimeToken, std::function<void(const BrokerNames&)> done) override {
    done({{58, "Fifty Eight Securities"}});
  }
};

// Houses 1, 21 and 58.
class FakeBrokerHouses : public BrokerHousesRepository {
 public:
  FakeBrokerHouses() : BrokerHousesRepository(nullptr) {}
  void fetchAll(LifetimeToken,
                std::function<void(Outcome<std::vector<BrokerHouse>>)> done) override {
    std::vector<BrokerHouse> houses(3);
    houses[0].id = 58;
    houses[0].name = "Fifty Eight Securities";
    houses[1].id = 21;
    houses[1].name = "Twenty One Capital";
    houses[2].id = 1;
    houses[2].name = "First Brokerage";
    done(Outcome<std::vector<BrokerHouse>>::success(houses));
  }
};

// Sectors "Hydro Power" and "Finance".
class FakeBrokerSectors : public BrokerSectorsRepository {
 public:
  FakeBrokerSectors() : BrokerSectorsRepository(nullptr) {}
  void fetchAll(LifetimeToken,
                std::function<void(Outcome<std::vector<BrokerSector>>)> done) override {
    done(Outcome<std::vector<BrokerSector>>::success(
        {{"hydro_power", "Hydro Power", "Hydro Power"}, {"finance", "Finance", "Finance"}}));
  }
};

// Every period covers "2026-12-17 to 2026-12-17"; rows are none.
class FakeDateRanges : public AccumulationDistributionRepository {
 public:
  FakeDateRanges() : AccumulationDistributionRepository(nullptr) {}
  void fetchRows(bool, const AccDistQuery& query, std::vector<AccDistEntry>, LifetimeToken,
                 std::function<void(AccDistResponse)> done) override {
    AccDistResponse r = AccDistResponse::empty(std::string(accDistTimeframeKey(query.timeframe)));
    r.dateRange = "2026-12-17 to 2026-12-17";
    done(r);
  }
};
inline Override fakeDateRanges() {
  return accumulationDistributionRepositoryProvider.overrideWithValue(
      std::shared_ptr<AccumulationDistributionRepository>(std::make_shared<FakeDateRanges>()));
}

// The row reads among `asked` (side, query), without the one-row reads of a period's dates.
inline std::vector<QueryParameters> pageReads(
    const std::vector<std::pair<bool, QueryParameters>>& asked) {
  std::vector<QueryParameters> out;
  for (const auto& [side, query] : asked) {
    if (query.at("size") != "1") out.push_back(query);
  }
  return out;
}

inline Override fakeBrokerNames() {
  return stockBrokerRepositoryProvider.overrideWithValue(
      std::shared_ptr<StockBrokerRepository>(std::make_shared<FakeBrokerNames>()));
}
inline Override fakeBrokerHouses() {
  return brokerHousesRepositoryProvider.overrideWithValue(
      std::shared_ptr<BrokerHousesRepository>(std::make_shared<FakeBrokerHouses>()));
}
inline Override fakeBrokerSectors() {
  return brokerSectorsRepositoryProvider.overrideWithValue(
      std::shared_ptr<BrokerSectorsRepository>(std::make_shared<FakeBrokerSectors>()));
}

}  // namespace veltaro::test
