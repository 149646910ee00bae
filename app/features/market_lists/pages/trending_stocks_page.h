#pragma once

// The trending stocks (`/trending-stocks`): the busiest stocks of a chosen period ranked by the
// backend's activity score, with the period segments, the five quick scans, a local sort, the
// filters sheet, the explanation and a sheet per stock. Everything lives in the trending
// notifier; the page keeps only the looks of its controls. One layout at every width for now.

#include <map>
#include <memory>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"

namespace veltaro {

struct MotionMemory;
struct SlideMemory;
struct TrendingState;

class DeskTrendingPage;

class TrendingStocksPage : public ui::Page {
 public:
  TrendingStocksPage();
  ~TrendingStocksPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  // What the results area shows at all: the skeleton, the error card or the results.
  enum class Phase { skeleton, error, results };
  static Phase phaseOf(const TrendingState& state);

 private:
  Gtk::Widget* results(ui::BuildContext& c);
  void openSortSheet(ui::BuildContext& c);

  ProviderContainer* container_ = nullptr;
  ui::Observable<Phase> phase_{Phase::skeleton};
  ui::Observable<std::string> error_;
  ProviderSubscription stateSub_;
  bool wasReloading_ = false;
  std::shared_ptr<SlideMemory> periods_;
  std::shared_ptr<MotionMemory> reveal_;
  // What the mood chip and each tile's sort fact showed last, for their cross-fades.
  std::shared_ptr<ui::SwitchMemory> mood_;
  std::shared_ptr<std::map<std::string, std::shared_ptr<ui::SwitchMemory>>> facts_;
  // The sort and filter buttons' shares of their highlighted looks and the sort label shown in
  // each look, across the results header's rebuilds.
  struct HeaderLooks {
    std::shared_ptr<ui::CarriedTween> sort =
        std::make_shared<ui::CarriedTween>(200, Curve::easeInOut);
    std::shared_ptr<ui::CarriedTween> filter =
        std::make_shared<ui::CarriedTween>(200, Curve::easeInOut);
    std::shared_ptr<ui::SwitchMemory> sortLabel = std::make_shared<ui::SwitchMemory>();
    std::shared_ptr<ui::SwitchMemory> plainSortLabel = std::make_shared<ui::SwitchMemory>();
  };
  std::shared_ptr<HeaderLooks> looks_ = std::make_shared<HeaderLooks>();
  std::unique_ptr<DeskTrendingPage> desk_;
};

// The explanation sheet's texts.
struct ScannerEducation;
const ScannerEducation& trendingStocksEducation();

}  // namespace veltaro
