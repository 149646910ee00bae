#pragma once

// The desktop strategy pages' pieces: a strategy's rule list with its add row, the grouped
// list it stands on, a colour swatch, the rule picker dialog, the matches table's columns, the
// panel that tells why a stock passes, and the step that opens a stock.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/overlay_layer.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/services/strategy_builder/models/strategy_models.h"
#include "app/features/stock/models/stock_model.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The kind's glyph.
std::string ruleKindIcon(RuleKind kind);

// Children on the kit's group surface, a separator indented 38 px between each two.
struct DeskGroupedList {
  std::vector<Gtk::Widget*> children;
  Gtk::Widget* build() const;
};

struct DeskStrategyRuleList {
  std::vector<StrategyRule> rules;
  std::function<void(std::size_t)> onRemove;  // none: rules cannot be removed
  std::function<void()> onAdd;                // none: no add row
  Gtk::Widget* build() const;
};

struct DeskStrategySwatch {
  Color color;
  double size = 10;
  Gtk::Widget* build() const;
};

// Opens the "Add rule" dialog over the window of `context`; `done` gets the chosen rule, or
// none when the dialog is cancelled, closed or dismissed.
void showDeskRulePicker(Gtk::Widget* context,
                        std::function<void(std::optional<StrategyRule>)> done);
void showDeskRulePicker(ui::OverlayLayer& overlay,
                        std::function<void(std::optional<StrategyRule>)> done);

// The matches table's columns for a table `width` wide, priced from the live stocks.
std::vector<DeskColumn<StrategyMatch>> deskStrategyMatchColumns(
    const std::map<std::string, StockModel>& liveStocks, double width);

// Why a match passes: the callout, and its readings when it has any.
struct DeskStrategyMatchWhy {
  StrategyMatch match;
  std::vector<StrategyRule> rules;
  Gtk::Widget* build() const;
};
// "Passes the rule" / "Passes all N rules".
std::string deskStrategyPassTitle(std::size_t ruleCount);

void deskStrategyOpenStock(const std::string& symbol);

}  // namespace veltaro
