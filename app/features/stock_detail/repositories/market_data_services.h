#pragma once

// The stock screen's per-symbol reads beside the detail and the chart: the order book
// (`get_market_depth`), the financial reports (GET /api/stocks/<SYMBOL>/financials) and the
// company announcements (`get_company_news`).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/market/models/supply_demand.h"
#include "app/features/stock_detail/models/fundamental_report.h"
#include "app/features/stock_detail/models/market_depth_data.h"

namespace veltaro {

class VeltaroApiClient;

class MarketDepthService {
 public:
  explicit MarketDepthService(std::shared_ptr<CloudFunctions> functions)
      : functions_(std::move(functions)) {}
  virtual ~MarketDepthService() = default;
  // The symbol as given; every failure of the call or of the reply is passed on.
  virtual void getMarketDepth(const std::string& symbol, LifetimeToken owner,
                              std::function<void(Outcome<MarketDepthResponse>)> done);

 private:
  std::shared_ptr<CloudFunctions> functions_;
};

extern const Provider<std::shared_ptr<MarketDepthService>> marketDepthServiceProvider;

// Loading, then the order book; a failed load is an error (the last book stays readable), never
// an empty book. Only the newest load lands.
class MarketDepthNotifier : public ReloadingNotifier<MarketDepthState> {
 public:
  explicit MarketDepthNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  const std::string& symbol() const { return symbol_; }
  void refreshData(std::function<void()> done = {}) { refresh(std::move(done)); }

 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<MarketDepthState>)> done) override;

 private:
  std::string symbol_;
};

extern const NotifierProviderFamily<MarketDepthNotifier, std::string> marketDepthProvider;

class FundamentalsService {
 public:
  explicit FundamentalsService(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~FundamentalsService() = default;
  // The reports in reply order; none for a 404, another status or a body that is not an object
  // (the last two logged); transport failures and a report that is not an object are failures.
  virtual void getFinancials(const std::string& symbol, LifetimeToken owner,
                             std::function<void(Outcome<std::vector<FundamentalReport>>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<FundamentalsService>> fundamentalsServiceProvider;

class FundamentalsNotifier : public ReloadingNotifier<std::vector<FundamentalReport>> {
 public:
  explicit FundamentalsNotifier(std::string symbol) : symbol_(std::move(symbol)) {}

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<FundamentalReport>>)> done) override;

 private:
  std::string symbol_;
};

// Kept per symbol until refreshed.
extern const NotifierProviderFamily<FundamentalsNotifier, std::string> fundamentalsProvider;

class CompanyNewsService {
 public:
  explicit CompanyNewsService(std::shared_ptr<CloudFunctions> functions)
      : functions_(std::move(functions)) {}
  virtual ~CompanyNewsService() = default;
  virtual void getCompanyNews(const std::string& symbol, LifetimeToken owner,
                              std::function<void(Outcome<std::vector<CompanyNewsItem>>)> done);

 private:
  std::shared_ptr<CloudFunctions> functions_;
};

extern const Provider<std::shared_ptr<CompanyNewsService>> companyNewsServiceProvider;

class CompanyNewsNotifier : public ReloadingNotifier<std::vector<CompanyNewsItem>> {
 public:
  explicit CompanyNewsNotifier(std::string symbol) : symbol_(std::move(symbol)) {}

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<CompanyNewsItem>>)> done) override;

 private:
  std::string symbol_;
};

// Kept per symbol until refreshed.
extern const NotifierProviderFamily<CompanyNewsNotifier, std::string> companyNewsProvider;

}  // namespace veltaro
