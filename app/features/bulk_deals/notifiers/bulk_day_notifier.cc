/*
 * Loads a day of bulk deals page by page into one `BulkDay`, and offers last traded prices by
 * symbol. A fetch creates one shared `DayLoad`, and each reply adds to it and either requests the
 * next page or finishes through `done`. The price providers are separate from that load: one maps
 * the stock list to prices, the other looks up a single symbol in that map.
 */
#include "app/features/bulk_deals/notifiers/bulk_day_notifier.h"

#include <memory>

#include "app/features/brokers/repositories/bulk_transactions_repository.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// The state of one fetch. The callback of the pending request holds it, so it lives as long as the
// chain of pages goes on.
struct DayLoad {
  std::shared_ptr<BulkTransactionsRepository> repo;
  LifetimeToken owner;
  std::function<void(Outcome<BulkDay>)> done;
  std::optional<std::string> date;
  std::optional<BulkDayTotals> totals;
  std::vector<BulkTransactionModel> deals;
  int pages = 0;
};

// Requests run one after another, because a later page needs the date from the first reply.
void nextPage(std::shared_ptr<DayLoad> load) {
  const int page = load->pages + 1;
  load->repo->fetchBulkTransactions(page, BulkDay::kPageSize, "",
                                    page == 1 ? "" : load->date.value_or(""), load->owner,
                                    [load](Outcome<BulkTransactionsResult> result) {
                                      // A failure on any page ends the load and drops the deals
                                      // gathered so far; no partial day is reported.
                                      if (!result.ok()) {
                                        load->done(Outcome<BulkDay>::failure(result.error()));
                                        return;
                                      }
                                      BulkTransactionsResult reply = std::move(result).value();
                                      // The first page is asked for with an empty date, and the
                                      // date it answers with is sent with the later ones, so they
                                      // ask for the same day. The count goes up here, before the
                                      // page limit is tested.
                                      if (++load->pages == 1) load->date = reply.date;
                                      // Deals trade while the pages load: each reply's totals
                                      // are of its own moment, and the newest cover every deal
                                      // loaded before it.
                                      if (reply.totals) load->totals = reply.totals;
                                      for (auto& deal : reply.items)
                                        load->deals.push_back(std::move(deal));
                                      // At `kMaxPages` the load ends successfully with the deals
                                      // it has, even if more remain.
                                      if (reply.hasMore() && load->pages < BulkDay::kMaxPages) {
                                        nextPage(load);
                                        return;
                                      }
                                      load->done(Outcome<BulkDay>::success(BulkDay::build(
                                          load->date, std::move(load->deals), load->totals)));
                                    });
}

}  // namespace

void BulkDayNotifier::fetch(LifetimeToken owner, std::function<void(Outcome<BulkDay>)> done) {
  std::shared_ptr<BulkTransactionsRepository> repo;
  // A throwing provider read is turned into a failed outcome, so the caller hears of it through
  // `done` like any other error.
  try {
    repo = ref().read(bulkTransactionsRepositoryProvider);
  } catch (...) {
    done(Outcome<BulkDay>::failure(std::current_exception()));
    return;
  }
  auto load = std::make_shared<DayLoad>();
  load->repo = std::move(repo);
  load->owner = std::move(owner);
  load->done = std::move(done);
  nextPage(std::move(load));
}

const NotifierProvider<BulkDayNotifier> bulkDayProvider("bulkDayProvider", {.autoDispose = true});

const Provider<LtpBySymbol> bulkLtpBySymbolProvider("bulkLtpBySymbolProvider",
                                                    [](Ref& ref) {
                                                      LtpBySymbol out;
                                                      const StockListPtr* stocks =
                                                          ref.watch(stockProvider).data();
                                                      // Covers both a state without data and an empty list
                                                      // pointer; the map is then empty and lookups give
                                                      // none.
                                                      if (stocks == nullptr || !*stocks) return out;
                                                      for (const StockModel& s : **stocks)
                                                        out.emplace(s.symbol, s.ltp);
                                                      return out;
                                                    },
                                                    {.autoDispose = true});

const ProviderFamily<std::optional<double>, std::string> bulkLtpOfProvider(
    "bulkLtpOfProvider",
    [](Ref& ref, const std::string& symbol) -> std::optional<double> {
      const LtpBySymbol& prices = ref.watch(bulkLtpBySymbolProvider);
      const auto it = prices.find(symbol);
      // An unlisted symbol gives none rather than a price of 0, so a missing price cannot be
      // mistaken for a real one.
      if (it == prices.end()) return std::nullopt;
      return it->second;
    },
    {.autoDispose = true});

}  // namespace veltaro
