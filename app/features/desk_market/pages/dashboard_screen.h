#pragma once

#include <sigc++/connection.h>

#include <memory>

#include "app/core/ui/page.h"
#include "app/features/market/widgets/market_page_parts.h"

namespace veltaro {

struct DesktopUpdateInfo;
class HomeCompanion;
class DesktopHomePage;
class LiveRefreshMixin;

// The signed-in home: the scrolling market home (index header and chart, movers, leaders,
// supply and demand, the day's totals) with the app bar and, on the phone layout, the bottom
// bar and the live-market button. Refreshes on pull-to-refresh and when the window comes back
// from being minimised; runs a short start sequence (update check, start-up prompts).
class DashboardScreen : public ui::Page {
 public:
  DashboardScreen();
  ~DashboardScreen() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

 private:
  Gtk::Widget* homePage(ui::BuildContext& ctx);
  Gtk::Widget* appBar(ui::BuildContext& ctx);
  Gtk::Widget* bottomBar();
  void checkForUpdate();
  void showDesktopUpdateDialog(const DesktopUpdateInfo& info);
  void showIntroThenMessages();
  void refreshLiveDataOnResume();
  void onRefresh(std::function<void()> done);

  ProviderContainer* container_ = nullptr;
  WeakWidgetRef scroller_;
  sigc::connection windowState_;
  bool iconified_ = false;
  // What features above the home add to it (the feedback prompt), see home_page_hooks.h.
  std::unique_ptr<HomeCompanion> feedbackHooks_;
  // Whether this home already asked for the user's record.
  bool userRequested_ = false;
  bool mountedHome_ = false;  // counted among the homes the desktop frame shows its chrome over
  // Reloads the supply and demand lists every minute while they are shown and the home is on top.
  std::unique_ptr<LiveRefreshMixin> supplyDemandLive_;
  // The desktop layout's dashboard, made on its first build.
  std::unique_ptr<DesktopHomePage> deskHome_;
};

}  // namespace veltaro
