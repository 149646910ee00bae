#pragma once

// The trading journal in the desktop layout ("Smart Trade Journal"): the user's trade plans in a
// sortable table with a status pane, a search and a strip of totals; the plan inspector beside the
// table from 1040 px, in a dialog below that. Deleting a plan and changing its status wait for the
// write and say when it failed.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"
#include "app/features/desk_alerts/pages/desk_alert_page_state.h"
#include "app/features/market/widgets/market_page_parts.h"

typedef struct _GdkEventKey GdkEventKey;

namespace veltaro {

class TextController;

class DesktopTradingJournalPage {
 public:
  DesktopTradingJournalPage();
  ~DesktopTradingJournalPage();
  DesktopTradingJournalPage(const DesktopTradingJournalPage&) = delete;
  DesktopTradingJournalPage& operator=(const DesktopTradingJournalPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  void refresh();

 private:
  struct View;
  View view(ui::BuildContext& c);
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* detail(ui::BuildContext& ctx);
  Gtk::Widget* results(const View& v);
  Gtk::Widget* table(const View& v);
  Gtk::Widget* inspector(const JournalFigures& f, bool inDialog);
  void clearFilters();
  void onRowTap(const JournalFigures& f);
  void openDialog(const std::string& id);
  void showMenu(const JournalFigures& f);
  void remove(const TradingJournalModel& plan, std::function<void(bool)> done = {});
  void setStatus(const TradingJournalModel& plan, JournalStatus status);
  void edit(const TradingJournalModel& plan);
  void newPlan();

  std::optional<JournalStatus> filter_;
  std::optional<std::string> selectedId_;
  std::optional<std::string> lastTapId_;
  std::optional<std::chrono::steady_clock::time_point> lastTapAt_;
  std::optional<std::vector<TradingJournalModel>> lastList_;
  ui::Observable<bool> wide_{true};
  ui::Observable<bool> hasPlans_{false};
  std::optional<ProviderSubscription> retry_;
  DeskAlertPageState state_;
  Lifetime lifetime_;
};

}  // namespace veltaro
