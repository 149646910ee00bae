/*
 * Shows a symbol's news as a column of cards, fed by a provider it watches. Each change of that
 * provider's state rebuilds the view as an error with a retry, a spinner, an empty note or the
 * refreshable cards. The retry and the frame's refresh both run through the same notifier call.
 */
#include "app/features/desk_stock/widgets/company_news_tab.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/utils/text.h"
#include "app/features/desk_stock/widgets/detail_tab_views.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

// Source, date, type and body are each left out when empty; only the headline has its place on
// every card.
Gtk::Widget* newsCard(const CompanyNewsItem& item) {
  std::vector<Gtk::Widget*> top;
  if (item.newsSource && !trimmed(*item.newsSource).empty()) {
    top.push_back(ui::pill(
        trimmed(*item.newsSource), AppTextStyle::text11SemiBold().color(kBrandGreen),
        {.color = kBrandGreen.withOpacityFactor(0.1), .padding = Insets::symmetric(8, 3)}));
    top.push_back(ui::gap(8));
  }
  const std::string date = item.displayDate();
  if (!date.empty()) top.push_back(ui::text(date, AppTextStyle::text12Regular().textTertiary()));
  // The spacer keeps the type pill at the right edge even when source and date are both missing.
  top.push_back(ui::spacer());
  // The type is compared in lower case, so "Others" and "OTHERS" both go without a pill.
  if (item.newsType && !item.newsType->empty() && asciiLower(*item.newsType) != "others") {
    top.push_back(ui::pill(*item.newsType, AppTextStyle::text11Medium().textSecondary(),
                           {.color = AppColors::surface(),
                            .padding = Insets::symmetric(8, 3),
                            .border = Border{1, AppColors::border()}}));
  }
  std::vector<Gtk::Widget*> parts{
      ui::row(std::move(top)), ui::gap(8),
      ui::text(item.headline, AppTextStyle::text14SemiBold().textPrimary())};
  const std::string body = item.plainBody();
  if (!body.empty()) {
    parts.push_back(ui::gap(6));
    parts.push_back(ui::text(body, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 3}));
  }
  return ui::card(ui::column(std::move(parts)), {.radius = 12,
                                                 .color = AppColors::card(),
                                                 .padding = Insets::all(14),
                                                 .border = Border{1, AppColors::border()}});
}

}  // namespace

Gtk::Widget* companyNewsTabView(const ui::BuildContext& ctx, const std::string& symbol) {
  return ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& value = c.watch(companyNewsProvider(symbol));
    auto* container = &c.container();
    auto refresh = [container, symbol](std::function<void()> done) {
      container->notifier(companyNewsProvider(symbol)).refresh(std::move(done));
    };
    // The error is tested first, so it takes the place of any cards already loaded.
    if (value.hasError()) {
      return detailTabError(
          "Failed to load company news", detailErrorText(value.error()), [refresh] { refresh({}); },
          value.isRetrying());
    }
    // The spinner is for a load with nothing to show yet; a reload that still has its earlier news
    // keeps the cards up.
    if (value.isLoading() && value.value() == nullptr) return detailTabSpinner(40);
    const auto& news = *value.value();
    if (news.empty()) return detailTabEmpty("newspaper", "No company news available");
    std::vector<Gtk::Widget*> cards;
    for (const auto& item : news) cards.push_back(newsCard(item));
    return detailRefreshFrame(
        ui::padding(ui::column(std::move(cards), {.spacing = 8}), Insets::all(12)), refresh);
  });
}

}  // namespace veltaro
