#pragma once

// The cells, strips and small cards of the desktop smart-money tools: open buttons, pills,
// share cells, buy/sell bars, stat strips, stock and broker cells, fact cards, short lists, the
// sector filter, and the kit's LTP, change and open columns.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/gen/assets.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_smart_money/kit/sm_kit_rules.h"
#include "app/features/desk_smart_money/kit/sm_stocks.h"

namespace veltaro {

// The palette colour of a tone.
Color smToneColor(const DeskPalette& p, SmTone tone);
// A 26 px button that opens the stock's page ("Open " and the symbol).
Gtk::Widget* smOpenButton(const std::string& symbol);
// "-" in the number style, muted.
Gtk::Widget* smMissing();
// A tinted pill with a dot and the label.
Gtk::Widget* smPill(const std::string& label, Color color);
// A 34 x 4 track filled value / max, then the value with one decimal and "%".
Gtk::Widget* smShareCell(double value, Color color, double max);
// The gain/loss split bar of `buy` against `sell` with the two labelled shares under it.
Gtk::Widget* smBuySellBar(double buy, double sell, const std::string& buyLabel,
                          const std::string& sellLabel, double height);
// A 44 x 5 pressure bar of a buy share in percent, then the share with one decimal.
Gtk::Widget* smPressureCell(double buySharePct);
// Equal cells with dividers between them on the broker-card surface.
Gtk::Widget* smStatStrip(const std::vector<DeskStat>& stats);
// The broker-card surface clipping `child`.
Gtk::Widget* smTablePanel(Gtk::Widget* child);
// The inspector pane before a row is chosen: a skeleton while loading, else "Nothing selected".
Gtk::Widget* smInspectorHint(bool loading);
// The tool-icon tile of a Lucide icon.
Gtk::Widget* smToolIcon(const std::string& icon, std::optional<Color> color = std::nullopt);
// The tool-icon tile carrying a tool's own vector picture at 17 by 17, tinted with the accent.
Gtk::Widget* smSvgToolIcon(const SvgGenImage& svg);
// The tool's refresh button (Ctrl+R runs it too).
Gtk::Widget* smRefreshButton(std::function<void()> onRefresh);
// The not-live data-date pill, none for an empty label.
std::optional<DeskFreshness> smFreshness(const std::optional<std::string>& dataDate);
// The period choices of `timeframes`, in order.
std::vector<DeskOption<AccDistTimeframe>> smPeriodOptions(
    const std::vector<AccDistTimeframe>& timeframes);
// The quick-look dialog (420 px wide at most, 0.9 of the height).
void smShowQuickView(Gtk::Widget* context, std::function<Gtk::Widget*(ui::ModalRef)> builder);

// A stock's symbol badge (left out when compact), symbol and, when not blank, the name.
Gtk::Widget* smStockCell(const std::string& symbol, const std::optional<std::string>& name,
                         bool compact);
// The broker number in a small tinted tag ("?" when empty).
Gtk::Widget* smBrokerTag(const std::string& broker, std::optional<Color> color = std::nullopt);
// The tag, then the broker's label; the whole firm name as tooltip.
Gtk::Widget* smBroker(const std::string& broker, const std::string& name,
                      std::optional<Color> color = std::nullopt);
// Buyer tag, an arrow, seller tag.
Gtk::Widget* smBrokerPair(const std::string& buyer, const std::string& buyerName,
                          const std::string& seller, const std::string& sellerName);

struct SmFact {
  std::string label;
  std::string value;
  std::optional<Color> color;
  Gtk::Widget* child = nullptr;
  // A fact that only some rows have is built hidden for the others, so the quick view keeps its
  // widgets when it follows another row.
  bool shown = true;
};
Gtk::Widget* smFacts(const std::vector<SmFact>& facts);

struct SmMiniRow {
  std::string title;
  std::optional<std::string> tag;
  std::optional<Color> tagColor;
  std::optional<std::string> subtitle;
  std::string value;
  std::optional<Color> valueColor;
  std::function<void()> onTap;
};
// The title over a card of the rows; hidden without rows and without an empty text. It holds
// room for `slots` rows (the unused ones hidden), so a quick view that follows another row
// shows a list of another length in the same widgets: a caller whose lists run longer than
// `kSmMiniSlots` gives the most it shows.
inline constexpr std::size_t kSmMiniSlots = 5;
Gtk::Widget* smMiniList(const std::string& title, const std::vector<SmMiniRow>& rows,
                        const std::optional<std::string>& emptyText = std::nullopt,
                        std::size_t slots = kSmMiniSlots);
// A list under a quick view's facts: 16 below them, hidden with the list.
Gtk::Widget* smMiniSection(const std::string& title, const std::vector<SmMiniRow>& rows);
Gtk::Widget* smOverline(const std::string& text);

// The broker-sector filter: "All sectors" and the broker sectors, a skeleton while loading, and
// "Couldn't load" with "Retry" after a failure.
Gtk::Widget* smSectorList(ui::BuildContext& ctx, const std::optional<std::string>& selected,
                          std::function<void(std::optional<std::string>)> onSelect);

// The live stock of a row's symbol, or null.
inline const StockModel* smLive(const SmStocksBySymbol& stocks, const std::string& symbol) {
  return smStockOf(stocks, symbol);
}

template <typename T>
DeskColumn<T> smOpenColumn(std::function<std::string(const T&)> symbolOf) {
  return DeskColumn<T>{.label = "", .width = 30, .numeric = true, .cell = [symbolOf](const T& row) {
                         return smOpenButton(symbolOf(row));
                       }};
}

template <typename T>
DeskColumn<T> smLtpColumn(std::shared_ptr<const SmStocksBySymbol> stocks,
                          std::function<std::string(const T&)> symbolOf) {
  return DeskColumn<T>{.label = "LTP",
                       .width = 84,
                       .numeric = true,
                       .sortKey = [stocks, symbolOf](const T& row) -> std::optional<DeskSortKey> {
                         if (const StockModel* s = smLive(*stocks, symbolOf(row)))
                           return DeskSortKey(s->ltp);
                         return std::nullopt;
                       },
                       .cell = [stocks, symbolOf](const T& row) -> Gtk::Widget* {
                         const StockModel* s = smLive(*stocks, symbolOf(row));
                         if (s == nullptr) return smMissing();
                         const DeskPalette& p = DeskPalette::of();
                         return ui::text(DeskFormat::price(s->ltp), DeskText::number(p));
                       }};
}

template <typename T>
DeskColumn<T> smChangeColumn(std::shared_ptr<const SmStocksBySymbol> stocks,
                             std::function<std::string(const T&)> symbolOf) {
  return DeskColumn<T>{.label = "Change",
                       .width = 86,
                       .numeric = true,
                       .sortKey = [stocks, symbolOf](const T& row) -> std::optional<DeskSortKey> {
                         if (const StockModel* s = smLive(*stocks, symbolOf(row)))
                           return DeskSortKey(s->changePercent);
                         return std::nullopt;
                       },
                       .cell = [stocks, symbolOf](const T& row) -> Gtk::Widget* {
                         const StockModel* s = smLive(*stocks, symbolOf(row));
                         if (s == nullptr) return smMissing();
                         return DeskChangePill{
                             .value = s->changePercent, .showArrow = true, .compact = true}
                             .build();
                       }};
}

}  // namespace veltaro
