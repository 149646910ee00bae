#pragma once

// The strategy builder at /strategy-build: a name, one of five colours and the rules a stock
// has to pass, with the stocks that pass them all right now. Without an id it composes a new
// strategy; with one it edits the stored strategy of that id (copied into the fields once).
// The phone layout picks rules in a bottom sheet, the desktop layout in the desktop picker and
// shows its matches in a table; both share one state.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/widgets_logic/text_controller.h"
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

  std::optional<std::string> id_;
  std::shared_ptr<TextController> name_ = std::make_shared<TextController>();
  std::vector<StrategyRule> rules_;
  int colour_ = 0;
  bool saving_ = false;
  bool loaded_ = false;
  ui::Observable<int> edits_{0};  // bumped by every name change
  int nameListener_ = 0;
  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
