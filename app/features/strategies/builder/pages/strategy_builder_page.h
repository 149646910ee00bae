#pragma once

// The strategy builder at /strategy-build: a name, one of five colours and the rules a stock
// has to pass, with the stocks that pass them all right now. Without an id it composes a new
// strategy; with one it edits the stored strategy of that id (copied into the fields once).
// The phone layout picks rules in a bottom sheet, the desktop layout in the desktop picker and
// shows its matches in a table whose row clicks open a quick view (a single click, 350 ms
// later) or the stock (a double click); both share one state.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/timer_source.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/services/strategy_builder/models/strategy_models.h"

namespace veltaro {

class StrategyBuilderPage : public ui::Page {
 public:
  explicit StrategyBuilderPage(std::optional<std::string> strategyId = std::nullopt);
  ~StrategyBuilderPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

  const std::vector<StrategyRule>& rules() const { return rules_; }
  bool canSave() const;

 private:
  void hydrate(const std::vector<Strategy>& strategies);
  void addRuleFromSheet();
  void addRuleFromDesk();
  void takeRule(const StrategyRule& rule);
  void removeRule(std::size_t index);
  void save();
  Gtk::Widget* colourRow(int size);
  Gtk::Widget* phonePreview(ui::BuildContext& ctx);
  Gtk::Widget* deskPreview(ui::BuildContext& ctx);
  // A click on a row of the desktop matches: a second click on the same stock within 350 ms
  // opens its page; any other click opens the row's quick view 350 ms later, unless another
  // click came first.
  void onMatchTap(const StrategyMatch& match);
  void showQuickView(const StrategyMatch& match);

  std::optional<std::string> id_;
  std::shared_ptr<TextController> name_ = std::make_shared<TextController>();
  std::vector<StrategyRule> rules_;
  int colour_ = 0;
  bool saving_ = false;
  bool loaded_ = false;
  ui::Observable<int> edits_{0};  // bumped by every name change
  int nameListener_ = 0;
  ProviderContainer* container_ = nullptr;
  // The desktop matches table: its clicks, the quick view they wait for, the width its columns
  // are fitted to (bumping `fit_` when another set of columns fits) and the user's sort and
  // scroll across rebuilds.
  std::shared_ptr<TimerSource> timers_ = TimerSource::app();
  DeskRowClickRule clicks_;
  std::optional<std::string> clicked_;
  Timer quickView_{timers_};
  bool deskShown_ = false;
  double tableWidth_ = 760;
  ui::Observable<int> fit_{0};
  DeskTablePlace place_;
};

}  // namespace veltaro
