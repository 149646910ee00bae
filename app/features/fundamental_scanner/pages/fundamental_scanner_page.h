#pragma once

// The fundamental scanner at /fundamental-scanner. The phone layout shows the quick scans, the
// sector pills, the "More options" card (sort, order, shown metrics and range filters in their
// sheets) and one ranked card per company with its price and the chosen numbers; a tapped card
// opens the company's preview. The desktop layout lays the same state out on the scanner frame:
// the rank metric, quick scans, sectors and the range editor in the filter pane, a fitted
// table, and the selected company's rank, fundamentals and filings in the inspector. On the
// desktop every filter change scans at once; the search filters the loaded rows without a scan.

#include <map>
#include <memory>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/keyed_rows.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/fundamental_scanner/models/fundamental_models.h"

namespace Gtk {
class ScrolledWindow;
}

namespace veltaro {

class TextController;
struct BIPillRowMemory;
struct DeskScanNumberRowState;

class FundamentalScannerPage : public FramePage<fundamental::FundamentalStock> {
 public:
  FundamentalScannerPage();
  ~FundamentalScannerPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void dispose() override;

  // A scan of the current query; its failure is also told in an error snack bar.
  void scanAction();
  // The preset's query and metrics, then a scan.
  void applyPreset(const std::string& key);

 private:
  void openPreview(ui::BuildContext& ctx, const fundamental::FundamentalStock& stock);
  void openFineTune(ui::BuildContext& ctx);
  ui::Children deskFilters(ui::BuildContext& ctx);
  // After the next frame: brings the phone results section into sight when none of it shows.
  void scrollToResultsIfHidden();

  std::shared_ptr<BIPillRowMemory> sectorPills_;
  std::shared_ptr<TextController> phoneSearch_;
  std::shared_ptr<ui::CarriedTween> cardsFade_;  // the cards dim to 0.45 while a scan runs
  std::shared_ptr<TextController> deskSearch_;
  std::shared_ptr<DeskScanNumberRowState> rangeFields_;
  // The range editor's chosen metric, kept across rebuilds of the filter pane.
  std::shared_ptr<std::string> rangeMetric_;
  std::shared_ptr<ui::Observable<int>> rangeTick_;
  // What the desktop filter pane and its reset show: a key in the search leaves them as they are.
  struct FilterView {
    std::optional<fundamental::FundamentalDiscovery> discovery;
    bool isLoadingDiscovery = true;
    fundamental::FundamentalScanQuery query;
    bool operator==(const FilterView&) const = default;
  };
  std::shared_ptr<ui::Observable<FilterView>> filterView_ =
      std::make_shared<ui::Observable<FilterView>>();
  // The ranks of the last reply, by symbol; the table's rank cells read them.
  std::shared_ptr<std::map<std::string, std::int64_t>> ranks_;
  std::vector<ProviderSubscription> subscriptions_;
  // The phone list and its results section (none in the desktop layout), alive with
  // `resultsAlive_`.
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Widget* results_ = nullptr;
  LifetimeToken resultsAlive_;
  // The phone list's cards, kept by company across the list's builds.
  ui::HeldRows cards_;
  ui::Tween resultsScroll_;
};

}  // namespace veltaro
