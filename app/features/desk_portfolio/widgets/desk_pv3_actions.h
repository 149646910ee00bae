#pragma once

// The desktop portfolio's one set of actions: every click of its page, side pane, table,
// dividends panel and inspector that does work comes here. The new-style portfolio's own sheets
// open as desktop sheet dialogs; every write goes through its providers and repository.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"

namespace veltaro {

// The phone page's routine that stores an estimate as a dividend of a portfolio.
using DeskPv3RecordDividend =
    std::function<void(const DividendEstimate& estimate, const std::string& portfolioId)>;

class DeskPv3Actions {
 public:
  // `ctx` is the page's context, `anchor` a widget of the page (messages and dialogs), `alive`
  // the page's lifetime.
  DeskPv3Actions(ui::BuildContext ctx, Gtk::Widget* anchor, LifetimeToken alive,
                 DeskPv3RecordDividend onRecordDividend);

  void addTransaction(std::optional<std::string> symbol = std::nullopt);
  void transactionLog();
  void editTransaction(const StockTransaction& transaction);
  void recordDividend(const DividendEstimate& estimate);
  // Asks, then deletes every transaction of the holding; `done` gets true when all went.
  void removeHolding(const Holding& holding, std::function<void(bool)> done = {});
  void setAlert(const Holding& holding);
  void refresh();
  void sync();
  void share();
  void portfolioStyle();
  void calculationSettings();
  void importChooser();
  void selectPortfolio(const std::string& id);
  void openStock(const std::string& symbol);
  // Opens the editor of `portfolio`, or the creation of a new one without it.
  void editPortfolio(std::optional<Portfolio> portfolio = std::nullopt);

 private:
  std::optional<Portfolio> portfolio();
  bool mounted() const { return alive_.alive(); }

  ui::BuildContext ctx_;
  Gtk::Widget* anchor_;
  // Messages go to the page's host while the page lives (the desktop layout's widgets may be
  // rebuilt meanwhile).
  MessageAnchor where_;
  LifetimeToken alive_;
  DeskPv3RecordDividend onRecordDividend_;
};

}  // namespace veltaro
