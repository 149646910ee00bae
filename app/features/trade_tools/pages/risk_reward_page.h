#pragma once

// The risk/reward planner (`/risk-reward`): capital, entry, stop loss and target give the
// shares to buy, the loss at the stop and the gain at the target after the exchange's fees and
// tax, the ratio's grade and two warnings. Live previews follow the typing; the results show
// after "Calculate" and hide on any edit.

#include <functional>
#include <memory>
#include <optional>

#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/trade_tools/models/risk_reward.h"

namespace veltaro {

class DeskRiskRewardView;

class RiskRewardPage : public ui::Page {
 public:
  RiskRewardPage();
  ~RiskRewardPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout: `DeskRiskRewardView`, kept for as long as the page lives.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

  // Takes a picked stock: its price becomes the entry price.
  void pickStock(const StockModel& stock);
  void clearStock();
  void calculate();
  const std::optional<RiskRewardResult>& result() const { return result_; }
  bool resultShown() const { return shown_.value(); }

 private:
  std::unique_ptr<DeskRiskRewardView> desk_;
  void edited();
  RiskRewardInputs inputs() const;
  // Brings the results block into view (after a successful "Calculate").
  void scrollToResults();

  std::shared_ptr<TextController> capital_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> entry_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> stop_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> target_ = std::make_shared<TextController>();
  std::optional<StockModel> stock_;
  std::optional<RiskRewardResult> result_;
  ui::Observable<bool> shown_{false};
  // Bumped by every edit: the previews follow it.
  ui::Observable<int> typed_{0};
  ui::Observable<int> stockChanged_{0};
  // A live preview (the maximum-quantity strip, the risk and reward chips): whether it has a
  // value, how to draw the last value it had (for its fade-out) and its fade.
  struct Preview {
    ui::Observable<bool> present{false};
    std::function<Gtk::Widget*()> last;
    ui::Tween fade;
    sigc::connection mapped;
  };
  Preview strip_;
  Preview risk_;
  Preview reward_;
  Gtk::Widget* fadingPreview(ui::BuildContext& ctx, Preview& preview,
                             std::function<Gtk::Widget*()> build, bool keepPlace);
  bool scrollPending_ = false;
  WeakWidgetRef scroller_;
  WeakWidgetRef results_;
  ui::Tween scrollTween_;
};

}  // namespace veltaro
