#include "app/features/alert_views/widgets/desk_price_alert_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <memory>
#include <variant>

#include "app/core/state/main_loop.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/alert_views/kit/desk_alert_rules.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

namespace veltaro {

namespace {

const AlertType kTypes[] = {AlertType::priceAbove, AlertType::priceBelow,
                            AlertType::percentageChange, AlertType::volumeChange};

struct DialogState {
  std::optional<WatchlistItem> item;
  DeskPriceAlertSubmit onSubmit;
  ui::ModalRef modal;
  ui::Observable<std::optional<StockModel>> chosen;
  ui::Observable<AlertType> type{AlertType::priceAbove};
  ui::Observable<std::optional<std::string>> error;
  ui::Observable<bool> stockError{false};
  ui::Observable<bool> saving{false};
  ui::Observable<std::string> valueText;
  Gtk::Entry* entry = nullptr;
  Gtk::Widget* valueBox = nullptr;
  Gtk::Widget* stockBox = nullptr;
  Gtk::Box* prefixSlot = nullptr;
  Gtk::Box* suffixSlot = nullptr;
  Lifetime lifetime;

  bool hasAlert() const { return item && item->alertEnabled && item->alertType != AlertType::none; }
  std::string symbol() const {
    if (item) return item->symbol;
    if (chosen.value()) return chosen.value()->symbol;
    return "";
  }
  bool valueError() const { return error.value() && *error.value() != kPickStockFirst; }

  void focusValue() {
    if (entry != nullptr) entry->grab_focus_without_selecting();
  }

  void restyle() {
    const DeskPalette& p = DeskPalette::of();
    if (valueBox != nullptr) {
      std::optional<Border> outline;
      if (valueError()) {
        outline = Border{1, p.loss};
      } else if (entry != nullptr && entry->has_focus()) {
        outline = Border{1, p.accent};
      } else {
        outline = Border{1, Color::transparent()};
      }
      ui::restyled(valueBox, {.color = p.neutralFill(),
                              .radius = Corners(8),
                              .padding = Insets::symmetric(10, 0),
                              .border = outline});
    }
    if (stockBox != nullptr) {
      ui::restyled(stockBox,
                   {.radius = Corners(10),
                    .border = Border{1, stockError.value() ? p.loss : Color::transparent()}});
    }
  }

  void fillAffixes() {
    const DeskPalette& p = DeskPalette::of();
    const AlertType t = type.value();
    if (entry != nullptr) entry->set_placeholder_text(deskAlertValuePlaceholder(t));
    if (prefixSlot != nullptr) {
      ui::discardChildren(*prefixSlot);
      if (t == AlertType::priceAbove || t == AlertType::priceBelow) {
        prefixSlot->pack_start(*ui::text("Rs", DeskText::label(p).color(p.textMuted)),
                               Gtk::PACK_SHRINK, 8);
      }
    }
    if (suffixSlot != nullptr) {
      ui::discardChildren(*suffixSlot);
      const char* suffix = t == AlertType::percentageChange
                               ? "%"
                               : (t == AlertType::volumeChange ? "shares" : nullptr);
      if (suffix != nullptr) {
        suffixSlot->pack_start(*ui::text(suffix, DeskText::label(p).color(p.textMuted)),
                               Gtk::PACK_SHRINK, 8);
      }
    }
  }

  void run(const DeskPriceAlertResult& result) {
    saving.set(true);
    error.set(std::nullopt);
    restyle();
    auto token = lifetime.token();
    onSubmit(result, [this, token](Outcome<void> r) {
      if (!token.alive() || !modal.isOpen()) return;
      if (r.ok()) {
        modal.close();
        return;
      }
      saving.set(false);
      // A refusal of the watchlist (no list to put the stock on) is said as it is.
      error.set(watchlistFailureSentence(r.error()));
      restyle();
    });
  }

  void save() {
    if (saving.value()) return;
    if (!item && !chosen.value()) {
      stockError.set(true);
      error.set(std::string(kPickStockFirst));
      restyle();
      return;
    }
    const auto checked = deskAlertValueCheck(entry != nullptr ? entry->get_text() : "");
    if (const auto* message = std::get_if<std::string>(&checked)) {
      error.set(*message);
      restyle();
      focusValue();
      return;
    }
    run({.stock = chosen.value(),
         .enabled = true,
         .type = type.value(),
         .value = std::get<double>(checked)});
  }

  void remove() {
    if (saving.value()) return;
    run({.stock = std::nullopt, .enabled = false, .type = AlertType::none, .value = std::nullopt});
  }
};

Gtk::Widget* fieldLabel(const DeskPalette& p, const std::string& text) {
  return ui::text(text, DeskText::overline(p).weight(600).color(p.textSecondary));
}

}  // namespace

Gtk::Widget* deskAlertStockLine(const std::string& symbol, const std::string& name,
                                const std::optional<StockModel>& live, Gtk::Widget* tag) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children lines{ui::text(symbol, DeskText::title(p), {.maxLines = 1})};
  if (!name.empty()) lines.push_back(ui::text(name, DeskText::caption(p), {.maxLines = 1}));
  ui::Children parts{DeskSymbolBadge{.symbol = symbol, .size = 30}.build(), ui::gap(10),
                     ui::expanded(ui::column(lines))};
  if (live && live->ltp > 0) {
    parts.push_back(ui::text(DeskFormat::price(live->ltp), DeskText::number(p)));
    parts.push_back(ui::gap(6));
    parts.push_back(DeskChangePill{.value = live->changePercent}.build());
  }
  if (tag != nullptr) {
    parts.push_back(ui::gap(8));
    parts.push_back(tag);
  }
  return ui::named(
      ui::box(ui::row(parts),
              {.color = p.neutralFill(), .radius = Corners(10), .padding = Insets::all(10)}),
      "alert-stock-line");
}

void showDeskPriceAlertDialog(ui::BuildContext& ctx, DeskPriceAlertSubmit onSubmit,
                              std::optional<WatchlistItem> item, std::function<void()> onClosed) {
  auto st = std::make_shared<DialogState>();
  st->item = item;
  st->onSubmit = std::move(onSubmit);
  if (item && item->alertType != AlertType::none) st->type.set(item->alertType);
  ProviderContainer* c = &ctx.container();
  const std::string title = deskPriceAlertTitle(item.has_value(), st->hasAlert());
  st->modal = showDeskDialog(
      ctx.overlay(),
      [c, st](ui::ModalRef modal) -> Gtk::Widget* {
        st->modal = modal;
        const DeskPalette& p = DeskPalette::of();
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        ui::Children parts;
        if (!st->item) {
          auto* search =
              DeskStockAutocomplete{
                  .onSelected =
                      [st](const StockModel& s) {
                        st->chosen.set(s);
                        st->stockError.set(false);
                        if (st->error.value() == std::optional<std::string>(kPickStockFirst)) {
                          st->error.set(std::nullopt);
                        }
                        st->restyle();
                        // After the field has taken its focus back.
                        auto token = st->lifetime.token();
                        postToMainLoop(token, [st] { st->focusValue(); });
                      },
                  .hint = "Symbol",
                  .autofocus = true,
                  .excludedLabel = "Added",
                  .width = 416,
                  .height = 36,
                  .icon = "search",
                  .clearOnSelect = false,
                  .name = "alert-stock-search"}
                  .build(root);
          st->stockBox = ui::box(search, {});
          parts.push_back(st->stockBox);
          parts.push_back(ui::gap(12));
        }
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          b.watch(st->chosen);
          b.watch(marketSummaryStreamProvider);
          const auto& stocks = b.watch(stockProvider);
          const std::string symbol = st->symbol();
          if (symbol.empty()) return ui::column({});
          const auto* data = stocks.data();
          const auto live = deskFindStock(data != nullptr && *data ? data->get() : nullptr, symbol);
          std::string name;
          if (live) {
            name = !live->companyName.empty() ? live->companyName : live->securityName;
          } else if (st->item) {
            name = st->item->stockName;
          }
          return ui::column({deskAlertStockLine(symbol, name, live), ui::gap(14)});
        }));
        parts.push_back(fieldLabel(p, "Alert when"));
        parts.push_back(ui::gap(6));
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const AlertType t = b.watch(st->type);
          return DeskSegmented<AlertType>{
              .values = {std::begin(kTypes), std::end(kTypes)},
              .selected = t,
              .labelOf = [](const AlertType& a) { return std::string(deskAlertSegmentLabel(a)); },
              .onChanged =
                  [st](const AlertType& a) {
                    st->type.set(a);
                    st->error.set(std::nullopt);
                    st->fillAffixes();
                    st->restyle();
                    st->focusValue();
                  },
              .dense = false}
              .build();
        }));
        parts.push_back(ui::gap(12));
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          return fieldLabel(DeskPalette::of(), deskAlertFieldLabel(b.watch(st->type)));
        }));
        parts.push_back(ui::gap(6));
        // The value box stays across every change, so it keeps its focus and caret.
        auto* entry = Gtk::make_managed<Gtk::Entry>();
        entry->set_has_frame(false);
        entry->set_name("alert-value");
        entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
        entry->set_hexpand(true);
        stylePlainInput(entry, DeskText::number(p));
        entry->set_text(deskAlertValueText(st->item ? st->item->alertValue : std::nullopt));
        st->valueText.set(entry->get_text());
        // What is typed stays as typed: a text that is not one number is named on the hint
        // line and refused by Save, never turned into another number.
        entry->signal_changed().connect([st, entry] {
          if (st->error.value()) st->error.set(std::nullopt);
          st->valueText.set(entry->get_text());
          st->restyle();
        });
        entry->signal_activate().connect([st] { st->save(); });
        entry->signal_focus_in_event().connect([st](GdkEventFocus*) {
          st->restyle();
          return false;
        });
        entry->signal_focus_out_event().connect([st](GdkEventFocus*) {
          st->restyle();
          return false;
        });
        entry->show();
        st->entry = entry;
        st->prefixSlot = Gtk::make_managed<Gtk::Box>();
        st->suffixSlot = Gtk::make_managed<Gtk::Box>();
        st->prefixSlot->show();
        st->suffixSlot->show();
        st->valueBox = ui::box(ui::row({st->prefixSlot, entry, st->suffixSlot}), {});
        st->valueBox->set_size_request(-1, 40);
        parts.push_back(st->valueBox);
        parts.push_back(ui::gap(6));
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const AlertType t = b.watch(st->type);
          const std::string& text = b.watch(st->valueText);
          b.watch(st->chosen);
          const auto& stocks = b.watch(stockProvider);
          const auto* data = stocks.data();
          const std::string symbol = st->symbol();
          std::optional<StockModel> live;
          if (!symbol.empty()) {
            live = deskFindStock(data != nullptr && *data ? data->get() : nullptr, symbol);
          }
          const DeskAlertHint hint = deskAlertHint(t, deskAlertValueParse(text), live);
          Gtk::Widget* line = ui::column({});
          if (const auto rule = deskAlertTypedRefusal(text)) {
            line = ui::row({ui::icon("circle-alert", 13, p.loss), ui::gap(5),
                            ui::text(*rule, DeskText::caption(p).color(p.loss))});
          } else if (!hint.text.empty()) {
            line = hint.warning
                       ? ui::row({ui::icon("triangle-alert", 13, p.warning), ui::gap(5),
                                  ui::text(hint.text, DeskText::caption(p).color(p.warning))})
                       : ui::text(hint.text, DeskText::caption(p).color(p.textSecondary));
          }
          return ui::sized(ui::named(line, "alert-hint"), -1, 16);
        }));
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const auto& error = b.watch(st->error);
          if (!error) return ui::column({});
          return ui::padding(
              ui::row({ui::icon("circle-alert", 14, p.loss), ui::gap(6),
                       ui::expanded(ui::text(*error, DeskText::caption(p).color(p.loss)))}),
              Insets::only(10, 0, 0, 0));
        }));
        parts.push_back(ui::gap(16));
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const bool saving = b.watch(st->saving);
          ui::Children row;
          if (st->hasAlert()) {
            row.push_back(
                ui::tap(ui::text("Remove alert", DeskText::label(p).color(p.loss).weight(600)),
                        [st] { st->remove(); }, {.enabled = !saving}));
          }
          row.push_back(ui::spacer());
          row.push_back(
              DeskButton{.label = "Cancel", .onPressed = [st] { st->modal.close(); }}.build());
          row.push_back(ui::gap(8));
          std::function<void()> save;
          if (!saving) save = [st] { st->save(); };
          row.push_back(
              DeskButton{.label = saving ? "Saving" : "Save", .onPressed = save, .primary = true}
                  .build());
          return ui::row(row);
        }));
        st->fillAffixes();
        st->restyle();
        if (st->item) {
          auto token = st->lifetime.token();
          postToMainLoop(token, [st] { st->focusValue(); });
        }
        return ui::sized(ui::column(parts), 416, -1);
      },
      title, DeskDialogOptions{.maxWidth = 460, .onClosed = [st, onClosed](std::any) {
                                 st->lifetime.end();
                                 if (onClosed) onClosed();
                               }});
}

}  // namespace veltaro
