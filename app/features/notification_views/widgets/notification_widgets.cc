/*
 * Turns a notification into clickable text and carries out what a tap on it does. Link texts are
 * built inside a consumer, so a change in the listed symbols parses and draws them again. A click
 * on a link, like the sheet's main button, goes through openNotificationLink, which lets the
 * caller close its own surface before a route is pushed. Whole notifications are dispatched by the
 * kind that notificationTapAction returns, and the detail sheet is one of those kinds.
 */
#include "app/features/notification_views/widgets/notification_widgets.h"

#include <algorithm>

#include <glibmm/markup.h>

#include "app/core/notifiers/notification_notifier.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/navigator_state.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/features/news/widgets/news_recap_open.h"
#include "app/features/news/widgets/news_widgets.h"
#include "app/features/notification_views/utils/notification_routing.h"
#include "app/features/stock/notifiers/stock_list_providers.h"

namespace veltaro {

namespace {

// Joins escaped plain text and anchors in one pass, with `at` marking the first byte not yet
// written. Links must come in ascending order without overlap, since start - at is unsigned. For
// "Buy ABC now" with a link from 4 to 7 it writes "Buy ", the anchor, then " now".
std::string markupOf(const std::string& text, const std::vector<NotificationLink>& links) {
  std::string markup;
  std::size_t at = 0;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const NotificationLink& link = links[i];
    // substr counts bytes, so the link's position is converted before it is used to cut the text.
    const std::size_t start = NotificationLinkParser::byteOffset(text, link.start);
    markup += Glib::Markup::escape_text(text.substr(at, start - at));
    // The href carries only the link's index; the click handler in linkedNotificationText looks
    // the link up again by it.
    markup += "<a href=\"link:" + std::to_string(i) +
              "\"><span foreground=\"#009E72\" weight=\"600\" underline=\"none\">" +
              Glib::Markup::escape_text(link.label) + "</span></a>";
    at = NotificationLinkParser::byteOffset(text, link.end);
  }
  markup += Glib::Markup::escape_text(text.substr(at));
  return markup;
}

}  // namespace

void openNotificationLink(const NotificationLink& link,
                          const std::function<void()>& beforeNavigate) {
  ui::Haptics::selectionClick();
  // This runs before the navigator check, so a sheet closes even when no route can be pushed
  // afterwards.
  if (beforeNavigate) beforeNavigate();
  if (!rootNavigatorMounted()) return;
  if (link.isFeature()) {
    link.feature->onTap()();
  } else {
    StockDetailRoute{.symbol = link.symbol}.push();
  }
}

Gtk::Widget* linkedNotificationText(ui::BuildContext& ctx, const std::string& text,
                                    const AppTextStyle& style, const nlohmann::json& data,
                                    LinkedNotificationTextOptions options) {
  // Everything is captured by value because the builder runs again after this call has returned.
  return ui::consumer(ctx, [text, style, data, options](ui::BuildContext& c) -> Gtk::Widget* {
    const std::set<std::string>& listed = c.watch(listedSymbolsProvider);
    auto links = NotificationLinkParser::parse(text, data, listed);
    auto* label =
        ui::text(text, style, {.maxLines = options.maxLines, .ellipsis = options.maxLines > 0});
    label->set_xalign(0);
    if (!options.name.empty()) label->set_name(options.name);
    // Without links the label keeps the plain text set above and needs no click handler.
    if (links.empty()) return label;
    label->set_markup(markupOf(text, links));
    // GTK would otherwise give a link its visited look after the first click.
    label->set_track_visited_links(false);
    label->signal_activate_link().connect(
        [links, before = options.beforeNavigate,
         follow = options.followLinks](const Glib::ustring& uri) {
          // Returning true ends the handling here; GTK's default handler would try to open
          // "link:0" as a real address.
          if (!follow) return true;
          const std::string id = uri.raw();
          if (id.rfind("link:", 0) != 0) return true;
          // Five characters are the "link:" prefix, so "link:12" gives index 12.
          const std::size_t i = std::stoul(id.substr(5));
          if (i < links.size()) openNotificationLink(links[i], before);
          return true;
        },
        false);
    return label;
  });
}

void NotificationDetailSheet::show(ui::BuildContext& ctx, const std::string& title,
                                   const std::string& body, const nlohmann::json& data) {
  ui::BuildContext context = ctx;
  // The text scrolls in what is left of 80 % of the window once the handle, the insets and the
  // action have their room, so the action stays in view under a long body.
  const int layerHeight = ctx.overlay().height() > 0 ? ctx.overlay().height() : 800;
  // With a height of 800 this is 640 - 108 = 532 px; at 200 px the result would be 52, so the
  // floor of 120 applies.
  const int textRoom = std::max(120, static_cast<int>(layerHeight * 0.8) - 20 - 24 - 64);
  // The closures need a handle that showSheet returns only later, so they share this one, which is
  // filled in by the assignment below.
  auto modal = std::make_shared<ui::ModalRef>();
  auto close = [modal] { modal->close(); };
  *modal = ctx.overlay().showSheet(
      [context, title, body, data, close, textRoom](ui::ModalRef) mutable -> Gtk::Widget* {
        // The button has its own consumer: it can appear once the listed symbols load and the text
        // yields a single target.
        auto* action =
            ui::consumer(context, [title, body, data, close](ui::BuildContext& c) -> Gtk::Widget* {
              const auto& listed = c.watch(listedSymbolsProvider);
              auto link = NotificationLinkParser::primaryLink(title, body, data, listed);
              if (!link) return ui::gap(0);
              const std::string label =
                  link->isFeature() ? "Open " + link->feature->title : "View " + link->symbol;
              return ui::padding(
                  appCtaButton(
                      {.label = label,
                       .onPressed = [link = *link, close] { openNotificationLink(link, close); },
                       .trailingIcon = "arrow-right"}),
                  Insets::only(12, 0, 0, 0));
            });
        auto* content = ui::column(
            {linkedNotificationText(context, title,
                                    AppTextStyle().size(16).bold().color(AppColors::textPrimary()),
                                    data, {.beforeNavigate = close, .name = "detail-title"}),
             ui::gap(10),
             linkedNotificationText(
                 context, body,
                 AppTextStyle().size(14).color(AppColors::textSecondary()).height(1.45), data,
                 {.beforeNavigate = close, .name = "detail-body"})});
        // Only the texts are inside the scroller; the action sits below it.
        return ui::padding(ui::column({ui::scroll(content, {.maxHeight = textRoom}), action}),
                           Insets::only(4, 20, 20, 20));
      },
      {.scrollControlled = true,
       .maxHeightFactor = 0.8,
       .handleColor = AppColors::border(),
       .color = AppColors::card(),
       .radius = Corners::top(20)});
}

void openNotification(ui::BuildContext& ctx, const AppNotification& n) {
  ui::Haptics::lightImpact();
  if (!rootNavigatorMounted()) return;
  // The routing decision is made once here, and the cases below only carry it out.
  const NotificationTapAction action = notificationTapAction(n);
  switch (action.kind) {
    case NotificationTapAction::Kind::nothing:
      return;
    case NotificationTapAction::Kind::push:
      router().push(action.location);
      return;
    case NotificationTapAction::Kind::portfolio:
      router().push(currentPortfolioPath());
      return;
    case NotificationTapAction::Kind::news:
      openNewsFromPushData(n.data, n.body, n.title);
      return;
    case NotificationTapAction::Kind::newsRecap:
      openNewsRecap("notification", NewsRecapRequest{n.body, n.createdAt});
      return;
    case NotificationTapAction::Kind::detailSheet:
      NotificationDetailSheet::show(ctx, n.title, n.body, n.data);
      return;
  }
}

void installNotificationStories() {
  // Only the recap kind is singled out; whatever else reaches this opener is treated as a news
  // item.
  setNotificationStoryOpener([](const AppNotification& n) {
    if (notificationTapAction(n).kind == NotificationTapAction::Kind::newsRecap) {
      openNewsRecap("notification", NewsRecapRequest{n.body, n.createdAt});
      return;
    }
    openNewsFromPushData(n.data, n.body, n.title);
  });
}

Gtk::Widget* bulkMuteToggleButton(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    // The watched values are not used; watching them only makes the slot rebuild when they change.
    c.watch(notificationProvider);
    c.watch(userProvider);
    return ui::sized(ui::gap(0), 0, 0);
  });
}

}  // namespace veltaro
