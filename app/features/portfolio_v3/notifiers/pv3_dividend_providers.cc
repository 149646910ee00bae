/*
 * Loads recent dividends for the open holdings, one symbol after the other, and matches them with
 * the transactions into a summary. The notifier follows the open holdings and starts a new load
 * when their symbols change, each load carrying a ticket that a later load outdates. Records
 * gather in an object shared along the chain of requests and are published once, at its end. Until
 * the first load ends the summary is absent, unless there are no open holdings.
 */
#include "app/features/portfolio_v3/notifiers/pv3_dividend_providers.h"

#include <algorithm>

#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/stock_detail/repositories/dividend_service.h"

namespace veltaro {

const Provider<std::shared_ptr<Pv3DividendSource>> pv3DividendSourceProvider(
    "pv3DividendSourceProvider", [](Ref& ref) -> std::shared_ptr<Pv3DividendSource> {
      return std::make_shared<ServiceDividendSource>(ref.watch(dividendServiceProvider));
    });

const NotifierProvider<DividendRecordsNotifier> dividendRecordsProvider("dividendRecordsProvider");

const Provider<std::optional<DividendSummary>> portfolioDividendsProvider(
    "portfolioDividendsProvider", [](Ref& ref) -> std::optional<DividendSummary> {
      const std::vector<Holding>& open = ref.watch(openHoldingsProvider);
      // With nothing held the answer is known at once: an empty summary, not the nullopt that
      // stands for records still loading.
      if (open.empty()) return DividendSummary{};
      const DividendRecords& records = ref.watch(dividendRecordsProvider);
      if (!records.loaded) return std::nullopt;
      const LiveList<StockTransaction>& transactions = ref.watch(activeTransactionsProvider);
      // A named list lets the conditional below pick between two existing lists without copying; a
      // temporary in its place would force a copy.
      static const std::vector<StockTransaction> kNone;
      return DividendMatcher::match(records.bySymbol, open,
                                    transactions.current ? *transactions.current : kNone);
    });

void ServiceDividendSource::recentDividends(
    const std::string& symbol, int limit, LifetimeToken owner,
    std::function<void(Outcome<std::vector<DividendRecord>>)> done) {
  service_->getRecentDividends(
      symbol, limit, owner, [done](Outcome<std::vector<DividendEntry>> entries) {
        if (!entries.ok())
          return done(Outcome<std::vector<DividendRecord>>::failure(entries.error()));
        std::vector<DividendRecord> records;
        records.reserve(entries.value().size());
        for (const DividendEntry& e : entries.value()) {
          records.push_back({.fiscalYearAd = e.fiscalYearAd,
                             .fiscalYearBs = e.fiscalYearBs,
                             .bonusPct = e.bonusPct,
                             .cashPct = e.cashPct,
                             .bookClosureDateAd = e.bookClosureDateAd});
        }
        done(Outcome<std::vector<DividendRecord>>::success(std::move(records)));
      });
}

namespace {

std::vector<std::string> openSymbols(const std::vector<Holding>& open) {
  std::vector<std::string> symbols;
  for (const Holding& h : open) symbols.push_back(h.symbol);
  // Holdings come ordered by value and swap places as prices move. Sorted, B, A and A, B compare
  // equal, so a mere change of order starts no load.
  std::sort(symbols.begin(), symbols.end());
  return symbols;
}

}  // namespace

DividendRecords DividendRecordsNotifier::build() {
  ref().listen(openHoldingsProvider, [this](const std::vector<Holding>& open) {
    std::vector<std::string> symbols = openSymbols(open);
    if (symbols_ && *symbols_ == symbols) return;
    load(std::move(symbols));
  });
  // Outdates the running ticket at disposal, so that an answer still to come returns before it
  // touches the notifier.
  ref().onDispose([generation = &generation_] { generation->cancelAll(); });
  symbols_ = openSymbols(ref().read(openHoldingsProvider));
  auto ticket = generation_.next();
  auto symbols = std::make_shared<std::vector<std::string>>(*symbols_);
  // Posted, not called: with no symbols fetchNext sets the state straight away, and that must not
  // happen before build has returned its first one.
  postToMainLoop(lifetime(), [this, ticket, symbols] {
    fetchNext(ticket, symbols, 0, std::make_shared<DividendRecords>());
  });
  return {};
}

void DividendRecordsNotifier::load(std::vector<std::string> symbols) {
  // Noted before the requests end, so the same symbols reported again meanwhile do not restart the
  // load. The records shown stay until the new ones are complete.
  symbols_ = symbols;
  auto ticket = generation_.next();
  fetchNext(ticket, std::make_shared<std::vector<std::string>>(std::move(symbols)), 0,
            std::make_shared<DividendRecords>());
}

void DividendRecordsNotifier::fetchNext(RequestGeneration::Ticket ticket,
                                        std::shared_ptr<std::vector<std::string>> symbols,
                                        std::size_t next, std::shared_ptr<DividendRecords> got) {
  if (!ticket.current()) return;
  // For A, B the calls run with `next` 0, 1 and 2, the last of which publishes.
  if (next >= symbols->size()) {
    got->loaded = true;
    setState(*got);
    return;
  }
  std::shared_ptr<Pv3DividendSource> source;
  try {
    source = ref().read(pv3DividendSourceProvider);
  } catch (const std::exception&) {
    // Without a source the load ends with what it has, so the summary does not wait for ever.
    got->loaded = true;
    setState(*got);
    return;
  }
  source->recentDividends(
      (*symbols)[next], kPerStock, lifetime(),
      [this, ticket, symbols, next, got](Outcome<std::vector<DividendRecord>> result) {
        // Asked again because a newer load may have begun while this request was out; the old
        // chain then stops here and publishes nothing.
        if (!ticket.current()) return;
        // A failed symbol is left out and the chain goes on, so `loaded` means that each symbol
        // was tried, not that each was answered.
        if (result.ok()) got->bySymbol[(*symbols)[next]] = std::move(result).value();
        fetchNext(ticket, symbols, next + 1, got);
      });
}

}  // namespace veltaro
