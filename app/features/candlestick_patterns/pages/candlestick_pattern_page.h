#pragma once

// The candlestick pattern scanner, opened from the tools catalogue. The phone layout shows the
// live or settled rail, the bias and pattern pills, today's hits or one pattern's scan as cards,
// and a stock's own pattern history; a card opens the hit's plain-language sheet. The desktop
// layout lays the same state out on the scanner frame: the filter pane, a fitted table, the
// inspector with the candles around the hit, and a dialog with a stock's full history. In live
// mode today's hits refresh silently every minute while the market is open.

#include <memory>
#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/candlestick_patterns/models/candlestick_pattern_models.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/scanner_views/widgets/live_scanner_page.h"

namespace veltaro {

struct SlideMemory;

// The last body a results section showed, so a new one enters and a rebuilt one stays put.
struct CandleResultsMemory {
  std::shared_ptr<ui::SwitchMemory> shell = std::make_shared<ui::SwitchMemory>();
  std::string lastKey;
};

class CandlestickPatternPage : public LiveFramePage<candlestick::CandlestickPatternHit> {
 public:
  CandlestickPatternPage();
  ~CandlestickPatternPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  std::optional<bool> watchMarketOpen(ui::BuildContext& c);
  void setLive(bool live);
  // The phone's stock search: the picked stock's history in the symbol view.
  void pickStockForHistory(ui::BuildContext& ctx);
  // The desktop's stock history: the picker, then the dialog with the stock's patterns.
  void deskHistory(ui::BuildContext& ctx);
  ui::Children deskFilters(ui::BuildContext& c);

  // The phone's symbol view is shown (a stock was picked and not left).
  ui::Observable<bool> symbolView_{false};
  // Which of the two views the phone page showed last, so that changing views glides.
  std::shared_ptr<ui::SwitchMemory> viewSwitch_ = std::make_shared<ui::SwitchMemory>();
  std::shared_ptr<SlideMemory> biasPills_;
  std::shared_ptr<SlideMemory> patternPills_;
  // What the phone's results sections showed last: a new body glides in, the same one stays.
  std::shared_ptr<CandleResultsMemory> marketResults_;
  std::shared_ptr<CandleResultsMemory> historyResults_;
};

}  // namespace veltaro
