/*
 * Configures the shared editor frame for weekly watchlists and adds a second sheet for one stock.
 * The state behind both is the main sheet's working value: the stocks section watches it, and the
 * rows and the stock sheet change it through update, which redraws the section with new indexes.
 * The stock sheet keeps what is typed in its own StockSheet and touches the working value once,
 * after its checks pass. Callbacks that need the page carry its lifetime token beside the raw
 * pointer and test the token before they use the pointer.
 */
#include "app/features/admin/pages/admin_weekly_watchlist_page.h"

#include <string>
#include <vector>

#include "app/features/admin/pages/admin_editor_frame_page.h"

namespace veltaro {

namespace {

using namespace admin_editor;
using Watchlist = WeeklyWatchlistModel;

// The triggers on offer, in menu order. The dropdown works with labels and a pick is turned back
// into a trigger by scanning this array, so each entry needs a label of its own.
constexpr TriggerType kTriggers[] = {TriggerType::breakout, TriggerType::sectorStrength,
                                     TriggerType::newsTrigger, TriggerType::technical,
                                     TriggerType::accumulation};

// The stock sheet's own state: the entry it edits (none for a new one), its fields and trigger.
struct StockSheet {
  // An index into the working list rather than a key, so it is checked against the list's size
  // both when the sheet opens and when it saves.
  std::optional<std::size_t> position;
  // What the stock picker fills in. It is not part of the form, so submit checks it separately.
  std::shared_ptr<StockChoice> stock = std::make_shared<StockChoice>();
  // Created once per opening, before the sheet is shown, so the typed text outlives a rebuild of
  // the sheet's content.
  std::shared_ptr<TextController> price, reason, support, resistance;
  ui::Observable<TriggerType> trigger{TriggerType::technical};
  // Holds the fields of the latest build only; the sheet's builder replaces it on each run.
  AppForm form;
};

// Registers the field with the sheet's form, which is what makes submit's validate reach it. The
// widget name is derived from the label, so two fields of one sheet must not share a label.
std::shared_ptr<CustomFormField> sheetField(StockSheet& s, const std::string& label,
                                            std::shared_ptr<TextController> text,
                                            CustomFieldType type, FieldValidator check,
                                            int lines = 1) {
  CustomFormFieldOptions o;
  o.label = label;
  o.controller = std::move(text);
  o.type = type;
  o.validators = {std::move(check)};
  if (lines > 1) o.lines = lines;
  o.name = "admin-field-" + label;
  o.checkWhileTyping = false;
  auto field = CustomFormField::create(o);
  s.form.add(field);
  return field;
}

// The consumer watches the trigger, so a pick rebuilds the dropdown and leaves the rest of the
// sheet alone. A label that matches no entry of kTriggers leaves the trigger as it was.
Gtk::Widget* triggerChoice(ui::BuildContext& ctx, const std::shared_ptr<StockSheet>& s) {
  auto* drop = ui::consumer(ctx, [s](ui::BuildContext& c) {
    CustomFormDropdownOptions o;
    o.value = triggerTypeLabel(c.watch(s->trigger));
    for (TriggerType t : kTriggers) o.options.push_back(triggerTypeLabel(t));
    o.onChanged = [s](const std::string& label) {
      for (TriggerType t : kTriggers)
        if (label == triggerTypeLabel(t)) s->trigger.set(t);
    };
    o.name = "admin-field-Trigger Type";
    return customDropdownButton(std::move(o));
  });
  return ui::column({ui::text("Trigger Type", AppTextStyle::text13Medium().textSecondary()), drop},
                    {.spacing = 6});
}

// The stock sheet over the watchlist's: adds an entry to the working list or changes one in its
// place; closing it any other way leaves the list as it was.
void openStockSheet(ui::Page& page, ProviderContainer* container,
                    const std::shared_ptr<SheetState<Watchlist>>& watchlist,
                    std::optional<std::size_t> position) {
  // Without a host there is no overlay to show the sheet on, so the call does nothing.
  ui::PageHost* h = page.host();
  if (h == nullptr) return;
  auto s = std::make_shared<StockSheet>();
  s->position = position;
  WatchlistStock start;
  // A position past the end counts as a new entry: with two stocks, position 1 edits the second,
  // while position 2 is reset and the sheet opens empty as "Add Stock".
  if (position && *position < watchlist->working->stocks.size()) {
    start = watchlist->working->stocks[*position];
    s->stock->symbol.set(start.symbol);
    s->stock->name.set(start.name);
  } else {
    s->position.reset();
  }
  // Settled at opening, this picks the starting texts, the title and the button label. Whether the
  // save replaces or appends is decided again in submit.
  const bool edit = s->position.has_value();
  s->price = std::make_shared<TextController>(edit ? numberEditText(start.currentPrice) : "");
  s->reason = std::make_shared<TextController>(edit ? start.reason : "");
  s->support = std::make_shared<TextController>(edit ? numberEditText(start.supportLevel) : "");
  s->resistance =
      std::make_shared<TextController>(edit ? numberEditText(start.resistanceLevel) : "");
  // For a new entry `start` is a default WatchlistStock, so its default trigger replaces the one
  // StockSheet began with.
  s->trigger.set(start.triggerType);
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.drag = SheetDrag{.initial = 0.85, .min = 0.5, .max = 0.95};
  options.color = AppColors::background();
  options.showDragHandle = true;
  ui::Page* owner = &page;
  auto alive = page.lifetime();
  h->overlay().showSheet(
      [owner, container, alive, s, watchlist, edit](ui::ModalRef ref) -> Gtk::Widget* {
        // The builder may run when the page is already gone, and `owner` would then dangle, so the
        // token is tested before the first use of the pointer. A small gap stands in because a
        // widget has to be returned.
        if (!alive.alive()) return ui::gap(1);
        ui::BuildContext ctx(container, owner->host(), owner, nullptr);
        // Each build makes new fields. Without a fresh form those of an earlier build would stay
        // registered and validate would still go through them.
        s->form = AppForm();
        auto price = sheetField(
            *s, "Current Price", s->price, CustomFieldType::decimal, [](const std::string& t) {
              // The order matters: the dereference below relies on numberCheck having already
              // refused text that does not read as a number.
              if (auto m = numberCheck(t, "Price is required", "Enter a valid number")) return m;
              return researchFieldRefusal("currentPrice", *readNumberField(t));
            });
        auto reason = sheetField(
            *s, "Reason", s->reason, CustomFieldType::multiline,
            [](const std::string& t) {
              // The optional is spelled out because this lambda has no declared return type, and
              // its return statements must all deduce the same one.
              if (t.empty()) return std::optional<std::string>("Reason is required");
              return researchFieldRefusal("reason", t);
            },
            2);
        // An optional level: empty, or a number within a price's range.
        auto optional = [](const char* key) {
          // Captures the pointer, not a copy of the text. That holds because the callers pass
          // string literals, which live as long as the program.
          return [key](const std::string& t) -> std::optional<std::string> {
            if (auto m = decimalCheck(t, false)) return m;
            const auto v = readNumberField(t);
            // Empty text passes decimalCheck but gives no number, so it is accepted without a
            // range check.
            return v ? researchFieldRefusal(key, *v) : std::nullopt;
          };
        };
        auto support = sheetField(*s, "Support Level", s->support, CustomFieldType::decimal,
                                  optional("supportLevel"));
        auto resistance = sheetField(*s, "Resistance Level", s->resistance,
                                     CustomFieldType::decimal, optional("resistanceLevel"));
        MessageAnchor anchor(static_cast<const ui::Page&>(*owner));
        // The stock comes first and is reported in a snack bar, since the form's validate does not
        // cover the picker. Both early returns leave the sheet open with its input intact.
        auto submit = [s, watchlist, ref, anchor] {
          if (s->stock->symbol.value().empty()) {
            SnackBarExtension::showErrorSnackBar(anchor, "Please select a stock");
            return;
          }
          if (!s->form.validate()) return;
          WatchlistStock entry;
          entry.symbol = upperText(s->stock->symbol.value());
          entry.name = s->stock->name.value();
          entry.currentPrice = readNumberField(s->price->text()).value_or(0);
          entry.reason = s->reason->text();
          entry.triggerType = s->trigger.value();
          // A level left empty is stored as 0, so in the saved entry "no level" and a level of 0
          // are the same.
          entry.supportLevel = readNumberField(s->support->text()).value_or(0);
          entry.resistanceLevel = readNumberField(s->resistance->text()).value_or(0);
          // The position is checked again at this moment because the working list is shared with
          // the sheet below. If the list has become too short for it, the entry is appended
          // instead of written out of bounds.
          watchlist->working.update([&](Watchlist& w) {
            if (s->position && *s->position < w.stocks.size()) {
              w.stocks[*s->position] = entry;
            } else {
              w.stocks.push_back(entry);
            }
          });
          ref.close();
        };
        return ui::padding(
            ui::column(
                {ui::row({ui::expanded(ui::text(edit ? "Edit Stock" : "Add Stock",
                                                AppTextStyle::text18SemiBold().textPrimary())),
                          ui::tap(ui::padding(ui::icon("x", 20, AppColors::textSecondary()),
                                              Insets::all(6)),
                                  [ref] { ref.close(); },
                                  {.tooltip = "Close", .name = "admin-stock-sheet-close"})}),
                 ui::divider(), stockPickerField(ctx, *owner, container, s->stock), price->widget(),
                 reason->widget(), triggerChoice(ctx, s),
                 ui::row({ui::expanded(support->widget()), ui::expanded(resistance->widget())},
                         {.spacing = 12}),
                 customButton({.label = edit ? "Update Stock" : "Add Stock",
                               .onPressed = submit,
                               .height = 48,
                               .width = kFullWidth,
                               .labelStyle = AppTextStyle().text16().semiBold().white(),
                               .name = "admin-stock-save"})},
                {.spacing = 14}),
            Insets::only(4, 20, 24, 20));
      },
      options);
}

// One stock's row. Its callbacks and widget names carry the index it had when built, which stays
// right because the section rebuilds its rows after each update: remove the first of three, and
// the former second row is built anew with index 0.
Gtk::Widget* entryRow(ui::Page& page, ProviderContainer* container,
                      const std::shared_ptr<SheetState<Watchlist>>& state, std::size_t at,
                      const WatchlistStock& entry) {
  ui::Page* owner = &page;
  auto alive = page.lifetime();
  const std::string key = std::to_string(at);
  return ui::box(
      ui::row(
          {ui::box(
               ui::text(entry.symbol, AppTextStyle::text12SemiBold().white()),
               BoxStyle{.color = kEditorGreen, .radius = 4, .padding = Insets::symmetric(8, 3)}),
           ui::expanded(ui::column(
               {ui::text(entry.name, AppTextStyle::text14Medium().textPrimary(), {.maxLines = 1}),
                ui::text(entry.reason,
                         AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                         {.maxLines = 1})},
               {.spacing = 2})),
           ui::tap(ui::padding(ui::icon("pencil", 18, AppColors::textSecondary()), Insets::all(6)),
                   [owner, container, alive, state, at] {
                     // The stock sheet needs the living page for its host and overlay, hence the
                     // test. Removing below needs only the shared state, so it has none.
                     if (alive.alive()) openStockSheet(*owner, container, state, at);
                   },
                   {.tooltip = "Edit stock", .name = "admin-stock-edit-" + key}),
           ui::tap(ui::padding(ui::icon("trash-2", 18, AppColors::loss()), Insets::all(6)),
                   [state, at] {
                     // The index is compared with the list as it is now, so a tap that arrives
                     // with an index past the end removes nothing.
                     state->working.update([at](Watchlist& w) {
                       if (at < w.stocks.size()) w.stocks.erase(w.stocks.begin() + at);
                     });
                   },
                   {.tooltip = "Remove stock", .name = "admin-stock-remove-" + key})},
          {.spacing = 10}),
      BoxStyle{.color = AppColors::card(), .radius = 10, .padding = Insets::all(10)});
}

// The whole section sits in one consumer on the working value, so the count in the heading, the
// empty message and the row indexes come from the same list at each build.
Gtk::Widget* stocksSection(ui::BuildContext& ctx, ui::Page& page,
                           const std::shared_ptr<SheetState<Watchlist>>& state) {
  ui::Page* owner = &page;
  ProviderContainer* container = &ctx.container();
  auto alive = page.lifetime();
  return ui::consumer(ctx, [owner, container, alive, state](ui::BuildContext& c) {
    // The reference serves this build only. The callbacks keep the shared state and an index
    // instead, because the list can change before they run.
    const auto& stocks = c.watch(state->working).stocks;
    ui::Children parts = {ui::row(
        {ui::expanded(formHeading("Stocks (" + std::to_string(stocks.size()) + ")")),
         ui::tap(ui::row({ui::icon("plus", 16, kEditorGreen),
                          ui::text("Add Stock", AppTextStyle::text14Medium().color(kEditorGreen))},
                         {.spacing = 4}),
                 [owner, container, alive, state] {
                   // No position means a new entry, which the sheet appends on save.
                   if (alive.alive()) openStockSheet(*owner, container, state, std::nullopt);
                 },
                 {.name = "admin-add-stock"})})};
    if (stocks.empty()) {
      parts.push_back(ui::box(
          ui::column({ui::icon("package", 32, AppColors::textTertiary()),
                      ui::text("No stocks added",
                               AppTextStyle::text14Medium().color(AppColors::textTertiary())),
                      ui::text("Tap \"Add Stock\" to add stocks to this watchlist",
                               AppTextStyle::text12Regular().color(AppColors::textTertiary()))},
                     {.spacing = 6, .cross = ui::CrossAxis::center}),
          BoxStyle{
              .radius = 10, .padding = Insets::all(20), .border = Border{1, AppColors::border()}}));
    }
    for (std::size_t i = 0; i < stocks.size(); ++i)
      parts.push_back(entryRow(*owner, container, state, i, stocks[i]));
    return ui::column(parts, {.spacing = 10});
  });
}

}  // namespace

namespace {

// Starts from the general kind for this notifier and model, then fills in the watchlist's own
// wording, sheet content and cards. The page's constructor passes the result to EditorPage.
EditorKind<AdminWeeklyWatchlistNotifier, WeeklyWatchlistModel> weeklyWatchlistKind() {
  using T = Watchlist;
  auto k = kindOf<AdminWeeklyWatchlistNotifier, T>(
      adminWeeklyWatchlistProvider, "Weekly Watchlists", "No Watchlists", "Add Weekly Watchlist");
  k.emptyHint.clear();
  nameRecords(k, "Watchlist");
  k.deleteMessage = [](const T& r) { return "Delete watchlist for " + r.weekRangeDisplay() + "?"; };
  k.startNew = startWeek<T>;
  // The week comes first, then the stocks. Both parts get the same sheet state, so they edit one
  // working value.
  k.sheetHead = [](ui::BuildContext& ctx, ui::Page& page, const std::shared_ptr<SheetState<T>>& s) {
    return ui::column({weekPeriodFields(ctx, s), stocksSection(ctx, page, s)}, {.spacing = 14});
  };
  // A returned text is the reason not to save; nullopt lets the save go on. An empty list is the
  // one case refused here.
  k.precheck = [](const T& working) -> std::optional<std::string> {
    if (working.stocks.empty()) return "Please add at least one stock";
    return std::nullopt;
  };
  // The menu widget is supplied by the caller and only placed here. The expanded week label takes
  // the free width and pushes it to the end of the row.
  k.cardHead = [](const T& r, Gtk::Widget* menu) {
    return ui::row(
        {ui::expanded(ui::text(r.weekRangeDisplay(), AppTextStyle::text16SemiBold().textPrimary())),
         menu},
        {.spacing = 8});
  };
  k.cardBody = [](const T& r) {
    return ui::row({ui::text(std::to_string(r.stockCount()) + " stocks",
                             AppTextStyle::text13Regular().textSecondary()),
                    publicationChip(r.isPublished), ui::spacer()},
                   {.spacing = 8});
  };
  return k;
}

}  // namespace

AdminWeeklyWatchlistPage::AdminWeeklyWatchlistPage() : EditorPage(weeklyWatchlistKind()) {}
AdminWeeklyWatchlistPage::~AdminWeeklyWatchlistPage() = default;

}  // namespace veltaro
