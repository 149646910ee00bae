/*
 * Builds a row of two equally wide shortcut cards, one for the live market and one for the
 * leaderboard. Both come from quickAccessCard, which adds the tap handling and an optional corner
 * badge. The user's rank affects only the leaderboard card, and it is read once, so a new rank
 * needs a new row.
 */
#include "app/features/paper_trading/widgets/paper_quick_access_cards.h"

#include <string>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);

// Prints whatever rank it is given; the limit of ten is applied by the caller.
Gtk::Widget* topBadge(int rank) {
  return ui::box(ui::text("TOP " + std::to_string(rank),
                          AppTextStyle().text8().bold().color(Color::hex(0xFFFFFF))),
                 BoxStyle{.gradient = Gradient{{kAmberTone, kAmberTone.withOpacityFactor(0.8)}, 90},
                          .radius = 8,
                          .padding = Insets::symmetric(6, 2)});
}

// `subtitle` comes before `title` and both are strings, so swapping them still compiles and shows
// the lines in the wrong order. `badge` may be null.
Gtk::Widget* quickAccessCard(const char* icon, Color tint, std::function<void()> onTap,
                             const std::string& subtitle, const std::string& title,
                             Gtk::Widget* badge, const std::string& name) {
  Gtk::Widget* card = ui::box(
      ui::row({ui::box(ui::icon(icon, 18, tint), BoxStyle{.color = tint.withOpacityFactor(0.15),
                                                          .radius = 10,
                                                          .padding = Insets::all(8)}),
               ui::gap(10),
               ui::expanded(
                   ui::column({ui::text(title, AppTextStyle::text13SemiBold().textPrimary(),
                                        {.maxLines = 1, .ellipsis = true, .wrap = false}),
                               ui::text(subtitle, AppTextStyle::text11Regular().textSecondary(),
                                        {.maxLines = 1, .ellipsis = true, .wrap = false})})),
               ui::icon("chevron-right", 16, AppColors::textTertiary())}),
      BoxStyle{.color = AppColors::card(),
               .radius = 12,
               .padding = Insets::all(12),
               .border = Border{1, AppColors::border()}});
  // The badge is laid over the card's top right corner instead of joining its row, so it takes no
  // width from the title and subtitle.
  Gtk::Widget* layered =
      badge ? ui::stack({card, ui::align(badge, ui::Alignment::topRight)}) : card;
  // The tap area wraps the badge as well as the card. The handler is captured by value because it
  // runs after this function returns; an empty one leaves only the haptic.
  return ui::expanded(ui::tap(layered,
                              [onTap] {
                                ui::Haptics::lightImpact();
                                if (onTap) onTap();
                              },
                              {.name = name}));
}

}  // namespace

Gtk::Widget* paperQuickAccessCards(std::function<void()> onLiveMarketTap,
                                   std::function<void()> onLeaderboardTap,
                                   std::optional<int> userRank) {
  // Rank 7 gives "Rank #7" and a "TOP 7" badge, rank 11 only "Rank #11", and no rank "See
  // rankings". The optional is tested before each read, since reading an empty one is undefined.
  return ui::row(
      {quickAccessCard("activity", kGreen, std::move(onLiveMarketTap), "View all stocks",
                       "Live Market", nullptr, "quick-live-market"),
       ui::gap(12),
       quickAccessCard("trophy", kAmberTone, std::move(onLeaderboardTap),
                       userRank ? "Rank #" + std::to_string(*userRank) : "See rankings",
                       "Leaderboard", userRank && *userRank <= 10 ? topBadge(*userRank) : nullptr,
                       "quick-leaderboard")});
}

}  // namespace veltaro
