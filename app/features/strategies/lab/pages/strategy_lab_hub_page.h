#pragma once

// The strategy lab at /strategy-lab: one tab per plan (the flagship's content first, then each
// pick list), a banner above the tabs naming the plan shown that folds away as its list scrolls,
// the help action opening the shown plan's explainer and pull-to-refresh of the shown plan alone.
// One layout on every window (the desktop shows it framed). Each tab keeps its own scroll place
// and brings back its own fold.

#include <array>
#include <memory>
#include <optional>

#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/features/strategies/lab/models/strategies_models.h"
#include "app/features/strategies/lab/widgets/strategy_lab_kit.h"

namespace Gtk {
class Box;
class ScrolledWindow;
class Stack;
}  // namespace Gtk

namespace veltaro {

class StrategyLabHubPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

  // Shows the plan at `index` (0..5); `tapped`: chosen on its tab (a selection tick).
  void selectTab(int index, bool tapped);
  int selectedTab() const { return *tab_; }
  double collapse() const { return collapse_; }

 private:
  void setCollapseFrom(double offset);
  void applyCollapse();
  Gtk::Widget* banner();
  Gtk::Widget* tabStrip(ui::BuildContext& ctx);
  // Builds the plan's tab body into its slot the first time the tab is shown.
  void fillTab(int index);

  ProviderContainer* container_ = nullptr;
  ui::Observable<int> tab_{0};
  double collapse_ = 0;
  std::optional<double> bannerHeight_;
  int contentHeight_ = 0;  // the banner's natural height at its width
  StrategyLabOpen open_ = std::make_shared<std::set<std::string>>();
  std::array<std::shared_ptr<ui::ScrollPlace>, 6> places_;
  // The widgets of the current build (replaced on each build).
  std::array<Gtk::ScrolledWindow*, 6> scrollers_{};
  std::array<Gtk::Box*, 6> slots_{};
  std::optional<ui::BuildContext> ctx_;
  Gtk::Stack* bodies_ = nullptr;
  Gtk::Stack* bannerStack_ = nullptr;
  Gtk::ScrolledWindow* fold_ = nullptr;
  Gtk::Widget* bannerCard_ = nullptr;
};

}  // namespace veltaro
