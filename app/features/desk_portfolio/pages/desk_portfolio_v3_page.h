#pragma once

// The desktop layout of the new-style portfolio: a header, a resizable side pane, a scrolling
// main column with the key figures, charts, holdings and dividends or the analysis view, and a
// holding inspector (a third pane from 1180 px, a dialog below). The phone page owns it and
// shows it whenever its desktop layout is built.

#include <gtkmm/widget.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/state/timer_source.h"
#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_actions.h"

namespace veltaro {

struct DeskPv3Search;

class DeskPortfolioV3Page {
 public:
  enum class View { holdings, analysis };

  explicit DeskPortfolioV3Page(DeskPv3RecordDividend onRecordDividend);
  ~DeskPortfolioV3Page();
  DeskPortfolioV3Page(const DeskPortfolioV3Page&) = delete;
  DeskPortfolioV3Page& operator=(const DeskPortfolioV3Page&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);

  View view() const { return view_.value(); }
  const std::optional<std::string>& selected() const { return selected_.value(); }
  bool wide() const { return wide_.value(); }

  // A row click: a second click on the same row within 350 ms opens the stock; otherwise the
  // row is selected and, on narrower windows, the inspector dialog opens 350 ms later.
  void onHoldingTap(const std::string& symbol);
  // Selects a holding; on narrower windows opens the inspector dialog (at once, or 350 ms later).
  void showHolding(const std::string& symbol, bool delayDialog = false);

 private:
  Gtk::Widget* header(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* split(ui::BuildContext& ctx, const Portfolio& portfolio, bool empty);
  Gtk::Widget* mainColumn(ui::BuildContext& ctx, const Portfolio& portfolio);
  Gtk::Widget* overviewRow(ui::BuildContext& ctx, Color color);
  Gtk::Widget* emptyPortfolio();
  Gtk::Widget* loadingLayout();
  Gtk::Widget* skeletonPanels();
  void openDialog(const std::string& symbol);
  void ensureActions(ui::BuildContext& ctx, Gtk::Widget* anchor);

  DeskPv3RecordDividend onRecordDividend_;
  std::shared_ptr<DeskPv3Actions> actions_;
  ui::Observable<View> view_{View::holdings};
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<bool> wide_{false};
  std::optional<std::string> lastPortfolioId_;
  std::optional<std::string> lastTapSymbol_;
  std::optional<TimerSource::TimePoint> lastTapAt_;
  Timer dialogTimer_;
  // Scroll offsets and search boxes of the main column, by portfolio and view.
  std::map<std::string, double> offsets_;
  std::string columnKey_;
  std::shared_ptr<DeskPv3Search> search_;
  std::optional<ui::BuildContext> ctx_;
  Lifetime lifetime_;
};

}  // namespace veltaro
