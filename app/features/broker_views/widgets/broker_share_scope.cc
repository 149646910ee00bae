/*
 * Turns a broker list into a card for sharing and wraps the list's on-screen view in a scope that
 * can produce that card. The content passes through brokerShareCard, which keeps its leading rows
 * and hands them to the bar chart and the ranked rows, tinted by the flow's colour. makeScope
 * gathers what the branded scope needs: the view, a function that builds the card, a cache key,
 * titles and the text. The two public ways in differ in what that function holds: brokerShareScope
 * gives it a fixed copy of the content, while LiveBrokerShare gives it a shared object that follow
 * overwrites.
 */
#include "app/features/broker_views/widgets/broker_share_scope.h"

#include <gtkmm/widget.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/stock/utils/market_index_utils.h"

namespace veltaro {

namespace {

std::string flowIcon(BrokerFlow flow) {
  switch (flow) {
    case BrokerFlow::buy:
      return "trending-up";
    case BrokerFlow::holding:
      return "wallet";
    case BrokerFlow::sell:
      return "trending-down";
  }
  // Reached for a value outside the three enumerators; it falls back to the buy look, as
  // brokerFlowColor does, so icon and colour still agree.
  return "trending-up";
}

// One chart line. The label and quantity have fixed widths, so the bars between them start and end
// at the same place in each row and their lengths can be compared.
Gtk::Widget* barRow(const std::string& label, std::int64_t qty, double fraction, Color color) {
  // Keeps a sliver visible for tiny or zero quantities: a fraction of 0.01 is drawn as 0.04, which
  // is 8 px of a 200 px track. Bars below 4 % therefore look alike.
  const double width = std::clamp(fraction, 0.04, 1.0);
  // Width and colour are captured by value, so the drawing function needs nothing from this call
  // once it has returned.
  Gtk::Widget* bar = ui::paint(
      [width, color](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // The pale track goes down first across the full width; the coloured part is painted over
        // its left end.
        fillRoundedRect(cr, 0, 0, w, h, 5, AppColors::border().withOpacityFactor(0.35));
        fillRoundedRect(cr, 0, 0, w * width, h, 5, color);
      },
      {.height = scaledPx(16)});
  ui::named(bar, "broker-share-bar");
  return ui::row(
      {ui::sized(ui::text(label, AppTextStyle::text11Medium().color(AppColors::textSecondary()),
                          {.maxLines = 1}),
                 scaledPx(64), -1),
       ui::expanded(bar),
       ui::sized(ui::text(shareCardQty(static_cast<double>(qty)),
                          AppTextStyle::text11SemiBold().color(AppColors::textPrimary()),
                          {.align = ui::TextAlign::end}),
                 scaledPx(52), -1)},
      {.spacing = 6});
}

Gtk::Widget* barChart(const std::vector<BrokerStockEntry>& rows, BrokerRowSubject subject,
                      Color color) {
  const BoxStyle style{.color = AppColors::card(),
                       .radius = 14,
                       .padding = Insets::all(scaled(12)),
                       .border = Border{1, AppColors::border()}};
  // An empty list gets a box in the same style with a fixed height, so the card keeps a chart area
  // instead of a bare heading.
  if (rows.empty()) {
    return ui::sized(
        ui::box(ui::center(ui::text("No broker data",
                                    AppTextStyle::text12Medium().color(AppColors::textTertiary()))),
                style),
        -1, scaledPx(120));
  }
  // Bars are scaled by magnitude, so the sign of a quantity does not matter: with a largest of
  // 1000, a row of -500 fills half its track.
  double largest = 0;
  for (const auto& r : rows) largest = std::max(largest, std::fabs(static_cast<double>(r.qty)));
  ui::Children lines = {ui::text(
      subject == BrokerRowSubject::broker ? "Top brokers by quantity" : "Top stocks by quantity",
      AppTextStyle::text11SemiBold().color(AppColors::textTertiary()).letterSpacing(0.6))};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    // When the quantities are all zero, `largest` stays 0 and this test avoids dividing by it;
    // barRow then draws its minimum sliver.
    const double fraction = largest > 0 ? std::fabs(static_cast<double>(r.qty)) / largest : 0;
    // The full colour goes by position, not by size, so the caller's row order decides which bar
    // stands out. Later bars fade by 0.02 a row: the second gets 0.43 and the tenth 0.27. The 0.3
    // limit would take effect from the sixteenth row and keeps the factor at 0.15 or more.
    const Color c =
        i == 0
            ? color
            : color.withOpacityFactor(0.45 - std::clamp(static_cast<double>(i) * 0.02, 0.0, 0.3));
    lines.push_back(ui::gap(scaledPx(9)));
    lines.push_back(barRow(subject == BrokerRowSubject::broker ? brokerShortLabel(r) : r.symbol,
                           r.qty, fraction, c));
  }
  return ui::box(ui::column(lines), style);
}

// A ranked line under the chart. `rank` counts from 1: the first three get a medal colour on the
// number and a faint tint of it behind badge and row, later ones a grey number and no fill.
Gtk::Widget* listRow(int rank, const BrokerStockEntry& row, BrokerRowSubject subject, Color color) {
  const Color rankColor = rank == 1   ? Color::hex(0xFFD700)
                          : rank == 2 ? Color::hex(0xC0C0C0)
                          : rank == 3 ? Color::hex(0xCD7F32)
                                      : AppColors::textTertiary();
  const bool podium = rank <= 3;
  Gtk::Widget* badge = ui::sized(
      ui::box(
          ui::center(ui::text(std::to_string(rank), AppTextStyle::text11Bold().color(rankColor))),
          BoxStyle{.color = podium ? rankColor.withOpacityFactor(0.18) : Color::transparent(),
                   .radius = scaled(10)}),
      scaledPx(20), scaledPx(20));
  Gtk::Widget* content = ui::row(
      {badge,
       ui::expanded(ui::text(subject == BrokerRowSubject::broker ? brokerLabel(row) : row.symbol,
                             AppTextStyle::text12SemiBold().color(AppColors::textPrimary()),
                             {.maxLines = 1})),
       ui::text(shareCardQty(static_cast<double>(row.qty)),
                AppTextStyle::text12Medium().color(AppColors::textSecondary())),
       ui::sized(ui::text("Rs " + MarketIndexUtils::formatTurnover(row.amount),
                          AppTextStyle::text12Bold().color(color),
                          {.maxLines = 1, .align = ui::TextAlign::end}),
                 scaledPx(64), -1)},
      {.spacing = 8});
  return ui::box(
      content, BoxStyle{.color = podium ? rankColor.withOpacityFactor(0.06) : Color::transparent(),
                        .radius = 7,
                        .padding = Insets::symmetric(6, 4)});
}

}  // namespace

Gtk::Widget* brokerShareCard(const BrokerShareContent& content) {
  const Color color = brokerFlowColor(content.flow);
  // Copies at most ten rows. Taking the smaller of 10 and the size keeps the end iterator inside
  // the list: four rows copy four, and none gives an empty copy, for which barChart shows its
  // message.
  std::vector<BrokerStockEntry> rows(
      content.rows.begin(),
      content.rows.begin() +
          static_cast<std::ptrdiff_t>(std::min<std::size_t>(10, content.rows.size())));
  ui::Children titles = {ui::text(brokerShareTitle(content),
                                  AppTextStyle::text15Bold().color(AppColors::textPrimary()),
                                  {.maxLines = 1})};
  if (content.asOf) {
    titles.push_back(ui::text("Data as of " + brokerDataDate(content.asOf),
                              AppTextStyle::text10Regular().color(AppColors::textTertiary())));
  }
  ui::Children parts = {
      ui::row({ui::named(
                   ui::sized(ui::box(ui::center(ui::icon(flowIcon(content.flow), 18, color)),
                                     BoxStyle{.color = color.withOpacityFactor(0.16), .radius = 8}),
                             scaledPx(32), scaledPx(32)),
                   "broker-share-icon"),
               ui::expanded(ui::column(titles))},
              {.spacing = 10}),
      ui::gap(12), barChart(rows, content.subject, color)};
  // Repeats the chart's first five rows in the same order with their amounts; the index starts at
  // 0, so the rank passed on is one higher. Fewer rows simply give fewer lines.
  for (std::size_t i = 0; i < rows.size() && i < 5; ++i) {
    parts.push_back(ui::gap(scaledPx(6)));
    parts.push_back(listRow(static_cast<int>(i) + 1, rows[i], content.subject, color));
  }
  return ui::box(ui::column(parts),
                 BoxStyle{.color = AppColors::background(), .padding = Insets::all(12)});
}

Color brokerFlowColor(BrokerFlow flow) {
  switch (flow) {
    case BrokerFlow::buy:
      return kBrokerGreen;
    case BrokerFlow::holding:
      return AppColors::info();
    case BrokerFlow::sell:
      return kBrokerRed;
  }
  return kBrokerGreen;
}

namespace {

std::string scopeTitle(const BrokerShareContent& content) {
  return content.subject == BrokerRowSubject::broker ? "Broker Activity" : "Broker Focus";
}

// Shared by the fixed and the live scope. `child` is the view on screen and `card` builds the
// picture's content separately, so the two can differ in layout.
BrandedShareScope* makeScope(Gtk::Widget* child, const BrokerShareContent& content,
                             std::function<Gtk::Widget*()> card, std::optional<int> cardWidth) {
  BrandedShareOptions options;
  options.withFrame = true;
  // Key, titles and text are worked out from the content as it is now. A scope whose content
  // changes later has to be given them again, as LiveBrokerShare::follow does.
  options.cacheKey = brokerShareCacheKey(content);
  options.child = child;
  // A card of a fixed width is made when asked for, not ahead of time.
  options.prewarmEnabled = !cardWidth;
  options.captureWidth = cardWidth;
  options.shareChild = std::move(card);
  options.title = scopeTitle(content);
  options.subtitle = content.symbol;
  options.brandName = "Veltaro";
  options.shareText = brokerShareSummary(content, productSiteUrl());
  BrandedShareScope* scope = BrandedShareScope::create(std::move(options));
  // The list fills the space it is given.
  scope->widget()->set_vexpand(true);
  return scope;
}

}  // namespace

Gtk::Widget* brokerShareScope(Gtk::Widget* child, const BrokerShareContent& content,
                              std::optional<int> cardWidth) {
  // The lambda owns a copy of the content because it can run after the caller's reference has
  // gone; later changes to the caller's list do not reach this card.
  return makeScope(
             child, content, [content] { return brokerShareCard(content); }, cardWidth)
      ->widget();
}

LiveBrokerShare::LiveBrokerShare(Gtk::Widget* child, const BrokerShareContent& content)
    : content_(std::make_shared<BrokerShareContent>(content)) {
  // The lambda holds its own shared pointer to the content, so the data stays valid for as long as
  // the function exists, even after this object is gone. No card width is passed, which leaves
  // prewarming on.
  scope_ = makeScope(
      child, content, [shown = content_] { return brokerShareCard(*shown); }, std::nullopt);
  widget_ = scope_->widget();
}

// Overwrites the shared object in place. Pointing content_ at a new object instead would leave the
// card function reading the old list. The content is replaced before the key and texts, so a card
// built from then on already sees the new rows. scope_ is a plain pointer, so the scope must still
// exist when this is called.
void LiveBrokerShare::follow(const BrokerShareContent& content) {
  *content_ = content;
  scope_->setCacheKey(brokerShareCacheKey(content));
  scope_->setTexts(scopeTitle(content), content.symbol,
                   brokerShareSummary(content, productSiteUrl()));
}

}  // namespace veltaro
