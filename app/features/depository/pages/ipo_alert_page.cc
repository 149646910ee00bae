/*
 * Shows public issues as cards under two levels of tabs: the kind of issue, then open, upcoming or
 * closed. buildPhone keeps the provider container and makes a consumer that watches the paged
 * issues and the stored logins; on each build it splits the loaded records into three lists and
 * passes the chosen one to cardList, which draws a card per record. Refreshing, pulling down and
 * loading further closed pages go through the same notifier, so new data comes back through that
 * watch. The two tab indexes belong to the page and change inside setState.
 */
#include "app/features/depository/pages/ipo_alert_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/depository/repositories/ipo_pipeline_repository.h"
#include "app/features/depository/widgets/apply_bottom_sheet.h"
#include "app/features/depository/widgets/credential_kit.h"
#include "app/features/depository/widgets/ipo_page_parts.h"

namespace veltaro {

namespace {

constexpr Color kOpen = Color::hex(0x00C853);
constexpr Color kUpcoming = Color::hex(0xFFC107);
constexpr Color kClosed = Color::hex(0xFF5252);

// Anything other than "open" or "closed" falls through to the upcoming colour, so a new status
// needs its own line here. The strings come from the switch in buildPhone.
Color statusColor(const std::string& status) {
  if (status == "open") return kOpen;
  if (status == "closed") return kClosed;
  return kUpcoming;
}

struct StatusTab {
  const char* label;
  Color color;
};
// The position in this array is the value of statusTab_: 0 is open, 1 upcoming, 2 closed. The loop
// in statusTabs and the switch in buildPhone rely on the same order, so change all three together.
constexpr StatusTab kStatusTabs[] = {
    {"Current", kOpen}, {"Upcoming", kUpcoming}, {"Closed", kClosed}};

Gtk::Widget* gridCell(const std::string& icon, const std::string& label, const std::string& value) {
  return ui::column(
      {ui::row({ui::icon(icon, 12, AppColors::textTertiary()),
                ui::text(label, AppTextStyle::text11Regular().textTertiary(), {.maxLines = 1})},
               {.spacing = 4, .cross = ui::CrossAxis::center}),
       ui::text(value, AppTextStyle::text13Bold().textPrimary(), {.maxLines = 1})},
      {.spacing = 3});
}

}  // namespace

// container_ is null until buildPhone has run; false then tells the caller that no refresh was
// started.
bool IpoAlertPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(ipoPipelinePaginatedProvider).refresh();
  return true;
}

void IpoAlertPage::applyNow(const IpoPipelineModel& record) {
  ui::Haptics::mediumImpact();
  if (container_ == nullptr) return;
  // The logins as they are now, not as they were when the card was drawn.
  if (ipoHasMeroShareLogin(container_->read(credentialsProvider))) {
    showApplyBottomSheet(host(), *container_, record);
    return;
  }
  // With no MeroShare login the message explains why the login page opens instead of the apply
  // sheet. The route is pushed only while this page is still mounted.
  SnackBarExtension::showSnackBar(MessageAnchor(host()), "Add a MeroShare login first");
  if (mounted()) CredentialsRoute().push();
}

// The status comes from the tab the card is drawn under and is not worked out from the record. It
// decides the colour, the label and whether the card has an Apply button, so it must match the
// list the record came from.
Gtk::Widget* IpoAlertPage::card(const IpoPipelineModel& m, const std::string& status, DateTime now,
                                bool hasMeroShare) {
  const Color color = statusColor(status);
  const bool open = status == "open";
  ui::Children col = {
      ui::row({ui::expanded(ui::text(m.company + " (" + m.symbol + ")",
                                     AppTextStyle::text15Bold().textPrimary(), {.wrap = true})),
               ui::box(ui::text(ipoStatusLabel(status), AppTextStyle::text11Bold().color(color)),
                       BoxStyle{.color = color.withOpacityFactor(0.15),
                                .radius = 10,
                                .padding = Insets::symmetric(10, 4)})},
              {.spacing = 10, .cross = ui::CrossAxis::start}),
      ui::row(
          {ui::icon("clock", 14, color),
           ui::text(ipoCardSubtitle(m, status, now), AppTextStyle::text12Medium().textSecondary())},
          {.spacing = 6, .cross = ui::CrossAxis::center}),
      ui::row(
          {ui::expanded(gridCell("calendar", "Open", m.openingDateLongDisplay().value_or("N/A"))),
           ui::expanded(
               gridCell("calendar-check", "Close", m.closingDateLongDisplay().value_or("N/A")))},
          {.spacing = 12}),
      ui::row({ui::expanded(gridCell("tag", "Issue Price", m.issuePriceDisplay())),
               ui::expanded(gridCell("coins", "10 Units cost", m.tenUnitsCostDisplay()))},
              {.spacing = 12}),
      ui::row({ui::expanded(gridCell("layers", "Total Units", m.totalUnitsDisplay())),
               ui::expanded(ui::gap(0))},
              {.spacing = 12})};
  // Needs both an open issue and a percentage above zero, so an issue with 0 shows no subscription
  // box at all.
  if (open && m.subscriptionPercent > 0) {
    const Color info = AppColors::info();
    col.push_back(ui::box(
        ui::column(
            {ui::row({ui::icon("trending-up", 14, info),
                      ui::text("Subscription Status", AppTextStyle::text12SemiBold().color(info))},
                     {.spacing = 6, .cross = ui::CrossAxis::center}),
             ui::text(ipoOversubscribedText(m.subscriptionPercent),
                      AppTextStyle::text13Medium().textPrimary())},
            {.spacing = 4}),
        BoxStyle{.color = info.withOpacityFactor(0.08),
                 .radius = 12,
                 .padding = Insets::all(12),
                 .border = Border{1, info.withOpacityFactor(0.20)}}));
  }
  // Without a MeroShare login the button is grey but still takes taps, because applyNow is what
  // leads the user to add one.
  if (open) {
    // The tap handler runs long after this call, when the list behind the reference m may be gone,
    // so it holds its own copy of the record.
    const IpoPipelineModel record = m;
    col.push_back(ui::tap(
        ui::box(ui::center(ui::row(
                    {ui::icon("send", 16, Color::hex(0xFFFFFF)),
                     ui::text("Apply Now", AppTextStyle::text14Bold().color(Color::hex(0xFFFFFF)))},
                    {.spacing = 8, .cross = ui::CrossAxis::center})),
                BoxStyle{.color = hasMeroShare ? kOpen
                                               : AppColors::textTertiary().withOpacityFactor(0.3),
                         .radius = 12,
                         .minHeight = 44}),
        [this, record] { applyNow(record); }, {.name = "apply-" + m.symbol}));
  }
  return ui::box(ui::column(col, {.spacing = 12}),
                 BoxStyle{.color = AppColors::card(),
                          .radius = 16,
                          .padding = Insets::all(16),
                          .border = open ? Border{1.2, color.withOpacityFactor(0.4)}
                                         : Border{1, AppColors::border().withOpacityFactor(0.3)}});
}

// An empty list gives the icon and emptyMessage instead of cards. hasMore and loadingMore describe
// paging; the open and upcoming tabs pass false for both and so get neither the trailing spinner
// nor the scroll handler.
Gtk::Widget* IpoAlertPage::cardList(const std::vector<IpoPipelineModel>& records,
                                    const std::string& status, const std::string& emptyMessage,
                                    bool hasMore, bool loadingMore) {
  Gtk::Widget* content = nullptr;
  if (records.empty()) {
    content =
        ui::column({ui::gap(120), ui::center(ui::icon("inbox", 40, AppColors::textTertiary())),
                    ui::text(emptyMessage, AppTextStyle::text14Medium().textSecondary(),
                             {.align = ui::TextAlign::center})},
                   {.spacing = 10});
  } else {
    // The time and the login check are taken once for the whole list, so cards drawn together
    // cannot disagree.
    const DateTime now = DateTime::now();
    const bool hasMeroShare = ipoHasMeroShareLogin(container_->read(credentialsProvider));
    ui::Children cards;
    for (const auto& m : records) cards.push_back(card(m, status, now, hasMeroShare));
    // The spinner is the last item as long as more pages can come, not just during a load, so
    // someone who scrolls faster than the pages arrive sees that the list goes on.
    if (hasMore || loadingMore) cards.push_back(ui::center(ui::spinner(24, kKitGreen)));
    content = ui::padding(ui::column(cards, {.spacing = 12}), Insets::all(16));
  }
  // Centred at a readable width on a wide window.
  Gtk::Widget* scroller =
      ui::scroll(ui::align(ui::sized(content, 760, -1), ui::Alignment::topCenter));
  // ui::scroll returns a plain widget, so the cast finds out whether there is an adjustment to
  // listen to; if not, the list still shows but loads no further pages.
  if (auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(scroller); sw != nullptr && hasMore) {
    // The handler lives in the adjustment: it holds the adjustment by a plain pointer.
    Gtk::Adjustment* adjustment = sw->get_vadjustment().get();
    // The handler captures the container and a lifetime token instead of the page. The token is
    // tested first, since the adjustment may still send signals after the page has gone.
    ProviderContainer* c = container_;
    adjustment->signal_value_changed().connect([adjustment, c, alive = lifetime()] {
      if (!alive.alive()) return;
      // The signal fires many times during one scroll, so the current state is read each time
      // instead of trusting the flags from the build. A load already under way, or no further
      // pages, ends the handler here.
      const auto* state = c->read(ipoPipelinePaginatedProvider).data();
      if (state == nullptr || !state->hasMoreClosed || state->isLoadingMore) return;
      // Loading starts 600 px before the end. With an upper bound of 3000 and a page size of 800
      // the largest offset is 2200, so the next page is requested from offset 1600 on.
      const double maxOffset = adjustment->get_upper() - adjustment->get_page_size();
      if (adjustment->get_value() >= maxOffset - 600) {
        c->notifier(ipoPipelinePaginatedProvider).loadMoreClosed();
      }
    });
  }
  // done has to be called on every path, as it is what ends the pull gesture: at once when there
  // is no container, otherwise when the provider settles. The refresh is started before the wait,
  // so that the wait is for the new answer.
  return ui::refreshable(scroller, [this](std::function<void()> done) {
    if (container_ == nullptr) return done();
    ui::Haptics::mediumImpact();
    refresh();
    // The body shows its loading indicator meanwhile; the tick comes with the answer.
    ui::whenSettled(*container_, ipoPipelinePaginatedProvider, [done = std::move(done)] {
      ui::Haptics::lightImpact();
      done();
    });
  });
}

Gtk::Widget* IpoAlertPage::statusTabs() {
  ui::Children tabs;
  // The bound of 3 is the number of entries in kStatusTabs.
  for (int i = 0; i < 3; ++i) {
    const bool selected = i == statusTab_;
    tabs.push_back(ui::expanded(ui::tap(
        ui::box(ui::center(ui::row(
                    {ui::box(ui::gap(0), BoxStyle{.color = kStatusTabs[i].color,
                                                  .radius = 4,
                                                  .minWidth = 8,
                                                  .minHeight = 8}),
                     ui::text(kStatusTabs[i].label,
                              (selected ? AppTextStyle::text13SemiBold().textPrimary()
                                        : AppTextStyle::text13Medium().textSecondary()))},
                    {.spacing = 6, .cross = ui::CrossAxis::center})),
                BoxStyle{.color = selected ? std::optional<Color>(AppColors::card()) : std::nullopt,
                         .radius = 10,
                         .padding = Insets::symmetric(8, 8),
                         .shadows =
                             selected ? std::vector<Shadow>{Shadow{
                                            Color::hex(0x000000).withOpacityFactor(0.08), 0, 1, 4}}
                                      : std::vector<Shadow>{}}),
        [this, i] {
          ui::Haptics::selectionClick();
          // The two choices are independent: a new status leaves typeTab_ alone, and a new kind of
          // issue leaves statusTab_ alone.
          setState([this, i] { statusTab_ = i; });
        },
        {.name = std::string("status-") + kStatusTabs[i].label})));
  }
  return ui::padding(
      ui::box(ui::row(tabs, {.spacing = 4}),
              BoxStyle{.color = AppColors::container(), .radius = 12, .padding = Insets::all(4)}),
      Insets::symmetric(16, 6));
}

Gtk::Widget* IpoAlertPage::buildPhone(ui::BuildContext& ctx) {
  // Set before the body is made, because cardList uses container_ without a null test.
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(ipoPipelinePaginatedProvider);
    // The value is not used here. Watching it rebuilds the cards when a login is added or removed,
    // so the Apply buttons change colour; cardList then reads the logins itself.
    c.watch(credentialsProvider);
    // Tested before the data, so a failed load replaces the whole body, tabs included, with the
    // error view, which is given refresh as its callback.
    if (state.isError()) {
      return ipoLoadErrorView([this] { refresh(); });
    }
    const auto* data = state.data();
    if (data == nullptr) return ui::center(ui::spinner(28, kKitGreen));
    // typeTab_ indexes kIpoAlertTabs. The labels are built from the same array in the same order,
    // so the index reported by the tab bar can be stored as it is.
    const IpoAlertTab tab = kIpoAlertTabs[typeTab_];
    std::vector<std::string> labels;
    for (IpoAlertTab t : kIpoAlertTabs) labels.push_back(ipoAlertTabLabel(t));
    Gtk::Widget* typeTabs =
        customTabBarOnly({.labels = labels,
                          .selectedColor = kKitGreen,
                          .unselectedColor = AppColors::textSecondary(),
                          .initialIndex = typeTab_,
                          .onTabChanged = [this](int i) { setState([this, i] { typeTab_ = i; }); },
                          .underline = true,
                          .indicatorColor = kKitGreen,
                          .scrollable = true});
    Gtk::Widget* notify = ipoNotifyRow(ipoAlertTabLabel(tab));
    // Split again on every build against the current time, and not stored in the page.
    const IpoAlertLists lists = ipoAlertLists(data->active, data->closed, tab, DateTime::now());
    Gtk::Widget* list = nullptr;
    switch (statusTab_) {
      case 0:
        list = cardList(lists.current, "open", "No live issues at the moment", false, false);
        break;
      case 1:
        list = cardList(lists.upcoming, "upcoming", "No upcoming issues scheduled", false, false);
        break;
      default:
        // Only closed issues are paged, so this is the one call that passes on the real paging
        // flags.
        list = cardList(lists.closed, "closed", "No recently closed issues", data->hasMoreClosed,
                        data->isLoadingMore);
        break;
    }
    return ui::column({typeTabs, notify, statusTabs(), ui::expanded(list)});
  });
  return ui::box(ui::column({customAppBar({.title = "IPO/FPO Alert"}), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
