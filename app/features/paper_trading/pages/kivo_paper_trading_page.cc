#include "app/features/paper_trading/pages/kivo_paper_trading_page.h"

#include <memory>
#include <optional>
#include <string>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/pages/search_screen.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/pages/paper_order_flows.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/paper_trading/widgets/paper_trading_widgets.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);
constexpr const char* kActivated = "Paper Trading activated with Rs. ";
const Color kWhite = Color::hex(0xFFFFFF);

std::string usd(double v) {
  return "Rs. " + westernMoney(v);
}

Gtk::Widget* segment(const std::string& label, bool on, Color color, std::function<void()> tap,
                     const std::string& name) {
  return ui::expanded(ui::tap(
      ui::box(ui::center(ui::text(label, on ? AppTextStyle::text13Bold().color(kWhite)
                                            : AppTextStyle::text13Medium().textSecondary())),
              BoxStyle{.color = on ? color : AppColors::container(),
                       .radius = 8,
                       .padding = Insets::symmetric(0, 10)}),
      std::move(tap), {.name = name}));
}

Gtk::Widget* labelled(const std::string& label, Gtk::Widget* value) {
  return ui::row(
      {ui::expanded(ui::text(label, AppTextStyle::text12Regular().textSecondary())), value});
}

// What the page's body shows for the state of the paper portfolio.
struct BodyView {
  enum Kind { loading, failed, setup, tabs } kind = loading;
  std::string error;
  bool operator==(const BodyView&) const = default;
};

const StockModel* liveStock(const AppState<StockListPtr>& stocks, const std::string& symbol) {
  const StockListPtr* list = stocks.data();
  if (list == nullptr || !*list) return nullptr;
  const StockModel* found = nullptr;
  for (const StockModel& s : **list) {
    if (s.symbol == symbol) found = &s;  // a later duplicate wins
  }
  return found;
}

}  // namespace

bool KivoPaperTradingPage::isMarketOpen(ProviderContainer& container) const {
  const auto& summary = container.read(marketSummaryStreamProvider);
  return paperMarketOpen(summary ? std::optional<std::string>(summary->marketStatus) : std::nullopt,
                         PaperClock::now());
}

PaperOrderForm KivoPaperTradingPage::form() const {
  return {selectedStock_, isBuy_, isLimitOrder_, quantity_->text(), price_->text()};
}

void KivoPaperTradingPage::start(ui::BuildContext& ctx) {
  promptCapitalAtFirstUse(*this, ctx, kActivated);
}

bool KivoPaperTradingPage::refresh() {
  if (container_ == nullptr) return false;
  container_->invalidate(paperPortfolioProvider);
  return true;
}

void KivoPaperTradingPage::showSetCapitalDialog(ui::BuildContext& ctx, bool isInitial,
                                                bool isReset) {
  showPaperCapitalDialog(*this, ctx, isInitial, isReset, kActivated);
}

void KivoPaperTradingPage::showTab(int index) {
  tab_ = index;
  // The order book and the portfolio show what has settled by now: orders whose day came while
  // the terminal stood open settle as either is shown.
  if (index != 0 && container_ != nullptr) container_->invalidate(pendingSettlementsProvider);
  setState();
}

void KivoPaperTradingPage::onStockSelected(const StockModel& stock) {
  selectedStock_ = stock;
  if (isLimitOrder_) price_->setText(fixedDecimals(stock.ltp, 1));
  setState();
}

void KivoPaperTradingPage::executeTrade(ui::BuildContext& ctx) {
  ProviderContainer& c = ctx.container();
  auto checked = checkPaperOrder(form(), isMarketOpen(c));
  if (const std::string* refusal = std::get_if<std::string>(&checked)) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), *refusal);
    return;
  }
  if (isPlacingOrder_) return;
  const CheckedOrder order = std::get<CheckedOrder>(checked);
  const StockModel stock = *selectedStock_;
  const bool isBuy = isBuy_;
  ui::BuildContext context = ctx;
  auto alive = lifetime();
  awaitPaperPortfolio(
      c, alive,
      [this, alive, context, order, stock, isBuy](const PaperPortfolioState& state) mutable {
        if (!alive.alive()) return;
        if (!state.hasData() || !*state.value()) {
          showSetCapitalDialog(context, true, false);
          return;
        }
        isPlacingOrder_ = true;
        setState();
        const std::string name = stock.companyName.empty() ? stock.securityName : stock.companyName;
        auto finished = [this, alive, order, stock, isBuy](Outcome<PendingSettlement> r) {
          if (!alive.alive()) return;
          if (r.ok()) {
            ui::Haptics::mediumImpact();
            const std::string message = orderPlacedMessage(isBuy, order.quantity, stock.symbol);
            if (isBuy) {
              SnackBarExtension::showSuccessSnackBar(MessageAnchor(host()), message);
            } else {
              SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), message);
            }
            quantity_->setText("");
            if (isLimitOrder_ && selectedStock_)
              price_->setText(fixedDecimals(selectedStock_->ltp, 1));
          } else {
            SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                                 "Trade failed: " + paperErrorText(r.error()));
          }
          isPlacingOrder_ = false;
          setState();
        };
        ProviderContainer& pc = context.container();
        auto& actions = pc.notifier(paperTradingActionsProvider);
        if (isBuy) {
          actions.executeBuy(name, stock.symbol, order.price, order.quantity, finished);
          return;
        }
        const auto& holdings = pc.read(paperHoldingsWithPricesProvider);
        const PortfolioItem* held = nullptr;
        if (const auto* list = holdings.value()) {
          for (const PortfolioItem& h : *list) {
            if (h.symbol == stock.symbol) {
              held = &h;
              break;
            }
          }
        }
        if (held == nullptr) {
          SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                               "You don't hold any " + stock.symbol + " shares");
          isPlacingOrder_ = false;
          setState();
          return;
        }
        actions.executeSell(name, stock.symbol, order.price, order.quantity, held->wacc, finished);
      });
}

Gtk::Widget* KivoPaperTradingPage::buildSetupState(ui::BuildContext& ctx) {
  ui::BuildContext context = ctx;
  return paperSetupState("chart-candlestick", kGreen,
                         "Experience real trading with virtual money.\nAll NEPSE rules, fees & T+2 "
                         "settlement.",
                         [this, context]() mutable { showSetCapitalDialog(context, true, false); });
}

Gtk::Widget* KivoPaperTradingPage::buildTradeTab(ui::BuildContext& ctx) {
  ui::BuildContext context = ctx;
  const Color sideColor = isBuy_ ? kGreen : AppColors::loss();
  // Market line and the picked stock's live figures.
  Gtk::Widget* market = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& summary = c.watch(marketSummaryStreamProvider);
    const bool open =
        paperMarketOpen(summary ? std::optional<std::string>(summary->marketStatus) : std::nullopt,
                        PaperClock::now());
    const Color tone = open ? AppColors::gain() : AppColors::loss();
    return ui::box(ui::row({ui::icon(open ? "circle-check" : "circle-x", 14, tone), ui::gap(6),
                            ui::text(open ? "Market Open" : "Market Closed",
                                     AppTextStyle::text12SemiBold().color(tone))}),
                   BoxStyle{.color = tone.withOpacityFactor(0.1),
                            .radius = 8,
                            .padding = Insets::symmetric(12, 8)});
  });
  Gtk::Widget* picker =
      ui::tap(ui::box(ui::row({ui::icon("search", 18, AppColors::textSecondary()), ui::gap(10),
                               ui::expanded(ui::text(
                                   selectedStock_ ? selectedStock_->symbol : "Search stock",
                                   selectedStock_ ? AppTextStyle::text15Bold().textPrimary()
                                                  : AppTextStyle::text14Regular().textTertiary())),
                               ui::icon("chevron-down", 18, AppColors::textSecondary())}),
                      BoxStyle{.color = AppColors::card(),
                               .radius = 10,
                               .padding = Insets::all(12),
                               .border = Border{1, AppColors::border()}}),
              [this, context]() mutable {
                auto alive = lifetime();
                SearchScreen::show(context, [this, alive](std::optional<StockModel> picked) {
                  if (alive.alive() && picked) onStockSelected(*picked);
                });
              },
              {.name = "pick-stock"});
  Gtk::Widget* live = nullptr;
  if (selectedStock_) {
    const std::string symbol = selectedStock_->symbol;
    live = ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
      const StockModel* s = liveStock(c.watch(stockProvider), symbol);
      if (s == nullptr) return nullptr;
      const Color tone = s->change >= 0 ? AppColors::gain() : AppColors::loss();
      return ui::row(
          {ui::expanded(ui::text(s->companyName.empty() ? s->securityName : s->companyName,
                                 AppTextStyle::text12Regular().textSecondary(),
                                 {.maxLines = 1, .ellipsis = true})),
           ui::text("Rs. " + fixedDecimals(s->ltp, 2), AppTextStyle::text16Bold().textPrimary()),
           ui::gap(8),
           ui::text(fixedDecimals(s->change, 2) + " (" + fixedDecimals(s->changePercent, 2) + "%)",
                    AppTextStyle::text12SemiBold().color(tone))});
    });
  }
  Gtk::Widget* collateral = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& summary = c.watch(paperTradingSummaryProvider);
    const PaperTradingSummary* s = summary.value();
    return labelled("Available Balance", ui::text(s ? usd(s->walletBalance) : "--",
                                                  AppTextStyle::text13SemiBold().textPrimary()));
  });
  Gtk::Widget* sides = ui::row({segment(
                                    "SELL", !isBuy_, AppColors::loss(),
                                    [this] {
                                      isBuy_ = false;
                                      setState();
                                    },
                                    "side-sell"),
                                segment(
                                    "BUY", isBuy_, kGreen,
                                    [this] {
                                      isBuy_ = true;
                                      setState();
                                    },
                                    "side-buy")},
                               {.spacing = 8});
  Gtk::Widget* types = ui::row({segment(
                                    "LMT", isLimitOrder_, AppColors::info(),
                                    [this] {
                                      isLimitOrder_ = true;
                                      if (selectedStock_)
                                        price_->setText(fixedDecimals(selectedStock_->ltp, 1));
                                      setState();
                                    },
                                    "type-limit"),
                                segment(
                                    "MKT", !isLimitOrder_, AppColors::info(),
                                    [this] {
                                      isLimitOrder_ = false;
                                      setState();
                                    },
                                    "type-market")},
                               {.spacing = 8});
  auto onInput = [this](const std::string&) { edits_.set(edits_.value() + 1); };
  Gtk::Widget* fields = ui::column(
      {ui::text("Quantity", AppTextStyle::text12Medium().textSecondary()), ui::gap(6),
       appTextField({.hint = "Enter quantity",
                     .controller = quantity_,
                     .numeric = true,
                     .onChanged = onInput,
                     .name = "order-quantity"}),
       ui::gap(12), ui::text("Price", AppTextStyle::text12Medium().textSecondary()), ui::gap(6),
       appTextField({.hint = "Limit price",
                     .controller = price_,
                     .numeric = true,
                     .enabled = isLimitOrder_,
                     .onChanged = onInput,
                     .prefix = "Rs. ",
                     .name = "order-price"})});
  Gtk::Widget* fixed = ui::column(
      {labelled("Product", ui::text("CNC", AppTextStyle::text12SemiBold().textPrimary())),
       labelled("Validity", ui::text("DAY", AppTextStyle::text12SemiBold().textPrimary())),
       selectedStock_
           ? labelled("Day Range",
                      ui::text("Rs. " + fixedDecimals(selectedStock_->lowPrice, 1) + " - Rs. " +
                                   fixedDecimals(selectedStock_->highPrice, 1),
                               AppTextStyle::text12SemiBold().textPrimary()))
           : nullptr},
      {.spacing = 6});
  Gtk::Widget* total = ui::consumer(ctx, [this, sideColor](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(edits_);
    return labelled("Estimated Total", ui::text(usd(estimatedOrderValue(form())),
                                                AppTextStyle::text15Bold().color(sideColor)));
  });
  Gtk::Widget* button = ui::tap(
      ui::box(ui::center(isPlacingOrder_ ? ui::spinner(18, kWhite)
                                         : ui::text(isBuy_ ? "BUY" : "SELL",
                                                    AppTextStyle::text16Bold().color(kWhite))),
              BoxStyle{.color = isPlacingOrder_ ? AppColors::textTertiary() : sideColor,
                       .radius = 12,
                       .padding = Insets::symmetric(16, 14)}),
      [this, context]() mutable { executeTrade(context); },
      {.enabled = !isPlacingOrder_, .name = "place-order"});
  Gtk::Widget* depth = nullptr;
  if (selectedStock_) depth = marketDepthCard(ctx, selectedStock_->symbol);
  return ui::scroll(
      ui::padding(ui::column({market, ui::gap(12), picker, live ? ui::gap(8) : nullptr, live,
                              ui::gap(16), sides, ui::gap(16),
                              ui::card(ui::column({collateral, fixed, ui::gap(6), types,
                                                   ui::gap(10), fields, ui::gap(12), total},
                                                  {.spacing = 6}),
                                       {.radius = 12,
                                        .color = AppColors::card(),
                                        .padding = Insets::all(14),
                                        .border = Border{1, AppColors::border()}}),
                              ui::gap(16), button, depth ? ui::gap(16) : nullptr, depth}),
                  Insets::all(16)));
}

Gtk::Widget* KivoPaperTradingPage::buildOrderBookTab(ui::BuildContext& ctx) {
  return paperOrderBook(ctx);
}

Gtk::Widget* KivoPaperTradingPage::buildPortfolioTab(ui::BuildContext& ctx) {
  ui::BuildContext context = ctx;
  Gtk::Widget* body = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& summary = c.watch(paperTradingSummaryProvider);
    const auto& holdings = c.watch(paperHoldingsWithPricesProvider);
    if (holdings.hasError()) {
      return ui::text("Error: " + paperErrorText(holdings.error()),
                      AppTextStyle::text12Regular().color(AppColors::loss()));
    }
    ui::Children parts = {portfolioValueCard(summary.value())};
    const auto* list = holdings.value();
    if (list == nullptr) {
      parts.push_back(ui::center(ui::spinner(24, kGreen)));
    } else if (list->empty()) {
      parts.push_back(
          ui::padding(ui::text("No holdings yet. Bought shares appear here once they settle (T+2).",
                               AppTextStyle::text13Regular().textSecondary(),
                               {.align = ui::TextAlign::center, .wrap = true}),
                      Insets::all(24)));
    } else {
      for (const PortfolioItem& h : *list) parts.push_back(holdingCard(h));
    }
    return ui::column(std::move(parts), {.spacing = 12});
  });
  Gtk::Widget* actions = ui::row(
      {ui::expanded(ui::tap(
           ui::box(ui::center(ui::row({ui::icon("trophy", 16, Color::hex(0x7C3AED)), ui::gap(6),
                                       ui::text("Leaderboard", AppTextStyle::text13SemiBold().color(
                                                                   Color::hex(0x7C3AED)))})),
                   BoxStyle{.color = Color::hex(0x7C3AED).withOpacityFactor(0.1),
                            .radius = 10,
                            .padding = Insets::symmetric(12, 12)}),
           [] { PaperLeaderboardRoute{}.push(); }, {.name = "open-leaderboard"})),
       ui::gap(12),
       ui::expanded(ui::tap(
           ui::box(ui::center(ui::row({ui::icon("rotate-ccw", 16, Color::hex(0xC98F0A)), ui::gap(6),
                                       ui::text("Reset", AppTextStyle::text13SemiBold().color(
                                                             Color::hex(0xC98F0A)))})),
                   BoxStyle{.color = Color::hex(0xC98F0A).withOpacityFactor(0.1),
                            .radius = 10,
                            .padding = Insets::symmetric(12, 12)}),
           [this, context]() mutable { showSetCapitalDialog(context, false, true); },
           {.name = "reset-capital"}))});
  ProviderContainer* c = &ctx.container();
  return ui::refreshable(
      ui::scroll(ui::padding(ui::column({body, ui::gap(16), actions}), Insets::all(16))),
      [c](std::function<void()> done) {
        c->invalidate(paperHoldingsProvider);
        c->invalidate(pendingSettlementsProvider);
        done();
      });
}

Gtk::Widget* KivoPaperTradingPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ui::BuildContext context = ctx;
  Gtk::Widget* history =
      ui::tap(ui::icon("history", 20, AppColors::textPrimary()), [] { PaperHistoryRoute{}.push(); },
              {.tooltip = "Transaction History", .name = "open-history"});
  Gtk::Widget* settings =
      ui::tap(ui::icon("settings", 20, AppColors::textPrimary()),
              [this, context]() mutable { showSetCapitalDialog(context, false, true); },
              {.tooltip = "Settings", .name = "open-settings"});
  // The body follows what the portfolio's state calls for (the set-up, the tabs or an error), not
  // each new state: an order or a refresh reloads the portfolio, and the tabs shown stay in place
  // through the reload, with the fields and the caret in them.
  auto lastShown = std::make_shared<std::optional<BodyView>>();
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [lastShown](ui::BuildContext& c) {
        const PaperPortfolioState& state = c.watch(paperPortfolioProvider);
        BodyView view;
        if (state.hasError()) {
          view = {BodyView::failed, paperErrorText(state.error())};
        } else if (!state.hasData()) {
          view = lastShown->value_or(BodyView{BodyView::loading, {}});
        } else {
          view = {*state.value() ? BodyView::tabs : BodyView::setup, {}};
        }
        *lastShown = view;
        return view;
      },
      [this, context](const BodyView& view) mutable -> Gtk::Widget* {
        switch (view.kind) {
          case BodyView::failed:
            return ui::center(ui::text("Error: " + view.error,
                                       AppTextStyle::text14Regular().color(AppColors::loss()),
                                       {.align = ui::TextAlign::center, .wrap = true}));
          case BodyView::loading:
            return ui::center(ui::spinner(28, kGreen));
          case BodyView::setup:
            return buildSetupState(context);
          case BodyView::tabs:
            break;
        }
        Gtk::Widget* tabs = customTabBarOnly({.labels = {"TRADE", "ORDER BOOK", "PORTFOLIO"},
                                              .selectedColor = kGreen,
                                              .unselectedColor = AppColors::textSecondary(),
                                              .initialIndex = tab_,
                                              .onTabChanged = [this](int index) { showTab(index); },
                                              .underline = true});
        Gtk::Widget* tabView = tab_ == 0   ? buildTradeTab(context)
                               : tab_ == 1 ? buildOrderBookTab(context)
                                           : buildPortfolioTab(context);
        return ui::column({tabs, ui::expanded(tabView)});
      });
  return ui::column({customAppBar({.title = "Paper Trading",
                                   .subtitle = "Real trading experience",
                                   .actions = {history, settings}}),
                     ui::expanded(body)});
}

}  // namespace veltaro
