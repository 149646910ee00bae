#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"

namespace veltaro {

// Where the portfolio gets a stock's recently declared dividends from.
class Pv3DividendSource {
 public:
  virtual ~Pv3DividendSource() = default;
  virtual void recentDividends(const std::string& symbol, int limit, LifetimeToken owner,
                               std::function<void(Outcome<std::vector<DividendRecord>>)> done) = 0;
};

class DividendService;

// The stock screen's dividend service: the dividends among a stock's latest corporate actions.
class ServiceDividendSource : public Pv3DividendSource {
 public:
  explicit ServiceDividendSource(std::shared_ptr<DividendService> service)
      : service_(std::move(service)) {}
  void recentDividends(const std::string& symbol, int limit, LifetimeToken owner,
                       std::function<void(Outcome<std::vector<DividendRecord>>)> done) override;

 private:
  std::shared_ptr<DividendService> service_;
};

// The declared dividends of the open holdings' stocks, asked one stock at a time whenever the
// set of open stocks changes (never because a price moved). A stock whose request fails is
// left out.
struct DividendRecords {
  std::map<std::string, std::vector<DividendRecord>> bySymbol;
  bool loaded = false;

  bool operator==(const DividendRecords&) const = default;
};

class DividendRecordsNotifier : public Notifier<DividendRecords> {
 public:
  static constexpr int kPerStock = 3;
  DividendRecords build() override;

 private:
  void load(std::vector<std::string> symbols);
  void fetchNext(RequestGeneration::Ticket ticket,
                 std::shared_ptr<std::vector<std::string>> symbols, std::size_t next,
                 std::shared_ptr<DividendRecords> got);

  std::optional<std::vector<std::string>> symbols_;
  RequestGeneration generation_;
};

extern const Provider<std::shared_ptr<Pv3DividendSource>> pv3DividendSourceProvider;
extern const NotifierProvider<DividendRecordsNotifier> dividendRecordsProvider;
// The estimates of the open holdings; none until the first load has finished.
extern const Provider<std::optional<DividendSummary>> portfolioDividendsProvider;

}  // namespace veltaro
