#pragma once

// The seasonality page (/seasonality, optionally ?symbol=): what each Bikram Sambat month has
// done for the NEPSE index, a sector or a stock's sector. Three views: Month (one target's
// report with its month bars, focused month, drift, best runs and coverage), Grid (every target
// by month) and Ahead (the coming months and the strongest target of each). The page holds the
// view, the target, the era switch and whether the starting target is settled; a stock symbol
// is looked up once and its sector shown first. At desktop width the desktop seasonality view
// shows the same choices.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/timer_source.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"

namespace veltaro {

class DeskSeasonalityView;

class SeasonalityPage : public ui::Page {
 public:
  explicit SeasonalityPage(std::optional<std::string> symbol = std::nullopt);
  ~SeasonalityPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

  int viewIndex() const { return view_.value(); }
  const std::string& target() const { return target_.value(); }
  bool recentOnly() const { return recent_.value(); }
  bool ready() const { return ready_.value(); }
  // 2075 with the recent era, else none.
  std::optional<std::int64_t> minBsYear() const;

  void selectView(int index);
  void selectTarget(const std::string& slug);
  void setRecentOnly(bool on);

 private:
  Gtk::Widget* monthView(ui::BuildContext& ctx);
  Gtk::Widget* gridView(ui::BuildContext& ctx);
  Gtk::Widget* aheadView(ui::BuildContext& ctx);

  std::optional<std::string> symbol_;
  bool picked_ = false;  // the user chose a target: the symbol's lookup no longer moves it
  ProviderContainer* container_ = nullptr;
  ui::Observable<int> view_{0};
  ui::Observable<std::string> target_{std::string("nepse")};
  ui::Observable<bool> recent_{false};
  ui::Observable<bool> ready_{false};
  ui::Observable<std::optional<std::int64_t>> focus_;
  std::unique_ptr<DeskSeasonalityView> desk_;
  Timer pullDone_;
};

}  // namespace veltaro
