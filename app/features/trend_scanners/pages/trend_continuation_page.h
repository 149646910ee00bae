#pragma once

// The trend-continuation scanner at /trend-continuation. The phone layout shows how the market
// splits over rising, falling and flat, the class switch with its counts, the swing size,
// window and sort chips, the count with the trading-day chip and one card per stock with its
// swing sparkline; a tapped card opens the stock's sheet that explains its swing structure over
// its candles. The desktop layout lays the same state out on the scanner frame with the class,
// sector, swing size, lookback and trading-day filters, a fitted table, the fallback banner and
// the inspector's swing table. Choosing the class never asks the backend.

#include "app/core/ui/page.h"
#include "app/features/class_scans/widgets/trend_scanner_kit.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/trend_scanners/models/trend_continuation_models.h"

namespace veltaro {

class TrendContinuationPage : public FramePage<trend_continuation::TrendRow> {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ui::Children deskFilters(ui::BuildContext& c);

  ChoiceLooks directionLooks_;
};

// The about text of the scanner.
extern const char* const kTrendContinuationAboutText;

namespace trend_continuation {
// The stock's sheet: what its class means, its candles with the swings, the two pivot pairs
// and "Open".
void showTrendDetailSheet(ui::BuildContext& ctx, const TrendRow& row);
}  // namespace trend_continuation

}  // namespace veltaro
