#pragma once

// The filter pane controls of the desktop broker tools: the timeframe list, the picked-value
// field, the picked stock's card, and the side pane a page's section records describe.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/async_value.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/brokers/models/desk_handovers.h"
#include "app/features/stock/models/broker_model.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// The seven periods, lower-cased; choosing the selected one does nothing.
struct DeskTimeframeList {
  AccDistTimeframe selected = AccDistTimeframe::oneDay;
  std::function<void(AccDistTimeframe)> onChanged;
  Gtk::Widget* build() const;
};

// A one-line field showing a picked value or a placeholder; a clear button once picked.
struct DeskPickerField {
  std::string icon;
  std::string text;
  bool unset = false;
  std::function<void()> onTap;
  std::function<void()> onClear;  // none while nothing is picked
  std::string trailingIcon = "chevron-down";
  Gtk::Widget* build() const;
};

// The picked stock: badge, symbol, name and, while it trades, its price and change.
struct DeskPickedStockCard {
  std::string symbol;
  std::function<void()> onClear;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

// What the broker picker keeps across the builds of its tool: the search text and the broker
// last scrolled into view.
struct DeskBrokerPickerMemory {
  std::shared_ptr<TextController> controller = std::make_shared<TextController>();
  ui::Observable<std::string> query{std::string()};
  std::optional<std::int64_t> revealedCode;
};

// A search box over the broker houses; a row picks its broker. The picked broker is scrolled a
// third of the way into the list once (while nothing is typed).
struct DeskBrokerPicker {
  AsyncValue<std::vector<BrokerModel>> brokers = AsyncValue<std::vector<BrokerModel>>::loading();
  std::optional<std::int64_t> selectedCode;
  std::function<void(const BrokerModel&)> onPick;
  std::function<void()> onRetry;
  double listHeight = 280;
  std::shared_ptr<DeskBrokerPickerMemory> memory;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

// "All sectors" and one chip per broker sector (named as the desktop names sectors), the chosen
// slug selected; placeholder chips while the sectors load, "Couldn't load" when they failed.
Gtk::Widget* deskSectorChips(ui::BuildContext& ctx, const std::optional<std::string>& selected,
                             std::function<void(std::optional<std::string>)> onPick);

// The side pane of a tool, one section per record; `picker` keeps a broker section's search.
ui::Children deskPaneSections(ui::BuildContext& ctx, const std::vector<DeskPaneSectionSpec>& specs,
                              std::shared_ptr<DeskBrokerPickerMemory> picker = nullptr);

}  // namespace veltaro
