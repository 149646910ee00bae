/*
 * Builds the classic portfolio screen from provider state. buildPhone watches the portfolio list
 * and the selection and shows either a placeholder or the overview, which watches the holdings and
 * their summary in a consumer of its own. User actions go the other way: taps and swipes open
 * sheets and dialogs or call the portfolio notifier, and its answers come back as snack bars while
 * the watches redraw the lists. Callbacks that can run after the page has closed carry a lifetime
 * token and check it before they touch the page. container_ must be set, by start or buildPhone,
 * before a refresh can do anything.
 */
#include "app/features/portfolio/pages/portfolio_page.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/pages/import_stocks_page.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/widgets/add_transaction_sheet.h"
#include "app/features/portfolio/widgets/import_recovery_notice.h"
#include "app/features/portfolio/widgets/portfolio_item_card.h"
#include "app/features/portfolio/widgets/portfolio_style_sheet.h"
#include "app/features/portfolio/widgets/portfolio_switcher.h"
#include "app/features/portfolio/widgets/swipe_to_delete.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// The market's as-of text alone: the header's text follows it, and a push of the market summary
// that leaves it the same changes nothing.
const Provider<std::optional<std::string>> portfolioMarketAsOfProvider(
    "portfolioMarketAsOfProvider",
    [](Ref& ref) -> std::optional<std::string> {
      const auto& market = ref.watch(marketSummaryStreamProvider);
      // No summary yet, a summary without a time and an empty time all become nullopt, so the
      // header has one case to test and falls back to its other texts.
      if (market && market->asOf && !market->asOf->empty()) return *market->asOf;
      return std::nullopt;
    },
    {.autoDispose = true});

// Shared by the note under the holdings and by the Instructions dialog, so an edit here shows in
// both.
const char* const kInstructions[] = {
    "Swipe left on any stock to remove it from your portfolio.",
    "Tap the bottom \"+\" icon to create or add another portfolio. The selected portfolio will be "
    "shown on the live dashboard.",
    "Use the top \"+\" icon to add new stocks to your portfolio.",
    "To edit any transaction: Open History \u2192 tap the stock \u2192 use the Edit option "
    "available at the top-left corner."};

// Aligned to the start so the dot stays beside the first line when the text wraps; the expanded
// part gives the text the width that is left after the dot and the gap.
Gtk::Widget* bullet(const std::string& text, const AppTextStyle& style) {
  return ui::row(
      {ui::text("\u2022", style), ui::gap(8), ui::expanded(ui::text(text, style, {.wrap = true}))},
      {.cross = ui::CrossAxis::start});
}

// Used by both empty states: no portfolio yet and no holdings yet.
Gtk::Widget* brandButton(const std::string& label, std::function<void()> onTap,
                         const std::string& name) {
  return ui::tap(
      ui::box(ui::text(label, AppTextStyle::text14SemiBold().color(Color::hex(0xFFFFFF)),
                       {.align = ui::TextAlign::center}),
              BoxStyle{.color = kBrandGreen, .radius = 10, .padding = Insets::symmetric(18, 12)}),
      std::move(onTap), {.name = name});
}

}  // namespace

void PortfolioPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The value is not used here; buildPhone takes the list through its own watch.
  ctx.read(portfoliosProvider);
  ClassicHoldingsSync::run(ctx.container());
  // Kept in a member so that the subscription lasts as long as the page and not just for this
  // call.
  importNotice_ = watchImportRecoveryNotice(*this, ctx.container());
}

// True means that a reload was asked for, not that it has finished; the pull in overview waits for
// the end itself. Before start or buildPhone has stored the container there is nothing to reload,
// and the answer is false.
bool PortfolioPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(portfolioProvider).refresh();
  return true;
}

Gtk::Widget* PortfolioPage::instructionsNote() {
  ui::Children col = {ui::row({ui::icon("info", 14, AppColors::textSecondary()), ui::gap(6),
                               ui::text("Note", AppTextStyle::text14SemiBold().textPrimary())}),
                      ui::gap(6)};
  for (const char* line : kInstructions) {
    col.push_back(bullet(line, AppTextStyle::text12Regular().textTertiary()));
    col.push_back(ui::gap(4));
  }
  return ui::box(
      ui::column(std::move(col)),
      BoxStyle{.radius = 12, .padding = Insets::all(12), .border = Border{1, AppColors::border()}});
}

void PortfolioPage::showInfoDialog() {
  // The builder captures nothing of the page: the dialog needs only the shared lines and its own
  // modal handle, which the button copies in order to close it.
  host()->overlay().showDialog(
      [](ui::ModalRef modal) -> Gtk::Widget* {
        ui::Children col = {
            ui::row({ui::icon("info", 18, kBrandGreen), ui::gap(8),
                     ui::text("Instructions", AppTextStyle::text16SemiBold().textPrimary())}),
            ui::gap(12)};
        for (const char* line : kInstructions) {
          col.push_back(bullet(line, AppTextStyle::text14Regular().textSecondary()));
          col.push_back(ui::gap(6));
        }
        col.push_back(
            ui::align(ui::tap(ui::text("Got it", AppTextStyle::text14SemiBold().color(kBrandGreen)),
                              [modal] { modal.close(); }, {.name = "got-it"}),
                      ui::Alignment::centerRight));
        return ui::padding(ui::column(std::move(col)), Insets::all(20));
      },
      {.followTheme = true});
}

void PortfolioPage::showAddStock(ui::BuildContext& ctx) {
  // Read and not watched, because a tap needs the selection of that moment and has no widget to
  // rebuild when it changes. Without a selection there is no id to hand to the sheet, so the user
  // gets a message instead.
  const std::optional<Portfolio>& selected = ctx.read(selectedPortfolioProvider);
  if (!selected) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), "Please create a portfolio first");
    return;
  }
  AddTransactionBottomSheet::showAsBottomSheet(ctx, selected->id);
}

void PortfolioPage::openImport(ui::BuildContext& ctx) {
  const std::optional<Portfolio>& selected = ctx.read(selectedPortfolioProvider);
  if (!selected) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), "Please create a portfolio first");
    return;
  }
  auto alive = lifetime();
  // The import page takes its portfolio by value, so changing the selection later does not turn a
  // running import towards another portfolio.
  host()->push(std::make_unique<ImportStocksPage>(*selected), [this, alive](std::any r) {
    // The pointer form of any_cast gives null instead of throwing when the page closes with no
    // value or one of another type. An empty result or false therefore changes nothing, and only
    // true leads to a reload, provided this page is still alive.
    const bool* imported = std::any_cast<bool>(&r);
    if (imported && *imported && alive.alive()) refresh();
  });
}

void PortfolioPage::recalculate(ui::BuildContext& ctx) {
  ui::Haptics::mediumImpact();
  auto alive = lifetime();
  ctx.notifier(portfolioProvider).recalculateAllHoldings([this, alive](Outcome<void> r) {
    // The answer can come after the page has closed; it is then dropped, since the snack bar needs
    // the page's host.
    if (!alive.alive()) return;
    if (r.ok()) {
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(host()),
                                             "Portfolio recalculated successfully");
    } else {
      // A failed rebuild is reported, never shown as done.
      SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                           "Failed to recalculate: " + describeError(r.error()));
    }
    // Runs after success and failure alike: it marks the end of the work, not its result.
    ui::Haptics::lightImpact();
  });
}

// The menu answers with the position of the chosen row, so the switch must keep the order of the
// list: 0 is the style sheet, 1 the import, 2 the recalculation, and 3, the instructions, falls to
// the default. A row inserted in between shifts the numbers after it.
void PortfolioPage::openMenu(ui::BuildContext& ctx, Gtk::Widget* anchor) {
  auto alive = lifetime();
  host()->overlay().showMenu(
      anchor,
      {{.label = "Try the new portfolio", .icon = "sparkles", .color = kBrandGreen},
       {.label = "Import Stocks", .icon = "upload"},
       {.label = "Recalculate Holdings", .icon = "refresh-cw"},
       {.label = "Instructions", .icon = "info"}},
      [this, ctx, alive](std::optional<std::size_t> chosen) mutable {
        // No value means that the menu was closed without a choice.
        if (!chosen || !alive.alive()) return;
        switch (*chosen) {
          case 0: {
            ui::Haptics::selectionClick();
            showPortfolioStyleSheet(host()->overlay(), ctx.container(), host(),
                                    [alive](PortfolioStyle style) {
                                      // Only the fresh style leaves this page, and it replaces the
                                      // page instead of opening above it. Any other style leaves
                                      // the user here.
                                      if (alive.alive() && style == PortfolioStyle::fresh) {
                                        router().pushReplacement(portfolioPathFor(style));
                                      }
                                    });
            break;
          }
          case 1:
            openImport(ctx);
            break;
          case 2:
            recalculate(ctx);
            break;
          default:
            showInfoDialog();
        }
      },
      {.minWidth = 220});
}

// Asks first, then deletes, then reports. A swipe passes putBack because its card has moved; the
// bin icon on the card passes none, as nothing has to return.
void PortfolioPage::confirmDelete(ui::BuildContext& ctx, const PortfolioItem& item,
                                  std::function<void()> putBack) {
  auto alive = lifetime();
  // Copied because the callbacks run after this call, when the item reference may no longer be
  // valid. The id comes from the holding and not from the selection, so the delete stays with the
  // portfolio the card belonged to.
  const std::string symbol = item.symbol, portfolioId = item.portfolioId;
  // Calling an empty std::function throws, so this wrapper lets the code below call back() with or
  // without a swipe.
  auto back = [putBack] {
    if (putBack) putBack();
  };
  AppDialogs::showDeleteConfirmation(
      host(),
      "This will remove " + symbol +
          " and all its transactions from your portfolio. This action cannot be undone.",
      "Delete " + symbol + "?", [this, ctx, alive, symbol, portfolioId, back](bool yes) mutable {
        if (!alive.alive()) return;
        // Refusing the dialog changes no data; it only brings a swiped card back.
        if (!yes) return back();
        ui::Haptics::mediumImpact();
        ctx.notifier(portfolioProvider)
            .deletePortfolioItem(portfolioId, symbol, [this, alive, symbol, back](Outcome<void> r) {
              if (!alive.alive()) return;
              if (r.ok()) {
                SnackBarExtension::showSuccessSnackBar(MessageAnchor(host()),
                                                       symbol + " removed from portfolio");
              } else {
                // The holding still exists after a failure, so its card returns before the error
                // is shown. After a success it is not put back.
                back();
                SnackBarExtension::showErrorSnackBar(
                    MessageAnchor(host()), "Failed to delete: " + describeError(r.error()));
              }
            });
      });
}

// The handlers capture the item by value because they outlive this build and the list it was read
// from.
Gtk::Widget* PortfolioPage::holdingCard(ui::BuildContext& ctx, const PortfolioItem& item) {
  auto open = [this, ctx, item]() mutable {
    const std::optional<Portfolio>& selected = ctx.read(selectedPortfolioProvider);
    if (!selected) return;
    // Filled from the holding first, so that the sheet can open with a symbol, name and last price
    // even if the stock list has not loaded or lacks the symbol.
    StockModel stock;
    stock.symbol = item.symbol;
    stock.securityName = item.name;
    stock.ltp = item.lastTradedPrice;
    if (const auto* list = ctx.read(stockProvider).data()) {
      for (const StockModel& s : **list) {
        if (s.symbol == item.symbol) {
          // A match replaces the whole record, not just the three fields above, and the search
          // ends at the first one.
          stock = s;
          break;
        }
      }
    }
    AddTransactionBottomSheet::showAsBottomSheet(ctx, selected->id, std::nullopt, stock);
  };
  Gtk::Widget* card = ui::box(
      ui::stack(
          {portfolioItemCard(ctx, item, open),
           ui::align(ui::padding(ui::tap(ui::icon("trash-2", 16, AppColors::loss()),
                                         [this, ctx, item]() mutable { confirmDelete(ctx, item); },
                                         {.name = "delete-" + item.symbol}),
                                 Insets::all(10)),
                     ui::Alignment::bottomRight)}),
      BoxStyle{.color = AppColors::background()});
  // The name joins portfolio and symbol, so the same stock in two portfolios gets two names: id 7
  // and symbol ABC give 7_ABC.
  return ui::named(swipeToDelete(card,
                                 [this, ctx, item](std::function<void()> putBack) mutable {
                                   confirmDelete(ctx, item, std::move(putBack));
                                 }),
                   item.portfolioId + "_" + item.symbol);
}

// Summary and holdings are judged separately, so one can show its data while the other still loads
// or has failed. Each tests data first, then error, and what remains counts as loading.
Gtk::Widget* PortfolioPage::overview(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<PortfolioItems>& items = c.watch(portfolioProvider);
    const AppState<PortfolioSummary>& summary = c.watch(portfolioSummaryProvider);
    ui::Children col;
    if (const PortfolioSummary* s = summary.data()) {
      col.push_back(portfolioSummaryCard(*s));
    } else if (const ApiError* e = summary.errorValue()) {
      col.push_back(ui::text("Error: " + e->message, AppTextStyle::text14Regular().loss()));
    } else {
      col.push_back(ui::center(ui::spinner(20, kBrandGreen)));
    }
    col.push_back(ui::gap(8));
    if (const PortfolioItems* list = items.data()) {
      if (list->empty()) {
        col.push_back(ui::center(ui::column(
            {ui::center(ui::icon("bar-chart-3", 48, AppColors::textTertiary())), ui::gap(10),
             ui::text("No holdings in this portfolio", AppTextStyle::text16SemiBold().textPrimary(),
                      {.align = ui::TextAlign::center}),
             ui::text("Add a stock to start tracking your investments",
                      AppTextStyle::text12Regular().textSecondary(),
                      {.align = ui::TextAlign::center}),
             ui::gap(12),
             ui::center(brandButton(
                 "Add Your First Stock", [this, c]() mutable { showAddStock(c); },
                 "add-first-stock"))})));
      }
      for (std::size_t i = 0; i < list->size(); ++i) {
        // Dividers go between cards only: three holdings get two. An empty list skips the loop and
        // keeps just the empty state above.
        if (i > 0) col.push_back(ui::divider());
        col.push_back(holdingCard(c, (*list)[i]));
      }
    } else if (const ApiError* e = items.errorValue()) {
      col.push_back(ui::text("Error: " + e->message, AppTextStyle::text14Regular().loss()));
    } else {
      col.push_back(ui::center(ui::spinner(20, kBrandGreen)));
    }
    col.push_back(ui::gap(16));
    col.push_back(instructionsNote());
    col.push_back(ui::gap(16));
    Gtk::Widget* scroller =
        ui::scroll(ui::padding(ui::column(std::move(col)), Insets::symmetric(16, 8)));
    return ui::refreshable(scroller, pull_, [this](std::function<void()> done) {
      // done has to be called on this path too, or the pull would have no end.
      if (container_ == nullptr) return done();
      ui::Haptics::mediumImpact();
      refresh();
      // Asked for after refresh, so that the wait is for the new load. It follows the holdings
      // provider, and done runs once that has settled.
      ui::whenSettled(*container_, portfolioProvider, [done = std::move(done)] {
        ui::Haptics::lightImpact();
        done();
      });
    });
  });
}

Gtk::Widget* PortfolioPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<PortfolioList>& list = c.watch(portfoliosProvider);
    const std::optional<Portfolio>& selected = c.watch(selectedPortfolioProvider);
    // The market's as-of time reaches the header's text in place: nothing else is built again
    // when it changes.
    const std::string selectedName = selected ? portfolioShownName(selected->name) : std::string();
    // The first function picks the text, the second builds the label and the third updates the
    // label already shown.
    Gtk::Widget* subtitle = ui::viewRegion(
        c,
        [selectedName](ui::BuildContext& r) {
          // The market time comes first, then the name of the selected portfolio, then a general
          // prompt when nothing is selected or the name is empty.
          const std::optional<std::string>& asOf = r.watch(portfolioMarketAsOfProvider);
          if (asOf) return *asOf;
          return selectedName.empty() ? std::string("Manage your investments") : selectedName;
        },
        [](const std::string& text) { return customAppBarSubtitle(text); },
        [](Gtk::Widget& shown, const std::string& text) {
          auto* label = dynamic_cast<Gtk::Label*>(&shown);
          if (label != nullptr) ui::setText(label, text);
          // False reports that the shown widget is not a label and its text was not changed.
          return label != nullptr;
        });
    const PortfolioList* portfolios = list.data();
    // False while loading, after a failure without data and for an empty list; the add button, the
    // menu and the switcher appear only when there is a portfolio to act on.
    const bool ready = portfolios != nullptr && !portfolios->empty();
    std::vector<Gtk::Widget*> actions;
    if (ready) {
      actions.push_back(ui::tap(ui::icon("circle-plus", 22, kBrandGreen),
                                [this, c]() mutable { showAddStock(c); },
                                {.tooltip = "Add Stock", .name = "add-stock"}));
      // The tap handler is made before the widget it must point at. Both share this slot, which is
      // filled right after the widget exists, and the handler reads it only when tapped.
      auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
      Gtk::Widget* more = ui::tap(ui::icon("more-vertical", 20, AppColors::textPrimary()),
                                  [this, c, anchor]() mutable { openMenu(c, *anchor); },
                                  {.name = "portfolio-menu"});
      *anchor = more;
      actions.push_back(more);
    }
    // A null result means that no placeholder is needed, and the overview takes its place. The
    // create button is passed only for a list known to be empty, not while it is loading.
    Gtk::Widget* body = portfolioListState(
        c, list,
        {.icon = "folder",
         .title = "No Portfolios Yet",
         .text = "Create your first portfolio to start tracking your investments",
         .action = portfolios && portfolios->empty()
                       ? brandButton(
                             "Create Portfolio", [c]() mutable { showCreatePortfolioDialog(c); },
                             "create-portfolio")
                       : nullptr});
    if (body == nullptr) body = overview(c);
    ui::Children col = {
        customAppBar({.title = "Portfolio", .subtitleWidget = subtitle, .actions = actions}),
        ui::expanded(body)};
    if (ready) col.push_back(portfolioSwitcher(c));
    return ui::box(ui::column(std::move(col)), BoxStyle{.color = AppColors::background()});
  });
}

}  // namespace veltaro
