#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/market/widgets/market_page_parts.h"

namespace veltaro {

class DeskLiveSectorPage;

// The market one index at a time: chips for NEPSE and every sector, a summary of the chosen
// index and four ranked tables (gainers, losers, turnover, volume). For the market index and
// sub-indices without a backend sector the tables come from the live stock list; for a backend
// sector from the rankings endpoint.
class LiveNepseSectorPage : public ui::Page {
 public:
  LiveNepseSectorPage();
  ~LiveNepseSectorPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout: the desk live sector page.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

 private:
  enum class Body { initial, loading, success, error };
  struct Selection {
    std::optional<std::int64_t> subIndexId;
    std::string name = "NEPSE";
    bool operator==(const Selection&) const = default;
  };
  // One chip of the index strip as shown.
  struct LiveChip {
    std::optional<std::int64_t> id;  // none: the market index
    std::string name;
    std::string change;
    bool up = true;
    bool selected = false;
    bool operator==(const LiveChip&) const = default;
  };
  Gtk::Widget* appBar(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* header(ui::BuildContext& ctx);
  Gtk::Widget* chipStrip(ui::BuildContext& ctx);
  Gtk::Widget* summaryBox(ui::BuildContext& ctx);
  Gtk::Widget* tabPage(ui::BuildContext& ctx);
  void onRefresh();

  ui::Observable<Body> body_{Body::initial};
  ui::Observable<Selection> selection_;
  ui::Observable<SectorSortOption> sort_{SectorSortOption::changeHighest};
  ui::Observable<int> tab_{0};
  std::shared_ptr<TabController> tabs_;
  std::array<KeptTableSort, 4> sorts_{};
  // The chips' order while the pointer is on the strip, by key ("nepse" or the index id).
  MarketListHold chipHold_;
  std::shared_ptr<ui::ScrollPlace> chipPlace_ =
      std::make_shared<ui::ScrollPlace>(ui::ScrollPlace{.sideways = true});
  ProviderContainer* container_ = nullptr;
  ProviderSubscription stockSub_;
  std::unique_ptr<DeskLiveSectorPage> desk_;
};

}  // namespace veltaro
