// Every scanner and list holder against one table of reply orders, each over a fake backend that
// holds its requests until the test answers them: a reply counts only while it answers the
// newest request (a success and a failure alike, and it leaves the newer request's loading mark
// alone); a failed or refused refresh keeps what is shown, with the time it dates from, and says
// so; a failed first load is the error.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/errors/app_exception.h"
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"
#include "app/features/bollinger_scanner/notifiers/bollinger_scanner_notifier.h"
#include "app/features/breakout_signals/notifiers/dow_notifier.h"
#include "app/features/breakout_signals/repositories/dow_repository.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/candlestick_patterns/notifiers/candlestick_pattern_notifier.h"
#include "app/features/ema_scanner/notifiers/ema_scanner_notifier.h"
#include "app/features/ema_sma_scanner/notifiers/ema_sma_scanner_notifier.h"
#include "app/features/fundamental_scanner/notifiers/fundamental_scanner_notifier.h"
#include "app/features/macd_signal/notifiers/macd_signal_notifier.h"
#include "app/features/price_volume/notifiers/pva_notifier.h"
#include "app/features/price_volume/repositories/pva_repository.h"
#include "app/features/range_scanners/notifiers/range_scanner_notifiers.h"
#include "app/features/rsi_filter/notifiers/rsi_filter_notifier.h"
#include "app/features/smc/notifiers/smc_notifier.h"
#include "app/features/smc/repositories/smc_repository.h"
#include "app/features/trending/notifiers/trending_notifier.h"
#include "app/features/trending/repositories/trending_repository.h"
#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"
#include "app/features/volume_scanner/repositories/volume_scanner_repository.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using Symbols = std::vector<std::string>;
using Moment = std::chrono::system_clock::time_point;
using nlohmann::json;

// A failure as the backend's client gives it: a refused reply (a status other than 200) or no
// reply at all.
std::exception_ptr failureOf(bool refused) {
  // The two failures have different exception types, so a holder that handled only AppException,
  // or only the lost connection, would fail one half of the table.
  if (refused) return std::make_exception_ptr(AppException::fromStatus(503));
  return std::make_exception_ptr(std::runtime_error("The connection was lost."));
}

// The requests of one kind a fake backend holds, in the order sent.
template <typename T>
struct Held {
  // Entries are never removed, answered or not, so an index stays the number of its request for
  // the whole test and replies can be given in any order.
  std::vector<std::function<void(Outcome<T>)>> calls;
  // at() throws when the request was never sent, so a holder that skipped a load fails the test
  // with a clear error and not by calling something that isn't there.
  void answer(std::size_t i, T value) { calls.at(i)(Outcome<T>::success(std::move(value))); }
  void fail(std::size_t i, bool refused) { calls.at(i)(Outcome<T>::failure(failureOf(refused))); }
};

// One scanner or list as the table drives it: `begin` sends the first load (request 0), each
// `request` one more load of the query shown; requests are answered by their number.
class Subject {
 public:
  // The tests own a subject through a pointer to this base, so the destructor has to be virtual
  // for the container and the subscription of the real type to be released.
  virtual ~Subject() = default;
  // Must end with request 0 sent and unanswered, since the tests answer it right afterwards
  // without pumping. Whatever the holder needs before its first load, such as its choices, is
  // answered in here.
  virtual void begin() = 0;
  // Must send exactly one load, and one that shows as loading. The tests count on the first call
  // being request 1 and the second being request 2.
  virtual void request() = 0;
  virtual void answer(std::size_t i, const Symbols& symbols) = 0;
  virtual void fail(std::size_t i, bool refused) = 0;
  // Empty both when there is no reply and when a reply has no rows, so the tests read it together
  // with failed().
  virtual Symbols shown() = 0;
  virtual bool failed() = 0;
  virtual bool loading() = 0;
  // The time the shown rows date from. It is empty until a load has succeeded, and a failed
  // refresh must leave it as it is.
  virtual std::optional<Moment> asOf() = 0;

 protected:
  // Takes the accessor as an argument because some rows have symbol as a field and others as a
  // method. The order of the rows is kept, so a comparison with Symbols checks order and repeats
  // too.
  template <typename Rows, typename Of>
  static Symbols symbolsOf(const Rows& rows, Of of) {
    Symbols out;
    for (const auto& row : rows) out.push_back(of(row));
    return out;
  }
  // Keeps running pending work until the condition holds. Its result has to be asserted, or a
  // request that never came would only surface later, as a wrong index.
  static bool waitFor(const std::function<bool()>& condition) { return test::pumpUntil(condition); }
};

// --- RSI filter
class RsiRepo : public rsi_filter::RsiFilterRepository {
 public:
  // The client is null, as in the other fake repositories here: the requests the table needs are
  // overridden and never reach it.
  RsiRepo() : RsiFilterRepository(nullptr) {}
  Held<rsi_filter::RsiScanResponse> scans;
  Held<rsi_filter::RsiDiscovery> discoveries;
  // The query is ignored. The table tests the order of the replies, and each request repeats the
  // query shown.
  void scan(const rsi_filter::RsiScanQuery&, LifetimeToken,
            std::function<void(Outcome<rsi_filter::RsiScanResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
  void fetchDiscovery(LifetimeToken,
                      std::function<void(Outcome<rsi_filter::RsiDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
  // The summary is never answered, so the scan's result, loading mark and time must not wait for
  // it.
  void fetchLiveSummary(std::int64_t, const std::string&, LifetimeToken,
                        std::function<void(std::optional<rsi_filter::RsiLiveSummary>)>) override {}
};

class RsiSubject : public Subject {
 public:
  // An ASSERT inside begin() returns from begin() alone, and it needs the void return type that
  // all of these methods have.
  void begin() override {
    sub_ = container_.listen(rsiFilterProvider, [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    // Empty choices are enough: the holder keeps its default query and sends the first scan from
    // inside this reply.
    repo_->discoveries.answer(0, rsi_filter::RsiDiscovery{});
  }
  // Called without the silent argument, so the loading mark goes up, which the tests check while a
  // newer request is running.
  void request() override { container_.notifier(rsiFilterProvider).scan(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    rsi_filter::RsiScanResponse r;
    for (const auto& s : symbols) r.results.push_back({.symbol = s});
    repo_->scans.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    // No response means that nothing has loaded yet or that the first load failed; both show no
    // rows.
    if (!s.response) return {};
    return symbolsOf(s.response->results, [](const auto& r) { return r.symbol; });
  }
  bool failed() override { return state().scanError.has_value(); }
  bool loading() override { return state().isScanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  // Read from the container on each call, so every accessor sees the state after the latest reply.
  const rsi_filter::RsiFilterState& state() { return container_.read(rsiFilterProvider); }
  // Comes before the container, whose initializer uses it. The subject keeps its own pointer of
  // the derived type, because the base has no way to reach the held requests.
  std::shared_ptr<RsiRepo> repo_ = std::make_shared<RsiRepo>();
  // The override is in place from construction, before begin() listens, so the holder can't be
  // built with the real repository.
  ProviderContainer container_{{rsiFilterRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<rsi_filter::RsiFilterRepository>(repo_))}};
  // Declared after the container so that it is released first.
  ProviderSubscription sub_;
};

// --- Bollinger scanner
class BollingerRepo : public bollinger::BollingerScannerRepository {
 public:
  BollingerRepo() : BollingerScannerRepository(nullptr) {}
  Held<bollinger::BollingerScanResponse> scans;
  Held<bollinger::BollingerDiscovery> discoveries;
  // Held apart from the scans, so answering the choices doesn't use up a scan number.
  void fetchDiscovery(LifetimeToken,
                      std::function<void(Outcome<bollinger::BollingerDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
  void scan(const bollinger::BollingerScanQuery&, LifetimeToken,
            std::function<void(Outcome<bollinger::BollingerScanResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
  // The live summary is dropped unanswered here too; the rows have to settle without it.
  void fetchLiveSummary(
      const std::string&, std::int64_t, double, LifetimeToken,
      std::function<void(std::optional<bollinger::BollingerLiveSummary>)>) override {}
};

class BollingerSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(bollingerScannerProvider, [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    // The first scan follows from this reply and becomes request 0 of the scans.
    repo_->discoveries.answer(0, bollinger::BollingerDiscovery{});
  }
  void request() override { container_.notifier(bollingerScannerProvider).scan(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    bollinger::BollingerScanResponse r;
    for (const auto& s : symbols) r.results.push_back({.symbol = s});
    repo_->scans.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.response) return {};
    return symbolsOf(s.response->results, [](const auto& r) { return r.symbol; });
  }
  bool failed() override { return state().scanError.has_value(); }
  // Must stay true while an older reply is dropped, and go false only with the newest one.
  bool loading() override { return state().isScanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const bollinger::BollingerScannerState& state() {
    return container_.read(bollingerScannerProvider);
  }
  std::shared_ptr<BollingerRepo> repo_ = std::make_shared<BollingerRepo>();
  ProviderContainer container_{{bollingerScannerRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<bollinger::BollingerScannerRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- Candlestick patterns: the day's hits
class CandleRepo : public candlestick::CandlestickPatternRepository {
 public:
  using Hits = std::vector<candlestick::CandlestickPatternHit>;
  CandleRepo() : CandlestickPatternRepository(nullptr) {}
  Held<candlestick::CandlestickTodayResponse> todays;
  // Collected but never answered. The day's hits load on their own, and the table would fail if
  // they waited for the list of patterns.
  Held<std::vector<candlestick::CandlestickPatternDefinition>> patterns;
  void fetchPatternList(
      LifetimeToken,
      std::function<void(Outcome<std::vector<candlestick::CandlestickPatternDefinition>>)> done)
      override {
    patterns.calls.push_back(std::move(done));
  }
  // The flag the holder passes is ignored, so a first load and a refresh are counted in the same
  // sequence.
  void fetchToday(
      bool, LifetimeToken,
      std::function<void(Outcome<candlestick::CandlestickTodayResponse>)> done) override {
    todays.calls.push_back(std::move(done));
  }
};

class CandleSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(candlestickPatternProvider, [](const auto&) {});
    // There are no choices to answer first: listening alone leads to the day's load, which is
    // request 0.
    ASSERT_TRUE(waitFor([&] { return !repo_->todays.calls.empty(); }));
  }
  void request() override { container_.notifier(candlestickPatternProvider).loadToday(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    candlestick::CandlestickTodayResponse r;
    // The hits share one pattern key, so only the symbol tells them apart.
    for (const auto& s : symbols) r.hits.push_back({.symbol = s, .patternKey = "hammer"});
    repo_->todays.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->todays.fail(i, refused); }
  Symbols shown() override {
    // The hits are a plain list in the state with no response around them, so there is nothing to
    // check before reading; before the first reply it must be empty.
    return symbolsOf(state().todayHits, [](const auto& h) { return h.symbol; });
  }
  bool failed() override { return state().todayError.has_value(); }
  bool loading() override { return state().isLoadingToday; }
  // This holder keeps a time for the day's hits of its own, next to an error and a loading mark of
  // their own.
  std::optional<Moment> asOf() override { return state().todayUpdatedAt; }

 private:
  const candlestick::CandlestickPatternState& state() {
    return container_.read(candlestickPatternProvider);
  }
  std::shared_ptr<CandleRepo> repo_ = std::make_shared<CandleRepo>();
  ProviderContainer container_{{candlestickPatternRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<candlestick::CandlestickPatternRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- Price & volume
class PvaRepo : public PvaRepository {
 public:
  PvaRepo() : PvaRepository(nullptr) {}
  Held<PvaResponse> scans;
  Held<PvaDiscovery> discoveries;
  void scan(const PvaQuery&, LifetimeToken,
            std::function<void(Outcome<PvaResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<PvaDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
};

class PvaSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(pvaProvider, [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    // Until the choices are in no scan goes out, so this reply is what makes request 0.
    repo_->discoveries.answer(0, PvaDiscovery{});
  }
  // refresh() is the entry that repeats the query shown; it has to send a scan even while an
  // earlier one is still running.
  void request() override { container_.notifier(pvaProvider).refresh(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    json rows = json::array();
    for (const auto& s : symbols) rows.push_back({{"symbol", s}});
    // The reply is built through the JSON reader because the rows are sorted into named lists. The
    // name has to be the same one shown() reads, or each reply would look empty.
    repo_->scans.answer(i, PvaResponse::fromJson({{"lists", {{"bullishConfirmed", rows}}}}));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.response) return {};
    // The other lists of the reply are left out, so a row in one of them wouldn't be noticed here.
    return symbolsOf(s.response->listFor("bullishConfirmed"),
                     [](const auto& r) { return r.symbol(); });
  }
  bool failed() override { return state().scanError.has_value(); }
  bool loading() override { return state().isScanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const PvaState& state() { return container_.read(pvaProvider); }
  std::shared_ptr<PvaRepo> repo_ = std::make_shared<PvaRepo>();
  ProviderContainer container_{
      {pvaRepositoryProvider.overrideWithValue(std::static_pointer_cast<PvaRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- EMA / SMA crossover scanner
class CrossRepo : public ma_scanners::EmaScannerRepository {
 public:
  CrossRepo() : EmaScannerRepository(nullptr) {}
  // The models come from ema_sma_scanner while the repository class belongs to ma_scanners. The
  // EMA 9/30 subject further down uses another repository with the same class name in its own
  // namespace.
  Held<ema_sma_scanner::EmaScanResponse> scans;
  Held<ema_sma_scanner::EmaDiscovery> discoveries;
  void scan(const ema_sma_scanner::EmaScanQuery&, LifetimeToken,
            std::function<void(Outcome<ema_sma_scanner::EmaScanResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
  void fetchDiscovery(LifetimeToken,
                      std::function<void(Outcome<ema_sma_scanner::EmaDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
};

class CrossSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(ema_sma_scanner::emaScannerProvider, [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    // Default choices again, so the scan goes out with the query the holder starts with.
    repo_->discoveries.answer(0, ema_sma_scanner::EmaDiscovery{});
  }
  void request() override { container_.notifier(ema_sma_scanner::emaScannerProvider).scan(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    ema_sma_scanner::EmaScanResponse r;
    // The symbol belongs to a base of the row type, and a designated initializer can't name a
    // base's member. The inner braces build the base and the outer ones the row.
    for (const auto& s : symbols) r.results.push_back({{.symbol = s}});
    repo_->scans.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.response) return {};
    return symbolsOf(s.response->results, [](const auto& r) { return r.symbol; });
  }
  bool failed() override { return state().scanError.has_value(); }
  bool loading() override { return state().isScanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const ema_sma_scanner::EmaScannerState& state() {
    return container_.read(ema_sma_scanner::emaScannerProvider);
  }
  std::shared_ptr<CrossRepo> repo_ = std::make_shared<CrossRepo>();
  ProviderContainer container_{{emaScannerRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<ma_scanners::EmaScannerRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- AI watchlist
class WatchlistRepo : public AiWatchlistRepository {
 public:
  WatchlistRepo() : AiWatchlistRepository(nullptr) {}
  // Held by reply type: a scan and a discovery can't be mixed up, because each callback accepts
  // only its own kind.
  Held<WatchlistResponse> scans;
  Held<WatchlistDiscovery> discoveries;
  void scan(const WatchlistQuery&, LifetimeToken,
            std::function<void(Outcome<WatchlistResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
  void fetchDiscovery(LifetimeToken,
                      std::function<void(Outcome<WatchlistDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
};

class WatchlistSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(aiWatchlistProvider, [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    repo_->discoveries.answer(0, WatchlistDiscovery{});
  }
  // Sends the current query again at once, even with one still on its way; the tests call it twice
  // in a row.
  void request() override { container_.notifier(aiWatchlistProvider).scan(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    WatchlistResponse r;
    // The row type is written out here; only the symbol is set and the other fields keep their
    // defaults.
    for (const auto& s : symbols) r.results.push_back(WatchlistRow{.symbol = s});
    repo_->scans.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.response) return {};
    return symbolsOf(s.response->results, [](const auto& r) { return r.symbol; });
  }
  bool failed() override { return state().scanError.has_value(); }
  bool loading() override { return state().isScanning; }
  // Compared before and after a failed refresh, so the holder may set it only when rows arrive.
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const AiWatchlistState& state() { return container_.read(aiWatchlistProvider); }
  std::shared_ptr<WatchlistRepo> repo_ = std::make_shared<WatchlistRepo>();
  ProviderContainer container_{{aiWatchlistRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<AiWatchlistRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- Smart-money concepts
class SmcRepo : public SmcRepository {
 public:
  SmcRepo() : SmcRepository(nullptr) {}
  Held<SmcResponse> scans;
  Held<SmcDiscovery> discoveries;
  // The concept is ignored, because the subject below drives only one of them and one fake serves
  // one container.
  void fetchDiscovery(SmcConcept, LifetimeToken,
                      std::function<void(Outcome<SmcDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
  void scan(SmcConcept, const SmcQuery&, LifetimeToken,
            std::function<void(Outcome<SmcResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
};

class SmcSubject : public Subject {
 public:
  void begin() override {
    // The provider is a family with one holder per concept. Listening, requesting and reading must
    // all name the same concept, or the subject would drive one holder and look at another.
    sub_ = container_.listen(smcProvider(SmcConcept::structure), [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    repo_->discoveries.answer(0, SmcDiscovery{});
  }
  void request() override { container_.notifier(smcProvider(SmcConcept::structure)).scan(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    SmcResponse r;
    // The row keeps the raw JSON and symbol() reads the name from it, so the key has to be spelled
    // as the backend sends it.
    for (const auto& s : symbols) r.rows.push_back(SmcRow{.raw = {{"symbol", s}}});
    repo_->scans.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.response) return {};
    return symbolsOf(s.response->rows, [](const auto& r) { return r.symbol(); });
  }
  bool failed() override { return state().scanError.has_value(); }
  bool loading() override { return state().isScanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  // Names the same concept as begin() and request().
  const SmcState& state() { return container_.read(smcProvider(SmcConcept::structure)); }
  std::shared_ptr<SmcRepo> repo_ = std::make_shared<SmcRepo>();
  ProviderContainer container_{
      {smcRepositoryProvider.overrideWithValue(std::static_pointer_cast<SmcRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- Volume scanner: today's live spikes
class VolumeRepo : public VolumeScannerRepository {
 public:
  VolumeRepo() : VolumeScannerRepository(nullptr) {}
  Held<VolumeTodayResponse> todays;
  void fetchToday(const std::string&, int, const std::optional<std::string>&, double, LifetimeToken,
                  std::function<void(Outcome<VolumeTodayResponse>)> done) override {
    todays.calls.push_back(std::move(done));
  }
  // The choices are never answered. Today's spikes don't depend on them, so the table runs with
  // the choices still loading.
  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<VolumeDiscovery>)>) override {}
};

class VolumeSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(volumeScannerProvider, [](const auto&) {});
    // The first load is asked for outright and nothing is awaited, so the request has to reach the
    // repository within this call. It becomes request 0; a load the holder sent by itself as well
    // would shift the numbers.
    container_.notifier(volumeScannerProvider).refreshToday();
  }
  void request() override { container_.notifier(volumeScannerProvider).refreshToday(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    VolumeTodayResponse r;
    for (const auto& s : symbols) r.results.push_back({.symbol = s});
    repo_->todays.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->todays.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    // Only today's reply is read; an error or a time of another part of this screen would not show
    // up here.
    if (!s.today) return {};
    return symbolsOf(s.today->results, [](const auto& r) { return r.symbol; });
  }
  bool failed() override { return state().todayError.has_value(); }
  bool loading() override { return state().isLoadingToday; }
  // Dates today's spikes alone, like the error and the loading mark above.
  std::optional<Moment> asOf() override { return state().todayFetchedAt; }

 private:
  const VolumeScannerState& state() { return container_.read(volumeScannerProvider); }
  std::shared_ptr<VolumeRepo> repo_ = std::make_shared<VolumeRepo>();
  ProviderContainer container_{{volumeScannerRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<VolumeScannerRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- Top brokers (one backend read, refreshed in place): a refusal arrives as a reply that
// could not read the sides.
class TopBrokersRepo : public AccumulationDistributionRepository {
 public:
  TopBrokersRepo() : AccumulationDistributionRepository(nullptr) {}
  // A plain list of callbacks, because this request hands back a response in every case and never
  // an Outcome, which Held is made for.
  std::vector<std::function<void(TopBrokersResponse)>> calls;
  void fetchTopBrokers(std::int64_t, AccDistTimeframe, LifetimeToken,
                       std::function<void(TopBrokersResponse)> done) override {
    calls.push_back(std::move(done));
  }
};

class TopBrokersSubject : public Subject {
 public:
  void begin() override {
    // The key is part of the provider, so the same kKey is used for listening, refreshing and
    // reading.
    sub_ = container_.listen(topBrokersProvider(kKey), [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->calls.empty(); }));
  }
  void request() override { container_.notifier(topBrokersProvider(kKey)).refresh(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    TopBrokersResponse r;
    // Has to be set by hand: a response left at its defaults counts as a failure, which fail()
    // below relies on.
    r.success = true;
    // The broker's id takes the place of the symbol. Only the buyers are filled, and only they are
    // read back.
    for (const auto& s : symbols) r.topBuyers.push_back({.brokerId = s});
    repo_->calls.at(i)(std::move(r));
  }
  void fail(std::size_t i, bool refused) override {
    TopBrokersResponse r;
    // Both failures are ordinary replies with success false, and only the text tells a refusal
    // from a lost connection. The holder has to recognise them as failures itself and keep the
    // earlier sides.
    r.error = refused ? "Network error: top-brokers fetch failed: status=500"
                      : "Network error: The connection was lost.";
    repo_->calls.at(i)(std::move(r));
  }
  Symbols shown() override {
    const TopBrokersResponse* v = state().value();
    // A failed first load may leave no value or a value that says it failed; neither has anything
    // to show.
    if (v == nullptr || !v->success) return {};
    return symbolsOf(v->topBuyers, [](const auto& e) { return e.brokerId; });
  }
  bool failed() override {
    const TopBrokersResponse* v = state().value();
    // Covers both ways a failure can appear: as an error of the async value, which may still carry
    // the older sides, or as a value whose own success flag is false.
    return state().hasError() || (v != nullptr && !v->success);
  }
  bool loading() override { return state().isLoading(); }
  // The time belongs to the async value and not to a state class, so it must keep the date of the
  // last good value across a failed refresh.
  std::optional<Moment> asOf() override { return state().asOf(); }

 private:
  // One constant default key, so each use of the provider means the same holder.
  static constexpr TopBrokersKey kKey{};
  const AsyncValue<TopBrokersResponse>& state() {
    return container_.read(topBrokersProvider(kKey));
  }
  std::shared_ptr<TopBrokersRepo> repo_ = std::make_shared<TopBrokersRepo>();
  ProviderContainer container_{{accumulationDistributionRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<AccumulationDistributionRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- Fundamental scanner
class FundamentalRepo : public fundamental::FundamentalScannerRepository {
 public:
  FundamentalRepo() : FundamentalScannerRepository(nullptr) {}
  Held<fundamental::FundamentalScanResponse> scans;
  Held<fundamental::FundamentalDiscovery> discoveries;
  void fetchDiscovery(
      LifetimeToken,
      std::function<void(Outcome<fundamental::FundamentalDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
  // The scan also receives the choices, since the query is built from them. Both are ignored here.
  void scan(const fundamental::FundamentalScanQuery&, const fundamental::FundamentalDiscovery&,
            LifetimeToken,
            std::function<void(Outcome<fundamental::FundamentalScanResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
};

class FundamentalSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(fundamentalScannerProvider, [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    // A failed request for the choices must not stop the scanner: the first scan still has to go
    // out, because the tests answer request 0 straight after begin().
    repo_->discoveries.fail(0, false);  // the built-in choices
  }
  void request() override { container_.notifier(fundamentalScannerProvider).scan(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    fundamental::FundamentalScanResponse r;
    for (const auto& s : symbols) r.results.push_back({.symbol = s});
    repo_->scans.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.response) return {};
    return symbolsOf(s.response->results, [](const auto& r) { return r.symbol; });
  }
  // The failed choices above must not show as a scan error, or start() would stop at its check
  // that nothing failed.
  bool failed() override { return state().scanError.has_value(); }
  bool loading() override { return state().isScanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const fundamental::FundamentalScannerState& state() {
    return container_.read(fundamentalScannerProvider);
  }
  std::shared_ptr<FundamentalRepo> repo_ = std::make_shared<FundamentalRepo>();
  ProviderContainer container_{{fundamentalScannerRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<fundamental::FundamentalScannerRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- MACD signal scanner
class MacdRepo : public macd_signal::MacdSignalRepository {
 public:
  MacdRepo() : MacdSignalRepository(nullptr) {}
  Held<macd_signal::MacdScanResponse> scans;
  Held<macd_signal::MacdDiscovery> discoveries;
  // Kept until begin() answers it, which fixes the moment the first scan is sent.
  void fetchDiscovery(LifetimeToken,
                      std::function<void(Outcome<macd_signal::MacdDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
  void scan(const macd_signal::MacdScanQuery&, LifetimeToken,
            std::function<void(Outcome<macd_signal::MacdScanResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
};

class MacdSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(macdSignalProvider, [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    // The reply carries no choices, so the scan relies on the defaults of the query.
    repo_->discoveries.answer(0, macd_signal::MacdDiscovery{});
  }
  void request() override { container_.notifier(macdSignalProvider).scan(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    macd_signal::MacdScanResponse r;
    for (const auto& s : symbols) r.results.push_back({.symbol = s});
    repo_->scans.answer(i, std::move(r));
  }
  // A failure goes to the request with this number, which needn't be the newest; telling them
  // apart is the holder's task.
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.response) return {};
    return symbolsOf(s.response->results, [](const auto& r) { return r.symbol; });
  }
  bool failed() override { return state().scanError.has_value(); }
  bool loading() override { return state().isScanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const macd_signal::MacdSignalState& state() { return container_.read(macdSignalProvider); }
  std::shared_ptr<MacdRepo> repo_ = std::make_shared<MacdRepo>();
  ProviderContainer container_{{macdSignalRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<macd_signal::MacdSignalRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- Dow theory and breakout signals
class DowRepo : public DowRepository {
 public:
  DowRepo() : DowRepository(nullptr) {}
  Held<DowResponse> scans;
  Held<DowDiscovery> discoveries;
  // The kind is ignored because the subject listens to DowKind::level only.
  void fetchDiscovery(DowKind, LifetimeToken,
                      std::function<void(Outcome<DowDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
  void scan(DowKind, const DowQuery&, LifetimeToken,
            std::function<void(Outcome<DowResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
};

class DowSubject : public Subject {
 public:
  void begin() override {
    // One holder exists per kind, so the kind here must match the one in request() and state().
    sub_ = container_.listen(dowProvider(DowKind::level), [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    repo_->discoveries.answer(0, DowDiscovery{});
  }
  void request() override { container_.notifier(dowProvider(DowKind::level)).scan(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    DowResponse r;
    // A reply has one list per signal type and the screen shows the active one. Asking the state
    // for it puts the rows where shown() looks, whatever the default type is. Indexing creates the
    // list, so it is there even without rows.
    auto& rows = r.lists[state().activeSignalType];
    // The row wraps the JSON object, from which symbol() takes the name.
    for (const auto& s : symbols) rows.push_back(DowRow{.json = {{"symbol", s}}});
    repo_->scans.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.response) return {};
    // Reads the type from the same state as the response, so the list and the active type belong
    // together.
    return symbolsOf(s.response->listFor(s.activeSignalType),
                     [](const auto& r) { return r.symbol(); });
  }
  bool failed() override { return state().scanError.has_value(); }
  bool loading() override { return state().isScanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const DowState& state() { return container_.read(dowProvider(DowKind::level)); }
  std::shared_ptr<DowRepo> repo_ = std::make_shared<DowRepo>();
  ProviderContainer container_{
      {dowRepositoryProvider.overrideWithValue(std::static_pointer_cast<DowRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- Class scanners (consolidation; parallel channels and the trend scanners share its holder)
class ConsolidationRepo : public consolidation::ConsolidationRepository {
 public:
  ConsolidationRepo() : ConsolidationRepository(nullptr) {}
  // A result of class lists, not one list of rows, so answer() has to choose the class to fill.
  Held<consolidation::ConsolidationScanResult> scans;
  Held<consolidation::ConsolidationDiscovery> discoveries;
  void fetchDiscovery(
      LifetimeToken,
      std::function<void(Outcome<consolidation::ConsolidationDiscovery>)> done) override {
    discoveries.calls.push_back(std::move(done));
  }
  void scan(const consolidation::ConsolidationQuery&, LifetimeToken,
            std::function<void(Outcome<consolidation::ConsolidationScanResult>)> done) override {
    scans.calls.push_back(std::move(done));
  }
};

class ConsolidationSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(consolidation::consolidationProvider, [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.calls.empty(); }));
    // As with the other scanners, this reply releases the first scan, so nothing else has to be
    // awaited.
    repo_->discoveries.answer(0, consolidation::ConsolidationDiscovery{});
  }
  void request() override { container_.notifier(consolidation::consolidationProvider).scan(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    consolidation::ConsolidationScanResult r;
    // The rows go under the class now active, the same one that shown() reads. The reference
    // points into r, so it must not be used after r is moved into the reply below.
    auto& rows = r.lists[state().active];
    for (const auto& s : symbols) {
      consolidation::ConsolidationRow row;
      row.raw = {{"symbol", s}};
      rows.push_back(row);
    }
    repo_->scans.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.result) return {};
    // Rows of other classes are not looked at; the test fills only the active one.
    return symbolsOf(s.result->listFor(s.active), [](const auto& r) { return r.symbol(); });
  }
  bool failed() override { return state().scanError.has_value(); }
  bool loading() override { return state().isScanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const consolidation::ConsolidationState& state() {
    return container_.read(consolidation::consolidationProvider);
  }
  std::shared_ptr<ConsolidationRepo> repo_ = std::make_shared<ConsolidationRepo>();
  ProviderContainer container_{{consolidation::consolidationRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<consolidation::ConsolidationRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- EMA 9/30 (the scan and the sector list load together; the sectors answer at once)
class Ema930Repo : public ema_scanner::EmaScannerRepository {
 public:
  Ema930Repo() : EmaScannerRepository(nullptr) {}
  Held<ema_scanner::EmaScannerResponse> scans;
  void scan(std::optional<Day>, const std::optional<std::string>&, LifetimeToken,
            std::function<void(Outcome<ema_scanner::EmaScannerResponse>)> done) override {
    scans.calls.push_back(std::move(done));
  }
  void fetchSectors(LifetimeToken, std::function<void(std::vector<std::string>)> done) override {
    // Answers inside the call itself, so the combined load waits for the scan alone and the held
    // scan decides when it ends.
    done({"Banking"});
  }
};

class Ema930Subject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(ema_scanner::emaScannerProvider, [](const auto&) {});
    // There are no choices to release here. The first scan starts with listening, so the test
    // pumps until it has been sent.
    ASSERT_TRUE(waitFor([&] { return !repo_->scans.calls.empty(); }));
  }
  void request() override { container_.notifier(ema_scanner::emaScannerProvider).refresh(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    ema_scanner::EmaScannerResponse r;
    // Double braces as in the crossover scanner: the symbol is a member of the row's base.
    for (const auto& s : symbols) r.results.push_back({{.symbol = s}});
    repo_->scans.answer(i, std::move(r));
  }
  void fail(std::size_t i, bool refused) override { repo_->scans.fail(i, refused); }
  Symbols shown() override {
    const auto& s = state();
    if (!s.response) return {};
    return symbolsOf(s.response->results, [](const auto& r) { return r.symbol; });
  }
  bool failed() override { return state().error.has_value(); }
  // A first load and a repeated scan have separate marks. Either one means that a request is
  // running, and both must be down once the newest reply is in.
  bool loading() override { return state().isLoading || state().isRescanning; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const ema_scanner::EmaScannerState& state() {
    return container_.read(ema_scanner::emaScannerProvider);
  }
  std::shared_ptr<Ema930Repo> repo_ = std::make_shared<Ema930Repo>();
  ProviderContainer container_{{ema_scanner::emaScannerRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<ema_scanner::EmaScannerRepository>(repo_))}};
  ProviderSubscription sub_;
};

// --- Trending (its discovery answers first)
class TrendingRepo : public TrendingRepository {
 public:
  TrendingRepo() : TrendingRepository(nullptr) {}
  Held<TrendingResponse> loads;
  // This callback takes the discovery itself and has no failure form, so Held doesn't fit.
  std::vector<std::function<void(TrendingDiscovery)>> discoveries;
  void fetchTrending(const TrendingQuery&, LifetimeToken,
                     std::function<void(Outcome<TrendingResponse>)> done) override {
    loads.calls.push_back(std::move(done));
  }
  void fetchDiscovery(LifetimeToken, std::function<void(TrendingDiscovery)> done) override {
    discoveries.push_back(std::move(done));
  }
};

class TrendingSubject : public Subject {
 public:
  void begin() override {
    sub_ = container_.listen(trendingNotifierProvider, [](const auto&) {});
    ASSERT_TRUE(waitFor([&] { return !repo_->discoveries.empty(); }));
    // The built-in choices stand in for a backend reply, since an empty set isn't what this
    // callback would be given on failure.
    repo_->discoveries.front()(TrendingDiscovery::builtIn());
    // Checks that the reply sent exactly one load, which makes it request 0. A second one would
    // shift the numbers the tests use.
    ASSERT_EQ(repo_->loads.calls.size(), 1u);
  }
  void request() override { container_.notifier(trendingNotifierProvider).refresh(); }
  void answer(std::size_t i, const Symbols& symbols) override {
    json stocks = json::array();
    int rank = 1;
    // The ranks count up from 1 in the order given, so for A and B they are 1 and 2, and a list
    // sorted by rank keeps the order the test wrote.
    for (const auto& s : symbols) stocks.push_back({{"symbol", s}, {"rank", rank++}});
    repo_->loads.answer(
        i, TrendingResponse::fromJson({{"stocks", stocks}, {"matched", symbols.size()}}));
  }
  void fail(std::size_t i, bool refused) override { repo_->loads.fail(i, refused); }
  Symbols shown() override {
    // Reads the sorted list the screen shows and not the raw reply. It is called before any load
    // has succeeded too, where it must be empty.
    return symbolsOf(state().sortedStocks(), [](const auto& r) { return r.symbol; });
  }
  bool failed() override { return state().error.has_value(); }
  // The first load and a reload use separate marks, and the table treats them as one.
  bool loading() override { return state().isLoading || state().isReloading; }
  std::optional<Moment> asOf() override { return state().lastUpdated; }

 private:
  const TrendingState& state() { return container_.read(trendingNotifierProvider); }
  std::shared_ptr<TrendingRepo> repo_ = std::make_shared<TrendingRepo>();
  ProviderContainer container_{{trendingRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<TrendingRepository>(repo_))}};
  ProviderSubscription sub_;
};

// The parameter of the tests. It holds a way to make a subject and not a subject, because test
// parameters are copied and a test may need more than one fresh subject.
struct Factory {
  const char* name;
  std::function<std::unique_ptr<Subject>()> make;
};

// Only the type differs between the rows of the table. The name is kept as a pointer, so it has to
// outlive the tests, as a string literal does.
template <typename S>
Factory factory(const char* name) {
  return {name, [] { return std::make_unique<S>(); }};
}

class ScannerRepliesTest : public ::testing::TestWithParam<Factory> {
 protected:
  // An ASSERT that fails in begin() ends begin() only, so a test body still runs afterwards and
  // its own checks may fail as a result.
  void SetUp() override {
    subject_ = GetParam().make();
    subject_->begin();
  }
  // The first load answered with A.
  void start() {
    // Uses up request 0; the requests a test sends after this are 1 and 2. The checks make sure
    // that A, and no failure, is the state a test starts from.
    subject_->answer(0, {"A"});
    ASSERT_EQ(subject_->shown(), Symbols{"A"});
    ASSERT_FALSE(subject_->failed());
  }
  std::unique_ptr<Subject> subject_;
};

// With nothing shown before, there are no rows to keep, so the failure itself is the result. The
// loading mark must go down as well, or the screen would wait for ever.
TEST_P(ScannerRepliesTest, AFailedFirstLoadIsTheError) {
  subject_->fail(0, false);
  EXPECT_TRUE(subject_->shown().empty());
  EXPECT_TRUE(subject_->failed());
  EXPECT_FALSE(subject_->loading());
}

// Request 2 is answered first and request 1 afterwards. A holder that took each reply as it came
// would end with B, or with an error over good rows.
TEST_P(ScannerRepliesTest, AnOlderReplyAfterTheNewerOneIsDropped) {
  for (const bool olderFails : {false, true}) {
    SCOPED_TRACE(olderFails ? "older failure" : "older success");
    // Each pass needs a new subject, this one replacing the one from SetUp: the numbers of the
    // requests start at 0 again and no state is left over from the pass before.
    subject_ = GetParam().make();
    subject_->begin();
    start();
    subject_->request();
    subject_->request();
    subject_->answer(2, {"C"});
    if (olderFails) {
      subject_->fail(1, false);
    } else {
      subject_->answer(1, {"B"});
    }
    EXPECT_EQ(subject_->shown(), Symbols{"C"});
    // In the second pass the late reply is a failure, and it must be ignored just like a late
    // success.
    EXPECT_FALSE(subject_->failed());
    EXPECT_FALSE(subject_->loading());
  }
}

// Here request 1 is answered while request 2 is still out. The rows must stay A although B is
// newer than A, since only the newest request counts.
TEST_P(ScannerRepliesTest, AnOlderReplyLeavesTheNewerLoadRunning) {
  for (const bool olderFails : {false, true}) {
    SCOPED_TRACE(olderFails ? "older failure" : "older success");
    subject_ = GetParam().make();
    subject_->begin();
    start();
    subject_->request();
    subject_->request();
    if (olderFails) {
      subject_->fail(1, false);
    } else {
      subject_->answer(1, {"B"});
    }
    EXPECT_EQ(subject_->shown(), Symbols{"A"});
    EXPECT_FALSE(subject_->failed());
    // The older reply must not take down the mark that belongs to request 2, or the screen would
    // look finished with A still showing.
    EXPECT_TRUE(subject_->loading());
    subject_->answer(2, {"C"});
    EXPECT_EQ(subject_->shown(), Symbols{"C"});
    // Only the reply to the newest request ends the loading.
    EXPECT_FALSE(subject_->loading());
  }
}

// Both kinds of failure are tried, because a refusal and a lost connection reach the holder as
// different exceptions, or as different texts for the top brokers.
TEST_P(ScannerRepliesTest, AFailedOrRefusedRefreshKeepsWhatIsShownWithItsTime) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "failed");
    subject_ = GetParam().make();
    subject_->begin();
    start();
    const std::optional<Moment> shownAt = subject_->asOf();
    // Two empty times would compare equal at the end, so the first load must really have set one.
    ASSERT_TRUE(shownAt.has_value());
    subject_->request();
    subject_->fail(1, refused);
    EXPECT_EQ(subject_->shown(), Symbols{"A"});
    EXPECT_TRUE(subject_->failed());  // the screen says the refresh failed, with Retry
    EXPECT_FALSE(subject_->loading());
    // The time must remain that of reply A. A holder that stamped the failure would make old rows
    // look fresh.
    EXPECT_EQ(subject_->asOf(), shownAt);
    // Retry: the new reply replaces the kept one and the failure.
    subject_->request();
    // The failed refresh was request 1, so the retry is request 2. One good reply has to replace
    // the rows and clear the failure together.
    subject_->answer(2, {"B"});
    EXPECT_EQ(subject_->shown(), Symbols{"B"});
    EXPECT_FALSE(subject_->failed());
  }
}

// Runs the four tests above for each of the fifteen subjects, sixty in all. The names become part
// of the test names, so they must be unique and made of letters, digits or underscores. A new
// scanner joins the table with one more factory line.
INSTANTIATE_TEST_SUITE_P(
    EveryScannerAndList, ScannerRepliesTest,
    ::testing::Values(factory<RsiSubject>("RsiFilter"), factory<BollingerSubject>("Bollinger"),
                      factory<CandleSubject>("CandlestickToday"),
                      factory<PvaSubject>("PriceVolume"), factory<CrossSubject>("Crossover"),
                      factory<WatchlistSubject>("AiWatchlist"), factory<SmcSubject>("SmartMoney"),
                      factory<VolumeSubject>("VolumeToday"),
                      factory<TopBrokersSubject>("TopBrokers"),
                      factory<FundamentalSubject>("Fundamental"), factory<MacdSubject>("Macd"),
                      factory<DowSubject>("DowTheory"), factory<ConsolidationSubject>("ClassScan"),
                      factory<Ema930Subject>("Ema930"), factory<TrendingSubject>("Trending")),
    [](const ::testing::TestParamInfo<Factory>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltaro
