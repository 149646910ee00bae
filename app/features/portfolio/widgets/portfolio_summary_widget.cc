#include "app/features/portfolio/widgets/portfolio_summary_widget.h"

#include <gtkmm/box.h>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/utils/portfolio_home_card_view.h"

namespace veltaro {

namespace {

Color tone(bool gain) {
  return gain ? AppColors::gain() : AppColors::loss();
}

Gtk::Widget* bar(int width, int height) {
  return ui::box(ui::sized(ui::gap(0), width, height),
                 BoxStyle{.color = AppColors::border(), .radius = 4});
}

Gtk::Widget* evenRow(ui::Children cells) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_homogeneous(true);
  for (auto* c : cells) row->pack_start(*c, true, true);
  row->show();
  return row;
}

Gtk::Widget* panel(Gtk::Widget* child) {
  return ui::card(
      child, {.radius = 14, .padding = Insets::all(14), .border = Border{1, AppColors::border()}});
}

Gtk::Widget* placeholderCard() {
  auto figure = [] { return ui::column({bar(70, 10), ui::gap(6), bar(90, 14)}); };
  auto stockRow = [] {
    return ui::row({bar(32, 32), ui::gap(10), ui::column({bar(60, 12), ui::gap(6), bar(110, 10)}),
                    ui::spacer(), ui::column({bar(80, 12), ui::gap(6), bar(60, 10)})});
  };
  return ui::named(
      panel(ui::column({evenRow({figure(), figure(), figure()}), ui::gap(12), ui::divider(),
                        ui::gap(12), stockRow(), ui::gap(12), stockRow()})),
      "portfolio-summary-placeholder");
}

Gtk::Widget* messageCard(const std::string& iconName, Color iconColor,
                         std::vector<std::pair<std::string, AppTextStyle>> lines,
                         const std::string& name) {
  ui::Children children = {ui::icon(iconName, 32, iconColor), ui::gap(8)};
  for (auto& [text, style] : lines) {
    children.push_back(ui::text(text, style, {.align = ui::TextAlign::center}));
    children.push_back(ui::gap(4));
  }
  return ui::named(panel(ui::column(std::move(children), {.cross = ui::CrossAxis::center})), name);
}

Gtk::Widget* figureCell(const ClassicFigure& f) {
  AppTextStyle valueStyle = AppTextStyle::text14SemiBold().textPrimary();
  if (f.gain) valueStyle = valueStyle.color(tone(*f.gain));
  return ui::column(
      {ui::text(f.label, AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1}),
       ui::gap(4), ui::text(f.value, valueStyle, {.maxLines = 1})});
}

Gtk::Widget* stockRow(const ClassicHoldingRow& r) {
  const Color c = tone(r.up);
  ui::Children priceLine = {ui::text(r.ltp, AppTextStyle::text11Regular().textSecondary())};
  if (r.rising) {
    const Color changeColour = tone(*r.rising);
    priceLine.push_back(ui::gap(4));
    priceLine.push_back(ui::icon(*r.rising ? "arrow-up" : "arrow-down", 12, changeColour));
    priceLine.push_back(ui::text(r.changeText, AppTextStyle::text11Medium().color(changeColour)));
  }
  Gtk::Widget* content = ui::row(
      {ui::box(ui::icon(r.up ? "trending-up" : "trending-down", 18, c),
               BoxStyle{.color = c.withOpacityFactor(0.1), .radius = 8, .padding = Insets::all(7)}),
       ui::gap(10),
       ui::expanded(ui::column(
           {ui::text(r.symbol, AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1}),
            ui::gap(2),
            ui::text(r.unitsLine, AppTextStyle::text11Regular().textSecondary(),
                     {.maxLines = 1})})),
       ui::column({ui::align(ui::text(r.value, AppTextStyle::text13SemiBold().textPrimary()),
                             ui::Alignment::centerRight),
                   ui::gap(2),
                   ui::align(ui::row(std::move(priceLine)), ui::Alignment::centerRight)}),
       ui::gap(8),
       ui::box(ui::text(r.badge, AppTextStyle::text11SemiBold().color(c)),
               BoxStyle{.color = c.withOpacityFactor(0.1),
                        .radius = 6,
                        .padding = Insets::symmetric(6, 3)})});
  return ui::tap(
      content, [symbol = r.symbol] { TransactionHistoryRoute{.symbol = symbol}.push(); },
      {.style = InteractiveStyle{.box = BoxStyle{.radius = 8, .padding = Insets::symmetric(0, 6)}},
       .name = "holding-" + r.symbol});
}

Gtk::Widget* holdingsCard(const PortfolioSummary& summary, const PortfolioItems& holdings) {
  const std::vector<ClassicFigure> figures = classicFigures(summary, holdings);
  ui::Children children = {
      evenRow({figureCell(figures[0]), figureCell(figures[1]), figureCell(figures[2])}),
      ui::gap(12),
      evenRow({figureCell(figures[3]), figureCell(figures[4]), figureCell(figures[5])}),
      ui::gap(10),
      ui::divider(),
  };
  const std::vector<ClassicHoldingRow> rows = classicHoldingRows(holdings);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) children.push_back(ui::divider());
    children.push_back(stockRow(rows[i]));
  }
  return ui::named(panel(ui::column(std::move(children))), "portfolio-summary-holdings");
}

}  // namespace

Gtk::Widget* portfolioSummaryWidget(const ui::BuildContext& parent) {
  return ui::consumer(parent, [](ui::BuildContext& ctx) -> Gtk::Widget* {
    const AppState<PortfolioItems>& holdings = ctx.watch(portfolioProvider);
    const AppState<PortfolioSummary>& summary = ctx.watch(portfolioSummaryProvider);
    const std::optional<std::string>& selected = ctx.watch(selectedPortfolioIdProvider);
    const AppState<PortfolioList>& portfolios = ctx.watch(portfoliosProvider);
    const ClassicCardView view =
        classicCardView(holdings, summary, selected, portfolios, ClassicHoldingsSync::running());

    ui::Children header = {ui::text("Your Holdings", AppTextStyle::text16Bold().textPrimary()),
                           ui::spacer()};
    if (view.showViewAll) {
      header.push_back(ui::tap(
          ui::text("View All", AppTextStyle::text13SemiBold().color(kBrandGreen)),
          [] {
            ui::Haptics::selectionClick();
            PortfolioRoute{}.push();
          },
          {.style =
               InteractiveStyle{.box = BoxStyle{.radius = 6, .padding = Insets::symmetric(6, 4)}},
           .name = "View All"}));
    }
    Gtk::Widget* body = nullptr;
    switch (view.body) {
      case ClassicCardBody::placeholder:
        body = placeholderCard();
        break;
      case ClassicCardBody::error:
        body = messageCard("circle-alert", AppColors::loss(),
                           {{view.errorText, AppTextStyle::text13Medium().textSecondary()}},
                           "portfolio-summary-error");
        break;
      case ClassicCardBody::empty:
        body =
            messageCard("wallet", AppColors::textSecondary(),
                        {{"No stocks in portfolio", AppTextStyle::text14SemiBold().textPrimary()},
                         {"Add your first stock to start tracking",
                          AppTextStyle::text12Regular().textSecondary()}},
                        "portfolio-summary-empty");
        break;
      case ClassicCardBody::holdings:
        body = holdingsCard(*summary.data(), *holdings.data());
        break;
    }
    return ui::column({ui::sized(ui::row(std::move(header)), -1, 32), ui::gap(8), body});
  });
}

}  // namespace veltaro
