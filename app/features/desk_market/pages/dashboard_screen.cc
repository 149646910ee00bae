#include "app/features/desk_market/pages/dashboard_screen.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <chrono>

#include "app/core/app_identity.h"
#include "app/core/gen/assets.h"
#include "app/core/layout/screen_layout.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/root/desk_shell_hooks.h"
#include "app/core/root/home_page_hooks.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/app_update_service.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/state/timer_source.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/festive_decorations.h"
#include "app/core/widgets/festive_kite.h"
#include "app/core/widgets/state_views.h"
#include "app/features/desk_market/pages/desktop_home_page.h"
#include "app/features/desk_market/widgets/discover_section.h"
#include "app/features/desk_market/widgets/home_sections.h"
#include "app/features/desk_market/widgets/home_share_cards.h"
#include "app/features/market/notifiers/app_update_provider.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/market/repositories/supply_demand_service.h"
#include "app/features/market_views/widgets/app_update_banner.h"
#include "app/features/market_views/widgets/market_breadth.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio_views/widgets/portfolio_home_card.h"
#include "app/features/scanner_views/utils/live_refresh_mixin.h"
#include "app/features/scanner_views/widgets/live_refresh_route.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

constexpr const char* kHomeResume = "home_page";

// The festive switch of remote configuration; off while it has no value yet.
bool festiveSeason(ui::BuildContext& c) {
  const AppState<bool>& season = c.watch(dashainSeasonProvider);
  return season.data() != nullptr && *season.data();
}

Gtk::Widget* actionButton(const std::string& icon, const std::string& tooltip,
                          std::function<void()> onTap) {
  return ui::tap(
      ui::icon(icon, 22, AppColors::textPrimary()), std::move(onTap),
      {.style = InteractiveStyle{.box = BoxStyle{.radius = 20, .padding = Insets::all(8)},
                                 .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.06)},
       .tooltip = tooltip,
       .name = tooltip});
}

Gtk::Widget* navGlyph(const std::string& icon) {
  return ui::icon(icon, 22, AppColors::textPrimary());
}

Gtk::Widget* navPicture(const SvgGenImage& picture) {
  return picture.svg({.width = 22, .height = 22, .color = AppColors::textPrimary()});
}

// A slot of the bottom bar: its 22 px icon (a glyph or a picture) over its label.
Gtk::Widget* navItem(Gtk::Widget* icon, const std::string& label, std::function<void()> action) {
  return ui::expanded(ui::tap(
      ui::column({ui::align(icon, ui::Alignment::center), ui::gap(4),
                  ui::text(label, AppTextStyle::text12Regular().textPrimary(),
                           {.maxLines = 1, .align = ui::TextAlign::center})},
                 {.main = ui::MainAxis::center}),
      [action = std::move(action)] {
        ui::Haptics::selectionClick();
        action();
      },
      {.style = InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.05)},
       .name = label}));
}

}  // namespace

Gtk::Widget* DashboardScreen::appBar(ui::BuildContext& ctx) {
  // The product name, or the festive logo while the festive season is on.
  Gtk::Widget* title = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    if (festiveSeason(c)) return festiveLogo(scaled(46));
    return ui::text(kAppName, AppTextStyle::text16Bold().textPrimary());
  });
  return ui::box(
      ui::named(ui::sized(ui::row({title, ui::spacer(),
                                   actionButton("newspaper", "News", [] { NewsRoute{}.push(); }),
                                   actionButton("bell", "Notifications",
                                                [] { NotificationRoute{}.push(); }),
                                   actionButton("search", "Search", [] { SearchRoute{}.push(); })}),
                          -1, scaledPx(60)),
                "home-app-bar"),
      BoxStyle{.color = AppColors::card(), .padding = Insets::symmetric(16, 0)});
}

Gtk::Widget* DashboardScreen::homePage(ui::BuildContext& ctx) {
  Gtk::Widget* sections =
      ui::padding(ui::column({
                      appUpdateBanner(ctx),
                      staleNoticeSlot(
                          ctx, [](ui::BuildContext& c) { return marketListsHealth(c); },
                          [this] { refreshLiveDataOnResume(); }),
                      homeMarketChartShareable(ctx),
                      ui::gap(12),
                      circularProgressIndicators(ctx),
                      ui::gap(16),
                      discoverSection(ctx),
                      ui::gap(16),
                      portfolioHomeCard(ctx),
                      ui::gap(16),
                      homeGainersLosersSlider(ctx),
                      ui::gap(16),
                      homeTurnoverVolumeSlider(ctx),
                      homeSupplyDemandSection(ctx),
                      ui::gap(16),
                      homeMarketSummary(ctx),
                      ui::gap(24),
                  }),
                  Insets::symmetric(12, 10));
  auto* scroller = ui::scroll(sections);
  scroller_.reset(scroller);
  auto* refresh =
      ui::refreshable(scroller, [this](std::function<void()> done) { onRefresh(std::move(done)); });
  refresh->set_vexpand(true);
  return ui::box(ui::column({appBar(ctx), ui::expanded(refresh)}),
                 BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* DashboardScreen::bottomBar() {
  Gtk::Widget* bar = ui::box(
      ui::sized(ui::row({
                    navItem(navPicture(Assets::images.icons.portofolio), "Portfolio",
                            [this] {
                              if (container_ != nullptr) openPortfolio(*container_);
                            }),
                    navItem(navPicture(Assets::images.icons.watchlist), "Watchlist",
                            [] { WatchlistRoute{}.push(); }),
                    ui::sized(ui::gap(0), 56, -1),
                    navItem(navGlyph("layout-grid"), "Services", [] { ServicesRoute{}.push(); }),
                    navItem(navGlyph("user"), "Profile", [] { ProfileRoute{}.push(); }),
                }),
                -1, scaledPx(62)),
      BoxStyle{.color = AppColors::card(),
               .radius = Corners::top(18),
               .shadows = {Shadow{Color::argb(0x22000000), 0, -2, 10, 0}}});
  bar->set_name("home-bottom-bar");
  return bar;
}

Gtk::Widget* DashboardScreen::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The docked live-market button; the kite button while the festive season is on.
  Gtk::Widget* button = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    if (festiveSeason(c)) return kiteFab([] { LiveNepseSectorRoute{}.push(); }, 58);
    Gtk::Widget* fab = ui::tap(
        ui::box(ui::center(ui::icon("radio", 24, Color::hex(0xFFFFFF))),
                BoxStyle{.color = kBrandGreen,
                         .radius = 28,
                         .shadows = {Shadow{Color::argb(0x40000000), 0, 3, 8, 0}}}),
        [] {
          ui::Haptics::mediumImpact();
          LiveNepseSectorRoute{}.push();
        },
        {.style = InteractiveStyle{.hoverOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.08)},
         .tooltip = "Live market",
         .name = "Live market"});
    return ui::sized(fab, 56, 56);
  });
  Gtk::Widget* docked =
      ui::align(ui::padding(button, Insets::only(0, 0, 34, 0)), ui::Alignment::bottomCenter);
  return ui::box(ui::stack({ui::column({ui::expanded(homePage(ctx)), bottomBar()}), docked}),
                 BoxStyle{.color = AppColors::appBarBackground()});
}

Gtk::Widget* DashboardScreen::buildDesktop(ui::BuildContext& ctx) {
  // The desktop layout's home is the dashboard of panels.
  container_ = &ctx.container();
  if (!deskHome_) deskHome_ = std::make_unique<DesktopHomePage>();
  return deskHome_->build(ctx);
}

DashboardScreen::DashboardScreen() : feedbackHooks_(makeHomeCompanion()) {}
DashboardScreen::~DashboardScreen() = default;

void DashboardScreen::start(ui::BuildContext& ctx) {
  // The desktop frame shows its chrome over the home.
  if (!mountedHome_) {
    mountedHome_ = true;
    deskHomeAdded();
  }
  if (feedbackHooks_) feedbackHooks_->attach(*this, ctx.container());
  // The lists are due for a reload only while they are shown (the market is open), not loading
  // already and at least 45 seconds after the last ones came, however they were asked for.
  ProviderContainer* container = &ctx.container();
  supplyDemandLive_ = std::make_unique<LiveRefreshMixin>(
      *container,
      LiveRefreshMixin::Host{
          .enabled = [] { return true; },
          .refresh =
              [container](std::function<void()> done) {
                if (!container->exists(supplyDemandProvider) ||
                    !container->notifier(supplyDemandProvider).dueForLiveReload()) {
                  done();
                  return;
                }
                container->notifier(supplyDemandProvider).refreshQuietly(std::move(done));
              }});
  attachLiveRefreshRoute(*supplyDemandLive_, *this);
  auto token = lifetime();
  // After the first frame: the signed-in user's record, once per home.
  Glib::signal_idle().connect_once([this, token] {
    if (!token.alive() || userRequested_ || container_ == nullptr) return;
    userRequested_ = true;
    try {
      container_->notifier(userProvider).ensureCurrentUserLoaded();
    } catch (...) {
      AppLogger::e("DashboardScreen: user record not requested", std::current_exception());
    }
  });
  // Back from the background: the update reminder when its check is stale, then fresh chart
  // points and stock list (the figures on screen stay until the new ones arrive).
  AppLifecycleHooks::instance().onResume(kHomeResume, [this, token](ProviderContainer&) {
    if (!token.alive()) return;
    if (AppUpdateService::instance().isStale()) AppUpdateDialog::maybeShow(true);
    refreshLiveDataOnResume();
  });
  // After the first frame: the update check and the start sequence, side by side.
  Glib::signal_idle().connect_once([this, token] {
    if (!token.alive()) return;
    checkForUpdate();
    showIntroThenMessages();
  });
}

void DashboardScreen::dispose() {
  supplyDemandLive_.reset();
  if (mountedHome_) {
    mountedHome_ = false;
    deskHomeRemoved();
  }
  if (feedbackHooks_) feedbackHooks_->detach();
  AppLifecycleHooks::instance().remove(AppLifecyclePhase::resumed, kHomeResume);
  windowState_.disconnect();
}

void DashboardScreen::checkForUpdate() {
  auto token = lifetime();
  DesktopUpdateService::instance().checkForUpdate(
      [this, token](std::optional<DesktopUpdateInfo> info) {
        if (!token.alive() || !info) return;
        showDesktopUpdateDialog(*info);
      });
}

void DashboardScreen::showDesktopUpdateDialog(const DesktopUpdateInfo& info) {
  if (host() == nullptr) return;
  if (host()->isDesktop()) {
    // The desktop form downloads the package itself, over https, checked before it is opened.
    openDeskUpdateDialog(host()->overlay(), info);
    return;
  }
  host()->overlay().showDialog(
      [info](ui::ModalRef ref) {
        ui::Children body = {
            ui::text("Update available", AppTextStyle::text18Bold().textPrimary()),
            ui::gap(12),
            ui::text(std::string("A new version of ") + kAppName + " is available.\nYou have " +
                         info.current + ", latest is " + info.latest + ".",
                     AppTextStyle::text14Regular().textSecondary()),
        };
        if (!info.notes.empty()) {
          body.push_back(ui::gap(12));
          body.push_back(ui::text("What's new", AppTextStyle::text14SemiBold().textPrimary()));
          body.push_back(ui::gap(6));
          body.push_back(
              ui::scroll(ui::text(info.notes, AppTextStyle::text13Regular().textSecondary()),
                         {.maxHeight = 160}));
        }
        Gtk::Widget* later = ui::tap(
            ui::text("Later", AppTextStyle::text14Medium().textSecondary()),
            [ref]() mutable { ref.close(); },
            {.style = InteractiveStyle{.box = BoxStyle{.radius = 8,
                                                       .padding = Insets::symmetric(14, 8)}},
             .name = "Later"});
        Gtk::Widget* download = ui::tap(
            ui::text("Download", AppTextStyle::text14Bold().color(kBrandGreen)),
            [ref, url = info.url]() mutable {
              Gtk::Widget* anchor = ref.surface();
              safeLaunchUrl(
                  url, [ref](bool) mutable { ref.close(); },
                  [anchor](const std::string& message) {
                    AppLogger::e("Update link could not be opened",
                                 std::string_view("link not opened"));
                    if (anchor)
                      SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), message);
                  },
                  std::string("Could not open the download link."),
                  LaunchMode::externalApplication);
            },
            {.style = InteractiveStyle{.box = BoxStyle{.radius = 8,
                                                       .padding = Insets::symmetric(14, 8)}},
             .name = "Download"});
        body.push_back(ui::gap(16));
        body.push_back(ui::row({ui::spacer(), later, ui::gap(8), download}));
        return ui::padding(ui::column(body), Insets::all(20));
      },
      {.barrierDismissible = true, .maxWidth = 420, .followTheme = true});
}

void DashboardScreen::showIntroThenMessages() {
  auto token = lifetime();
  auto timers = TimerSource::app();
  const auto started = timers->now();
  // The timer must not own its source: a source that never runs it would then never go.
  std::weak_ptr<TimerSource> weak = timers;
  timers->startTimer(std::chrono::milliseconds(1200), [token, weak, started] {
    auto timers = weak.lock();
    if (!token.alive() || !timers) return;
    if (AppUpdateDialog::maybeShow()) return;
    // No notification-permission nudge and no in-app messaging on this platform: wait out
    // the rest of the two seconds and stop.
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(timers->now() - started);
    const auto rest =
        std::max(std::chrono::milliseconds(0), std::chrono::milliseconds(2000) - spent);
    timers->startTimer(rest, [] {});
  });
}

void DashboardScreen::refreshLiveDataOnResume() {
  if (container_ == nullptr) return;
  container_->notifier(chartDataNotifierProvider).refreshData(false);
  container_->notifier(stockProvider).refresh();
  refreshIndexLists(*container_);
}

bool DashboardScreen::refresh() {
  if (deskHome_ && host() != nullptr && host()->isDesktop()) {
    deskHome_->refresh();
    return true;
  }
  onRefresh({});
  return true;
}

void DashboardScreen::onRefresh(std::function<void()> done) {
  if (container_ == nullptr) {
    if (done) done();
    return;
  }
  if (auto* scroller = scroller_.as<Gtk::ScrolledWindow>())
    scroller->get_vadjustment()->set_value(0);
  ui::Haptics::mediumImpact();
  auto token = lifetime();
  auto* container = container_;
  // The refresh ends when both the chart points and the stock list have been renewed.
  auto pending = std::make_shared<int>(2);
  auto oneDone = [token, container, done, pending] {
    if (--*pending > 0) return;
    if (token.alive()) {
      container->invalidate(supplyDemandProvider);
      ui::Haptics::lightImpact();
    }
    if (done) done();
  };
  container->notifier(chartDataNotifierProvider).refreshData(false, oneDone);
  container->notifier(stockProvider).refresh(oneDone);
  refreshIndexLists(*container);
}

}  // namespace veltaro
