/*
 * Builds the phone layout of the new-style portfolio and runs the sheets, dialogs and messages
 * opened from it; a desktop build goes to a DeskPortfolioV3Page, which borrows the dividend flow.
 * Data comes down from providers through nested consumers and regions, so that a new price touches
 * small parts of the page, while taps go up through callbacks that open a sheet, set a provider or
 * write through the repository. Callbacks that may outlive the page carry a lifetime token and
 * test it first. start or buildPhone must have set container_ before reload runs. Both tabs follow
 * one pagePosition_, moved by drags and timed runs.
 */
#include "app/features/desk_portfolio/pages/portfolio_v3_page.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/state_views.h"
#include "app/features/desk_portfolio/pages/desk_portfolio_v3_page.h"
#include "app/features/desk_portfolio/widgets/pv3_dividend_card.h"
#include "app/features/desk_portfolio/widgets/pv3_health_tab.h"
#include "app/features/desk_portfolio/widgets/pv3_hero_card.h"
#include "app/features/desk_portfolio/widgets/pv3_holding_card.h"
#include "app/features/desk_portfolio/widgets/pv3_performance_chart.h"
#include "app/features/desk_portfolio/widgets/share/pv3_share_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_calculation_settings_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_file_import_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_holding_sheets.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_import_chooser_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_portfolio_switcher_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_price_alert_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_sync_sheet.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/widgets/import_recovery_notice.h"
#include "app/features/portfolio/widgets/portfolio_style_sheet.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/notifiers/pv3_dividend_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_v3/utils/pv3_motion.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/pv3_tab_pages.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_transaction_sheet.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// The round add button over the phone page's tabs: its icon, inner padding and margin; the
// tabs leave as much room under their content, and 12 px more.
constexpr int kFabIcon = 24;
constexpr int kFabPadding = 16;
constexpr int kFabMargin = 20;
// 24 + 2 * 16 + 20 + 12 = 88 px: the 56 px button, the margin below it and the extra room. Being
// derived, it follows a change to the icon, padding or margin.
constexpr double kFabRoom = kFabIcon + 2 * kFabPadding + kFabMargin + 12;

// The stored number is cut to its low 32 bits and read as ARGB, so the alpha comes with it: -1
// becomes 0xFFFFFFFF, opaque white.
Color colourOf(const Portfolio& p) {
  return Color::argb(static_cast<std::uint32_t>(p.colorValue));
}

// label is the text of the sheet's option and of the button over the list, and also ends the
// option's widget name ("choice-" + label), so two rows must not share one. Both strings are
// literals, so a row can be copied into a callback that runs later.
struct FilterText {
  HoldingFilter value;
  const char* label;
  const char* line;
};
// The rows appear in the filter sheet in this order. A new HoldingFilter value needs a row here:
// without one the sheet does not offer it and filterLabel calls it "All".
constexpr FilterText kFilters[] = {
    {HoldingFilter::all, "All", "Everything you have ever owned"},
    {HoldingFilter::allSoldHidden, "All (Sold hidden)", "Everything, with sold ones tucked away"},
    {HoldingFilter::holding, "Holding", "Stocks you own right now"},
    {HoldingFilter::sold, "Sold", "Stocks you have fully sold"}};

// As FilterText, but with no second line: the sort sheet passes a null line to choice, which then
// leaves that text out.
struct SortText {
  HoldingSort value;
  const char* label;
};
// The order here is the order in the sort sheet, and a value without a row cannot be picked there.
constexpr SortText kSorts[] = {{HoldingSort::value, "Value"},
                               {HoldingSort::pnl, "Profit"},
                               {HoldingSort::todaysMove, "Today's move"},
                               {HoldingSort::name, "Name"},
                               {HoldingSort::units, "Units"}};

// Looks the value up in kFilters, so the button over the list and the option in the sheet cannot
// come to differ in wording.
const char* filterLabel(HoldingFilter f) {
  for (const FilterText& t : kFilters)
    if (t.value == f) return t.label;
  // Reached only for a value that has no row in kFilters.
  return "All";
}

const char* sortLabel(HoldingSort s) {
  for (const SortText& t : kSorts)
    if (t.value == s) return t.label;
  // Reached only for a value that has no row in kSorts.
  return "Value";
}

// One option of the sort or filter sheet; the current one is marked.
Gtk::Widget* choice(const std::string& label, const char* line, bool current,
                    std::function<void()> onTap) {
  const Color brand = kBrandGreen;
  // With a second line the label is heavier (600 against 500), so that it stands out as the
  // heading of the two.
  ui::Children text = {ui::text(
      label, pv3Text(13, line ? 600 : 500).color(current ? brand : AppColors::textPrimary()))};
  // line may be null, and a null pointer must not reach ui::text as a string.
  if (line) text.push_back(ui::text(line, pv3Text(10).textTertiary()));
  ui::Children row = {ui::expanded(ui::column(std::move(text)))};
  // The expanded text column before it takes the spare width, which puts the check mark at the
  // right edge.
  if (current) row.push_back(ui::icon("check", 16, brand));
  return pv3Pressable(
      ui::row(std::move(row)), std::move(onTap), "choice-" + label,
      BoxStyle{.color = current ? brand.withOpacityFactor(0.10) : AppColors::surface(),
               .radius = 14,
               .padding = Insets::symmetric(14, 12),
               .border = Border{1, current ? brand : AppColors::border()}});
}

// A row of the overflow menu. The title also makes the widget name ("menu-" + title), so titles
// must differ within one menu. The expanded middle column keeps the chevrons lined up on the right
// whatever the length of the texts.
Gtk::Widget* menuEntry(const std::string& icon, const std::string& title,
                       const std::string& subtitle, std::function<void()> onTap) {
  return pv3Pressable(
      ui::row({ui::icon(icon, 18, AppColors::textPrimary()), ui::gap(12),
               ui::expanded(ui::column({ui::text(title, pv3Text(13, 600).textPrimary()),
                                        ui::text(subtitle, pv3Text(10).textTertiary())})),
               ui::icon("chevron-right", 16, AppColors::textTertiary())}),
      std::move(onTap), "menu-" + title,
      BoxStyle{.color = AppColors::surface(),
               .radius = 14,
               .padding = Insets::all(14),
               .border = Border{1, AppColors::border()}});
}

// How many holdings the list shows: unlike the holdings, unchanged by a new price.
const Provider<std::size_t> visibleHoldingCountProvider(
    "visibleHoldingCountProvider",
    [](Ref& ref) { return ref.watch(visibleHoldingsProvider).size(); });

// What the holdings list region shows: the list, and the filter its empty message names.
struct HoldingsView {
  Pv3HoldingListView list;
  HoldingFilter filter = HoldingFilter::all;
  // Compares the filter as well as the list. Going from "Holding" to "Sold" with both lists empty
  // leaves the list part equal, yet the empty message has to change, and the filter is what makes
  // the two views differ.
  bool operator==(const HoldingsView&) const = default;
};

}  // namespace

// Both are defined here, where DeskPortfolioV3Page is a complete type, as deleting it through
// desktop_ requires.
PortfolioV3Page::PortfolioV3Page() = default;
PortfolioV3Page::~PortfolioV3Page() = default;

// The desktop page is made at the first desktop build and then kept, so its view, selection and
// scroll offsets live on when the window changes to the phone layout and back. Its dividend
// callback holds the ctx of that first build, not of the latest one.
Gtk::Widget* PortfolioV3Page::buildDesktop(ui::BuildContext& ctx) {
  if (!desktop_) {
    desktop_ = std::make_unique<DeskPortfolioV3Page>(
        [this, ctx](const DividendEstimate& estimate, const std::string& portfolioId) mutable {
          // The desktop page calls this from its own widgets, so the check that this page is still
          // mounted has to be made here.
          if (mounted()) recordDividend(ctx, estimate, portfolioId);
        });
  }
  return desktop_->build(ctx);
}

// Sets up what lasts as long as the page. container_ is kept for the methods that get no
// BuildContext, such as openStyleSheet and reload. checkIn_ and importNotice_ are members because
// dispose has to end them.
void PortfolioV3Page::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The check-in asks two different questions: shown is true while the page is mounted, onTop also
  // needs it to be the top page of the host with no modal open, so that the sheet does not come up
  // over another. mounted() is tested first, before host() is dereferenced.
  checkIn_ = std::make_unique<PortfolioStyleCheckIn>(PortfolioStyleCheckIn::Page{
      .shown = [this] { return mounted(); },
      .onTop =
          [this] { return mounted() && host()->top() == this && !host()->overlay().hasModal(); },
      .open =
          [this] {
            // This sheet opens without a tap from the user, so it brings its own haptic; opening
            // it from the overflow menu goes straight to openStyleSheet and has none.
            ui::Haptics::lightImpact();
            openStyleSheet(PortfolioStyleSheetReason::checkIn);
          }});
  // The intro step shows nothing on this system, so the count is never restarted here.
  checkIn_->scheduleStyleCheckIn(ctx.read(portfolioStyleProvider), false);
  // The returned handle must be kept, since closing it is how dispose ends the watch.
  importNotice_ = watchImportRecoveryNotice(*this, ctx.container());
}

// Ends what start began. checkIn_ is null when start has not run, hence the test.
void PortfolioV3Page::dispose() {
  importNotice_.close();
  if (checkIn_) checkIn_->dispose();
}

// Opened by the check-in and by the overflow menu; reason tells the sheet which. It works from
// container_ rather than a ctx, because the check-in has none to give.
void PortfolioV3Page::openStyleSheet(PortfolioStyleSheetReason reason) {
  if (!mounted() || container_ == nullptr) return;
  // Read before the sheet opens, so that the choice is compared with the style in force at that
  // time.
  const PortfolioStyle current = container_->read(portfolioStyleProvider);
  // The token is captured by value and asked when the answer comes. The sheet can still be open
  // when the page goes away, and the callback must then do nothing.
  auto alive = lifetime();
  showPortfolioStyleSheet(
      host()->overlay(), *container_, host(),
      [alive, current](PortfolioStyle chosen) {
        // Choosing the style already in use must not replace the page, which would throw away its
        // state for nothing.
        if (!alive.alive() || chosen == current) return;
        // The page of the chosen style takes this one's place on the stack, so going back does not
        // return to the style just left.
        router().pushReplacement(portfolioPathFor(chosen));
      },
      reason);
}

// Opens the sync sheet and reports what it brought in. The header, the empty state and the import
// chooser all come through here, so the message is the same from each.
void PortfolioV3Page::openSync(ui::BuildContext& ctx, const std::string& portfolioId) {
  auto alive = lifetime();
  // A raw pointer, captured for the message. It may be used only after alive has been tested, as
  // the token is what shows that the page still exists.
  Gtk::Widget* anchor = host();
  Pv3SyncSheet::show(ctx, portfolioId, [alive, anchor](std::optional<int> added) {
    // No value, or a count of zero or less, means there is nothing to announce, so no message is
    // shown.
    if (!alive.alive() || !added || *added <= 0) return;
    SnackBarExtension::showSuccessSnackBar(
        MessageAnchor(anchor),
        *added == 1 ? "Added 1 transaction from MeroShare"
                    : "Added " + std::to_string(*added) + " transactions from MeroShare");
  });
}

// Asks for the source and then hands over to openSync or openFileImport. ctx and p go into the
// callback by value, since it runs after this method has returned and the caller's references may
// be gone.
void PortfolioV3Page::openImportChooser(ui::BuildContext& ctx, const Portfolio& p) {
  auto alive = lifetime();
  Pv3ImportChooserSheet::show(ctx,
                              [this, ctx, p, alive](std::optional<ImportChoice> choice) mutable {
                                if (!alive.alive() || !choice) return;
                                // Only meroShareAuto leads to the sync. Whatever else is chosen
                                // takes the file path, so a value added to ImportChoice would land
                                // there too.
                                if (*choice == ImportChoice::meroShareAuto) {
                                  openSync(ctx, p.id);
                                } else {
                                  openFileImport(ctx, p);
                                }
                              });
}

void PortfolioV3Page::openFileImport(ui::BuildContext& ctx, const Portfolio& p) {
  Pv3FileImportSheet::show(ctx, p.id, p.name);
}

// Starts three refreshes: the portfolio list, the closes and the stocks. done is tied to the stock
// refresh alone; the other two are started but not waited for, so they may still be running when
// it is called. container_ must not be null here.
void PortfolioV3Page::reload(std::function<void(bool ok)> done) {
  container_->invalidate(portfolioListProvider);
  container_->notifier(portfolioClosesProvider).refresh();
  container_->notifier(stockProvider).refresh([done = std::move(done)] { done(true); });
}

// Returns false when the page has neither started nor been built, so there is no container to
// reload from. True means that a reload was started, not that it has finished.
bool PortfolioV3Page::refresh() {
  if (container_ == nullptr) return false;
  // reload calls done without testing it, so a function that does nothing is passed; an empty
  // std::function would throw std::bad_function_call.
  reload([](bool) {});
  return true;
}

// symbol is given when the sheet is opened from a holding, and left out by the add button and the
// empty state.
void PortfolioV3Page::openAddTransaction(ui::BuildContext& ctx, const std::string& portfolioId,
                                         std::optional<std::string> symbol) {
  Pv3TransactionSheet::show(ctx, portfolioId, std::move(symbol));
}

// Turns an estimated dividend into a real transaction and stores it. The dividend card, the sheet
// with all dividends and the desktop page end here, which keeps the record and the messages alike.
// The answer comes through a callback, and nothing on the page is changed before it.
void PortfolioV3Page::recordDividend(ui::BuildContext& ctx, const DividendEstimate& estimate,
                                     const std::string& portfolioId) {
  const StockTransaction record = DividendMatcher::recordOf(estimate, portfolioId, DateTime::now());
  // Copied because estimate is the caller's reference and may be gone when the repository answers.
  const std::string symbol = estimate.symbol;
  Gtk::Widget* anchor = host();
  ctx.read(portfolioV3RepositoryProvider)
      ->addTransaction(record, [anchor, symbol, alive = lifetime()](Outcome<void> result) {
        // Tested before the result is looked at, because both messages need the anchor and the
        // anchor belongs to the page.
        if (!alive.alive()) return;
        if (result.ok()) {
          SnackBarExtension::showSuccessSnackBar(MessageAnchor(anchor),
                                                 "Added " + symbol + " dividend to your portfolio");
        } else {
          SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor),
                                               "Could not add it. Please try again.");
        }
      });
}

// Uses the same sheet as adding; the transaction passed last is what makes it an edit. The
// portfolio id is the transaction's own, so the edit stays with it even if another portfolio is
// active.
void PortfolioV3Page::openEditTransaction(ui::BuildContext& ctx, const StockTransaction& t) {
  Pv3TransactionSheet::show(ctx, t.portfolioId, t.symbol, t);
}

// Opens a holding's details and links them to the add and edit sheets. Both callbacks own a copy
// of ctx, since the caller's may be gone by the time a button is pressed, and are mutable because
// the sheets take ctx by non-const reference.
void PortfolioV3Page::openHoldingDetail(ui::BuildContext& ctx, const std::string& symbol,
                                        const std::string& portfolioId) {
  auto alive = lifetime();
  Pv3HoldingDetailSheet::show(
      ctx, symbol,
      [this, ctx, portfolioId, alive](const std::string& s) mutable {
        if (alive.alive()) openAddTransaction(ctx, portfolioId, s);
      },
      [this, ctx, alive](const StockTransaction& t) mutable {
        if (alive.alive()) openEditTransaction(ctx, t);
      });
}

// For callers that know only the symbol, such as the analysis tab. The portfolio is looked up at
// the moment of the tap.
void PortfolioV3Page::openHolding(ui::BuildContext& ctx, const std::string& symbol) {
  const std::optional<Portfolio>& active = ctx.read(activePortfolioProvider);
  // With no active portfolio there is no id to add transactions to, so the tap does nothing.
  if (!active) return;
  openHoldingDetail(ctx, symbol, active->id);
}

// Opens the menu of one holding and leads to details, a new transaction, an alert or removal. The
// callbacks keep their own copies of the symbol and the holding, so a price that arrives while the
// sheet is open does not alter what they act on.
void PortfolioV3Page::openHoldingActions(ui::BuildContext& ctx, const Holding& holding,
                                         const std::string& portfolioId) {
  auto alive = lifetime();
  const std::string symbol = holding.symbol;
  // Wraps an action so that the page is checked when the button is pressed, not when the sheet is
  // opened. Going through it spares the four actions below from repeating the test.
  auto guarded = [alive](std::function<void()> f) {
    return [alive, f] {
      if (alive.alive()) f();
    };
  };
  Pv3HoldingActionsSheet::show(
      ctx, symbol,
      {.onViewDetails = guarded([this, ctx, symbol, portfolioId]() mutable {
         openHoldingDetail(ctx, symbol, portfolioId);
       }),
       .onAddTransaction = guarded([this, ctx, symbol, portfolioId]() mutable {
         openAddTransaction(ctx, portfolioId, symbol);
       }),
       .onSetAlert = guarded([this, ctx, holding]() mutable { openPriceAlert(ctx, holding); }),
       .onRemove = guarded([this, ctx, symbol]() mutable { confirmRemoveHolding(ctx, symbol); })});
}

// The sheet's callback carries no result, so being called at all is what counts as an alert set,
// and the message follows from that.
void PortfolioV3Page::openPriceAlert(ui::BuildContext& ctx, const Holding& holding) {
  auto alive = lifetime();
  Gtk::Widget* anchor = host();
  const std::string symbol = holding.symbol;
  Pv3PriceAlertSheet::show(ctx, holding, [alive, anchor, symbol] {
    if (alive.alive())
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(anchor), "Alert set for " + symbol);
  });
}

// Removing a holding means deleting its transactions. The ids are collected before the dialog
// opens and the dialog states their number, so the user confirms exactly what is deleted; a
// transaction added meanwhile is kept.
void PortfolioV3Page::confirmRemoveHolding(ui::BuildContext& ctx, const std::string& symbol) {
  // The transactions as they are when the dialog opens are the ones removed.
  const std::vector<StockTransaction> transactions = ctx.read(symbolTransactionsProvider(symbol));
  std::vector<std::string> ids;
  for (const StockTransaction& t : transactions) ids.push_back(t.id);
  auto alive = lifetime();
  Gtk::Widget* anchor = host();
  // The two buttons do no work themselves: they close the dialog with true or false, and the last
  // callback acts on that result. The deletion therefore starts in one place.
  AppDialogs::show(
      anchor, pv3RemoveHoldingText(symbol, ids.size()),
      [](ui::ModalRef dialog) { dialog.close(true); }, "Remove", "Remove " + symbol + "?",
      DialogType::warning, "Cancel", [](ui::ModalRef dialog) { dialog.close(false); },
      [ctx, ids, alive, anchor](std::any result) mutable {
        // The pointer form of any_cast gives null instead of throwing when the result is empty or
        // not a bool, as when the dialog ends without either button's answer. That is treated like
        // Cancel.
        const bool* confirmed = std::any_cast<bool>(&result);
        // The page is tested before ctx is used. An empty id list stops here too, so the
        // repository is not called with nothing to delete.
        if (!confirmed || !*confirmed || !alive.alive() || ids.empty()) return;
        ctx.read(portfolioV3RepositoryProvider)
            ->deleteTransactions(ids, [alive, anchor](Outcome<void> r) {
              if (!alive.alive()) return;
              if (r.ok()) {
                // Success gives a haptic and no message; a failure gets a message, as nothing else
                // would tell the user that the holding stays.
                ui::Haptics::mediumImpact();
              } else {
                SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor),
                                                     "Could not remove it. Please try again.");
              }
            });
      });
}

// A transaction picked in the log goes to the edit sheet, with the same lifetime check as in the
// other flows.
void PortfolioV3Page::openTransactionLog(ui::BuildContext& ctx) {
  auto alive = lifetime();
  Pv3TransactionLogSheet::show(ctx, [this, ctx, alive](const StockTransaction& t) mutable {
    if (alive.alive()) openEditTransaction(ctx, t);
  });
}

// The menu rows do not open their sheets directly. Each closes the menu and hands its action over
// as the closing result, which pv3RunClosingAction receives, so that the next sheet does not open
// on top of this one.
void PortfolioV3Page::openOverflowMenu(ui::BuildContext& ctx, const Portfolio& p) {
  auto alive = lifetime();
  const std::string title = Pv3Format::titleCase(p.name);
  showPv3Sheet(
      ctx,
      [this, ctx, alive, title, p](ui::ModalRef modal, SheetBody&) -> Gtk::Widget* {
        // Wraps an action for a menu row. The page is tested inside the inner function, because
        // that one runs last, after the menu has closed.
        auto then = [modal, alive](std::function<void()> f) {
          return [modal, alive, f] {
            // The lambda is put into a std::function<void()> before it goes into the std::any.
            // any_cast needs the exact stored type, and a bare lambda's type could not be named by
            // the receiver.
            modal.close(std::any(std::function<void()>([alive, f] {
              if (alive.alive()) f();
            })));
          };
        };
        return pv3SheetFrame(
            {.title = title,
             .subtitle = "Manage this portfolio",
             .body = ui::column(
                 {menuEntry("receipt", "Transaction log", "Every buy, sell, bonus and dividend",
                            then([this, ctx]() mutable { openTransactionLog(ctx); })),
                  ui::gap(8),
                  menuEntry("download", "Import", "From MeroShare, or a CSV file",
                            then([this, ctx, p]() mutable { openImportChooser(ctx, p); })),
                  ui::gap(8),
                  menuEntry("sliders-horizontal", "How we calculate", "Tax rate and selling costs",
                            then([ctx]() mutable { Pv3CalculationSettingsSheet::show(ctx); })),
                  ui::gap(8),
                  menuEntry(
                      "arrow-left-right", "Portfolio style", "Go back to the classic portfolio",
                      then([this] { openStyleSheet(PortfolioStyleSheetReason::settings); }))})},
            modal);
      },
      pv3RunClosingAction);
}

void PortfolioV3Page::openSortSheet(ui::BuildContext& ctx) {
  // Read once, so the check mark shows the sort in force when the sheet opened. A choice closes
  // the sheet, so the mark has no need to move.
  const HoldingSort current = ctx.read(holdingSortProvider);
  showPv3Sheet(ctx, [ctx, current](ui::ModalRef modal, SheetBody&) -> Gtk::Widget* {
    ui::Children col;
    for (const SortText& s : kSorts) {
      col.push_back(choice(s.label, nullptr, s.value == current, [ctx, modal, s]() mutable {
        // Setting the provider is the whole change: portfolioTab and holdingsList watch it and
        // redo their parts. s is captured by value because the loop variable is gone by then.
        ctx.notifier(holdingSortProvider).set(s.value);
        modal.close();
      }));
      // The gap follows the last option as well, so the list ends with 8 px of space.
      col.push_back(ui::gap(8));
    }
    return pv3SheetFrame({.title = "Sort holdings", .body = ui::column(std::move(col))}, modal);
  });
}

// Works as openSortSheet does, but its options carry an explaining line.
void PortfolioV3Page::openFilterSheet(ui::BuildContext& ctx) {
  const HoldingFilter current = ctx.read(holdingFilterProvider);
  showPv3Sheet(ctx, [ctx, current](ui::ModalRef modal, SheetBody&) -> Gtk::Widget* {
    ui::Children col;
    for (const FilterText& f : kFilters) {
      col.push_back(choice(f.label, f.line, f.value == current, [ctx, modal, f]() mutable {
        ctx.notifier(holdingFilterProvider).set(f.value);
        modal.close();
      }));
      col.push_back(ui::gap(8));
    }
    return pv3SheetFrame({.title = "Show", .body = ui::column(std::move(col))}, modal);
  });
}

// The callbacks take copies of the id, the portfolio and ctx, since p is a reference that need not
// last until a button is pressed.
Gtk::Widget* PortfolioV3Page::header(ui::BuildContext& ctx, const Portfolio& p) {
  const Color colour = colourOf(p);
  // Shared by the back, share and more buttons. An 18 px icon with 8 px of padding makes 34 px,
  // and the radius of 20 is more than half of that, so the buttons come out round.
  BoxStyle round{.color = AppColors::surface(),
                 .radius = 20,
                 .padding = Insets::all(8),
                 .border = Border{1, AppColors::border()}};
  // The dot is 8 by 8 px with a radius of 4, hence a circle. The name is expanded and held to one
  // line, so a long one gives way to the buttons beside it.
  ui::Children name = {
      ui::box(ui::sized(ui::gap(0), 8, 8), BoxStyle{.color = colour, .radius = 4}), ui::gap(8),
      ui::expanded(ui::named(
          ui::text(Pv3Format::titleCase(p.name), pv3Text(18, 700).textPrimary(), {.maxLines = 1}),
          "portfolio-name-title"))};
  if (p.isDefault) name.push_back(ui::icon("star", 14, colour));
  name.push_back(ui::icon("chevron-down", 16, AppColors::textSecondary()));
  return ui::padding(
      ui::row(
          {pv3Pressable(
               ui::icon("arrow-left", 18, AppColors::textPrimary()),
               [this] {
                 // host() can be null, and a page at the bottom of the stack has nothing to go
                 // back to; in both cases the tap does nothing.
                 if (host() && host()->canPop()) host()->pop();
               },
               "back", round),
           ui::gap(10),
           ui::expanded(pv3Pressable(
               ui::row(std::move(name)), [ctx]() mutable { Pv3PortfolioSwitcherSheet::show(ctx); },
               "portfolio-selector")),
           ui::gap(8),
           pv3Pressable(
               ui::row({ui::icon("refresh-cw", 14, colour), ui::gap(5),
                        ui::text("Sync", pv3Text(12, 600).color(colour))}),
               [this, ctx, id = p.id]() mutable { openSync(ctx, id); }, "sync",
               BoxStyle{.color = colour.withOpacityFactor(0.13),
                        .radius = 20,
                        .padding = Insets::symmetric(12, 8),
                        .border = Border{1, colour.withOpacityFactor(0.30)}}),
           ui::gap(6),
           pv3Pressable(
               ui::icon("share-2", 18, AppColors::textPrimary()),
               [ctx]() mutable { showPv3ShareSheet(ctx); }, "share", round),
           ui::gap(6),
           pv3Pressable(
               ui::icon("more-vertical", 18, AppColors::textPrimary()),
               [this, ctx, p]() mutable { openOverflowMenu(ctx, p); }, "more", round)}),
      Insets::symmetric(16, 10));
}

// Shown in place of the tabs while the portfolio is empty. Its two buttons use the same methods as
// the header's Sync and the round add button, so the results and messages match.
Gtk::Widget* PortfolioV3Page::emptyState(ui::BuildContext& ctx, const Portfolio& p) {
  const Color colour = colourOf(p);
  const std::string id = p.id;
  return ui::center(ui::padding(
      ui::column(
          {ui::center(ui::box(ui::icon("sparkles", 28, colour),
                              BoxStyle{.color = colour.withOpacityFactor(0.12),
                                       .radius = 32,
                                       .padding = Insets::all(18)})),
           ui::gap(16),
           ui::text("Bring in your shares", pv3Text(20, 700).textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(8),
           ui::text("Link MeroShare once and we bring in every stock and transaction for you, "
                    "with the right dates.",
                    pv3Text(12).textSecondary().height(1.55), {.align = ui::TextAlign::center}),
           ui::gap(20),
           pv3PrimaryButton({.label = "Sync from MeroShare",
                             .icon = "refresh-cw",
                             .onPressed = [this, ctx, id]() mutable { openSync(ctx, id); },
                             .color = colour,
                             .name = "sync-from-meroshare"}),
           ui::gap(10),
           pv3SecondaryButton(
               {.label = "Add a transaction manually",
                .icon = "pencil",
                .onPressed = [this, ctx, id]() mutable { openAddTransaction(ctx, id); }})}),
      Insets::symmetric(28, 24)));
}

// Builds the first tab as one outer consumer with smaller ones inside. The outer one watches only
// what changes rarely: the filter, the sort and the transactions. Prices, history and dividends
// are watched further in, so their changes leave the other cards alone.
Gtk::Widget* PortfolioV3Page::portfolioTab(ui::BuildContext& ctx, const Portfolio& p) {
  const Color accent = colourOf(p);
  const std::string portfolioId = p.id;
  return ui::consumer(ctx, [this, accent, portfolioId](ui::BuildContext& c) -> Gtk::Widget* {
    const HoldingFilter filter = c.watch(holdingFilterProvider);
    const HoldingSort sort = c.watch(holdingSortProvider);
    const LiveList<StockTransaction>& transactions = c.watch(activeTransactionsProvider);
    // The card is built with the tab; prices reach its summary and details in place, so a press
    // on its toggle is never lost to a price.
    struct HeroView {
      PortfolioTotals totals;
      bool live = false;
      bool operator==(const HeroView&) const = default;
    };
    // Takes three functions: one reads the values, one picks the facts that decide the layout, one
    // builds the summary.
    Gtk::Widget* summary = ui::patchRegion(
        c,
        [](ui::BuildContext& cc) {
          return HeroView{cc.watch(portfolioTotalsProvider),
                          isMarketOpen(cc.watch(marketSummaryStreamProvider))};
        },
        [](const HeroView& v) {
          // Holds yes-or-no facts and no amounts, so a total that moves from 500 to 600 leaves it
          // equal, while a first missing price changes it.
          return std::make_tuple(v.totals.allUnpriced, v.totals.anyMissingPrice, v.live);
        },
        [this, accent](const HeroView& v) {
          // amounts_ belongs to the page and is also handed to the hero card and the holdings
          // list, so it outlasts a rebuild of this tab.
          return pv3HeroSummary(v.totals, accent, v.live, amounts_);
        });
    // Stays null while the card is closed, and the details then watch nothing.
    Gtk::Widget* details = nullptr;
    if (heroOpen_) {
      details = ui::patchRegion(
          c, [](ui::BuildContext& cc) { return cc.watch(portfolioTotalsProvider); },
          [](const PortfolioTotals& t) {
            // A realised result that goes from 0 to 500 turns the first flag to true; from 500 to
            // 600 both flags stay as they are. A loss counts too, as the test is for not zero,
            // while dividends must be above zero.
            return std::make_pair(t.realisedPnl != 0, t.dividends > 0);
          },
          [](const PortfolioTotals& t) { return pv3HeroDetails(t); });
    }
    // The totals are read here, not watched: watching them would rebuild the card, and its toggle,
    // at each new price. setState on the toggle is what builds it again, with heroOpen_ turned
    // over.
    Gtk::Widget* hero =
        pv3HeroCard({.totals = c.read(portfolioTotalsProvider),
                     .accent = accent,
                     .showDetails = heroOpen_,
                     .onToggleDetails = [this] { setState([this] { heroOpen_ = !heroOpen_; }); },
                     .amounts = amounts_,
                     .detailsMotion = heroMotion_,
                     .summary = summary,
                     .details = details});
    ui::Children col = {pv3FadeIn(hero, 0, fades_, "hero"), ui::gap(12)};
    // Transactions that could not be read are missing from the totals, so the user is told. With n
    // = 1 the text reads "1 transaction could not be read and is left out of these figures."; with
    // 2 it has "transactions" and "are".
    if (!transactions.unreadableIds.empty()) {
      const std::size_t n = transactions.unreadableIds.size();
      col.push_back(ui::text(std::to_string(n) + (n == 1 ? " transaction" : " transactions") +
                                 " could not be read and " + (n == 1 ? "is" : "are") +
                                 " left out of these figures.",
                             pv3Text(11).color(kPv3Amber)));
      col.push_back(ui::gap(12));
    }
    Gtk::Widget* chart = ui::consumer(c, [this, accent](ui::BuildContext& cc) -> Gtk::Widget* {
      const std::vector<PortfolioPoint>& points = cc.watch(portfolioHistoryProvider);
      // The spinner stands in only while there is nothing to draw. A reload with points already
      // there keeps the old chart on screen.
      if (cc.watch(portfolioHistoryLoadingProvider) && points.empty()) {
        return ui::named(pv3Card(ui::center(ui::spinner(18, accent)), Insets::all(24)),
                         "pv3-chart-loading");
      }
      // Holds cc and points by reference, so it may be called only while this consumer is
      // building. onRangeChanged runs later and therefore takes its own copy of cc.
      auto card = [this, &cc, &points, accent](bool open) mutable {
        return pv3PerformanceChart(
            cc, {.points = points,
                 .range = cc.watch(historyRangeProvider),
                 .onRangeChanged =
                     [cc](HistoryRange r) mutable { cc.notifier(historyRangeProvider).set(r); },
                 .accent = accent,
                 .expanded = open,
                 .onToggle = [this] { setState([this] { chartOpen_ = !chartOpen_; }); },
                 .touch = chartTouch_});
      };
      // One function makes both the closed and the open card, so they differ only in the flag.
      // chartMotion_ and chartTouch_ are members because the consumer makes its widgets anew.
      return pv3Expandable(
          chartOpen_, [&] { return card(false); }, [&] { return card(true); }, chartMotion_);
    });
    col.push_back(pv3FadeIn(chart, 1, fades_, "chart"));
    col.push_back(ui::gap(12));
    Gtk::Widget* dividends =
        ui::consumer(c, [this, portfolioId](ui::BuildContext& cc) -> Gtk::Widget* {
          const std::optional<DividendSummary>& summary = cc.watch(portfolioDividendsProvider);
          // Without a summary or earnings the block has no height. The 12 px below the card are
          // part of its own padding further down, so no stray gap remains in that case.
          if (!summary || !summary->hasEarnings()) return ui::gap(0);
          // Unlike the chart's card, this one copies cc and the summary, because the callbacks
          // made inside it take their copies from there and use them long after the build.
          auto card = [this, cc, portfolioId, s = *summary](bool open) mutable {
            return pv3DividendCard(
                s, open, [this] { setState([this] { dividendsOpen_ = !dividendsOpen_; }); },
                [this, cc, portfolioId](const DividendEstimate& e) mutable {
                  recordDividend(cc, e, portfolioId);
                },
                DateTime::now().microsecondsSinceEpoch,
                [this, cc, portfolioId, s]() mutable {
                  // The sheet gets the summary as it was when the card was built. Recording from
                  // the sheet goes through the same method as recording from the card.
                  Pv3AllDividendsSheet::show(
                      cc, s, [this, cc, portfolioId](const DividendEstimate& e) mutable {
                        recordDividend(cc, e, portfolioId);
                      });
                });
          };
          return ui::padding(pv3Expandable(
                                 dividendsOpen_, [&] { return card(false); },
                                 [&] { return card(true); }, dividendsMotion_),
                             Insets::only(0, 0, 12, 0));
        });
    col.push_back(pv3FadeIn(dividends, 3, fades_, "dividends"));
    col.push_back(ui::gap(4));
    // The current filter's label serves as the title of the list and opens the filter sheet. Its
    // text, like the sort button's, comes from the values watched at the top of this tab, so a new
    // choice rebuilds this row.
    col.push_back(pv3FadeIn(
        ui::row({ui::expanded(pv3Pressable(
                     ui::row({ui::text(filterLabel(filter), pv3Text(16, 700).textPrimary(),
                                       {.maxLines = 1}),
                              ui::gap(4), ui::icon("chevron-down", 14, AppColors::textSecondary()),
                              ui::gap(6),
                              ui::consumer(c,
                                           [](ui::BuildContext& cc) {
                                             // Watches the count through its own provider and
                                             // consumer, so that neither a price nor a new order
                                             // of the same holdings has to touch the row.
                                             return ui::named(
                                                 ui::text(std::to_string(cc.watch(
                                                              visibleHoldingCountProvider)),
                                                          pv3Text(12, 500).textTertiary()),
                                                 "holdings-count");
                                           })}),
                     [this, c]() mutable { openFilterSheet(c); }, "holdings-filter")),
                 pv3Pressable(
                     ui::row({ui::icon("arrow-up-down", 13, AppColors::textSecondary()), ui::gap(5),
                              ui::text(sortLabel(sort), pv3Text(11, 500).textSecondary())}),
                     [this, c]() mutable { openSortSheet(c); }, "holdings-sort",
                     BoxStyle{.color = AppColors::surface(),
                              .radius = 14,
                              .padding = Insets::symmetric(10, 5),
                              .border = Border{1, AppColors::border()}})}),
        4, fades_, "holdings-header"));
    col.push_back(ui::gap(10));
    col.push_back(holdingsList(c, portfolioId));
    col.push_back(ui::gap(8));
    return ui::column(std::move(col));
  });
}

// Gives the region three functions: one collects the view, one builds the list or a message, and
// one tries to bring the widget already shown up to date.
Gtk::Widget* PortfolioV3Page::holdingsList(ui::BuildContext& c, const std::string& portfolioId) {
  // Built once for its set of holdings: prices and a new order reach the cards shown, so a press
  // on a card outlasts the pushes that come while it is held.
  return ui::viewRegion(
      c,
      [](ui::BuildContext& cc) {
        const HoldingFilter filter = cc.watch(holdingFilterProvider);
        // The day's change is asked for only under the sort by today's move, so changing the sort
        // can alter the cards themselves and not just their order.
        return HoldingsView{{.holdings = cc.watch(visibleHoldingsProvider),
                             .showToday = cc.watch(holdingSortProvider) == HoldingSort::todaysMove},
                            filter};
      },
      [this, c, portfolioId](const HoldingsView& v) -> Gtk::Widget* {
        // "Sold" gets its own message, since having sold nothing is normal there; for the other
        // filters the user is pointed to a different option.
        if (v.list.holdings.empty()) {
          return v.filter == HoldingFilter::sold
                     ? pv3Message({.title = "Nothing sold yet",
                                   .body = "Stocks you sell fully will show up here."})
                     : pv3Message({.title = "No stocks here",
                                   .body = "Try a different option from the list above."});
        }
        return pv3HoldingList(
            v.list,
            {.onOpen =
                 [this, c, portfolioId](const std::string& symbol) mutable {
                   openHoldingDetail(c, symbol, portfolioId);
                 },
             .onMore = [this, c, portfolioId](
                           const Holding& h) mutable { openHoldingActions(c, h, portfolioId); },
             .amounts = amounts_,
             .fades = fades_});
      },
      [](Gtk::Widget& shown, const HoldingsView& v) {
        // Answers whether the shown widget took the new view. The cast gives null when an empty
        // message is on screen, so going from none to some holdings answers false; going from some
        // to none does too, because the list has to make way for the message.
        auto* list = dynamic_cast<Pv3HoldingList*>(&shown);
        return list != nullptr && !v.list.holdings.empty() && list->update(v.list);
      });
}

// p is captured by value, so a rebuild of this consumer alone uses the same copy; a changed
// portfolio arrives when buildPhone's consumer calls body again.
Gtk::Widget* PortfolioV3Page::body(ui::BuildContext& ctx, const Portfolio& p) {
  return ui::consumer(ctx, [this, p](ui::BuildContext& c) -> Gtk::Widget* {
    const bool empty = c.watch(isPortfolioEmptyProvider);
    // The header comes first and the stale notice under it, in both the empty and the filled
    // state. The notice joins the health of the stock list and of the closes, and its retry calls
    // reload, which refreshes both.
    ui::Children col = {
        header(c, p),
        ui::padding(staleNoticeSlot(
                        c,
                        [](ui::BuildContext& cc) {
                          return combinedHealth({cc.watch(stockListHealthProvider),
                                                 cc.watch(portfolioClosesProvider).health});
                        },
                        [this] { reload([](bool) {}); }, 10),
                    Insets::symmetric(16, 0))};
    if (empty) {
      col.push_back(ui::expanded(emptyState(c, p)));
    } else {
      // The switch's own window drives the pager's run from a tap on it.
      auto self = std::make_shared<Gtk::Widget*>(nullptr);
      // The callback needs the very widget that this call is about to return, so it holds a shared
      // slot that is filled on the next line. The slot is read only on a tap, and by then it is
      // set.
      Gtk::Widget* tabSwitch = pv3Segmented({"Portfolio", "Analysis"}, pagePosition_,
                                            [this, self](int index) { goToTab(index, **self); });
      *self = tabSwitch;
      col.push_back(ui::padding(ui::align(ui::sized(tabSwitch, 300, -1), ui::Alignment::center),
                                Insets::only(0, 16, 10, 16)));
      col.push_back(ui::expanded(tabPages(c, p)));
    }
    const std::string id = p.id;
    // The radius is (24 + 2 * 16) / 2 = 28 px, half of the button's 56, which makes it a circle.
    // It is present in the empty state too.
    Gtk::Widget* fab =
        ui::padding(pv3Pressable(
                        ui::icon("plus", kFabIcon, Color::hex(0xFFFFFF)),
                        [this, c, id]() mutable { openAddTransaction(c, id); }, "add-transaction",
                        BoxStyle{.color = colourOf(p),
                                 .radius = (kFabIcon + 2 * kFabPadding) / 2,
                                 .padding = Insets::all(kFabPadding)}),
                    Insets::all(kFabMargin));
    // The button comes after the column in the stack, so it lies over the content and receives the
    // taps there.
    return ui::stack({ui::column(std::move(col)), ui::align(fab, ui::Alignment::bottomRight)});
  });
}

// Builds the two pages and links the pager's events to the shared position. A drag stops the
// current run and writes positions directly; on release settle runs the rest of the way. dragging_
// is true only between these two events.
Gtk::Widget* PortfolioV3Page::tabPages(ui::BuildContext& c, const Portfolio& p) {
  // Pages built again under a drag have lost it: the pager settles from where it was left.
  if (dragging_) {
    // Cleared first, because the old pager's release will not come to do it.
    dragging_ = false;
    settle(pv3PagerSettlePage(pagePosition_->value, 0, 2));
  }
  // Both tabs end with room for the add button that floats over them, so their last rows can be
  // scrolled out from under it.
  const Insets tabPadding = Insets::only(4, 16, kFabRoom, 16);
  Gtk::Widget* list = ui::scroll(ui::padding(portfolioTab(c, p), tabPadding));
  // The pull ends when reload reports back, that is, with the stock refresh. pv3RefreshHaptics
  // stands between them and gets the result; the indicator itself needs no more than the end, so
  // the flag is dropped.
  ui::Refreshable* pull = ui::refreshable(list, [this](std::function<void()> done) {
    pv3RefreshHaptics([this](std::function<void(bool)> finished) { reload(finished); },
                      [done = std::move(done)](bool) { done(); });
  });
  pull->setIndicatorColour(colourOf(p));
  // The analysis tab reports just a symbol, hence openHolding and not openHoldingDetail. health_
  // is kept by the page, so it outlasts a rebuild of the pages.
  Gtk::Widget* health = pv3HealthTab(
      c, [this, c](const std::string& symbol) mutable { openHolding(c, symbol); }, health_);
  auto alive = lifetime();
  return pv3TabPages({.pages = {pull, ui::scroll(ui::padding(health, tabPadding))},
                      .position = pagePosition_,
                      .onDragStart =
                          [this, alive] {
                            // The run has to be stopped before the first onDrag: otherwise both
                            // the run and the finger would write pagePosition_, and the page would
                            // jump between them.
                            if (!alive.alive()) return;
                            // The drag takes the pager from wherever a run had brought it.
                            pagerMove_.stop();
                            dragging_ = true;
                          },
                      .onDrag =
                          [this, alive](double position) {
                            if (alive.alive()) onPagerMoved(position);
                          },
                      .onRelease =
                          [this, alive](int page) {
                            if (!alive.alive()) return;
                            // Cleared before settle, so that a rebuild during the run does not
                            // take it for an interrupted drag and start another.
                            dragging_ = false;
                            settle(page);
                          },
                      .onStep =
                          [this, alive](int page) {
                            // A step comes with no switch widget, so the host gives the run its
                            // window. Unlike settle, goToTab does nothing when the step leads to
                            // the page already reported.
                            if (alive.alive() && host() != nullptr) goToTab(page, *host());
                          }});
}

// Runs the pager to a tab after a tap on the switch or a step. tab_ is not set here: onPagerMoved
// does that when the moving position reaches the other page, so the switch, the pages and tab_ go
// by the same position.
void PortfolioV3Page::goToTab(int index, Gtk::Widget& tabSwitch) {
  if (index == tab_) return;
  pv3SelectionHaptic();
  // The start is where the pager stands, which may be between two pages if an earlier run is still
  // going, so the new run begins without a jump.
  const double from = pagePosition_->value;
  // Progress is linear so that t * kPv3PageMoveMs is the time elapsed: at t = 0.5, half of it.
  // pv3PagePositionAt turns that time into a position; another curve here would distort it.
  pagerMove_.start(*tabSwitch.get_toplevel(), kPv3PageMoveMs, Curve::linear,
                   [this, from, index](double t) {
                     onPagerMoved(pv3PagePositionAt(from, index, t * kPv3PageMoveMs));
                   });
}

// Drags and runs both report here, and this is where tab_ changes. The position is stored first,
// so the pages move even while the reported page stays the same.
void PortfolioV3Page::onPagerMoved(double position) {
  pagePosition_->set(position);
  // Past either end (a drag's overshoot) the page reported is still the end one.
  const int page = std::clamp(pv3PageAt(position), 0, 1);
  // Positions come in many times during one move. Leaving here keeps the haptic to one for each
  // change of page.
  if (page == tab_) return;
  pv3SelectionHaptic();
  tab_ = page;
}

void PortfolioV3Page::settle(int page) {
  const double from = pagePosition_->value;
  // Already exactly on the page, there is nothing to run; without a host there is no widget to
  // drive the run.
  if (from == page || host() == nullptr) return;
  pagerMove_.start(*host(), kPv3PageMoveMs, Curve::linear, [this, from, page](double t) {
    onPagerMoved(pv3PagePositionAt(from, page, t * kPv3PageMoveMs));
  });
}

// Picks what the phone shows, in an order that matters: a load error with no list, loading, an
// empty list, no active portfolio yet, then the page itself. container_ is set here as well as in
// start, so it belongs to the ctx of the latest phone build.
Gtk::Widget* PortfolioV3Page::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const LiveList<Portfolio>& list = c.watch(portfolioListProvider);
    const std::optional<Portfolio>& active = c.watch(activePortfolioProvider);
    // The error screen needs both an error and no list. If a refresh fails while a list is held,
    // the portfolio stays on screen.
    if (!list.current && list.error) {
      return ui::center(pv3Message(
          {.icon = "cloud-off",
           .color = AppColors::loss(),
           .title = "Could not load your portfolio",
           .body = "Please check your connection and try again.",
           .actionLabel = "Retry",
           .onAction = [c]() mutable { c.container().invalidate(portfolioListProvider); }}));
    }
    // Must come before the test below, which dereferences list.current.
    if (!list.current) return ui::center(ui::spinner(24, kBrandGreen));
    // A list that loaded but holds nothing is not an error: the user is led to the switcher sheet
    // to create a first portfolio.
    if (list.current->empty()) {
      return ui::center(
          pv3Message({.icon = "folder",
                      .color = kBrandGreen,
                      .title = "Create your first portfolio",
                      .body = "Portfolios let you track different accounts separately.",
                      .actionLabel = "Create portfolio",
                      .onAction = [c]() mutable { Pv3PortfolioSwitcherSheet::show(c); }}));
    }
    // There are portfolios but none is active at the moment, so a spinner covers the gap, and
    // *active below is not reached without a value.
    if (!active) return ui::center(ui::spinner(24, kBrandGreen));
    return body(c, *active);
  });
  return ui::box(content, BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
