/*
 * Asks for the candles between a start time and now, and turns every kind of reply into an Outcome
 * for the caller. The timeframe's table entry supplies the resolution, the lookback and the
 * default bar count. Transport errors and parse errors become failures, while an unusable reply is
 * logged and becomes an empty series.
 */
#include "app/features/charts/repositories/udf_chart_repository.h"

#include <algorithm>
#include <cctype>

#include "app/core/errors/app_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

// Trims and upper-cases. base() of the reverse search points one past the last non-space
// character, so " tcs " keeps positions 1 to 3 and gives "TCS". For blank text, first is the end
// and last the beginning, so the result is empty. The casts matter because isspace and toupper are
// undefined for negative char values.
std::string cleanSymbol(const std::string& text) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  auto first = std::find_if(text.begin(), text.end(), notSpace);
  auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  std::string out = first < last ? std::string(first, last) : std::string();
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

UdfChartRepository::UdfChartRepository(std::shared_ptr<VeltaroApiClient> client, Clock now)
    : client_(std::move(client)), now_(std::move(now)) {
  // An empty std::function throws when called, so a missing clock is replaced here once and
  // fetchCandles needs no check.
  if (!now_) now_ = [] { return CandleClock::now(); };
}

void UdfChartRepository::fetchCandles(const std::string& symbol, CandleTimeframe timeframe,
                                      std::optional<int> countback, LifetimeToken owner,
                                      std::function<void(Outcome<CandleSeries>)> done) {
  const std::string clean = cleanSymbol(symbol);
  const CandleTimeframeInfo& s = timeframeInfo(timeframe);
  const auto to = std::chrono::floor<std::chrono::seconds>(now_().time_since_epoch()).count();
  // Both bounds are Unix seconds: a lookback of 30 days puts from 2,592,000 seconds before to.
  // Widening before the multiplication keeps long lookbacks from overflowing a 32-bit int.
  const auto from = to - static_cast<std::int64_t>(s.lookbackDays) * 86400;
  const int bars = countback.value_or(s.countback);
  const std::string res = s.resolution;
  // The callback captures copies of the symbol and resolution, since the locals are gone when the
  // reply comes.
  client_->get(
      "/udf/history", std::move(owner),
      [clean, res, timeframe, done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          AppLogger::e("UdfChart: /udf/history " + clean + " " + res + " failed", result.error(),
                       currentStackTrace());
          // The raw error goes to the log only; the caller gets the message from AppException,
          // which the candle notifier shows as its error text.
          done(Outcome<CandleSeries>::failure(std::make_exception_ptr(
              CandleChartException(AppException::fromError(result.error()).message()))));
          return;
        }
        const HttpResponse& response = result.value();
        if (response.statusCode != 200 || !response.data.is_object()) {
          AppLogger::w("UdfChart: non-200 (" + std::to_string(response.statusCode) + ") for " +
                       clean);
          done(Outcome<CandleSeries>::success(CandleSeries{clean, label(timeframe), {}}));
          return;
        }
        // A throw from the parser is handed on as a failure; otherwise the caller would get no
        // answer and stay in its loading state.
        try {
          done(Outcome<CandleSeries>::success(parseUdfBars(response.data, clean, timeframe)));
        } catch (...) {
          done(Outcome<CandleSeries>::failure(std::current_exception()));
        }
      },
      {{"symbol", clean},
       {"resolution", res},
       {"from", std::to_string(from)},
       {"to", std::to_string(to)},
       {"countback", std::to_string(bars)}});
}

const Provider<std::shared_ptr<UdfChartRepository>> udfChartRepositoryProvider(
    "udfChartRepositoryProvider", [](Ref& ref) {
      return std::make_shared<UdfChartRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
