/*
 * Shows lock-ins narrowed to one holder type and one status, as a card list on the phone and
 * through a kept desktop tool on wide screens. Both layouts watch promoterUnlockProvider and share
 * choice_, which only choose() changes. On the phone a new choice refilters the loaded list and
 * asks for no new load. Each build stores the container that refresh() and deskHandover() use, so
 * neither can reach the provider before the first build.
 */
#include "app/features/broker_tools/pages/promoter_unlock_page.h"

#include <chrono>
#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/broker_tools/pages/desk_lock_in_tool.h"
#include "app/features/broker_tools/widgets/lock_in_card.h"
#include "app/features/brokers/notifiers/promoter_unlock_notifier.h"
#include "app/features/scanner_views/widgets/selection_controls.h"

namespace veltaro {
namespace {

void openStock(const PromoterUnlockModel& r) {
  StockDetailRoute{.symbol = r.symbol}.push();
}

}  // namespace

PromoterUnlockPage::PromoterUnlockPage(std::function<std::int64_t()> now) : now_(std::move(now)) {}
// Defined here because the header only declares DeskLockInTool; unique_ptr needs the full type to
// delete it.
PromoterUnlockPage::~PromoterUnlockPage() = default;

Gtk::Widget* PromoterUnlockPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (!desk_) desk_ = std::make_unique<DeskLockInTool>([this] { return now(); });
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    // deskHandover() reads the provider without watching it, so this watch is what makes the
    // desktop view follow the list.
    c.watch(promoterUnlockProvider);
    return desk_->build(c, deskHandover());
  });
}

std::int64_t PromoterUnlockPage::now() const {
  if (now_) return now_();
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool PromoterUnlockPage::refresh() {
  // False means no build has run yet. True means only that a reload was asked for, not that it has
  // finished.
  if (container_ == nullptr) return false;
  container_->notifier(promoterUnlockProvider).refresh();
  return true;
}

void PromoterUnlockPage::choose(DeskLockInChoice choice) {
  ui::Haptics::selectionClick();
  setState([this, choice] { choice_ = choice; });
}

// Before the first build there is no container, so the handover carries a loading state. The
// const_cast lets the callback of this const method change choice_, which is valid as long as the
// page object itself is not const.
DeskLockInHandover PromoterUnlockPage::deskHandover() const {
  ProviderContainer* c = container_;
  const auto state = c != nullptr ? c->read(promoterUnlockProvider)
                                  : AsyncValue<std::vector<PromoterUnlockModel>>::loading();
  auto* self = const_cast<PromoterUnlockPage*>(this);
  return deskLockInHandover(
      state, choice_, now(), [self](DeskLockInChoice next) { self->choose(next); },
      [c](std::function<void()> done) {
        // Without a container nothing can reload, but done still runs so that the caller is not
        // left waiting; an empty done is skipped.
        if (c == nullptr) return done ? done() : void();
        c->notifier(promoterUnlockProvider).refresh(std::move(done));
      },
      openStock);
}

Gtk::Widget* PromoterUnlockPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  using T = PromoterUnlockType;
  using S = intel::LockInStatus;
  // Each toggle changes one half of this copy and keeps the other. From Promoter and Upcoming,
  // index 1 on the type toggle gives Mutual Fund and Upcoming.
  const DeskLockInChoice choice = choice_;
  Gtk::Widget* typeToggle = SlidingToggle{
      {{"Promoter", kLockInPromoterIcon, std::nullopt},
       {"Mutual Fund", kLockInMutualFundIcon, std::nullopt}},
      choice.type == T::promoter ? 0 : 1,
      [this, choice](int i) {
        choose({i == 0 ? T::promoter : T::mutualFund, choice.status});
      }}.build();
  Gtk::Widget* statusToggle =
      SlidingToggle{{{"Upcoming", kLockInUpcomingIcon, Color::argb(0xFFF59E0B)},
                     {"Unlocked", kLockInUnlockedIcon, Color::argb(0xFF009E72)}},
                    choice.status == S::upcoming ? 0 : 1,
                    [this, choice](int i) {
                      choose({choice.type, i == 0 ? S::upcoming : S::unlocked});
                    },
                    std::nullopt,
                    true}
          .build();
  Gtk::Widget* body = ui::consumer(ctx, [this, choice](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(promoterUnlockProvider);
    const auto* list = state.value();
    // An error takes over the body only when there is no list; with a list at hand the cards stay.
    if (list == nullptr && state.hasError()) {
      return ui::center(
          ui::column({ui::text("Error loading data", AppTextStyle::text14Regular().textSecondary()),
                      ui::tap(ui::text("Retry", AppTextStyle::text14SemiBold().color(kBrandGreen)),
                              [this] { refresh(); }, {.name = "lock-in-retry"})},
                     {.spacing = 10, .cross = ui::CrossAxis::center}));
    }
    if (list == nullptr) return ui::center(ui::spinner(28, kBrandGreen));
    // One reading of the clock serves both the filter and the days left, so a card cannot be
    // judged at two different moments.
    const std::int64_t at = now();
    const auto rows = lockInFilter(*list, choice.type, choice.status, at);
    ui::Children items;
    // The empty message goes into the same scrolling column as the cards, so pulling to refresh
    // works there too.
    if (rows.empty()) {
      items.push_back(ui::gap(60));
      items.push_back(ui::center(
          ui::icon(choice.status == S::upcoming ? kLockInUpcomingIcon : kLockInUnlockedIcon, 48,
                   AppColors::textTertiary())));
      items.push_back(ui::center(ui::text(lockInEmptyText(choice.type, choice.status),
                                          AppTextStyle::text14Regular().textSecondary())));
    }
    for (const auto& r : rows) {
      const int d = r.remainingDays(at);
      // The card is the sheet's context: it is the widget tapped.
      auto self = std::make_shared<Gtk::Widget*>(nullptr);
      // The tap handler is made before the card exists, so it holds a shared cell that is filled
      // once the card is built. The record is copied because a reload may replace the list.
      Gtk::Widget* card = lockInCard(r, d, [self, r, d] {
        if (*self != nullptr) showLockInSheet(*self, r, d, [r] { openStock(r); });
      });
      *self = card;
      items.push_back(card);
    }
    return ui::refreshable(
        ui::scroll(ui::padding(ui::column(items, {.spacing = 10}), Insets::all(16))),
        [this](std::function<void()> done) {
          ui::Haptics::mediumImpact();
          container_->notifier(promoterUnlockProvider).refresh([done] {
            ui::Haptics::lightImpact();
            if (done) done();
          });
        });
  });
  return ui::box(ui::column({customAppBar({.title = "Promoter Unlock"}),
                             ui::padding(ui::column({typeToggle, statusToggle}, {.spacing = 10}),
                                         Insets::symmetric(16, 10)),
                             ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
