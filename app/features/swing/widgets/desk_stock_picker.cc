/*
 * Builds a dialog with a search field above a scrolling list of stocks and reports the choice. The
 * typed text goes into one shared observable, and the list watches it together with stockProvider,
 * so typing or fresh stock data rebuilds the rows and leaves the field alone. Tapping a row closes
 * the dialog with the stock as its value, and onClosed turns that value into the call to done.
 */
#include "app/features/swing/widgets/desk_stock_picker.h"

#include <algorithm>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// Works byte by byte, so letters of several bytes are not folded as characters. The unsigned cast
// is needed because std::tolower is undefined for negative values other than EOF.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string displayName(const StockModel& s) {
  if (!s.securityName.empty()) return trimmed(s.securityName);
  if (!s.companyName.empty()) return trimmed(s.companyName);
  return s.symbol;
}

}  // namespace

std::vector<StockModel> deskStockPickerFilter(const std::vector<StockModel>& stocks,
                                              const std::string& query) {
  // Trimming comes first, so a query of blanks counts as empty and lists everything.
  const std::string q = lower(trimmed(query));
  if (q.empty()) {
    std::vector<StockModel> all = stocks;
    std::stable_sort(all.begin(), all.end(),
                     [](const StockModel& a, const StockModel& b) { return a.symbol < b.symbol; });
    return all;
  }
  std::vector<StockModel> prefix, other;
  for (const StockModel& s : stocks) {
    const std::string sym = lower(s.symbol);
    // For "ab", the symbols AB and ABX go into prefix and CAB into other; the else keeps a stock
    // out of both lists.
    if (sym.rfind(q, 0) == 0) {
      prefix.push_back(s);
    } else if (sym.find(q) != std::string::npos ||
               lower(s.companyName).find(q) != std::string::npos ||
               lower(s.securityName).find(q) != std::string::npos) {
      other.push_back(s);
    }
  }
  // Shorter symbols first puts an exact match on top: for "ab", AB comes before ABC. The other
  // list is not sorted and keeps the input order.
  std::stable_sort(prefix.begin(), prefix.end(), [](const StockModel& a, const StockModel& b) {
    if (a.symbol.size() != b.symbol.size()) return a.symbol.size() < b.symbol.size();
    return a.symbol < b.symbol;
  });
  prefix.insert(prefix.end(), other.begin(), other.end());
  return prefix;
}

void showDeskStockPicker(ui::BuildContext& ctx, const std::string& title,
                         std::function<void(std::optional<StockModel>)> done) {
  // The builder captures the container's address, not ctx, so the container has to outlive the
  // dialog.
  ProviderContainer* c = &ctx.container();
  // Shared ownership, because the field's callback and the list both use the text after this
  // function has returned.
  auto query = std::make_shared<ui::Observable<std::string>>(std::string());
  showDeskDialog(
      ctx.overlay(),
      [c, query](ui::ModalRef modal) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        Gtk::Widget* list =
            ui::consumer(root, [query, modal, p](ui::BuildContext& b) -> Gtk::Widget* {
              const auto& state = b.watch(stockProvider);
              const std::string& q = b.watch(*query);
              std::vector<StockModel> stocks;
              // Both the state's data and the pointer inside it may be null. The list then stays
              // empty, and the text below speaks of loading instead of a failed search.
              if (const auto* data = state.data(); data != nullptr && *data) stocks = **data;
              const auto found = deskStockPickerFilter(stocks, q);
              if (found.empty()) {
                return DeskEmpty{.icon = "search-x",
                                 .title = stocks.empty()
                                              ? "Loading prices"
                                              : "No stock matches \"" + trimmed(q) + "\"",
                                 .compact = true}
                    .build();
              }
              ui::Children rows;
              // At most 60 rows are built; typing more narrows the list and brings later matches
              // within reach.
              for (std::size_t i = 0; i < found.size() && i < 60; ++i) {
                // A copy, because the tap handler below outlives found, which is local to this
                // build.
                const StockModel s = found[i];
                ui::Children parts{
                    DeskSymbolBadge{.symbol = s.symbol, .size = 28}.build(), ui::gap(10),
                    ui::expanded(ui::column(
                        {ui::text(s.symbol, DeskText::title(p)),
                         ui::text(displayName(s), DeskText::caption(p), {.maxLines = 1})}))};
                if (s.ltp > 0) {
                  parts.push_back(ui::text(DeskFormat::price(s.ltp), DeskText::number(p)));
                  parts.push_back(ui::gap(6));
                  parts.push_back(
                      DeskChangePill{.value = s.changePercent, .showArrow = false}.build());
                }
                // Closes with an optional, not a bare StockModel: onClosed casts to exactly that
                // type and takes anything else as no choice.
                rows.push_back(ui::tap(ui::padding(ui::row(parts), Insets::symmetric(8, 6)),
                                       [modal, s] { modal.close(std::optional<StockModel>(s)); },
                                       {.name = "picker-" + s.symbol}));
              }
              return ui::column(rows);
            });
        Gtk::Widget* field =
            DeskSearchField{.hint = "Symbol or company",
                            .onChanged = [query](const std::string& t) { query->set(t); },
                            .autofocus = true,
                            .height = 36,
                            .name = "picker-search"}
                .build();
        // The fixed height of 420 gives the expanded scroll area a limit, so a long list scrolls
        // instead of stretching the dialog.
        return ui::sized(ui::column({field, ui::gap(8), ui::divider({.color = p.border}),
                                     ui::expanded(ui::scroll(list))}),
                         -1, 420);
      },
      title, DeskDialogOptions{.maxWidth = 520, .onClosed = [done](std::any value) {
                                 // The pointer form of any_cast gives null instead of throwing
                                 // when the dialog closes with no value or another type.
                                 if (auto* s = std::any_cast<std::optional<StockModel>>(&value)) {
                                   done(*s);
                                 } else {
                                   done(std::nullopt);
                                 }
                               }});
}

}  // namespace veltaro
