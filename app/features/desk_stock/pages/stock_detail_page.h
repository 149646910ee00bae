#pragma once

// The stock screen: the symbol in the app bar, a strip of ten tab titles and the tab views
// below, each loading its own data the first time it is shown. It watches the stock record of
// the symbol and shows its loading and error states in place of the tabs.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/page.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

struct InformationTabMemory;
struct FundamentalsTabMemory;
class DesktopStockDetailPage;

class StockDetailPage : public ui::Page {
 public:
  static constexpr std::array<const char*, 10> kTabTitles = {
      "Stock Information", "Technical Edge", "Market Depth",   "Floor Sheet", "Broker Activity",
      "Price History",     "Fundamentals",   "Compare Stocks", "Dividends",   "Company News"};

  // The symbol exactly as the route gave it.
  explicit StockDetailPage(std::string symbol);
  ~StockDetailPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout hands over to the desktop stock page, first on its overview.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  DesktopStockDetailPage* desktop() const { return desktop_.get(); }
  void start(ui::BuildContext& ctx) override;

  const std::string& symbol() const { return symbol_; }
  int currentTab() const { return tabs_->index(); }
  // What a tap on a title does.
  void selectTab(int index) { tabs_->animateTo(index); }

 private:
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* pager(ui::BuildContext& ctx);
  Gtk::Widget* tabView(const ui::BuildContext& ctx, int index,
                       const std::optional<StockModel>& stock);

  std::string symbol_;
  std::shared_ptr<TabController> tabs_;
  std::shared_ptr<InformationTabMemory> information_;
  std::shared_ptr<FundamentalsTabMemory> fundamentals_;
  std::unique_ptr<DesktopStockDetailPage> desktop_;
};

}  // namespace veltaro
