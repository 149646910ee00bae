/*
 * Builds a sideways pager of cards, each tied to a catalogue tool by its title, with page dots
 * beneath. The cards are chosen while the row is built, from the configured count and the current
 * time, and a card without a matching tool is dropped at that point. A shared state holds the
 * cards, the page and the log of tools already shown, and lives on in the pager's callback and in
 * a posted task. Page changes move the dots first and then report the card, while a tap is
 * reported before its tool opens. Analytics is optional throughout: without it the row still pages
 * and opens tools.
 */
#include "app/features/desk_market/widgets/discover_section.h"

#include <sigc++/adaptors/track_obj.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>

#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/toolkit.h"
#include "app/features/market_views/widgets/home_list_tables.h"
#include "app/features/tool_catalogue/constants/services_data.h"
#include "app/features/tool_catalogue/widgets/service_icons.h"

namespace veltaro {

namespace {

// A page is 0.86 of the row's width, so the next card shows at the right edge; its card is
// inset 16 on the left and 9 on the right and is as high as the pager.
constexpr double kPageFraction = 0.86;
constexpr int kCardLeft = 16;
constexpr int kCardRight = 9;
constexpr int kPagerHeight = 118;

struct DiscoverState {
  std::vector<DiscoverCard> cards;
  ui::Observable<int> currentPage;
  DiscoverShownLog shown;
  bool firstPageLogged = false;
};

// Turns a provider that throws into a null result with a warning, so a tap still reaches its tool
// when analytics cannot be read. Callers must test the pointer.
AnalyticsService* analyticsOf(ProviderContainer* container) {
  try {
    return container->read(analyticsServiceProvider);
  } catch (const std::exception& e) {
    AppLogger::w(std::string("Discover: analytics unavailable: ") + e.what());
  } catch (...) {
    AppLogger::w("Discover: analytics unavailable: unknown error");
  }
  return nullptr;
}

// Ignores an index outside the cards. The title is marked before analytics is looked up, so a card
// met while analytics is unavailable counts as shown and is not reported later.
void logShown(DiscoverState& state, ProviderContainer* container, int i) {
  if (i < 0 || i >= static_cast<int>(state.cards.size())) return;
  const ServiceItem* tool = discoverCardService(state.cards[static_cast<std::size_t>(i)]);
  if (tool == nullptr || !state.shown.markShown(tool->title)) return;
  if (AnalyticsService* analytics = analyticsOf(container)) {
    analytics->logDiscoverCardShown(tool->title, tool->id, i);
  }
}

Gtk::Widget* cardTile(const DiscoverCard& card, const ServiceItem& tool,
                      std::function<void()> onTap) {
  auto* icon = ui::box(ui::sized(ui::center(serviceCardIcon(tool, kBrandGreen, 15)), 26, 26),
                       BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12), .radius = 8});
  std::string upper = tool.title;
  // The cast to unsigned char matters: toupper has undefined behaviour for a negative char, which
  // bytes above 127 can be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto* head =
      ui::row({icon, ui::gap(8),
               ui::expanded(ui::text(
                   upper, AppTextStyle().size(10).medium().letterSpacing(0.5).color(kBrandGreen),
                   {.maxLines = 1}))});
  auto* body =
      ui::column({head, ui::gap(8),
                  ui::text(card.question, AppTextStyle::text15SemiBold().textPrimary().height(1.2),
                           {.maxLines = 2}),
                  ui::gap(4),
                  ui::text(card.summary, AppTextStyle::text12Regular().textSecondary().height(1.3),
                           {.maxLines = 2})});
  auto* tile =
      ui::tap(body, std::move(onTap),
              {.style = InteractiveStyle{.box = {.color = AppColors::card(),
                                                 .radius = 14,
                                                 .padding = Insets::all(12),
                                                 .border = Border{1, AppColors::border()}}},
               .name = std::string("discover:") + card.title});
  tile->set_hexpand(true);
  return ui::sized(tile, -1, kPagerHeight);
}

}  // namespace

const ServiceItem* discoverCardService(const DiscoverCard& card) {
  for (const ServiceItem* item : ServicesData::allSearchableServices()) {
    // The match is exact, case included, so renaming a tool in the catalogue without its card
    // takes that card out of the row.
    if (item->title == card.title) return item;
  }
  return nullptr;
}

Gtk::Widget* discoverSection(const ui::BuildContext& ctx) {
  RemoteConfigService& config = RemoteConfigService::instance();
  if (!config.discoverEnabled()) return nullptr;
  auto state = std::make_shared<DiscoverState>();
  const auto seed = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  // This filter is what lets the loop below dereference the looked-up tool without a null test;
  // keep both on the same lookup.
  state->cards = discoverCardsFor(config.discoverCardCount(), seed, [](const DiscoverCard& card) {
    return discoverCardService(card) != nullptr;
  });
  if (state->cards.empty()) return nullptr;
  // The callbacks keep this raw pointer, so the container has to outlive the row.
  ProviderContainer* container = &ctx.container();

  ui::Children tiles;
  for (std::size_t i = 0; i < state->cards.size(); ++i) {
    const DiscoverCard& card = state->cards[i];
    const ServiceItem* tool = discoverCardService(card);
    const int position = static_cast<int>(i);
    Gtk::Widget* tile = cardTile(card, *tool, [container, tool, position] {
      ui::Haptics::lightImpact();
      if (AnalyticsService* analytics = analyticsOf(container)) {
        analytics->logDiscoverCardTapped(tool->title, tool->id, position);
      }
      // The first call fetches the tool's action and the second runs it.
      tool->onTap()();
    });
    tiles.push_back(ui::padding(tile, Insets::only(0, kCardRight, 0, kCardLeft)));
  }
  // The dots' default look is the discover row's: 28 and 10 wide, 5 high, gliding over 220 ms.
  Gtk::Widget* indicator = pageDots(static_cast<int>(state->cards.size()),
                                    {.on = kBrandGreen,
                                     .off = AppColors::textTertiary().withOpacityFactor(0.35),
                                     .namePrefix = "discover-dot-"});
  // The dots follow the page settled on for as long as they are there.
  sigc::slot<void(int)> toDots =
      sigc::track_obj([indicator](int page) { setPageDot(*indicator, page); }, *indicator);
  Gtk::Widget* pager =
      pagedStrip(std::move(tiles), kPageFraction, [state, container, toDots](int page) mutable {
        // A report of the page already current stops here, so the dots and the log react only to a
        // real change.
        if (page == state->currentPage.value()) return;
        state->currentPage.set(page);
        // track_obj empties the slot when the indicator is destroyed, hence the test before the
        // call.
        if (!toDots.empty()) toDots(page);
        logShown(*state, container, page);
      });
  // The first card counts as shown once the row is on screen.
  postToMainLoop(ctx.lifetime(), [state, container] {
    // The flag limits the first card's report to one, even if the task were run again.
    if (state->firstPageLogged) return;
    state->firstPageLogged = true;
    logShown(*state, container, 0);
  });
  return ui::named(
      ui::column({ui::padding(ui::text("Discover", AppTextStyle::text16Bold().textPrimary(),
                                       {.maxLines = 1}),
                              Insets::symmetric(16, 0)),
                  ui::gap(10), pager, ui::gap(8), indicator}),
      "discover-section");
}

}  // namespace veltaro
