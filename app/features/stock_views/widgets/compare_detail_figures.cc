/*
 * Copies the figures a comparison needs out of a symbol's detail record into one flat struct.
 * Watching the record ties the calling build to it, so the figures can appear once the load lands.
 */
#include "app/features/stock_views/widgets/compare_detail_figures.h"

#include "app/features/stock_detail/repositories/stock_detail_service.h"

namespace veltaro {

std::optional<CompareDetailFigures> compareDetailFigures(ui::BuildContext& ctx,
                                                         const std::string& symbol) {
  const auto& value = ctx.watch(stockDetailRecordProvider(symbol));
  // The order matters: an error wins even over a value that is still held, then the pointer is
  // tested, and only then the optional behind it, which is empty when the backend has no record.
  if (value.hasError() || !value.value() || !*value.value()) return std::nullopt;
  const StockDetail& d = **value.value();
  // Designated initialisers must follow the struct's declaration order, so a new field has to be
  // inserted at its matching place.
  return CompareDetailFigures{
      .listingDate = d.general.listingDate,
      .sector = d.general.sector,
      .companyName = d.general.companyName,
      .paidUpCapital = d.general.paidUpCapital,
      .faceValue = d.general.faceValue,
      .totalListedShares = d.ownership.totalListedShares,
      .oneYearYield = d.performance.oneYearYield,
      .latestDividendPct = d.latestDividendPct(),
      .eps = d.performance.eps,
      .marketCapitalization = d.general.marketCapitalization,
      .bookValue = d.performance.bookValue,
      .pbv = d.performance.pbv,
      .peRatio = d.performance.peRatio,
      .average180Days = d.general.average180Days,
      .average120Days = d.general.average120Days,
      .fiftyTwoWeekLow = d.general.fiftyTwoWeekLow,
      .fiftyTwoWeekHigh = d.general.fiftyTwoWeekHigh,
  };
}

}  // namespace veltaro
