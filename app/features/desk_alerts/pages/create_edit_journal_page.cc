/*
 * Shows the form that creates or edits a trade plan, as two tabs on a phone or as tabular rows on
 * the desktop, and saves it through the journal notifier. The first build copies a saved plan into
 * text and row controllers; from then on those hold the state, and draft() reads them back for the
 * unsaved check, the number check and the save. The widgets sit in regions that rebuild
 * separately: structure_ when rows or the stock change, smaller ones while numbers are typed, so
 * that typing leaves the fields alone. Callbacks that may run late check the page's lifetime
 * first.
 */
#include "app/features/desk_alerts/pages/create_edit_journal_page.h"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/core/errors/message_exception.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/kit/desk_form_rules.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_form_kit.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_alerts/kit/journal_figures.h"
#include "app/features/desk_alerts/widgets/desk_journal_status_chip.h"
#include "app/features/desk_alerts/widgets/journal_detail_sheet.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/trading_journal/models/journal_format.h"
#include "app/features/trading_journal/notifiers/trading_journal_notifier.h"

namespace veltaro {

namespace {

// Limits entries and targets separately, and only where rows are added: addEntry and addTarget
// refuse beyond it, and the add buttons switch off at it. Loading a saved plan does not cut its
// rows to this number.
constexpr std::size_t kMaxRows = 5;

std::string fmt0(double v) {
  return journalGrouped(v, 0);
}
std::string fmt2(double v) {
  return journalGrouped(v, 2);
}

Gtk::Widget* label(const std::string& text) {
  return ui::text(text, AppTextStyle::text11SemiBold().color(AppColors::textTertiary()));
}

// A caption over a field: a number input, or a read-only box of a figure (the hint while there
// is none).
struct LabeledField {
  static Gtk::Widget* readOnly(const std::string& caption, const std::string& value,
                               const std::string& hint, std::optional<Color> colour = {});
  // A text the field's rule refuses stays as typed, with the rule's line under it; outlined in
  // `focus` while focused (none: brand green).
  static Gtk::Widget* editable(const std::string& caption,
                               std::shared_ptr<TextController> controller, const std::string& hint,
                               std::function<void()> onChanged, const std::string& name,
                               DeskNumberRule rule, std::optional<Color> focus = std::nullopt);
  static Gtk::Widget* editable(const std::string& caption,
                               std::shared_ptr<TextController> controller, const std::string& hint,
                               std::function<void()> onChanged, const std::string& name,
                               DeskFigure figure, std::optional<Color> focus = std::nullopt) {
    return editable(caption, std::move(controller), hint, std::move(onChanged), name,
                    deskFigureRule(figure), focus);
  }
};

// An empty value means that the figure is not known yet: the hint takes its place in a lighter
// style, and colour is used only for a real value. Callers therefore pass an empty string rather
// than a formatted 0.
Gtk::Widget* LabeledField::readOnly(const std::string& caption, const std::string& value,
                                    const std::string& hint, std::optional<Color> colour) {
  return ui::column(
      {label(caption), ui::gap(4),
       ui::box(
           ui::text(value.empty() ? hint : value,
                    value.empty() ? AppTextStyle::text13Regular().color(AppColors::textTertiary())
                                  : AppTextStyle::text13SemiBold().color(
                                        colour.value_or(AppColors::textPrimary())),
                    {.maxLines = 1}),
           BoxStyle{.color = AppColors::container(),
                    .radius = 8,
                    .padding = Insets::symmetric(10, 12),
                    .border = Border{1, AppColors::border()},
                    .minHeight = 44})});
}

// The new text is not handed on: onChanged takes no argument, so callers read their controllers
// again, one of which is the controller given here. The field itself only reports a refused text;
// holding the save buttons back is the work of actionsReady.
Gtk::Widget* LabeledField::editable(const std::string& caption,
                                    std::shared_ptr<TextController> controller,
                                    const std::string& hint, std::function<void()> onChanged,
                                    const std::string& name, DeskNumberRule rule,
                                    std::optional<Color> focus) {
  return ui::column(
      {label(caption), ui::gap(4),
       appTextField({.hint = hint,
                     .controller = std::move(controller),
                     .numeric = true,
                     .onChanged =
                         [onChanged](const std::string&) {
                           if (onChanged) onChanged();
                         },
                     .name = name,
                     .focusColor = focus,
                     .check =
                         [rule](const std::string& text) {
                           // An accepted text gives no message, which the field is told as an
                           // empty string. The rule is captured by value because the check runs
                           // long after this call has returned.
                           return deskFormNumberMessage(text, rule, std::nullopt).value_or("");
                         },
                     .look = AppTextFieldLook::journalCompact})});
}

// An amount to invest in whole rupees.
DeskNumberRule wholeRupees() {
  DeskNumberRule rule = deskFigureRule(DeskFigure::money);
  // Taken from the money rule so that its other terms stay the same. The number of decimal places
  // has no meaning without decimals, so it is cleared too.
  rule.decimal = false;
  rule.places.reset();
  return rule;
}

// "Alert on" / "Alert", on only while both the value and `enabled` are; a tap while disabled
// explains why with `hint` over `context`. A change of look fades over 180 ms (ease-out) from the
// look `memory` saw last.
struct LevelAlertToggle {
  bool value = false;
  bool enabled = false;
  std::function<void(bool)> onChanged;
  std::string hint;
  std::string name;
  // Where the message for a tap on a disabled toggle is anchored. The tap handler keeps this
  // pointer, so it has to outlive the pill; alertToggle passes the page's host().
  Gtk::Widget* context = nullptr;
  std::shared_ptr<ui::SwitchMemory> memory;
  Gtk::Widget* build() const;
};

Gtk::Widget* LevelAlertToggle::build() const {
  // The wish and the display are kept apart. With value true and the price cleared, enabled turns
  // false and the pill reads "Alert", yet value is untouched, so typing a price again brings
  // "Alert on" back without another tap.
  const bool on = value && enabled;
  Gtk::Widget* pill = ui::box(
      ui::row(
          {ui::icon(on ? "bell-ring" : "bell", 13, on ? kBrandGreen : AppColors::textTertiary()),
           ui::text(on ? "Alert on" : "Alert", AppTextStyle::text11SemiBold().color(
                                                   on ? kBrandGreen : AppColors::textTertiary()))},
          {.spacing = 4}),
      BoxStyle{.color = on ? kBrandGreen.withOpacityFactor(0.14) : AppColors::container(),
               .radius = 14,
               .padding = Insets::symmetric(8, 4),
               .border = Border{1, on ? kBrandGreen.withOpacityFactor(0.6) : AppColors::border()},
               .opacity = enabled ? 1.0 : 0.5});
  // The key "on" or "off" tells the switch whether the look has changed. The pill is a new widget
  // at each build, so without a memory kept elsewhere there would be no earlier look to fade from.
  // A slide fraction of 0 leaves a plain fade.
  pill = ui::animatedSwitch(
      on ? "on" : "off", pill,
      {.durationMs = 180, .inCurve = Curve::easeOut, .slideFraction = 0, .memory = memory});
  // The fields are copied into the handler because this struct is a temporary, gone once the page
  // has built the pill.
  return ui::tap(pill,
                 [context = context, on, enabled = enabled, onChanged = onChanged, hint = hint] {
                   // The tap stays live while the toggle is disabled, for this branch has to give
                   // the reason. Past it enabled holds, so on equals value and !on is the flipped
                   // wish.
                   if (!enabled) {
                     ui::Haptics::lightImpact();
                     SnackBarExtension::showSnackBar(MessageAnchor(context), hint);
                     return;
                   }
                   ui::Haptics::selectionClick();
                   onChanged(!on);
                 },
                 {.tooltip = "Price alert", .name = name, .patchable = true, .toggled = on});
}

Gtk::Widget* cardBox(Gtk::Widget* child) {
  return ui::box(child, BoxStyle{.color = AppColors::surface(),
                                 .radius = 12,
                                 .padding = Insets::all(14),
                                 .border = Border{1, AppColors::border()}});
}

// A row's note: collapsed, a pill with "+" and `collapsed`; expanded, "Note" with a close icon
// over a one- to two-line input. `toggle` switches between the two; the text stays either way.
struct NoteField {
  bool expanded = false;
  std::shared_ptr<TextController> controller;
  std::string collapsed;
  std::string hint;
  Color accent;
  std::function<void()> toggle;
  std::string name;
  Gtk::Widget* build() const;
};

Gtk::Widget* NoteField::build() const {
  // Both looks carry the same name on their tap target, so the control that shows the note and the
  // one that hides it are found alike; the input gets "-text" after that name. The text lives in
  // the shared controller, which is why collapsing loses nothing.
  if (!expanded) {
    return ui::align(
        ui::tap(
            ui::pill(ui::row({ui::text("+", AppTextStyle::text13Bold().color(accent)),
                              ui::text(collapsed, AppTextStyle::text12Medium().textSecondary())},
                             {.spacing = 6}),
                     {.color = accent.withOpacityFactor(0.14)}),
            toggle, {.name = name}),
        ui::Alignment::centerLeft);
  }
  return ui::column(
      {ui::row({ui::text("Note", AppTextStyle::text12SemiBold().textSecondary()), ui::spacer(),
                ui::tap(ui::icon("x", 14, AppColors::textSecondary()), toggle,
                        {.tooltip = "Hide note", .name = name})}),
       ui::gap(4),
       appTextField({.hint = hint,
                     .controller = controller,
                     .name = name + "-text",
                     .focusColor = accent,
                     .look = AppTextFieldLook::journal,
                     .maxLines = 2,
                     .capitalization = FieldCapitalization::sentences})});
}

// The chosen stock: without one, a card asking for one; with one, its badge, symbol and last
// price with the day's move (or its name while there is no price) and a "Change" button.
struct StockSelectorCard {
  std::string symbol;
  std::string name;
  double ltp = 0;
  double changePercent = 0;
  std::function<void()> onTap;
  Gtk::Widget* build() const {
    if (symbol.empty()) {
      return ui::tap(
          cardBox(ui::row(
              {ui::icon("search", 18, AppColors::textSecondary()),
               ui::text("Tap to select a stock", AppTextStyle::text14Medium().textSecondary()),
               ui::spacer(), ui::icon("chevron-right", 18, AppColors::textTertiary())},
              {.spacing = 10})),
          onTap, {.name = "select-stock"});
    }
    // No change counts as up: 0 gets the gain colour and the upward arrow. The arrow carries the
    // sign, so the figure is printed without it: -1.25 shows as a downward arrow and "1.25%".
    const bool up = changePercent >= 0;
    const Color c = up ? AppColors::gain() : AppColors::loss();
    Gtk::Widget* line =
        ltp > 0 ? ui::row({ui::text("LTP: Rs " + fmt2(ltp), AppTextStyle::text12Medium().color(c)),
                           ui::icon(up ? "arrow-up" : "arrow-down", 12, c),
                           ui::text(plainFixed(std::fabs(changePercent), 2) + "%",
                                    AppTextStyle::text12Medium().color(c))},
                          {.spacing = 4})
                : static_cast<Gtk::Widget*>(
                      ui::text(name, AppTextStyle::text12Regular().textSecondary()));
    return ui::row(
        {ui::expanded(cardBox(ui::row(
             {ui::box(
                  ui::center(ui::text(journalInitials(symbol, 4),
                                      AppTextStyle::text10Bold().color(Color::hex(0xFFFFFF)))),
                  BoxStyle{.color = kBrandGreen, .radius = 10, .minWidth = 42, .minHeight = 42}),
              ui::expanded(
                  ui::column({ui::named(ui::text(symbol, AppTextStyle::text15Bold().textPrimary(),
                                                 {.maxLines = 1}),
                                        "selected-symbol"),
                              line}))},
             {.spacing = 10}))),
         appButton("Change", onTap)},
        {.spacing = 8});
  }
};

// One of the plan's two tabs: tinted in its colour while selected; a change of look fades over
// 180 ms from the look `memory` saw last.
struct TabButton {
  std::string label;
  std::string icon;
  bool selected = false;
  Color color;
  std::function<void()> onTap;
  std::shared_ptr<ui::SwitchMemory> memory;
  Gtk::Widget* build() const {
    Gtk::Widget* button = ui::box(
        ui::center(ui::row({ui::icon(icon, 16, selected ? color : AppColors::textSecondary()),
                            ui::text(label, AppTextStyle::text13SemiBold().color(
                                                selected ? color : AppColors::textSecondary()))},
                           {.spacing = 6})),
        BoxStyle{.color = selected ? color.withOpacityFactor(0.12) : AppColors::container(),
                 .radius = 10,
                 .padding = Insets::symmetric(10, 10),
                 .border = selected ? Border{1.2, color.withOpacityFactor(0.55)}
                                    : Border{1, AppColors::border()}});
    // Keyed and remembered like the alert pill, so a rebuild for another reason, such as an added
    // row, does not make the tabs fade.
    button = ui::animatedSwitch(selected ? "on" : "off", button,
                                {.durationMs = 180, .slideFraction = 0, .memory = memory});
    return ui::expanded(ui::tap(button, onTap, {.name = label}));
  }
};

// "Entry Plan" and "Exit Strategy" side by side in equal widths; a tap runs its tab's action,
// also on the tab already selected.
struct PlanTabSwitch {
  bool entrySelected = true;
  std::function<void()> onEntry;
  std::function<void()> onExit;
  std::shared_ptr<ui::SwitchMemory> entryLook;
  std::shared_ptr<ui::SwitchMemory> exitLook;
  Gtk::Widget* build() const {
    // The second tab is selected exactly when the first is not, so one boolean drives both and
    // they cannot be tinted together. Each tab needs a look memory of its own, or the fade of one
    // would start from the look of the other.
    return ui::row({TabButton{"Entry Plan", "trending-up", entrySelected, AppColors::gain(),
                              onEntry, entryLook}
                        .build(),
                    TabButton{"Exit Strategy", "trending-down", !entrySelected, AppColors::loss(),
                              onExit, exitLook}
                        .build()},
                   {.spacing = 8});
  }
};

// A full-width button that adds a row; disabled, it stays in sight, dimmed, and ignores taps.
struct AddRowButton {
  std::string label;
  bool enabled = true;
  std::function<void()> onTap;
  Gtk::Widget* build() const {
    return ui::tap(
        ui::box(ui::center(ui::text(
                    label, AppTextStyle::text14SemiBold().color(
                               enabled ? AppColors::textPrimary() : AppColors::textTertiary()))),
                BoxStyle{
                    .color = AppColors::surface(),
                    .radius = 12,
                    .border = Border{1, AppColors::border().withOpacityFactor(enabled ? 1.0 : 0.4)},
                    .minHeight = 50}),
        onTap, {.enabled = enabled, .name = label});
  }
};

}  // namespace

// Returns the memory stored under name, making it on the first request. looks_ belongs to the page
// and so outlives the rebuilt widgets; a fresh memory at each build would have nothing to fade
// from. Names such as "entry-alert-2" contain the row's number, so a memory goes with a position
// in the list and not with a row.
std::shared_ptr<ui::SwitchMemory> CreateEditJournalPage::look(const std::string& name) {
  auto& memory = looks_[name];
  if (!memory) memory = std::make_shared<ui::SwitchMemory>();
  return memory;
}

// name serves twice, as the widget's name and as the key of its look memory. Each toggle on the
// page therefore needs a name of its own: two toggles under one name would share a memory and fade
// from each other's look.
Gtk::Widget* CreateEditJournalPage::alertToggle(bool value, bool enabled,
                                                std::function<void(bool)> onChanged,
                                                const std::string& hint, const std::string& name) {
  return LevelAlertToggle{value, enabled, std::move(onChanged), hint, name, host(), look(name)}
      .build();
}

// --- rows ---

std::unique_ptr<EntryRowController> EntryRowController::fromModel(const BuyingEntry& entry) {
  // The model is turned into EntryRowValues first and the controllers take its texts, so values()
  // gives back the same texts until the user edits them. The unsaved check relies on that.
  // alertKey, alertDirection and savedPrice have no field on the form; they are carried along here
  // so that the draft still has them when the plan is saved.
  const EntryRowValues v = EntryRowValues::fromModel(entry);
  auto row = std::make_unique<EntryRowController>();
  row->amount->setText(v.amountText);
  row->price->setText(v.priceText);
  row->quantity->setText(v.quantityText);
  row->note->setText(v.noteText);
  row->showNote = v.showNote;
  row->alert = v.alert;
  row->alertKey = v.alertKey;
  row->alertDirection = v.alertDirection;
  row->savedPrice = v.savedPrice;
  return row;
}

EntryRowValues EntryRowController::values() const {
  // Filled by position, so this list has to follow the order of EntryRowValues. A new member needs
  // its place here and a line in fromModel, or it is dropped between loading and saving.
  return {amount->text(), price->text(), quantity->text(), note->text(), showNote,
          alert,          alertKey,      alertDirection,   savedPrice};
}

// Takes values and not a model: the caller converts the SellingTarget first. A target carries an
// alert key, but no direction or saved price as an entry does.
std::unique_ptr<TargetRowController> TargetRowController::fromModel(const TargetRowValues& v) {
  auto row = std::make_unique<TargetRowController>();
  row->price->setText(v.priceText);
  row->units->setText(v.unitsText);
  row->note->setText(v.noteText);
  row->showNote = v.showNote;
  row->alert = v.alert;
  row->alertKey = v.alertKey;
  return row;
}

TargetRowValues TargetRowController::values() const {
  return {price->text(), units->text(), note->text(), showNote, alert, alertKey};
}

// --- state ---

CreateEditJournalPage::CreateEditJournalPage(std::shared_ptr<const TradingJournalModel> journal)
    : journal_(std::move(journal)) {}

void CreateEditJournalPage::initFromJournal(ui::BuildContext& ctx) {
  // Both layouts call this from their build, and the page can be built more than once. Only the
  // first call may fill the controllers; a second one would write the saved plan over what the
  // user has typed.
  if (initialised_) return;
  initialised_ = true;
  // Kept for save(), which runs from a tap, a key or the quit question, where no build context is
  // at hand.
  container_ = &ctx.container();
  if (journal_) {
    const TradingJournalModel& j = *journal_;
    title_->setText(j.title);
    // The live stock of that symbol (case ignored), read once; else a stand-in priced at the
    // plan's own first price.
    const auto& stocks = ctx.read(stockProvider);
    // Both symbols are put in upper case before they are compared, so a plan saved as "nabil"
    // finds the row "NABIL". The plan's own spelling is not changed.
    std::string wanted = j.stockSymbol;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), ::toupper);
    // The stock data may not have arrived, so both the pointer and what it points to are tested.
    // In that case, as when no symbol matches, selectedStock_ stays empty and the block below
    // fills it.
    if (const auto* list = stocks.data(); list && *list) {
      for (const StockModel& s : **list) {
        std::string sym = s.symbol;
        std::transform(sym.begin(), sym.end(), sym.begin(), ::toupper);
        if (sym == wanted) {
          selectedStock_ = s;
          break;
        }
      }
    }
    if (!selectedStock_) {
      StockModel substitute;
      substitute.symbol = j.stockSymbol;
      // A plan with entries takes the first entry's price, one without takes its planned buying
      // price: entries at 500 and 480 give 500. substitute_ marks that this price comes from the
      // plan and not from the live list; chooseStock clears the mark.
      substitute.ltp = j.buyingEntries.empty() ? j.buyingPlanPrice : j.buyingEntries.front().price;
      selectedStock_ = substitute;
      substitute_ = true;
    }
    stockName_ = j.stockName;
    stopLossAlertOn_ = j.stopLossAlert;
    trailingAlertOn_ = j.trailingStopLossAlert;
    stopLoss_->setText(journalPriceText(j.stopLoss));
    trailing_->setText(journalPriceText(j.trailingStopLoss));
    for (const BuyingEntry& e : j.buyingEntries)
      entryRows_.push_back(EntryRowController::fromModel(e));
    for (const SellingTarget& t : j.sellingTargets) {
      targetRows_.push_back(TargetRowController::fromModel(TargetRowValues::fromModel(t)));
    }
  }
  // At least one row of each kind, so a new plan has fields to fill in. removeEntry and
  // removeTarget keep to the same minimum. The blank rows are added before the snapshot below, so
  // they do not count as a change.
  if (entryRows_.empty()) entryRows_.push_back(std::make_unique<EntryRowController>());
  if (targetRows_.empty()) targetRows_.push_back(std::make_unique<TargetRowController>());
  // What the form held when it opened. The unsaved check compares the current draft with it, so it
  // has to be taken after the last field is filled; a successful save replaces it.
  opened_ = draft();
  // Saved from the quit question as the plan stands: a new plan or a draft stays a draft.
  const bool asDraft = !journal_ || journal_->status == JournalStatus::draft;
  unsaved_ = unsavedWork().add(
      {.what = "This trade plan is not saved.",
       .dirty = [this, alive = lifetime()] { return alive.alive() && draft() != opened_; },
       .save =
           [this, alive = lifetime(), asDraft](std::function<void(bool)> done) {
             if (!alive.alive()) return done(false);
             save(asDraft, std::move(done));
           }});
}

// Reads the whole form into one value: the stock, the texts as typed and the switches. The
// snapshot, the unsaved check, the number check and save() all use it, so they agree on what the
// form holds. A new field has to be read here too, or editing it would neither mark the plan as
// unsaved nor reach the store.
JournalDraft CreateEditJournalPage::draft() const {
  JournalDraft d;
  if (selectedStock_) d.stockSymbol = selectedStock_->symbol;
  d.stockName = stockName_;
  d.title = title_->text();
  for (const auto& r : entryRows_) d.entries.push_back(r->values());
  for (const auto& r : targetRows_) d.targets.push_back(r->values());
  d.stopLossText = stopLoss_->text();
  d.trailingText = trailing_->text();
  d.stopLossAlertOn = stopLossAlertOn_;
  d.trailingAlertOn = trailingAlertOn_;
  return d;
}

void CreateEditJournalPage::chooseStock(const StockModel& stock) {
  selectedStock_ = stock;
  substitute_ = false;
  // The first name that is not empty wins: the security's name, the company's name, then the
  // symbol, which keeps the card from showing a blank name.
  stockName_ = !stock.securityName.empty()  ? stock.securityName
               : !stock.companyName.empty() ? stock.companyName
                                            : stock.symbol;
  if (stock.ltp > 0) {
    for (auto& row : entryRows_) {
      // Only blank prices are filled, so a typed price survives a change of stock: at a last price
      // of 1250.5, a row holding 1200 keeps it and an empty row gets the new price. Without a last
      // price no row is touched.
      if (row->price->text().empty()) row->price->setText(plainFixed(stock.ltp, 2));
    }
  }
  // The whole structure is built again, since the stock card, the price hints and the suggested
  // quantities all depend on the stock.
  structure_.rebuild();
}

void CreateEditJournalPage::selectStock() {
  if (!mounted()) return;
  ui::BuildContext ctx(host()->container(), host(), this, nullptr);
  // The answer can come after this page has closed, hence the lifetime test. An empty answer
  // leaves the present stock as it is.
  showStockSearchSheet(ctx, [this, alive = lifetime()](std::optional<StockModel> stock) {
    if (stock && alive.alive()) chooseStock(*stock);
  });
}

void CreateEditJournalPage::addEntry() {
  if (entryRows_.size() >= kMaxRows) return;
  auto row = std::make_unique<EntryRowController>();
  // A new entry starts at the last price when there is one, whereas addTarget leaves its price
  // blank.
  if (lastPrice() > 0) row->price->setText(plainFixed(lastPrice(), 2));
  // Noted before the move empties row. Rows live on the heap behind unique_ptr, so this address,
  // like the row pointers captured by the widgets' handlers, stays valid when the vector grows and
  // moves its elements. takeRowFocus uses it up when the desktop rows are next built.
  focusRow_ = row.get();
  entryRows_.push_back(std::move(row));
  ui::Haptics::selectionClick();
  structure_.rebuild();
}

void CreateEditJournalPage::addTarget() {
  if (targetRows_.size() >= kMaxRows) return;
  targetRows_.push_back(std::make_unique<TargetRowController>());
  focusRow_ = targetRows_.back().get();
  ui::Haptics::selectionClick();
  structure_.rebuild();
}

void CreateEditJournalPage::removeEntry(EntryRowController* row) {
  // The last entry cannot be removed, which keeps the minimum of one row that the form opens with.
  if (entryRows_.size() < 2) return;
  // The erase frees the row while the widgets on show still hold its address in their handlers.
  // The rebuild below replaces those widgets, so nothing that reads the row may come between the
  // two.
  entryRows_.erase(std::remove_if(entryRows_.begin(), entryRows_.end(),
                                  [row](const auto& r) { return r.get() == row; }),
                   entryRows_.end());
  ui::Haptics::selectionClick();
  structure_.rebuild();
}

void CreateEditJournalPage::removeTarget(TargetRowController* row) {
  if (targetRows_.size() < 2) return;
  // The same order as in removeEntry: the row is freed, then the structure is rebuilt from the
  // rows that remain. Titles and widget names are numbered anew, so with the second of three
  // targets gone, "Target 3" becomes "Target 2".
  targetRows_.erase(std::remove_if(targetRows_.begin(), targetRows_.end(),
                                   [row](const auto& r) { return r.get() == row; }),
                    targetRows_.end());
  ui::Haptics::selectionClick();
  structure_.rebuild();
}

// Refreshes what depends on an entry's numbers and leaves the fields alone, so the cursor stays
// where it is. Without a row, only the summary and the buttons are refreshed. The two layouts use
// the regions differently: derived holds the suggestion strip on a phone but the cost, fee and
// toggles on the desktop, while figures and toggle are built by the phone's card.
void CreateEditJournalPage::numbersChanged(EntryRowController* row) {
  if (row) {
    row->derived.rebuild();
    // The toggle depends only on whether there is a price, so it is rebuilt when that turns and
    // not at each key. From "" to "1" it is rebuilt; from "12" to "125" it is left alone.
    if ((row->values().price() > 0) != row->toggleShownPriced) row->toggle.rebuild();
    row->figures.rebuild();
  }
  summary_.rebuild();
  refreshActions();
}

// Checks the form, stores the plan and reports through stored: false for a refusal or a failure,
// true just before the page is popped. If the page is gone when the answer comes, the callback
// still learns the result, but no member is touched.
void CreateEditJournalPage::save(bool asDraft, std::function<void(bool)> stored) {
  auto told = [stored](bool ok) {
    if (stored) stored(ok);
  };
  // Turned away while a save is running, so a second tap or Ctrl+Enter cannot add the plan twice,
  // and also while there is no host for the messages or no container to reach the notifier
  // through.
  if (saving_ || host() == nullptr || container_ == nullptr) return told(false);
  // planForSave answers with either a text that explains the refusal or the plan to store. On a
  // refusal saving_ has not been set yet, so the form stays usable as it is.
  auto planned = planForSave(draft(), asDraft, journal_.get(), DateTime::now());
  if (auto* message = std::get_if<std::string>(&planned)) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), *message);
    return told(false);
  }
  JournalSavePlan request = std::get<JournalSavePlan>(std::move(planned));
  // Set before the rebuild because the button builders read it: the buttons then come up without
  // an action and show that a save is running.
  saving_ = true;
  structure_.rebuild();
  // Takes its own copy of the plan, since the request ends with this method while the answer may
  // come later. The copy is needed for the message after a successful save.
  auto done = [this, alive = lifetime(), plan = request.plan, told](Outcome<bool> result) {
    if (!alive.alive()) return told(result.ok());
    saving_ = false;
    // Let go of the notifier once its own call has returned.
    postToMainLoop(alive, [this] { saveWatch_.reset(); });
    if (!result.ok()) {
      if (host()) {
        SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                             "Could not save: " + errorTextForm(result.error()));
      }
      // saving_ is false again by now, so this rebuild gives the buttons their actions back, and
      // the user can try again with the texts still in the fields.
      structure_.rebuild();
      return told(false);
    }
    ui::Haptics::mediumImpact();
    // Stored: nothing is left to ask about on the way out.
    opened_ = draft();
    if (host())
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(host()),
                                             journalSavedMessage(plan, result.value()));
    told(true);
    router().pop();
  };
  // The listener does nothing; the subscription is there to hold the provider for the length of
  // the save. It is taken before the call because done may run inside that call, and done posts
  // the release instead of resetting it on the spot.
  saveWatch_.emplace(container_->listen(tradingJournalProvider, [](const auto&) {}));
  auto& notifier = container_->notifier(tradingJournalProvider);
  // Adding and updating answer through the same done, so success and failure are handled alike for
  // a new plan and an edited one.
  if (request.isNew) {
    notifier.addJournal(request.plan, done);
  } else {
    notifier.updateJournal(request.plan, done);
  }
}

// Cuts what could still reach the page from outside, namely the unsaved-work entry, the window's
// key handler and the hold on the notifier, and then closes the regions. Those inside the rows are
// closed as well, so a region added to the page or to a row controller needs a line here. For
// target rows, derived is the one region that either layout builds.
void CreateEditJournalPage::dispose() {
  unsaved_.reset();
  key_.disconnect();
  saveWatch_.reset();
  structure_.closed();
  summary_.closed();
  actions_.closed();
  risk_.closed();
  trailingToggle_.closed();
  for (auto& r : entryRows_) {
    r->derived.closed();
    r->suggest.closed();
    r->toggle.closed();
    r->figures.closed();
  }
  for (auto& r : targetRows_) r->derived.closed();
}

// --- cards ---

Gtk::Widget* CreateEditJournalPage::suggestedStrip(EntryRowController* row) {
  const EntryRowValues v = row->values();
  // The typed price comes before the last price: an amount of 50000 with 500 typed is reckoned at
  // 500 even when the stock trades at 520.
  const double basis = v.price() > 0 ? v.price() : lastPrice();
  const double suggested = JournalCalculations::suggestedQuantity(v.amount(), basis);
  Gtk::Widget* use = ui::tap(
      ui::box(ui::row({ui::text("Use", AppTextStyle::text12SemiBold().color(Color::hex(0xFFFFFF))),
                       ui::icon("arrow-up-right", 12, Color::hex(0xFFFFFF))},
                      {.spacing = 3}),
              BoxStyle{.color = suggested > 0 ? kBrandGreen : kBrandGreen.withOpacityFactor(0.3),
                       .radius = 8,
                       .padding = Insets::symmetric(10, 5)}),
      [this, row, suggested] {
        // The handler tests the figure itself as well as relying on the enabled flag. Written as a
        // negation, the test refuses a NaN along with 0.
        if (!(suggested > 0)) return;
        row->quantity->setText(plainFixed(suggested, 0));
        ui::Haptics::selectionClick();
        // The quantity was set by code and not typed, so the subtotal, the fee, the summary and
        // the buttons are brought in line by rebuilding the whole structure.
        structure_.rebuild();
      },
      {.enabled = suggested > 0, .name = "use-suggested", .patchable = true});
  return ui::box(
      ui::row({ui::icon("lightbulb", 14, kBrandGreen),
               ui::text("Suggested qty at price", AppTextStyle::text12Medium().textSecondary()),
               ui::spacer(),
               ui::text(suggested > 0 ? fmt0(suggested) : "\u2014",
                        AppTextStyle::text13Bold().textPrimary()),
               use},
              {.spacing = 8}),
      BoxStyle{.color = kBrandGreen.withOpacityFactor(0.08),
               .radius = 8,
               .padding = Insets::symmetric(10, 6)});
}

Gtk::Widget* CreateEditJournalPage::entryFigures(EntryRowController* row) {
  const EntryRowValues v = row->values();
  // 100 units at 500 give a subtotal of 50000. While units or price are missing the product is 0,
  // and an empty string is passed on so that the box shows "auto" and not 0.00.
  const double subtotal = v.units() * v.price();
  const double fee = JournalCalculations::buyFee(v.units(), v.price());
  auto* pair = ui::row(
      {ui::expanded(
           LabeledField::readOnly("Subtotal (Rs)", subtotal > 0 ? fmt2(subtotal) : "", "auto")),
       ui::expanded(LabeledField::readOnly("Buy Fee (Rs)", fee > 0 ? fmt2(fee) : "", "auto",
                                           AppColors::loss()))},
      {.spacing = 10, .cross = ui::CrossAxis::start});  // the captions in line with Quantity's
  // Both halves have to be equally wide, which the three-column grid in entryCard counts on.
  if (auto* box = dynamic_cast<Gtk::Box*>(pair)) box->set_homogeneous(true);
  return pair;
}

Gtk::Widget* CreateEditJournalPage::entryCard(std::size_t index, EntryRowController* row) {
  // Read once, when the card is built. It stays right because adding and removing a row both
  // rebuild the structure; with a single entry the remove icon is left out.
  const bool mayRemove = entryRows_.size() >= 2;
  const std::string n = std::to_string(index + 1);
  // The alert toggle, the suggested quantity and the subtotal and fee follow the typed numbers,
  // each in a region of its own beside the fields (which no rebuild touches).
  // Built again only when it turns (a tap, or a price typed or cleared): it fades between its
  // looks.
  Gtk::Widget* toggle = row->toggle.create([this, row, n]() -> Gtk::Widget* {
    // Remembers which look was built. numbersChanged compares the typed price with it to tell
    // whether the toggle has to turn.
    row->toggleShownPriced = row->values().price() > 0;
    return alertToggle(
        row->alert, row->toggleShownPriced,
        [row](bool v) {
          row->alert = v;
          row->toggle.rebuild();
        },
        "Enter a price first to set an alert", "entry-alert-" + n);
  });
  Gtk::Widget* header = ui::row(
      {ui::box(ui::gap(0),
               BoxStyle{.color = AppColors::gain(), .radius = 5, .minWidth = 9, .minHeight = 9}),
       ui::text("Entry " + n, AppTextStyle::text14Bold().textPrimary()), ui::spacer(), toggle,
       mayRemove ? ui::tap(ui::box(ui::icon("x", 12, AppColors::loss()),
                                   BoxStyle{.color = AppColors::loss().withOpacityFactor(0.12),
                                            .radius = 10,
                                            .padding = Insets::all(4)}),
                           [this, row] { removeEntry(row); },
                           {.tooltip = "Remove entry",
                            .name = "remove-entry-" + std::to_string(index + 1)})
                 : nullptr},
      {.spacing = 8});
  Gtk::Widget* strip =
      row->derived.create([this, row] { return suggestedStrip(row); }, SheetBody::Update::patch);
  // Quantity, Subtotal and Buy Fee in three equal columns: the quantity's column, then the two
  // figures' region over the other two.
  auto* quantityRow = Gtk::make_managed<Gtk::Grid>();
  quantityRow->set_column_homogeneous(true);
  quantityRow->set_column_spacing(10);
  Gtk::Widget* quantity = LabeledField::editable(
      "Quantity", row->quantity, "units", [this, row] { numbersChanged(row); }, "entry-qty-" + n,
      DeskFigure::units);
  Gtk::Widget* figures =
      row->figures.create([this, row] { return entryFigures(row); }, SheetBody::Update::patch);
  quantity->set_hexpand(true);
  figures->set_hexpand(true);
  quantityRow->attach(*quantity, 0, 0, 1, 1);
  quantityRow->attach(*figures, 1, 0, 2, 1);
  // A widget made directly in GTK 3 starts hidden, so the grid and its cells are shown here.
  quantityRow->show_all();
  return cardBox(
      ui::column({header, ui::gap(10),
                  ui::row({ui::expanded(LabeledField::editable(
                               "Amount to Invest (Rs)", row->amount, "e.g. 50000",
                               [this, row] { numbersChanged(row); }, "entry-amount-" + n,
                               wholeRupees())),
                           ui::expanded(LabeledField::editable(
                               "Price per Share (Rs)", row->price,
                               lastPrice() > 0 ? fmt0(lastPrice()) : "Price",
                               [this, row] { numbersChanged(row); }, "entry-price-" + n,
                               DeskFigure::price))},
                          {.spacing = 10}),
                  ui::gap(10), strip, ui::gap(10), quantityRow, ui::gap(10),
                  NoteField{row->showNote, row->note, "Add trade note (optional)",
                            "Why this entry? (e.g. bounce off 20-DMA)", AppColors::gain(),
                            [this, row] {
                              // Only the flag turns and the controller is left alone, so the text
                              // is still there when the note opens again. The structure is rebuilt
                              // because the card gains or loses a field.
                              row->showNote = !row->showNote;
                              structure_.rebuild();
                            },
                            "entry-note-" + n}
                      .build()}));
}

Gtk::Widget* CreateEditJournalPage::targetCard(std::size_t index, TargetRowController* row) {
  const bool mayRemove = targetRows_.size() >= 2;
  const std::string n = std::to_string(index + 1);
  // On a phone, derived holds nothing but the alert toggle of a target, unlike in deskTargetRow,
  // where it also has the value and the gain.
  Gtk::Widget* toggle = row->derived.create([this, row, n]() -> Gtk::Widget* {
    row->toggleShownPriced = row->values().price() > 0;
    return alertToggle(
        row->alert, row->toggleShownPriced,
        [row](bool v) {
          row->alert = v;
          row->derived.rebuild();
        },
        "Enter a price first to set an alert", "target-alert-" + n);
  });
  auto changed = [this, row] {
    // The toggle is rebuilt only when a price appears or goes; a change from 1450 to 1460 leaves
    // it alone. The summary and the buttons follow each change, for the quantity field uses this
    // handler too.
    if ((row->values().price() > 0) != row->toggleShownPriced) row->derived.rebuild();
    summary_.rebuild();
    refreshActions();
  };
  return cardBox(
      ui::column({ui::row(
                      {ui::box(ui::gap(0), BoxStyle{.color = AppColors::loss(),
                                                    .radius = 5,
                                                    .minWidth = 9,
                                                    .minHeight = 9}),
                       ui::text("Target " + n, AppTextStyle::text14Bold().textPrimary()),
                       ui::spacer(), toggle,
                       mayRemove
                           ? ui::tap(ui::box(ui::icon("x", 12, AppColors::loss()),
                                             BoxStyle{.color =
                                                          AppColors::loss().withOpacityFactor(0.12),
                                                      .radius = 10,
                                                      .padding = Insets::all(4)}),
                                     [this, row] { removeTarget(row); },
                                     {.tooltip = "Remove target", .name = "remove-target-" + n})
                           : nullptr},
                      {.spacing = 8}),
                  ui::gap(10),
                  ui::row({ui::expanded(LabeledField::editable(
                               "Target Price (Rs)",
                               row->price,
                               "e.g. 1450", changed, "target-price-" + n, DeskFigure::price)),
                           ui::expanded(LabeledField::editable("Qty to Sell", row->units,
                                                               "units", changed, "target-qty-" + n,
                                                               DeskFigure::units))},
                          {.spacing = 10}),
                  ui::gap(10),
                  NoteField{row->showNote, row->note, "Add exit note (optional)",
                            "Why exit here? (e.g. prior resistance)", AppColors::loss(),
                            [this, row] {
                              row->showNote = !row->showNote;
                              structure_.rebuild();
                            },
                            "target-note-" + n}
                      .build()}));
}

// Both toggles share the region risk_ here, so either switch and either field rebuilds the pair,
// while the fields stand outside it and are left alone. On the desktop risk_ holds the stop-loss
// toggle alone and trailingToggle_ the other.
Gtk::Widget* CreateEditJournalPage::riskCard() {
  auto changed = [this] {
    risk_.rebuild();
    summary_.rebuild();
    refreshActions();
  };
  Gtk::Widget* toggles = risk_.create([this]() -> Gtk::Widget* {
    // A level counts as set when its text reads as a number above 0. The flags are kept while it
    // is not, as with the alerts of the rows, so a cleared level that is typed again gets its
    // alert back.
    return ui::row({alertToggle(
                        stopLossAlertOn_, journalNumber(stopLoss_->text()) > 0,
                        [this](bool v) {
                          stopLossAlertOn_ = v;
                          risk_.rebuild();
                        },
                        "Enter a price first to set an alert", "stoploss-alert"),
                    ui::spacer(),
                    alertToggle(
                        trailingAlertOn_, journalNumber(trailing_->text()) > 0,
                        [this](bool v) {
                          trailingAlertOn_ = v;
                          risk_.rebuild();
                        },
                        "Enter a trailing gap first", "trailing-alert")});
  });
  return cardBox(ui::column(
      {ui::row(
           {ui::icon("shield", 16, kAmberTone),
            ui::text("Risk Management", AppTextStyle::text14Bold().textPrimary()),
            ui::text("optional", AppTextStyle::text11Regular().color(AppColors::textTertiary()))},
           {.spacing = 6}),
       ui::gap(10),
       ui::row(
           {ui::expanded(LabeledField::editable("Stop Loss (Rs)", stopLoss_, "e.g. 1250", changed,
                                                "stop-loss", DeskFigure::price, kAmberTone)),
            ui::expanded(LabeledField::editable("Trailing SL (Rs)", trailing_, "e.g. 40", changed,
                                                "trailing-stop", DeskFigure::price, kAmberTone))},
           {.spacing = 10}),
       ui::gap(10), toggles, ui::gap(8),
       ui::text("Stop Loss is an absolute price. Trailing SL is the gap (Rs) kept below the peak.",
                AppTextStyle::text11Regular().color(AppColors::textTertiary()))}));
}

// Sums up every row, including those of the tab that is not in view, because it reads the
// controllers and not the widgets. It runs again whenever an entry, a target or a stop-loss field
// reports a change.
Gtk::Widget* CreateEditJournalPage::summaryCard() {
  ui::Children rows;
  std::vector<EntryRowValues> entries;
  std::vector<TargetRowValues> targets;
  for (const auto& r : entryRows_) entries.push_back(r->values());
  for (const auto& r : targetRows_) targets.push_back(r->values());
  const JournalSummary s = journalSummary(entries, targets, stopLoss_->text(), marketPrice());
  auto tile = [](const std::string& caption, const std::string& value,
                 std::optional<Color> colour = {}) {
    return ui::expanded(ui::box(
        ui::column(
            {ui::text(caption, AppTextStyle::text11Regular().color(AppColors::textTertiary())),
             ui::gap(2),
             ui::text(value, AppTextStyle::text14Bold().color(
                                 colour.value_or(AppColors::textPrimary())))}),
        BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}));
  };
  // A profit needs a last price, shares and an average cost. Without one of them the card shows
  // 0.00 in the secondary colour, so a half-filled plan does not look like a gain or a loss.
  const bool show = s.hasLastPrice && s.totalQuantity > 0 && s.wacc > 0;
  const Color pnl = s.profit >= 0 ? AppColors::gain() : AppColors::loss();
  const Color shown = show ? pnl : AppColors::textSecondary();
  // The sign is written ahead of "Rs" and the amount taken without it, so -250.5 reads "-Rs
  // 250.50". The percentage below only adds a plus, because a negative number brings its own
  // minus. Exactly 0 counts as a gain in both.
  const std::string profitText =
      show ? std::string(s.profit >= 0 ? "+" : "-") + "Rs " + fmt2(std::fabs(s.profit)) : "Rs 0.00";
  const std::string percentText =
      show ? std::string(s.profitPercent >= 0 ? "+" : "") + toFixed(s.profitPercent, 2) + "%"
           : "0.00%";
  // Risk and reward are optional and each shows a dash when absent. The bar is drawn in any case,
  // dimmed to 0.35 when the split asks for it, so the card keeps its layout.
  const RiskRewardSplit split = riskRewardSplit(s.risk, s.reward);
  const double fade = split.faded ? 0.35 : 1.0;
  // One bar across the card with curved ends: the risk's parts of 100 first, the reward's after.
  Gtk::Widget* bar =
      ui::named(ui::paint(
                    [split, fade](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
                      cr->save();
                      paint::roundedRect(cr, 0, 0, w, h, h / 2);
                      // The clip gives the two plain rectangles the curved ends of the bar; save
                      // and restore keep it from affecting whatever is painted next with this
                      // context.
                      cr->clip();
                      // riskShare is in parts of 100: at 25, on a bar 300 wide, the risk takes the
                      // first 75 and the reward the other 225. The second rectangle starts where
                      // the first ends, so the two fill the bar without a gap.
                      const double cut = w * split.riskShare / 100.0;
                      paint::setColor(cr, AppColors::loss(), fade);
                      cr->rectangle(0, 0, cut, h);
                      cr->fill();
                      paint::setColor(cr, AppColors::gain(), fade);
                      cr->rectangle(cut, 0, w - cut, h);
                      cr->fill();
                      cr->restore();
                    },
                    {.height = 7}),
                "summary-rr-bar");
  rows.push_back(ui::row(
      {ui::icon("wallet", 16, kBrandGreen),
       ui::text("POSITION SUMMARY", AppTextStyle::text11Bold().textSecondary().letterSpacing(0.8))},
      {.spacing = 6}));
  rows.push_back(ui::row({tile("Total Qty", fmt0(s.totalQuantity) + " units"),
                          tile("Total Capital", "Rs " + fmt0(s.totalCapital), kBrandGreen)},
                         {.spacing = 8}));
  rows.push_back(ui::row({tile("WACC (incl. fees)", "Rs " + fmt2(s.wacc)),
                          tile("Fees Paid", "Rs " + fmt2(s.feesPaid), AppColors::loss())},
                         {.spacing = 8}));
  rows.push_back(ui::row(
      {ui::column(
           {ui::text("Unrealized P&L (vs LTP)", AppTextStyle::text11Regular().textSecondary()),
            ui::named(ui::text(profitText, AppTextStyle::text16Bold().color(shown)),
                      "summary-profit")}),
       ui::spacer(),
       ui::column({ui::text("P&L %", AppTextStyle::text11Regular().textSecondary()),
                   ui::named(ui::text(percentText, AppTextStyle::text16Bold().color(shown)),
                             "summary-percent")})}));
  rows.push_back(bar);
  rows.push_back(
      ui::row({ui::text("Risk: " + (s.risk ? "Rs " + fmt2(*s.risk) : std::string("\u2014")),
                        AppTextStyle::text12SemiBold().color(AppColors::loss())),
               ui::spacer(),
               s.rewardToRisk ? ui::pill(journalRatioText(*s.rewardToRisk) + " R/R",
                                         AppTextStyle::text11Bold().color(kBrandGreen),
                                         {.color = kBrandGreen.withOpacityFactor(0.12)})
                              : nullptr,
               ui::spacer(),
               ui::text("Reward: " + (s.reward ? "Rs " + fmt2(*s.reward) : std::string("\u2014")),
                        AppTextStyle::text12SemiBold().color(AppColors::gain()))}));
  return ui::box(ui::column(rows, {.spacing = 10}),
                 BoxStyle{.color = AppColors::surface(),
                          .radius = 14,
                          .padding = Insets::all(14),
                          .border = Border{1, AppColors::border()}});
}

// --- phone layout ---

Gtk::Widget* CreateEditJournalPage::phoneContent() {
  // Title, stock, tabs, the rows of the selected tab and the summary share one scrolling column.
  // Only the selected tab's rows get widgets; the others stay in their controllers, so switching
  // tabs loses nothing that was typed.
  ui::Children col;
  col.push_back(label("JOURNAL TITLE"));
  col.push_back(ui::gap(6));
  col.push_back(appTextField({.hint = "e.g. NABIL breakout above 1300 resistance",
                              .controller = title_,
                              .name = "journal-title",
                              .look = AppTextFieldLook::journal}));
  col.push_back(ui::gap(16));
  col.push_back(label("SELECT STOCK"));
  col.push_back(ui::gap(6));
  col.push_back(StockSelectorCard{
      selectedStock_ ? selectedStock_->symbol : std::string(), stockName_,
      selectedStock_ ? selectedStock_->ltp : 0, selectedStock_ ? selectedStock_->changePercent : 0,
      [this] {
        selectStock();
      }}.build());
  col.push_back(ui::gap(16));
  // A tap rebuilds the whole structure, tabs included. The fixed look names let each tab find its
  // fade memory again afterwards.
  col.push_back(PlanTabSwitch{entryTab_,
                              [this] {
                                entryTab_ = true;
                                structure_.rebuild();
                              },
                              [this] {
                                entryTab_ = false;
                                structure_.rebuild();
                              },
                              look("tab-Entry Plan"), look("tab-Exit Strategy")}
                    .build());
  col.push_back(ui::gap(14));
  if (entryTab_) {
    for (std::size_t i = 0; i < entryRows_.size(); ++i) {
      col.push_back(entryCard(i, entryRows_[i].get()));
      col.push_back(ui::gap(10));
    }
    col.push_back(
        AddRowButton{"+ Add Entry", entryRows_.size() < kMaxRows, [this] { addEntry(); }}.build());
  } else {
    for (std::size_t i = 0; i < targetRows_.size(); ++i) {
      col.push_back(targetCard(i, targetRows_[i].get()));
      col.push_back(ui::gap(10));
    }
    col.push_back(AddRowButton{
        "+ Add Exit Target", targetRows_.size() < kMaxRows, [this] {
          addTarget();
        }}.build());
    col.push_back(ui::gap(10));
    col.push_back(riskCard());
  }
  col.push_back(ui::gap(16));
  // A region of its own, because the fields' handlers refresh the summary as numbers are typed and
  // must not rebuild the column that holds the fields.
  col.push_back(summary_.create([this] { return summaryCard(); }, SheetBody::Update::patch));
  col.push_back(ui::gap(24));
  // The buttons wait while a number field holds a text its rule refuses.
  Gtk::Widget* bar = actions_.create([this] {
    const bool ready = actionsReady();
    // Recorded inside the builder, so refreshActions compares with what is really on show,
    // whichever rebuild drew it.
    shownActions_ = {ready, saving_};
    // An empty function in place of the action is how a button is told that it has nothing to do
    // for now. Both buttons wait together, since they read the same ready flag.
    return ui::box(ui::row({ui::expanded(customButton({.label = "Save Draft",
                                                       .onPressed = ready ? [this] { save(true); }
                                                                          : std::function<void()>(),
                                                       .height = 48,
                                                       .width = kFullWidth,
                                                       .color = AppColors::muted(),
                                                       .name = "save-draft"})),
                            ui::expanded(customButton({.label = "Activate Journal",
                                                       .onPressed = ready ? [this] { save(false); }
                                                                          : std::function<void()>(),
                                                       .height = 48,
                                                       .width = kFullWidth,
                                                       .color = kBrandGreen,
                                                       .loading = saving_,
                                                       .name = "activate-journal"}))},
                           {.spacing = 10}),
                   BoxStyle{.color = AppColors::card(), .padding = Insets::all(12)});
  });
  // The buttons stand outside the scrolling part, so they stay in sight however long the rows get.
  return ui::column({ui::expanded(ui::scroll(ui::padding(ui::column(col), Insets::all(16)))), bar});
}

Gtk::Widget* CreateEditJournalPage::buildPhone(ui::BuildContext& ctx) {
  initFromJournal(ctx);
  // Set before the region is created, because the builder reads desktop_ when it runs. Both
  // layouts give structure_ the same choice, so a later rebuild draws the layout for which the
  // page was last built.
  desktop_ = false;
  return ui::box(
      ui::column({customAppBar({.title = journal_ ? "Edit Journal" : "Smart Trade Journal"}),
                  ui::expanded(structure_.create(
                      [this] { return desktop_ ? desktopContent() : phoneContent(); }))}),
      BoxStyle{.color = AppColors::background()});
}

// --- desktop layout ---

namespace {

// Column widths of the desktop form's tabular rows: the row number, the two read-only figures and
// the row's three toggles.
constexpr double kNumberWidth = 22;
// The cost and fee widths serve the targets as well, for value and gain, so the two tables line up
// with each other.
constexpr double kCostWidth = 92;
constexpr double kFeeWidth = 72;
// Three toggles of 30 with two gaps of 4 between them: 3 x 30 + 2 x 4 = 98. The placeholder and
// the spacing in rowToggles have to agree with this.
constexpr double kTogglesWidth = 98;
constexpr double kLabelWidth = 112;

Gtk::Widget* fixedCell(Gtk::Widget* child, double width) {
  return ui::sized(child, static_cast<int>(width), -1);
}

Gtk::Widget* numberCell(const std::string& n) {
  const DeskPalette& p = DeskPalette::of();
  return fixedCell(DeskFormValue{.text = n, .color = p.textMuted}.build(), kNumberWidth);
}

// The row's toggles in their 98 px cell: its price alert (usable once the row has a price), its
// note and, while the list may lose a row, its removal (else a gap, so the columns stay in line).
template <class Row>
Gtk::Widget* rowToggles(Row* row, bool priced, const std::string& kind, const std::string& n,
                        SheetBody* structure, std::function<void()> remove) {
  // Works for entries and targets alike through the members both have: alert, showNote, note and
  // derived. A tap on the alert rebuilds only the row's derived region, while the note needs the
  // whole structure because a line comes or goes under the cells.
  Gtk::Widget* alert = DeskFormToggle{.icon = "bell",
                                      .activeIcon = "bell-ring",
                                      .value = row->alert,
                                      .enabled = priced,
                                      .tooltip = "Price alert",
                                      .onTap =
                                          [row] {
                                            row->alert = !row->alert;
                                            row->derived.rebuild();
                                          },
                                      .name = kind + "-alert-" + n}
                           .build();
  Gtk::Widget* note = DeskFormToggle{.icon = "sticky-note",
                                     .value = row->showNote,
                                     .tooltip = row->showNote ? "Remove note" : "Add note",
                                     .onTap =
                                         [row, structure] {
                                           row->showNote = !row->showNote;
                                           // Hiding a note here also removes it, as the tooltip
                                           // says, whereas the phone's card keeps the text.
                                           if (!row->showNote) row->note->setText("");
                                           structure->rebuild();
                                         },
                                     .name = kind + "-note-" + n}
                          .build();
  Gtk::Widget* drop = remove ? DeskFormToggle{.icon = "x",
                                              .tooltip = "Remove " + kind,
                                              .onTap = std::move(remove),
                                              .name = "remove-" + kind + "-" + n}
                                   .build()
                             : ui::gap(30);
  return fixedCell(ui::row({alert, note, drop}, {.spacing = 4}), kTogglesWidth);
}

// A row's note, under its number cells.
Gtk::Widget* noteLine(std::shared_ptr<TextController> note, const std::string& hint,
                      const std::string& name) {
  // Indented to run from the first number cell to the end of the fee column: the number's 22 and a
  // gap of 8 make 30 on the left, the toggles' 98 and a gap of 8 make 106 on the right.
  return ui::padding(
      DeskFormField{.controller = std::move(note), .hint = hint, .height = 32, .name = name}
          .build(),
      Insets::only(8, kTogglesWidth + 8, 0, kNumberWidth + 8));
}

// The flexible number cells of a row, equally wide like the flexible column headings above them.
Gtk::Widget* flexibleCells(const std::vector<Gtk::Widget*>& cells) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Equal shares of the width, whatever each cell holds. Without this a wider cell, such as the
  // shares field with its "Use" offer, would push the others out from under their headings.
  box->set_homogeneous(true);
  for (Gtk::Widget* cell : cells) {
    cell->show();
    box->pack_start(*cell, true, true);
  }
  box->show();
  return ui::expanded(box);
}

std::string deskMoney(double v) {
  // A dash in place of 0, so a cell that cannot be worked out yet does not read as a cost of 0.00.
  return v > 0 ? fmt2(v) : "\u2014";
}

}  // namespace

Gtk::Widget* CreateEditJournalPage::figuresColumn() {
  // The desktop's counterpart of summaryCard: the same journalSummary call and the same test for a
  // profit, in the desktop's palette. A change to what the summary counts has to be made in both.
  // It uses the same region, summary_, so the typing handlers refresh either layout without
  // knowing which one is on show.
  return summary_.create(
      [this]() -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        std::vector<EntryRowValues> entries;
        std::vector<TargetRowValues> targets;
        for (const auto& r : entryRows_) entries.push_back(r->values());
        for (const auto& r : targetRows_) targets.push_back(r->values());
        const JournalSummary s = journalSummary(entries, targets, stopLoss_->text(), marketPrice());
        const bool show = s.hasLastPrice && s.totalQuantity > 0 && s.wacc > 0;
        const Color pnl = s.profit >= 0 ? p.gain : p.loss;
        const std::string profit =
            show ? std::string(s.profit >= 0 ? "+" : "-") + "Rs " + fmt2(std::fabs(s.profit))
                 : "\u2014";
        std::optional<std::string> percent;
        // Without a profit to show, the figure is a dash, no colour is given and the percentage is
        // left out, unlike the phone's 0.00.
        if (show) {
          percent =
              std::string(s.profitPercent >= 0 ? "+" : "") + toFixed(s.profitPercent, 2) + "%";
        }
        Gtk::Widget* position = DeskFormStats{.items = {{"Shares", fmt0(s.totalQuantity)},
                                                        {"Capital", "Rs " + fmt0(s.totalCapital)}}}
                                    .build();
        Gtk::Widget* standing = DeskFormStats{
            .items = {{"WACC", "Rs " + fmt2(s.wacc)},
                      {"Profit", profit, show ? std::optional<Color>(pnl) : std::nullopt,
                       percent}}}.build();
        Gtk::Widget* risk =
            DeskFormGroup{
                .rows = {DeskFormFigure{.label = "Fees", .value = "Rs " + fmt2(s.feesPaid)}.build(),
                         DeskFormFigure{
                             .label = "Risk",
                             .value = s.risk ? "Rs " + fmt2(*s.risk) : "\u2014",
                             .color = s.risk ? std::optional<Color>(p.loss) : std::nullopt}
                             .build(),
                         DeskFormFigure{
                             .label = "Reward",
                             .value = s.reward ? "Rs " + fmt2(*s.reward) : "\u2014",
                             .color = s.reward ? std::optional<Color>(p.gain) : std::nullopt}
                             .build(),
                         ui::named(
                             DeskFormFigure{
                                 .label = "R:R",
                                 .value = deskRatioLabel(s.rewardToRisk),
                                 .color = deskRatioColor(p, s.rewardToRisk)}
                                 .build(),
                             "desk-ratio")}}
                .build();
        Gtk::Widget* column = ui::column({position, standing, risk}, {.spacing = 12});
        // The figures ask for a width of at least 300, so they are not squeezed when they stand
        // beside the form; the height is left to the content.
        column->set_size_request(300, -1);
        return column;
      },
      SheetBody::Update::patch);
}

// Ready means that no save is running and no number text is refused. save() still goes through
// planForSave, so a ready button does not promise that the plan is accepted.
bool CreateEditJournalPage::actionsReady() {
  return !saving_ && !journalNumbersRefusal(draft());
}

void CreateEditJournalPage::refreshActions() {
  // A key that leaves the buttons as they are (ready or waiting) builds none.
  if (shownActions_ && *shownActions_ == std::make_pair(actionsReady(), saving_)) return;
  actions_.rebuild();
}

// Hands the focus to a newly added row once. The note is cleared on the match, or each later
// rebuild would pull the cursor back to that row. The address is compared and not followed, which
// lets one method serve entries and targets alike.
bool CreateEditJournalPage::takeRowFocus(const void* row) {
  if (row == nullptr || row != focusRow_) return false;
  focusRow_ = nullptr;
  return true;
}

// Builds one line of the entries table. suggest is the offer inside the shares field, and derived
// holds the cost, the fee and the toggles; the fields stand outside both, so typing refreshes the
// regions and not the fields. The cells have to come in the order of the headings that
// desktopContent lists.
Gtk::Widget* CreateEditJournalPage::deskEntryRow(std::size_t index, EntryRowController* row) {
  const std::string n = std::to_string(index + 1);
  auto changed = [this, row] {
    row->suggest.rebuild();
    numbersChanged(row);
  };
  // The shares field offers the quantity the amount buys at the price, fees included.
  Gtk::Widget* use = row->suggest.create([this, row, n]() -> Gtk::Widget* {
    const EntryRowValues v = row->values();
    const double basis = v.price() > 0 ? v.price() : lastPrice();
    const double suggested = JournalCalculations::suggestedQuantity(v.amount(), basis);
    // No offer when nothing can be bought or when the shares already match: with a suggestion of
    // 99, a field holding 120 offers "Use 99" and one holding 99 offers nothing. An empty gap then
    // stands in its place.
    if (!(suggested > 0) || suggested == v.units()) return ui::gap(0);
    const DeskPalette& p = DeskPalette::of();
    return deskHover(
        ui::text("Use " + fmt0(suggested), DeskText::label(p).color(p.deepBrandGreen()).weight(600),
                 {.maxLines = 1}),
        {.onTap =
             [this, row, suggested] {
               row->quantity->setText(plainFixed(suggested, 0));
               ui::Haptics::selectionClick();
               // These two calls repeat what changed does on typing, because the quantity is set
               // by code here. The offer goes away, since the shares now match it.
               row->suggest.rebuild();
               numbersChanged(row);
             },
         .borderRadius = Corners(6),
         .padding = Insets::symmetric(6, 2),
         .tooltip = "Suggested shares for the amount",
         .name = "use-suggested-" + n});
  });
  Gtk::Widget* figures = row->derived.create(
      [this, row, n]() -> Gtk::Widget* {
        const EntryRowValues v = row->values();
        const DeskPalette& p = DeskPalette::of();
        const double cost = v.units() * v.price();
        const double fee = JournalCalculations::buyFee(v.units(), v.price());
        std::function<void()> remove;
        // Left empty for a single entry, which rowToggles turns into a gap of the same width.
        if (entryRows_.size() >= 2) remove = [this, row] { removeEntry(row); };
        return ui::row(
            {fixedCell(ui::named(DeskFormValue{.text = deskMoney(cost), .alignRight = true}.build(),
                                 "entry-cost-" + n),
                       kCostWidth),
             fixedCell(ui::named(DeskFormValue{.text = deskMoney(fee),
                                               .color = fee > 0 ? std::optional<Color>(p.loss)
                                                                : std::nullopt,
                                               .alignRight = true}
                                     .build(),
                                 "entry-fee-" + n),
                       kFeeWidth),
             rowToggles(row, v.price() > 0, "entry", n, &structure_, std::move(remove))},
            {.spacing = 8});
      },
      SheetBody::Update::patch);
  // takeRowFocus answers true once, for the row that addEntry has just made, so the cursor lands
  // in that row's amount and other rebuilds leave it where it is.
  Gtk::Widget* line =
      ui::row({numberCell(n),
               flexibleCells({
                   DeskFormField{.controller = row->amount,
                                 .hint = "Amount",
                                 .numeric = true,
                                 .figure = DeskFigure::money,
                                 .alignRight = true,
                                 .onChanged = [changed](const std::string&) { changed(); },
                                 .name = "entry-amount-" + n,
                                 .focusOnShow = takeRowFocus(row)}
                       .build(),
                   DeskFormField{.controller = row->price,
                                 .hint = lastPrice() > 0 ? fmt2(lastPrice()) : "Price",
                                 .numeric = true,
                                 .figure = DeskFigure::price,
                                 .alignRight = true,
                                 .onChanged = [changed](const std::string&) { changed(); },
                                 .name = "entry-price-" + n}
                       .build(),
                   DeskFormField{.controller = row->quantity,
                                 .hint = "Shares",
                                 .trailing = use,
                                 .numeric = true,
                                 .figure = DeskFigure::units,
                                 .alignRight = true,
                                 .onChanged = [changed](const std::string&) { changed(); },
                                 .name = "entry-qty-" + n}
                       .build(),
               }),
               figures},
              {.spacing = 8});
  ui::Children parts{line};
  // The note's line exists only while the note is shown; its toggle rebuilds the structure, and
  // that adds or removes the line.
  if (row->showNote) {
    parts.push_back(noteLine(row->note, "Why this entry? (e.g. bounce off 20-DMA)",
                             "entry-note-" + n + "-text"));
  }
  return ui::padding(ui::column(parts), Insets::symmetric(14, 8));
}

Gtk::Widget* CreateEditJournalPage::deskTargetRow(std::size_t index, TargetRowController* row) {
  const std::string n = std::to_string(index + 1);
  auto changed = [this, row](const std::string&) {
    // Rebuilt at each change and not just when a price appears, as on the phone, because the value
    // and the gain in this region move with the numbers.
    row->derived.rebuild();
    summary_.rebuild();
    refreshActions();
  };
  Gtk::Widget* figures = row->derived.create(
      [this, row, n]() -> Gtk::Widget* {
        const TargetRowValues v = row->values();
        const DeskPalette& p = DeskPalette::of();
        const double value = v.units() * v.price();
        // The gain over the plan's average cost, fees included, once both are known.
        std::vector<EntryRowValues> entries;
        for (const auto& r : entryRows_) entries.push_back(r->values());
        // Only the average cost is wanted here, so the targets, the stop loss and the last price
        // go in empty.
        const double wacc = journalSummary(entries, {}, "", 0).wacc;
        const bool known = wacc > 0 && v.units() > 0 && v.price() > 0;
        // With an average cost of 502, selling 50 at 600 gives (600 - 502) x 50 = 4900. If one of
        // the three is missing the cell shows a dash, so the 0 set here is not displayed.
        const double gain = known ? (v.price() - wacc) * v.units() : 0;
        std::function<void()> remove;
        if (targetRows_.size() >= 2) remove = [this, row] { removeTarget(row); };
        return ui::row(
            {fixedCell(
                 ui::named(DeskFormValue{.text = deskMoney(value), .alignRight = true}.build(),
                           "target-value-" + n),
                 kCostWidth),
             fixedCell(ui::named(
                           DeskFormValue{
                               .text = known ? std::string(gain >= 0 ? "+" : "-") +
                                                   journalGrouped(std::fabs(gain), 0)
                                             : "\u2014",
                               .color = known ? std::optional<Color>(gain >= 0 ? p.gain : p.loss)
                                              : std::nullopt,
                               .alignRight = true}
                               .build(),
                           "target-gain-" + n),
                       kFeeWidth),
             rowToggles(row, v.price() > 0, "target", n, &structure_, std::move(remove))},
            {.spacing = 8});
      },
      SheetBody::Update::patch);
  Gtk::Widget* line = ui::row({numberCell(n),
                               flexibleCells({
                                   DeskFormField{.controller = row->price,
                                                 .hint = "Price",
                                                 .numeric = true,
                                                 .figure = DeskFigure::price,
                                                 .alignRight = true,
                                                 .onChanged = changed,
                                                 .name = "target-price-" + n,
                                                 .focusOnShow = takeRowFocus(row)}
                                       .build(),
                                   DeskFormField{.controller = row->units,
                                                 .hint = "Shares",
                                                 .numeric = true,
                                                 .figure = DeskFigure::units,
                                                 .alignRight = true,
                                                 .onChanged = changed,
                                                 .name = "target-qty-" + n}
                                       .build(),
                               }),
                               figures},
                              {.spacing = 8});
  ui::Children parts{line};
  if (row->showNote) {
    parts.push_back(noteLine(row->note, "Why exit here? (e.g. prior resistance)",
                             "target-note-" + n + "-text"));
  }
  return ui::padding(ui::column(parts), Insets::symmetric(14, 8));
}

Gtk::Widget* CreateEditJournalPage::desktopContent() {
  const bool editing = journal_ != nullptr;
  // A new plan or a draft is activated by the main button; for a plan in another status the label
  // reads "Save". The action is save(false) either way.
  const bool activates = !editing || journal_->status == JournalStatus::draft;
  ui::Children head = {ui::text(editing ? "Edit Trade Plan" : "New Trade Plan",
                                AppTextStyle::text18Bold().textPrimary())};
  if (editing) {
    // The status and the time describe the stored plan and not the edits on screen, so both are
    // read from journal_.
    head.push_back(DeskJournalStatusChip{.status = journal_->status}.build());
    head.push_back(ui::text(
        "Saved " + journalDate(journal_->updatedAt, JournalDatePattern::dayMonthYearTime24),
        AppTextStyle::text12Regular().color(AppColors::textTertiary())));
  }
  head.push_back(ui::spacer());
  // The buttons wait while a number field holds a text its rule refuses.
  head.push_back(actions_.create([this, activates] {
    const bool ready = actionsReady();
    shownActions_ = {ready, saving_};
    return ui::row(
        {customButton({.label = "Save draft",
                       .onPressed = ready ? [this] { save(true); } : std::function<void()>(),
                       .height = 36,
                       .color = AppColors::muted(),
                       .name = "save-draft"}),
         customButton({.label = saving_ ? "Saving" : (activates ? "Activate" : "Save"),
                       .onPressed = ready ? [this] { save(false); } : std::function<void()>(),
                       .height = 36,
                       .color = kBrandGreen,
                       .name = "activate-journal"})},
        {.spacing = 10});
  }));

  ui::Children form;
  // Stock and title.
  Gtk::Widget* stock =
      desk_alerts::DeskStockField{
          .symbol = selectedStock_ && !selectedStock_->symbol.empty()
                        ? std::optional<std::string>(selectedStock_->symbol)
                        : std::nullopt,
          .name = stockName_.empty() ? std::nullopt : std::optional<std::string>(stockName_),
          .price = selectedStock_ ? selectedStock_->ltp : 0,
          .change = selectedStock_ ? selectedStock_->changePercent : 0,
          .onTap = [this] { selectStock(); },
          .widgetName = "select-stock"}
          .build();
  // The title's wish for the focus is handed out by std::exchange, which clears it in the same
  // step, so a later rebuild of the structure does not move the cursor back to the title.
  form.push_back(DeskFormGroup{
      .rows = {DeskFormRow{.label = "Stock", .child = stock, .labelWidth = kLabelWidth}.build(),
               DeskFormRow{.label = "Title",
                           .child = DeskFormField{.controller = title_,
                                                  .hint = "e.g. NABIL breakout above 1300 "
                                                          "resistance",
                                                  .name = "journal-title",
                                                  .focusOnShow = std::exchange(focusTitle_, false)}
                                        .build(),
                           .labelWidth = kLabelWidth}
                   .build()}}
                     .build());

  // Entries, under their column headings.
  std::vector<Gtk::Widget*> entryRows{DeskFormColumns{
      .columns = {{"", kNumberWidth},
                  {"Amount", std::nullopt, true},
                  {"Price", std::nullopt, true},
                  {"Shares", std::nullopt, true},
                  {"Cost", kCostWidth, true},
                  {"Fee", kFeeWidth, true},
                  {"", kTogglesWidth}}}.build()};
  // Each row has to repeat the order and the width constants of the headings, for nothing else
  // ties the cells to the columns. The index gives the number shown, so the rows count from 1
  // again at each rebuild.
  for (std::size_t i = 0; i < entryRows_.size(); ++i)
    entryRows.push_back(deskEntryRow(i, entryRows_[i].get()));
  // At the limit the button gets an empty function in place of addEntry, and the subtitle, then "5
  // of 5", tells why.
  form.push_back(DeskFormGroup{
      .title = "Entries",
      .subtitle = std::to_string(entryRows_.size()) + " of " + std::to_string(kMaxRows),
      .action = DeskFormAddButton{.label = "Add entry",
                                  .onTap = entryRows_.size() < kMaxRows
                                               ? std::function<void()>([this] { addEntry(); })
                                               : std::function<void()>(),
                                  .name = "add-entry"},
      .rows = entryRows}
                     .build());

  // Targets.
  std::vector<Gtk::Widget*> targetRows{DeskFormColumns{
      .columns = {{"", kNumberWidth},
                  {"Price", std::nullopt, true},
                  {"Shares", std::nullopt, true},
                  {"Value", kCostWidth, true},
                  {"Gain", kFeeWidth, true},
                  {"", kTogglesWidth}}}.build()};
  for (std::size_t i = 0; i < targetRows_.size(); ++i)
    targetRows.push_back(deskTargetRow(i, targetRows_[i].get()));
  form.push_back(DeskFormGroup{
      .title = "Targets",
      .subtitle = std::to_string(targetRows_.size()) + " of " + std::to_string(kMaxRows),
      .action = DeskFormAddButton{.label = "Add target",
                                  .onTap = targetRows_.size() < kMaxRows
                                               ? std::function<void()>([this] { addTarget(); })
                                               : std::function<void()>(),
                                  .name = "add-target"},
      .rows = targetRows}
                     .build());

  // Stop loss and trailing gap, each with its alert toggle (on only while it has a value).
  auto changed = [this](const std::string&) {
    // One handler serves both fields, so a change in either refreshes both toggles.
    risk_.rebuild();
    trailingToggle_.rebuild();
    summary_.rebuild();
    refreshActions();
  };
  auto levelRow = [](const std::string& caption, SheetBody& body, bool& flag,
                     std::shared_ptr<TextController> level, const std::string& hint,
                     const char* fieldName, const char* toggleName,
                     std::function<void(const std::string&)> onChanged) {
    // level is copied into the toggle's builder before the field below moves it. The other way
    // round, the builder would hold an empty pointer and fail on level->text(). body and flag are
    // captured by reference in handlers that run long after this call, so they have to be members
    // of the page, as risk_ and stopLossAlertOn_ are; a local would dangle.
    Gtk::Widget* toggle = body.create([&body, &flag, level, toggleName]() -> Gtk::Widget* {
      return DeskFormToggle{.icon = "bell",
                            .activeIcon = "bell-ring",
                            .value = flag,
                            .enabled = journalNumber(level->text()) > 0,
                            .tooltip = "Price alert",
                            .onTap =
                                [&body, &flag] {
                                  flag = !flag;
                                  body.rebuild();
                                },
                            .name = toggleName}
          .build();
    });
    Gtk::Widget* field = DeskFormField{.controller = std::move(level),
                                       .hint = hint,
                                       .prefix = "Rs",
                                       .numeric = true,
                                       .figure = DeskFigure::price,
                                       .onChanged = std::move(onChanged),
                                       .name = fieldName}
                             .build();
    return DeskFormRow{.label = caption,
                       .child = ui::row({ui::expanded(field), toggle}, {.spacing = 10}),
                       .labelWidth = kLabelWidth}
        .build();
  };
  form.push_back(DeskFormGroup{
      .rows = {levelRow("Stop loss", risk_, stopLossAlertOn_, stopLoss_, "e.g. 1250", "stop-loss",
                        "stoploss-alert", changed),
               levelRow("Trailing SL", trailingToggle_, trailingAlertOn_, trailing_,
                        "Gap below the peak, e.g. 40", "trailing-stop", "trailing-alert", changed)}}
                     .build());
  Gtk::Widget* formColumn = ui::column(form, {.spacing = 18});
  // The figures stand beside the form from 1160 px, under it below that.
  auto* split = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  // The form takes the room that is left over and the figures only what they need, whichever way
  // the box is turned.
  split->pack_start(*formColumn, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Widget* figures = figuresColumn();
  split->pack_start(*figures, Gtk::PACK_SHRINK);
  split->show_all();
  // Scrolls sideways rather than hold the window wider than a narrowed layout; the page's own
  // width decides where the figures stand.
  Gtk::Widget* page =
      ui::scroll(ui::padding(ui::column({ui::row(head, {.spacing = 10}), ui::gap(16), split}),
                             Insets::all(24)),
                 {.horizontal = true});
  // The box is turned later, from the main loop, and the structure may have been rebuilt by then.
  // The weak reference comes back empty if the box is gone, and the change is dropped.
  auto weakSplit = std::make_shared<WeakWidgetRef>();
  weakSplit->reset(split);
  // Runs at each allocation with the width the page got: 1160 puts the two side by side, 1159 puts
  // one under the other. Turning the box right here would ask for a new layout in the middle of
  // this one, so the change is posted, and only when the orientation differs, or each layout would
  // bring on another.
  page->signal_size_allocate().connect([split, weakSplit](Gtk::Allocation& a) {
    const auto wanted =
        a.get_width() >= 1160 ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL;
    if (split->get_orientation() != wanted) {
      postToMainLoop([weakSplit, wanted] {
        if (auto* box = weakSplit->as<Gtk::Box>()) box->set_orientation(wanted);
      });
    }
  });
  return page;
}

Gtk::Widget* CreateEditJournalPage::buildDesktop(ui::BuildContext& ctx) {
  initFromJournal(ctx);
  desktop_ = true;
  Gtk::Widget* root =
      ui::box(structure_.create([this] { return desktop_ ? desktopContent() : phoneContent(); }),
              BoxStyle{.color = AppColors::background()});
  // Ctrl+S saves a draft, Ctrl+Enter activates (or saves) the plan, on the window while this
  // form is shown and the page is on top.
  root->signal_map().connect(sigc::track_obj(
      [this, root] {
        // The window can be found only once root is placed in it, which is why the handler is
        // connected on map. An earlier connection is cut first, so mapping again does not leave
        // two handlers that each save.
        key_.disconnect();
        auto* window = dynamic_cast<Gtk::Window*>(root->get_toplevel());
        if (window == nullptr) return;
        // The closing false puts this handler ahead of the window's own, which passes keys to the
        // focused widget; otherwise a text field could take Ctrl+Enter or Ctrl+S first.
        key_ = window->signal_key_press_event().connect(
            [this](GdkEventKey* e) {
              // Returning false leaves the key to others. That happens unless Ctrl is held, the
              // desktop layout is in use and this page is the top one, so a page lying under
              // another does not save on keys meant for that one.
              if ((e->state & GDK_CONTROL_MASK) == 0 || !desktop_ || host() == nullptr ||
                  host()->top() != this) {
                return false;
              }
              // The capital is matched too, as Shift or Caps Lock changes the key value, and the
              // keypad's Enter has a value of its own. Returning true ends the handling of the
              // key. A press during a running save is turned away by save() itself.
              if (e->keyval == GDK_KEY_s || e->keyval == GDK_KEY_S) {
                save(true);
                return true;
              }
              if (e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter) {
                save(false);
                return true;
              }
              return false;
            },
            false);
      },
      *root));
  // Cut when root is hidden, since the window lives on and would keep calling into this page.
  // track_obj ties the slots for map and unmap to root, so they end with it.
  root->signal_unmap().connect(sigc::track_obj([this] { key_.disconnect(); }, *root));
  return root;
}

}  // namespace veltaro
