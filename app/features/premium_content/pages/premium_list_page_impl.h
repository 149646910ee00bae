/*
 * Turns the watched state of a provider into one of five bodies: error, loading, empty, a no-match
 * text or the list of cards. Building has to come first, as it stores the container that a reload
 * reads through; Retry, the pull and `refresh` all meet in `reload`. The derived page joins in
 * through `reloading`, `passes`, `card` and `filters`.
 */
#pragma once

// The template bodies of `PremiumListPage`, for the files that instantiate it.

#include <gtkmm/scrolledwindow.h>

#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/features/premium_content/pages/premium_list_page.h"
#include "app/features/premium_content/widgets/premium_pick_kit.h"

namespace veltaro {

template <typename Notifier, typename T>
void PremiumListPage<Notifier, T>::reload(std::function<void()> done) {
  // Runs even when no container is known yet, and before the read starts, so an override can drop
  // per-card state first.
  reloading();
  if (container_ == nullptr) {
    // With nothing to read, `done` is still called, so a waiting caller is released.
    if (done) done();
    return;
  }
  container_->notifier(provider_).refresh(std::move(done));
}

template <typename Notifier, typename T>
bool PremiumListPage<Notifier, T>::refresh() {
  if (container_ == nullptr) return false;
  reload({});
  return true;
}

template <typename Notifier, typename T>
Gtk::Widget* PremiumListPage<Notifier, T>::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(provider_);
    // Tested before loading, so a state that has an error and is loading too shows the error view,
    // with `isRetrying` passed on.
    if (state.hasError()) {
      return premiumErrorView(
          [this] { reload({}); }, state.isRetrying(),
          look_.errorDetail ? "Error: " + describeError(state.error()) : std::string());
    }
    const std::vector<T>* list = state.value();
    if (state.isLoading() || list == nullptr) return premiumLoadingView();
    if (list->empty()) {
      if (look_.emptyPicture != nullptr) {
        return premiumEmptyView(*look_.emptyPicture, look_.emptyText, look_.emptyDetail);
      }
      return premiumEmptyView(look_.emptyIcon, look_.emptyText, look_.emptyDetail);
    }
    ui::Children cards;
    for (const T& item : *list) {
      if (passes(item)) cards.push_back(card(c, item));
    }
    Gtk::Widget* listPart = nullptr;
    // `filters` is still built below in this case, so the user can choose again when nothing
    // matches.
    if (cards.empty()) {
      listPart = premiumCentredText(look_.noMatchText);
    } else {
      Gtk::Widget* scroller =
          ui::scroll(ui::padding(ui::column(cards, {.spacing = 12}), Insets::only(8, 16, 16, 16)));
      if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(scroller)) ui::keepScroll(*s, scroll_);
      auto* refreshable = ui::refreshable(scroller, [this](std::function<void()> done) {
        ui::Haptics::mediumImpact();
        reload([done] {
          ui::Haptics::lightImpact();
          if (done) done();
        });
      });
      refreshable->setIndicatorColour(kBrandGreen);
      listPart = refreshable;
    }
    Gtk::Widget* top = filters(c);
    if (top == nullptr) return listPart;
    return ui::column({top, ui::expanded(listPart)});
  });
  return ui::box(ui::column({premiumAppBar(look_.title, look_.about), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
