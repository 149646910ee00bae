/*
 * Runs the sheet that adds, edits or deletes one portfolio transaction. One shared state holds the
 * form, the text controllers and the saving flag; the sheet's own build and close callbacks keep
 * it alive, while taps and late replies hold it weakly. Choosing something changes the form and
 * rebuilds the body, whereas typing only bumps a revision that redraws the totals and the footer.
 * A save or delete goes to the repository, and its reply either closes the sheet with true or
 * leaves it open with an error message.
 */
#include "app/features/portfolio_views/widgets/sheets/pv3_transaction_sheet.h"

#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <utility>

#include "app/core/layout/screen_layout.h"
#include "app/core/root/unsaved_work.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_v3/utils/pv3_transaction_form.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

struct Kind {
  TransactionType type;
  const char* label;
  const char* icon;
};
// The tiles appear in this order. The label is also part of a tile's widget name and of its key in
// the looks map, so "Buy" gives "type-Buy".
constexpr Kind kKinds[] = {{TransactionType::buy, "Buy", "plus"},
                           {TransactionType::sell, "Sell", "minus"},
                           {TransactionType::bonus, "Bonus", "gift"},
                           {TransactionType::dividend, "Dividend", "banknote"}};

// The return after the switch covers a value that matches none of the cases.
Color kindColour(TransactionType type) {
  switch (type) {
    case TransactionType::buy:
      return AppColors::gain();
    case TransactionType::sell:
      return AppColors::loss();
    case TransactionType::bonus:
      return kBrandGreen;
    case TransactionType::dividend:
      return kPv3DividendBlue;
  }
  return kBrandGreen;
}

// Everything that must outlast a rebuild lives here, since the widgets are made anew each time.
struct SheetState {
  SheetState(ui::BuildContext context, Pv3TransactionForm f) : ctx(context), form(std::move(f)) {}
  ui::BuildContext ctx;
  Pv3TransactionForm form;
  // Opened as a desktop dialog: its pickers open as desktop dialogs over it too.
  bool desk = Pv3DeskSheetScope::current().has_value();
  // Set only by a choice made in this sheet. A sheet opened with a symbol starts without it, and
  // so shows neither the company name nor the "Today" price until a stock is picked.
  std::optional<StockModel> picked;
  // True from the start of a save or delete until it fails. Success leaves it true, so taps stay
  // ignored and the quit question stays quiet while the sheet closes.
  bool saving = false;
  // The controllers carry the visible text and the form carries its own copy. Code that sets one
  // from outside the field must set the other too, or the figure shown and the figure saved drift
  // apart.
  std::shared_ptr<TextController> units = std::make_shared<TextController>();
  std::shared_ptr<TextController> price = std::make_shared<TextController>();
  // Watched by the totals and the footer, which redraw when it changes; the number itself means
  // nothing.
  ui::Observable<int> revision{0};
  ui::ModalRef modal;
  // Not owned. It is set at every build and cleared when the sheet closes, so callbacks that may
  // run later test it first.
  SheetBody* body = nullptr;
  std::function<void(bool)> done;
  // What the form held when it opened; quitting asks first while what is typed differs.
  std::string openedSymbol, openedUnits, openedPrice;
  UnsavedWork::Entry unsaved;
  // A save asked for by the quit question, told whether the record was stored.
  std::function<void(bool)> stored;
  // The looks of the type tiles (changing over 180 ms) and the source chips (over 160 ms).
  std::map<std::string, std::shared_ptr<Pv3SwitchMemory>> looks;
  // The map's operator[] puts in an empty pointer for a new key, which is filled on first use.
  // Later rebuilds get the same memory back, which lets a new tile carry on from the look of the
  // one it replaces.
  std::shared_ptr<Pv3SwitchMemory>& look(const std::string& key) {
    std::shared_ptr<Pv3SwitchMemory>& memory = looks[key];
    if (!memory) memory = std::make_shared<Pv3SwitchMemory>();
    return memory;
  }

  void bump() { revision.set(revision.value() + 1); }
  // Passes the form no figure at all, rather than zero, while the transactions have not loaded.
  // When a record is being edited its id goes along with the symbol; a new one passes an empty id.
  void refreshHeld() {
    const LiveList<StockTransaction>& all = ctx.read(activeTransactionsProvider);
    if (!all.current) {
      form.setHeld(std::nullopt);
      return;
    }
    form.setHeld(Pv3TransactionForm::heldUnits(*all.current, form.symbol(),
                                               form.existing() ? form.existing()->id : ""));
  }
};

using StatePtr = std::shared_ptr<SheetState>;

// Declared early because Enter in the price field, built further up than the definition, saves
// too.
void save(const StatePtr& state);

// Wraps a change to the form as a tap handler that does nothing once the state is gone or while a
// save runs. The order matters: the change comes first, the held units are then counted for the
// form as it now is, and the rebuild comes last so that it draws both.
std::function<void()> act(const StatePtr& state, std::function<void(SheetState&)> fn) {
  std::weak_ptr<SheetState> weak = state;
  return [weak, fn] {
    auto s = weak.lock();
    if (!s || s->saving) return;
    fn(*s);
    s->refreshHeld();
    if (s->body) s->body->rebuild();
  };
}

Gtk::Widget* label(const std::string& text) {
  return ui::padding(ui::text(text, pv3Text(12, 500).textSecondary()),
                     Insets::only(scaled(14), 0, scaled(6), 0));
}

Gtk::Widget* typeTiles(const StatePtr& state) {
  ui::Children tiles;
  for (const Kind& k : kKinds) {
    const bool on = state->form.type == k.type;
    const Color c = kindColour(k.type);
    const Color ink = on ? c : AppColors::textTertiary();
    // The key tells the switch whether the look has changed, and the memory from the state carries
    // the earlier look over the rebuild. Choosing "Sell" after "Buy" changes the keys of those two
    // tiles; the other two stay "off".
    tiles.push_back(ui::expanded(pv3KeyedSwitch(
        on ? "on" : "off",
        pv3Pressable(
            ui::column({ui::center(ui::icon(k.icon, scaledPx(18), ink)), ui::gap(scaledPx(4)),
                        ui::text(k.label, pv3Text(12, on ? 700 : 500).color(ink),
                                 {.align = ui::TextAlign::center})}),
            act(state,
                [type = k.type](SheetState& s) {
                  // Choosing a type works on the form, which may leave another price text there,
                  // so the text is copied back to the controller afterwards. In the other order
                  // the field would go on showing the old price.
                  s.form.chooseType(type);
                  s.price->setText(s.form.priceText);
                }),
            std::string("type-") + k.label,
            BoxStyle{.color = on ? c.withOpacityFactor(0.14) : AppColors::surface(),
                     .radius = scaled(12),
                     .padding = Insets::symmetric(scaled(6), scaled(10)),
                     .border = Border{on ? 1.5 : 1.0, on ? c : AppColors::border()}}),
        state->look(std::string("type-") + k.label), 180, Curve::linear, Curve::linear)));
  }
  return ui::row(std::move(tiles), {.spacing = scaledPx(8)});
}

Gtk::Widget* stockTile(const StatePtr& state) {
  const std::string symbol = state->form.symbol();
  const bool choosable = state->form.canChooseStock();
  ui::Children lines = {
      ui::text(symbol.empty() ? "Choose a stock" : symbol,
               symbol.empty() ? pv3Text(14).textTertiary() : pv3Text(14, 600).textPrimary())};
  // The security name is preferred and the company name stands in when it is empty; with both
  // empty the tile keeps to the symbol line.
  if (state->picked) {
    const std::string name = !state->picked->securityName.empty() ? state->picked->securityName
                                                                  : state->picked->companyName;
    if (!name.empty()) {
      lines.push_back(ui::text(name, pv3Text(11).textTertiary(), {.maxLines = 1}));
    }
  }
  // The badge is square, the first letter at its middle.
  Gtk::Widget* badge = ui::named(
      ui::sized(
          ui::box(ui::center(ui::text(symbol.empty() ? "?" : symbol.substr(0, 1),
                                      pv3Text(14, 700).color(kBrandGreen))),
                  BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12), .radius = scaled(10)}),
          scaledPx(38), scaledPx(38)),
      "stock-badge");
  ui::Children row = {badge, ui::gap(scaledPx(10)), ui::expanded(ui::column(std::move(lines)))};
  if (choosable) row.push_back(pv3Pill(symbol.empty() ? "Search" : "Change", kBrandGreen));
  BoxStyle look{.color = AppColors::surface(),
                .radius = scaled(12),
                .padding = Insets::all(scaled(10)),
                .border = Border{1, AppColors::border()}};
  // A stock that may not be changed gets the same box without a tap handler or the pill.
  if (!choosable) return ui::box(ui::row(std::move(row)), look);
  std::weak_ptr<SheetState> weak = state;
  return pv3Pressable(
      ui::row(std::move(row)),
      [weak] {
        auto s = weak.lock();
        if (!s || s->saving) return;
        // The answer comes after the tap has returned, so the state is locked again here. This is
        // also why act() is not used: it would count and rebuild before anything was chosen. A
        // picker dismissed without a choice leaves the form as it was.
        auto chosen = [weak](std::optional<StockModel> stock) {
          auto st = weak.lock();
          if (!st || !stock) return;
          st->picked = stock;
          st->form.symbolText = stock->symbol;
          // Comes after the symbol is replaced, because the units are counted for the form's
          // current symbol.
          st->refreshHeld();
          if (st->body) st->body->rebuild();
        };
        // Uses the flag stored at opening, since the scope that made this a desktop dialog need
        // not be alive by the time of a tap.
        if (s->desk) return showDeskStockPicker(s->ctx, "Choose a stock", chosen);
        showStockSearchSheet(s->ctx, chosen);
      },
      "choose-stock", look);
}

// A units or price field over the line that says what it refuses; the line holds its room, so
// the sheet never moves, and Add stays disabled while it shows.
Gtk::Widget* numberField(const StatePtr& state, const std::string& title, const std::string& hint,
                         std::shared_ptr<TextController> controller, bool units) {
  std::weak_ptr<SheetState> weak = state;
  const std::string name = units ? "units" : "price";
  const DeskFieldNote note =
      deskFieldNote(units ? state->form.unitsRule() : deskFigureRule(DeskFigure::price), name);
  // One rule serves both the first drawing and every keystroke. It captures the flag by value
  // because the field's callback keeps a copy after this function has returned.
  auto refusal = [units](const Pv3TransactionForm& f) {
    return units ? f.unitsRefusal() : f.priceRefusal();
  };
  // A rebuild makes a new note line, so a refusal that was showing has to be put back at once and
  // not at the next keystroke.
  deskShowFieldNote(note.line, refusal(state->form));
  auto field = CustomFormField::create(
      {.label = title,
       .hint = hint,
       .controller = controller,
       .type = CustomFieldType::decimal,
       .onChanged =
           [weak, units, refusal, line = note.line](const std::string& text) {
             // Typing bumps the revision and does not rebuild the body, because a rebuild would
             // replace the very field being typed in. The form's text is updated before the
             // refusal and the totals are worked out from it.
             auto s = weak.lock();
             if (!s) return;
             (units ? s->form.unitsText : s->form.priceText) = text;
             deskShowFieldNote(line, refusal(s->form));
             s->bump();
           },
       // Enter in the units goes on to the price; in the price it adds (or saves) the
       // transaction, as the button does.
       .textInputAction = units ? FieldInputAction::next : FieldInputAction::platformDefault,
       .onSubmitted = units ? std::function<void()>() : std::function<void()>([weak] {
         // No check is needed here: save() tests the form itself, so Enter on an incomplete form
         // stores nothing.
         if (auto s = weak.lock()) save(s);
       }),
       .name = name});
  return ui::column({field->widget(), note.widget});
}

// Chips that fill in the price and leave the rest of the form alone; "IPO" does not change the
// chosen source.
Gtk::Widget* shortcuts(const StatePtr& state) {
  ui::Children chips;
  auto chip = [&](const std::string& name, const std::string& value, Color c, double amount) {
    // The field gets the amount to two decimals while the "Today" chip shows it rounded to whole
    // rupees. A last price of 512.6 reads "Rs 513" on the chip and puts 512.60 in the field.
    const std::string text = plainFixed(amount, 2);
    chips.push_back(pv3Pressable(ui::row({ui::text(name + " ", pv3Text(11).textTertiary()),
                                          ui::text(value, pv3Text(11, 600).color(c))}),
                                 act(state,
                                     [t = std::string(text)](SheetState& s) {
                                       s.form.priceText = t;
                                       s.price->setText(t);
                                     }),
                                 "shortcut-" + name,
                                 BoxStyle{.color = c.withOpacityFactor(0.12),
                                          .radius = scaled(10),
                                          .padding = Insets::symmetric(scaled(10), scaled(5)),
                                          .border = Border{1, c.withOpacityFactor(0.3)}}));
  };
  // Needs a stock picked in this sheet with a price above zero; otherwise the IPO chip stands
  // alone.
  if (state->picked && state->picked->ltp > 0) {
    chip("Today", "Rs " + std::to_string(static_cast<long long>(std::llround(state->picked->ltp))),
         AppColors::gain(), state->picked->ltp);
  }
  chip("IPO", "Rs 100", kPv3DividendBlue, 100);
  return ui::padding(ui::row(std::move(chips), {.spacing = scaledPx(8)}),
                     Insets::only(scaled(8), 0, 0, 0));
}

Gtk::Widget* dateTile(const StatePtr& state) {
  std::weak_ptr<SheetState> weak = state;
  return pv3Pressable(
      ui::row({ui::icon("calendar", scaledPx(16), AppColors::textSecondary()),
               ui::gap(scaledPx(10)),
               ui::text(Pv3Format::date(state->form.date), pv3Text(13, 500).textPrimary())}),
      [weak] {
        auto s = weak.lock();
        // The picker opens over the sheet's holder widget, so without one the tap does nothing.
        if (!s || s->saving || !s->body || !s->body->holder()) return;
        // Whole seconds are made from microseconds, so 1700000000000000 becomes 1700000000, and
        // the moment is then cut down to its calendar day.
        const CalendarDay initial = CalendarDay::ofMoment(
            static_cast<std::time_t>(s->form.date.microsecondsSinceEpoch / 1000000));
        // Days from 1 January 2010 up to today can be picked, with today worked out at the tap and
        // not when the sheet opened.
        showAppDatePicker(
            s->body->holder(), CalendarDay{2010, 1, 1}, initial, CalendarDay::today(),
            [weak](std::optional<CalendarDay> day) {
              auto st = weak.lock();
              if (!st || !day) return;
              // The held units are counted by symbol and record, not by date, so a new day needs a
              // rebuild but no fresh count.
              st->form.pickDay(*day);
              if (st->body) st->body->rebuild();
            },
            "Select date", {}, s->desk);
      },
      "date",
      BoxStyle{.color = AppColors::surface(),
               .radius = scaled(12),
               .padding = Insets::all(scaled(12)),
               .border = Border{1, AppColors::border()}});
}

Gtk::Widget* sources(const StatePtr& state) {
  struct Source {
    TransactionSource source;
    const char* label;
  };
  // This table is local to the call, so the handlers below copy the source out of it instead of
  // keeping a reference to a row.
  const Source all[] = {{TransactionSource::secondaryBuy, "Market"},
                        {TransactionSource::ipo, "IPO"},
                        {TransactionSource::fpo, "FPO"},
                        {TransactionSource::rights, "Rights"},
                        {TransactionSource::auction, "Auction"}};
  ui::Children chips;
  for (const Source& s : all) {
    const bool on = state->form.source == s.source;
    // Works as the type tiles do, with the look kept in the state under "source-" and the label.
    chips.push_back(pv3KeyedSwitch(
        on ? "on" : "off",
        pv3Pressable(
            ui::text(s.label,
                     pv3Text(12, 500).color(on ? kBrandGreen : AppColors::textSecondary())),
            act(state, [source = s.source](SheetState& st) { st.form.source = source; }),
            std::string("source-") + s.label,
            BoxStyle{.color = on ? kBrandGreen.withOpacityFactor(0.14) : AppColors::surface(),
                     .radius = scaled(16),
                     .padding = Insets::symmetric(scaled(12), scaled(6)),
                     .border = Border{1, on ? kBrandGreen : AppColors::border()}}),
        state->look(std::string("source-") + s.label), 160, Curve::linear, Curve::linear));
  }
  ui::Children col = {
      label("How did you get these shares?"),
      ui::wrap(std::move(chips), {.spacing = scaledPx(8), .runSpacing = scaledPx(8)})};
  if (state->form.source == TransactionSource::ipo) {
    col.push_back(ui::gap(scaledPx(6)));
    col.push_back(ui::text("No broker charges on IPO shares.", pv3Text(11).textTertiary()));
  }
  return ui::column(std::move(col));
}

Gtk::Widget* totalRow(const std::string& title, const std::string& value, bool emphasis,
                      const std::string& hint = {}) {
  ui::Children left = {ui::text(
      title, emphasis ? pv3Text(14, 700).textPrimary() : pv3Text(12, 500).textSecondary())};
  if (!hint.empty()) left.push_back(ui::text(hint, pv3Text(10).textTertiary()));
  return ui::row({ui::expanded(ui::column(std::move(left))),
                  ui::text(value, emphasis ? pv3Text(16, 700).textPrimary()
                                           : pv3Text(13, 600).textPrimary())});
}

// Reads every figure from the form and keeps none, so calling it again after a bump is enough to
// bring the box up to date.
Gtk::Widget* totals(const Pv3TransactionForm& form) {
  ui::Children col = {totalRow("Share amount", Pv3Format::rupees(form.amount()), false)};
  // A dividend has no charges line at all. A free transaction keeps the line but says "Free" in
  // place of a sum.
  if (form.type != TransactionType::dividend) {
    col.push_back(ui::gap(scaledPx(8)));
    if (form.isFree()) {
      col.push_back(totalRow("Broker charges", "Free", false, "no charges on this"));
    } else {
      // The sign is written by hand according to the type: charges of 50 show as "-" before the
      // sum on a sale, where they come off the proceeds, and as "+" otherwise.
      col.push_back(totalRow("Broker charges",
                             std::string(form.type == TransactionType::sell ? "-" : "+") + " " +
                                 Pv3Format::rupees(form.commission()),
                             false, "commission, SEBON fee and DP charge"));
    }
  }
  col.push_back(ui::gap(scaledPx(10)));
  col.push_back(ui::divider());
  col.push_back(ui::gap(scaledPx(10)));
  // A sale reads "You get" and a dividend "You receive"; a buy and a bonus both fall through to
  // "You pay".
  const char* bottom = form.type == TransactionType::sell
                           ? "You get"
                           : (form.type == TransactionType::dividend ? "You receive" : "You pay");
  col.push_back(totalRow(bottom, Pv3Format::rupees(form.total()), true));
  // The form returns its refusal as text, or nothing when the sale is covered, and the line
  // appears only for the former.
  if (auto refused = form.oversold()) {
    col.push_back(ui::gap(scaledPx(10)));
    col.push_back(ui::text(*refused, pv3Text(12, 500).color(AppColors::loss())));
  }
  return ui::box(ui::column(std::move(col)), BoxStyle{.color = AppColors::surface(),
                                                      .radius = scaled(14),
                                                      .padding = Insets::all(scaled(14)),
                                                      .border = Border{1, AppColors::border()}});
}

void confirmDelete(const StatePtr& state);

// Runs again on every rebuild and reads the form afresh, so the parts shown follow the type. The
// widgets' callbacks get a weak pointer, since a strong one in each would tie the state's life to
// theirs.
Gtk::Widget* content(const StatePtr& state, ui::ModalRef modal) {
  const Pv3TransactionForm& form = state->form;
  std::weak_ptr<SheetState> weak = state;
  ui::Children body = {typeTiles(state), label("Stock"), stockTile(state), ui::gap(scaledPx(14))};
  const bool dividend = form.type == TransactionType::dividend;
  const bool bonus = form.type == TransactionType::bonus;
  body.push_back(ui::row({ui::expanded(numberField(state, "Units", "0", state->units, true)),
                          ui::expanded(numberField(state, dividend ? "Per unit" : "Price",
                                                   bonus ? "Free" : "0.00", state->price, false))},
                         // The two fields stay level when only one has a note under it.
                         {.spacing = scaledPx(12), .cross = ui::CrossAxis::start}));
  // A bonus has no price to fill in, so it gets no chips; the price field then hints "Free".
  if (!bonus) body.push_back(shortcuts(state));
  body.push_back(label("Date"));
  body.push_back(dateTile(state));
  if (form.type == TransactionType::buy) body.push_back(sources(state));
  body.push_back(ui::gap(scaledPx(16)));
  // The totals sit in a consumer of their own so that a keystroke redraws this box while the
  // fields around it, with their focus and cursor, stay put.
  body.push_back(ui::consumer(state->ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
    auto s = weak.lock();
    if (!s) return ui::gap(0);
    c.watch(s->revision);
    return totals(s->form);
  }));
  // Watches the same revision, so the button follows the typing and the saving flag. An empty
  // handler is what disables it while the form cannot be saved.
  Gtk::Widget* footer = ui::consumer(state->ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
    auto s = weak.lock();
    if (!s) return ui::gap(0);
    c.watch(s->revision);
    return pv3PrimaryButton({.label = s->form.editing() ? "Save changes" : "Add transaction",
                             .onPressed = s->form.canSave() ? std::function<void()>([weak] {
                               if (auto st = weak.lock()) save(st);
                             })
                                                            : std::function<void()>(),
                             .loading = s->saving,
                             .name = "save-transaction"});
  });
  Gtk::Widget* trailing = nullptr;
  // Deleting needs a stored record, so the button is offered only while one is being edited.
  if (form.editing()) {
    trailing = pv3Pressable(
        ui::icon("trash-2", scaledPx(18), AppColors::loss()),
        [weak] {
          if (auto s = weak.lock()) confirmDelete(s);
        },
        "delete-transaction", BoxStyle{.padding = Insets::all(scaled(6))});
  }
  return pv3SheetFrame({.title = form.editing() ? "Edit transaction" : "Add transaction",
                        .body = ui::column(std::move(body)),
                        .trailing = trailing,
                        .footer = footer},
                       modal);
}

// Ends a save whose sheet is still open. The waiting quit question is taken out of the state
// before it is called, so it is answered once even if the call leads back here. Closing with true
// is what later reports success to the opener.
void finish(const StatePtr& state, bool ok) {
  if (auto stored = std::exchange(state->stored, {})) stored(ok);
  if (ok) {
    ui::Haptics::mediumImpact();
    state->modal.close(true);
    return;
  }
  // Clearing the flag comes before the bump, so the redrawn button is out of its loading state and
  // the user can try again with the form intact.
  state->saving = false;
  state->bump();
  SnackBarExtension::showErrorSnackBar(MessageAnchor(state->body ? state->body->holder() : nullptr),
                                       "Could not save. Please try again.");
}

// Shared by the button, Enter in the price field and the quit question, so it checks everything
// itself. The held units are counted again first, because the transactions may have changed since
// the last count and canSave() should judge by the current ones.
void save(const StatePtr& state) {
  state->refreshHeld();
  if (state->saving || !state->form.canSave()) {
    state->bump();
    // A refused save must still answer the quit question, which would otherwise go on waiting.
    if (auto stored = std::exchange(state->stored, {})) stored(false);
    return;
  }
  // Set before the repository is called, so a second tap or Enter meanwhile starts no second save;
  // the bump shows the button as loading.
  state->saving = true;
  state->bump();
  const StockTransaction record = state->form.record();
  auto repository = state->ctx.read(portfolioV3RepositoryProvider);
  std::weak_ptr<SheetState> weak = state;
  // The token tells whether the sheet is still there. The weak pointer alone cannot, because the
  // state may outlive the sheet.
  auto token = state->body ? state->body->token() : LifetimeToken();
  auto done = [weak, token](Outcome<void> result) {
    auto s = weak.lock();
    if (!s) return;
    if (!token.alive()) {
      // The sheet is gone; a save asked for by the quit question still hears how it ended.
      if (auto stored = std::exchange(s->stored, {})) stored(result.ok());
      return;
    }
    finish(s, result.ok());
  };
  if (state->form.editing()) {
    repository->updateTransaction(record, done);
  } else {
    repository->addTransaction(record, done);
  }
}

// Must be called with an existing record, as it is read without a test; the delete button that
// leads here is shown only while editing.
void confirmDelete(const StatePtr& state) {
  const StockTransaction& stored = *state->form.existing();
  const std::string message = "This removes the " + transactionTypeWord(stored.type) + " of " +
                              Pv3Format::units(stored.units) + " " + stored.symbol +
                              " units. Your other transactions stay untouched.";
  std::weak_ptr<SheetState> weak = state;
  AppDialogs::showDeleteConfirmation(
      state->body ? state->body->holder() : nullptr, message, "Delete transaction?",
      [weak](bool confirmed) {
        // Checked again because time has passed while the question was open: the state may be
        // gone, or a save may have begun.
        auto s = weak.lock();
        if (!s || !confirmed || s->saving) return;
        s->saving = true;
        auto token = s->body ? s->body->token() : LifetimeToken();
        s->ctx.read(portfolioV3RepositoryProvider)
            ->deleteTransaction(s->form.existing()->id, [weak, token](Outcome<void> result) {
              auto st = weak.lock();
              // With the sheet gone the result is dropped, as no quit question waits for a delete.
              if (!st || !token.alive()) return;
              if (result.ok()) {
                ui::Haptics::mediumImpact();
                // Closes with true as a save does, so the opener hears of a delete and of a save
                // in the same way.
                st->modal.close(true);
                return;
              }
              // A failed delete is said, as a failed save is, rather than left to the app's
              // error log; the sheet stays open.
              st->saving = false;
              SnackBarExtension::showErrorSnackBar(
                  MessageAnchor(st->body ? st->body->holder() : nullptr),
                  "Could not delete it. Please try again.");
            });
      });
}

}  // namespace

void Pv3TransactionSheet::show(ui::BuildContext& ctx, const std::string& portfolioId,
                               std::optional<std::string> symbol,
                               std::optional<StockTransaction> existing,
                               std::function<void(bool)> done) {
  // The form takes its starting texts from the symbol and the record, and the controllers are then
  // filled from the form, so both agree before the first build.
  auto state = std::make_shared<SheetState>(
      ctx,
      Pv3TransactionForm(portfolioId, std::move(symbol), std::move(existing), DateTime::now()));
  state->units->setText(state->form.unitsText);
  state->price->setText(state->form.priceText);
  state->done = std::move(done);
  state->refreshHeld();
  // Taken after the form has filled itself in, so values that came with an existing record do not
  // count as typed.
  state->openedSymbol = state->form.symbolText;
  state->openedUnits = state->form.unitsText;
  state->openedPrice = state->form.priceText;
  std::weak_ptr<SheetState> weak = state;
  // The entry compares the texts afresh whenever it is asked: units opened as "10" and changed to
  // "12" are unsaved, and typing "10" again makes them match. While a save runs it reports nothing
  // unsaved.
  state->unsaved = unsavedWork().add({.what = "This transaction is not saved.",
                                      .dirty =
                                          [weak] {
                                            auto s = weak.lock();
                                            return s && !s->saving &&
                                                   (s->form.symbolText != s->openedSymbol ||
                                                    s->form.unitsText != s->openedUnits ||
                                                    s->form.priceText != s->openedPrice);
                                          },
                                      .save =
                                          [weak](std::function<void(bool)> stored) {
                                            auto s = weak.lock();
                                            if (!s || s->saving) return stored(false);
                                            // The callback is stored before save() starts, because
                                            // a form that cannot be saved is answered within that
                                            // very call.
                                            s->stored = std::move(stored);
                                            save(s);
                                          }});
  state->modal = showPv3Sheet(
      ctx,
      [state](ui::ModalRef modal, SheetBody& body) {
        // The pointer is renewed at each build, before the content whose callbacks will use it.
        // This strong capture, with the one in the closing callback, keeps the state alive while
        // the sheet is open.
        state->body = &body;
        return content(state, modal);
      },
      [state](std::any result) {
        // The pointer and the unsaved entry are let go before the opener is told, so its callback
        // finds the sheet fully closed. A save or delete closes with a value and gives true; the
        // close button gives none, and so false.
        state->body = nullptr;
        state->unsaved.reset();
        if (state->done) state->done(result.has_value());
      });
}

}  // namespace veltaro
