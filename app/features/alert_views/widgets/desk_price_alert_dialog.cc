/*
 * Shows the dialog that creates, edits or removes a watchlist item's price alert, and builds the
 * stock line at its top. One `DialogState` links the parts: the type control and the value input
 * write to its observables, the regions watching them rebuild, and the value box is built once and
 * then restyled in place. When the user changes type or text, `checkValue` runs, and its refusal
 * holds Save back. `save` and `remove` both end in `run`, which hands a result to `onSubmit` and
 * waits for the answer through `saved`.
 */
#include "app/features/alert_views/widgets/desk_price_alert_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <memory>
#include <variant>

#include "app/core/state/main_loop.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/alert_views/kit/desk_alert_rules.h"
#include "app/features/alert_views/widgets/desk_alert_dialog_parts.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"

namespace veltaro {

namespace {

constexpr int kPriceAlertDialogWidth = 460;
// The stock search and the rows under it fill the room the dialog gives its content.
constexpr int kPriceAlertContentWidth = deskDialogContentWidth(kPriceAlertDialogWidth);

// The types offered, in the order of the segments. `none` is left out; it is what `remove`
// submits.
const AlertType kTypes[] = {AlertType::priceAbove, AlertType::priceBelow,
                            AlertType::percentageChange, AlertType::volumeChange};

// Serves two cases: with `item` set the form edits that item's alert, without it the stock comes
// from `picked`. The widget pointers are not owned and stay null until the content is built, hence
// the null checks.
struct DialogState : DeskAlertDialogState {
  std::optional<WatchlistItem> item;
  DeskPriceAlertSubmit onSubmit;
  ui::Observable<AlertType> type{AlertType::priceAbove};
  // Mirrors the entry's text as an observable, so that regions can watch it.
  ui::Observable<std::string> valueText;
  Gtk::Entry* entry = nullptr;
  Gtk::Widget* valueBox = nullptr;
  Gtk::Box* prefixSlot = nullptr;
  Gtk::Box* suffixSlot = nullptr;
  Gtk::Label* refusalLine = nullptr;  // what the value box refuses, under it
  // The value and type as the dialog opened.
  std::string openedText;
  AlertType openedType = AlertType::priceAbove;

  bool dirty() const override {
    // Text is compared as typed: "100" changed to "100.0" counts as unsaved, and typing "100"
    // again makes the form unchanged. For a new alert a picked stock is enough, even with no
    // value.
    return valueText.value() != openedText || type.value() != openedType ||
           (!item && picked.value());
  }

  // An item on the list whose alert is off or has type `none` counts as having no alert, which
  // decides the title and whether removal is offered.
  bool hasAlert() const { return item && item->alertEnabled && item->alertType != AlertType::none; }
  std::string symbol() const override {
    if (item) return item->symbol;
    if (picked.value()) return picked.value()->symbol;
    return "";
  }
  // An error other than the missing stock outlines the value box, a failed save included.
  bool valueError() const { return error.value() && *error.value() != kPickStockFirst; }

  void focusValue() {
    // Plain `grab_focus` would select the text, and the next key would replace it.
    if (entry != nullptr) entry->grab_focus_without_selecting();
  }

  void restyle() override {
    const DeskPalette& p = DeskPalette::of();
    if (valueBox != nullptr) {
      std::optional<Border> outline;
      // An error outranks the focus: a box with both is red.
      if (valueError()) {
        outline = Border{1, p.loss};
      } else if (entry != nullptr && entry->has_focus()) {
        outline = Border{1, p.accent};
      } else {
        // Transparent, not absent, so the box keeps its size as the outline comes and goes.
        outline = Border{1, Color::transparent()};
      }
      ui::restyled(valueBox, {.color = p.neutralFill(),
                              .radius = Corners(8),
                              .padding = Insets::symmetric(10, 0),
                              .border = outline});
    }
    restyleStock();
  }

  // The box's refusal of its text under the type chosen, which Save waits on.
  void checkValue() {
    // The rule depends on the type, so a change of type has to run this as much as a change of
    // text.
    refusal.set(deskAlertTypedRefusal(valueText.value(), type.value()));
    deskShowFieldNote(refusalLine, refusal.value());
  }

  // The slots stay and just their contents are swapped, so the entry between them keeps its focus.
  // `priceAbove` gives "Rs" in front and nothing behind, `percentageChange` nothing in front and
  // "%" behind.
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
    // Has to come before `onSubmit`, which may answer before it returns: set afterwards, it would
    // overwrite the false of a quick failure and leave Save blocked.
    saving.set(true);
    error.set(std::nullopt);
    restyle();
    // A refusal of the watchlist (no list to put the stock on) is said as it is.
    onSubmit(result,
             saved([](const std::exception_ptr& e) { return watchlistFailureSentence(e); }));
  }

  void save() override {
    if (saving.value()) return;
    // The stock is checked before the value, so a new alert lacking both asks for the stock first.
    if (!item && !picked.value()) {
      stockMissing.set(true);
      error.set(std::string(kPickStockFirst));
      restyle();
      return;
    }
    // A box refusing its text says why under itself; Save waits, Enter as well.
    if (refusal.value()) return;
    // Yields either a message or the number to submit, so `std::get<double>` below is reached with
    // a number in place.
    const auto checked =
        deskAlertValueCheck(entry != nullptr ? entry->get_text() : "", type.value());
    if (const auto* message = std::get_if<std::string>(&checked)) {
      error.set(*message);
      restyle();
      focusValue();
      return;
    }
    // `stock` is empty when an item is edited: that form has no stock search, so nothing sets
    // `picked`.
    run({.stock = picked.value(),
         .enabled = true,
         .type = type.value(),
         .value = std::get<double>(checked)});
  }

  // Skips the checks of `save`, since text refused by the box has no bearing on a removal. The
  // result still goes through `run`, so a failure shows on the same error line.
  void remove() {
    if (saving.value()) return;
    run({.stock = std::nullopt, .enabled = false, .type = AlertType::none, .value = std::nullopt});
  }
};

}  // namespace

Gtk::Widget* deskAlertStockLine(const std::string& symbol, const std::string& name,
                                const std::optional<StockModel>& live, Gtk::Widget* tag) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* heading = ui::text(symbol, DeskText::title(p), {.maxLines = 1});
  if (tag != nullptr) heading = ui::row({heading, ui::gap(8), tag});
  ui::Children lines{heading};
  if (!name.empty()) lines.push_back(ui::text(name, DeskText::caption(p), {.maxLines = 1}));
  ui::Children parts{DeskSymbolBadge{.symbol = symbol, .size = 30}.build(), ui::gap(10),
                     ui::expanded(ui::column(lines))};
  // A last price of 0 or below is treated as no price, and the change pill is left out with it.
  if (live && live->ltp > 0) {
    parts.push_back(ui::text(DeskFormat::price(live->ltp), DeskText::number(p)));
    parts.push_back(ui::gap(6));
    parts.push_back(DeskChangePill{.value = live->changePercent}.build());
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
  // Type `none` has no segment to select, so such an item opens on the default, `priceAbove`.
  if (item && item->alertType != AlertType::none) st->type.set(item->alertType);
  // The builder captures the container instead of `ctx` and makes a root context from it, so the
  // container has to outlive the dialog's regions.
  ProviderContainer* c = &ctx.container();
  const std::string title = deskPriceAlertTitle(item.has_value(), st->hasAlert());
  st->modal = showDeskDialog(
      ctx.overlay(),
      [c, st](ui::ModalRef modal) -> Gtk::Widget* {
        // Kept here as well as from the return value below, so the state has it while the content
        // is being built.
        st->modal = modal;
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        ui::Children parts;
        if (!st->item) {
          // After a pick the focus moves on to the value input.
          parts.push_back(deskAlertStockSearch(
              root, st, "alert-stock-search", kPriceAlertContentWidth, [st] { st->focusValue(); }));
          parts.push_back(ui::gap(12));
        }
        parts.push_back(deskAlertStockRegion(
            root, st, [st](const std::string& symbol, const std::optional<StockModel>& live) {
              std::string name;
              // The live row's company name comes first, then its security name if that is empty.
              // Without a live row an edited item gives its own name; a new alert has none, and
              // the line then shows the symbol alone.
              if (live) {
                name = !live->companyName.empty() ? live->companyName : live->securityName;
              } else if (st->item) {
                name = st->item->stockName;
              }
              return deskAlertStockLine(symbol, name, live);
            }));
        parts.push_back(deskAlertSectionLabel("Alert when"));
        parts.push_back(ui::gap(6));
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const AlertType t = b.watch(st->type);
          return DeskSegmented<AlertType>{
              .values = {std::begin(kTypes), std::end(kTypes)},
              .selected = t,
              .labelOf = [](const AlertType& a) { return std::string(deskAlertSegmentLabel(a)); },
              .onChanged =
                  [st](const AlertType& a) {
                    // The type goes first because the steps after it read it. The error is cleared
                    // before `restyle`, which takes the outline from it, and the focus returns to
                    // the input last so typing can go on.
                    st->type.set(a);
                    st->checkValue();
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
          return deskAlertSectionLabel(deskAlertFieldLabel(b.watch(st->type)));
        }));
        parts.push_back(ui::gap(6));
        // The value box stays across every change, so it keeps its focus and caret. What is
        // typed stays as typed: a text the type's rule refuses is named on the line under the
        // box and Save waits, so it is never turned into another number.
        auto* entry = deskAlertNumberInput(
            st, "alert-value", deskAlertValueText(st->item ? st->item->alertValue : std::nullopt),
            [st](const std::string& text) {
              if (st->error.value()) st->error.set(std::nullopt);
              // Set before `checkValue`, which reads this copy and not the entry.
              st->valueText.set(text);
              st->checkValue();
              st->restyle();
            },
            [st] { st->restyle(); });
        // The entry's first text does not reach the change handler, so it is copied here. The same
        // text and the type become what `dirty` compares with, so an untouched form is not
        // unsaved.
        st->valueText.set(entry->get_text());
        st->openedText = entry->get_text();
        st->openedType = st->type.value();
        st->entry = entry;
        st->prefixSlot = Gtk::make_managed<Gtk::Box>();
        st->suffixSlot = Gtk::make_managed<Gtk::Box>();
        st->prefixSlot->show();
        st->suffixSlot->show();
        st->valueBox = ui::box(ui::row({st->prefixSlot, entry, st->suffixSlot}), {});
        st->valueBox->set_size_request(-1, 40);
        st->valueBox->set_name("alert-value-box");
        parts.push_back(st->valueBox);
        parts.push_back(ui::gap(6));
        // The line under the box: what it refuses, whole, else the hint. It keeps the room of
        // the longest refusal of any type, so nothing under it moves as lines come and go.
        std::vector<std::string> lines{"Enter a valid number", "Enter a number above 0"};
        for (AlertType t : kTypes) lines.push_back(deskNumberRuleText(deskAlertValueRule(t)));
        const DeskFieldNote note = deskFieldNote(DeskNumberRule{}, "alert-refusal", lines);
        // The note is the main child and gives the overlay its size. The hint lies over it at the
        // top left and adds no height, so it shares the room kept for the longest refusal.
        auto* under = Gtk::make_managed<Gtk::Overlay>();
        under->add(*note.widget);
        Gtk::Widget* hintLine = ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const AlertType t = b.watch(st->type);
          const std::string& text = b.watch(st->valueText);
          const auto live = st->live(b);
          // Refusal and hint use the same place, so the hint gives way. Type, text and live row
          // are watched above this return, which keeps the region tied to them meanwhile.
          if (b.watch(st->refusal)) return ui::column({});
          const DeskAlertHint hint = deskAlertHint(t, deskAlertValueParse(text), live);
          Gtk::Widget* line = ui::column({});
          if (!hint.text.empty()) {
            line = hint.warning
                       ? ui::row({ui::icon("triangle-alert", 13, p.warning), ui::gap(5),
                                  ui::text(hint.text, DeskText::caption(p).color(p.warning))})
                       : ui::text(hint.text, DeskText::caption(p).color(p.textSecondary));
          }
          return ui::named(line, "alert-hint");
        });
        hintLine->set_halign(Gtk::ALIGN_START);
        hintLine->set_valign(Gtk::ALIGN_START);
        under->add_overlay(*hintLine);
        under->show();
        parts.push_back(under);
        st->refusalLine = note.line;
        // Runs once the note's line is known, so a refusal of the text the dialog opens with shows
        // at once.
        st->checkValue();
        parts.push_back(deskAlertErrorLine(root, st));
        parts.push_back(ui::gap(16));
        parts.push_back(deskAlertDialogButtons(root, st, [st](bool saving) -> Gtk::Widget* {
          // Read from the item as it was when the dialog opened. The link is disabled during a
          // save, and `remove` checks that as well.
          if (!st->hasAlert()) return nullptr;
          const DeskPalette& p = DeskPalette::of();
          return ui::tap(ui::text("Remove alert", DeskText::label(p).color(p.loss).weight(600)),
                         [st] { st->remove(); }, {.enabled = !saving});
        }));
        // These two need the slots, the box and the entry in place; they give the first look,
        // before anything has changed.
        st->fillAffixes();
        st->restyle();
        // An edit starts in the value input, on a later turn, after this builder has returned its
        // widgets. A new alert starts in the stock search, which asks for the focus itself.
        if (st->item) {
          auto token = st->lifetime.token();
          postToMainLoop(token, [st] { st->focusValue(); });
        }
        return ui::sized(ui::column(parts), kPriceAlertContentWidth, -1);
      },
      title, deskAlertDialogOptions(st, kPriceAlertDialogWidth, onClosed));
}

}  // namespace veltaro
