#include "app/features/services/widgets/service_actions_sheet.h"

#include <gtkmm/widget.h>

#include <algorithm>
#include <cctype>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"
#include "app/features/services/utils/open_service_tool.h"
#include "app/features/services/utils/services_layout.h"
#include "app/features/services/widgets/trading_desk_pin.h"
#include "app/features/tool_catalogue/widgets/service_icons.h"

namespace veltaro {

namespace {

Gtk::Widget* actionTile(const std::string& icon, const std::string& label, Color color,
                        std::function<void()> onTap, bool enabled) {
  auto* row =
      ui::padding(ui::row({ui::icon(icon, static_cast<int>(scaled(19)), color),
                           ui::gap(static_cast<int>(scaled(14))),
                           ui::expanded(ui::text(label, AppTextStyle::text14Medium().color(color),
                                                 {.maxLines = 1}))}),
                  Insets::symmetric(scaled(20), scaled(14)));
  return ui::tap(row, enabled ? std::move(onTap) : [] {},
                 {.enabled = enabled, .name = "action:" + label});
}

Gtk::Widget* toolIcon(const ServiceItem& tool, int box) {
  return ui::sized(ui::center(serviceCardIcon(tool, AppColors::iconColor(), box - 4)), box, box);
}

}  // namespace

ui::ModalRef ServiceActionsSheet::show(ui::BuildContext& ctx, const ServiceItem& service,
                                       Router* navigator) {
  ui::Haptics::selectionClick();
  const ServiceItem* tool = &service;
  ui::BuildContext page = ctx;
  return ctx.overlay().showSheet(
      [page, tool, navigator](ui::ModalRef modal) -> Gtk::Widget* {
        auto* header = ui::row(
            {toolIcon(*tool, static_cast<int>(scaled(26))), ui::gap(static_cast<int>(scaled(12))),
             ui::expanded(ui::column(
                 {ui::text(tool->title, AppTextStyle().text15().weight(600).textPrimary(),
                           {.maxLines = 1}),
                  tool->description
                      ? ui::text(*tool->description,
                                 AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                                 {.maxLines = 2})
                      : nullptr}))});
        auto* actions = ui::consumer(page, [page, tool, navigator, modal](ui::BuildContext& c) {
          const auto& pinned = c.watch(tradingDeskProvider);
          const bool isPinned =
              std::find(pinned.begin(), pinned.end(), tool->title) != pinned.end();
          const bool full = pinned.size() >= TradingDeskNotifier::kMaxPinned;
          const DeskPinOffer offer =
              deskPinOffer(TradingDeskNotifier::isFixedTitle(tool->title), isPinned, full);
          // The pin's message is anchored to the page under the sheet: the sheet has closed by
          // the time the desk is saved, and the user still learns whether the pin took.
          auto pin = [page, tool, modal]() mutable {
            modal.close();
            toggleTradingDeskPin(page.container(), page.host(), page.lifetime(), *tool);
          };
          Gtk::Widget* pinRow = nullptr;
          switch (offer) {
            case DeskPinOffer::alwaysOnDesk:
              pinRow = actionTile("pin-off", "Always on your desk", AppColors::textTertiary(), {},
                                  false);
              break;
            case DeskPinOffer::remove:
              pinRow =
                  actionTile("pin-off", "Remove from Trading Desk", AppColors::loss(), pin, true);
              break;
            case DeskPinOffer::pin:
              pinRow = actionTile("pin", "Pin to Trading Desk", kBrandGreen, pin, true);
              break;
            case DeskPinOffer::full:
              pinRow =
                  actionTile("pin", "Trading Desk is full", AppColors::textTertiary(), {}, false);
              break;
          }
          return ui::column({actionTile(
                                 "external-link", "Open " + tool->title, AppColors::textPrimary(),
                                 [modal, tool, navigator]() mutable {
                                   modal.close();
                                   openServiceTool(*tool, navigator);
                                 },
                                 true),
                             pinRow,
                             actionTile(
                                 "layout-grid", "Edit Trading Desk", AppColors::textPrimary(),
                                 [modal, page]() mutable {
                                   modal.close();
                                   ui::BuildContext c = page;
                                   TradingDeskEditBottomSheet::show(c);
                                 },
                                 true)});
        });
        return ui::column(
            {ui::padding(header, Insets::only(scaled(4), scaled(20), scaled(14), scaled(20))),
             ui::divider({.thickness = 1, .color = AppColors::border()}), actions,
             ui::gap(static_cast<int>(scaled(10)))});
      },
      ui::SheetOptions{.color = AppColors::background(),
                       .radius = Corners::top(scaled(22)),
                       .outline = true,
                       .barrierColor = Color{0x000000, 0.55}});
}

ui::ModalRef TradingDeskEditBottomSheet::show(ui::BuildContext& ctx) {
  ui::BuildContext page = ctx;
  // The title and its close button stay above the list, which scrolls under them; the title
  // starts where the list's rows do.
  auto header = [](ui::ModalRef modal) -> Gtk::Widget* {
    auto* row = ui::row(
        {ui::expanded(ui::column(
             {ui::text("Customize Trading Desk", AppTextStyle().text16().bold().textPrimary()),
              ui::gap(2),
              ui::text("Add shortcuts to your Trading Desk",
                       AppTextStyle::text12Regular().color(AppColors::textTertiary()))})),
         ui::tap(ui::padding(ui::icon("x", 20, AppColors::textSecondary()), Insets::all(6)),
                 [modal]() mutable { modal.close(); }, {.tooltip = "Close", .name = "Close"})});
    return ui::column({ui::padding(row, Insets::only(0, scaled(14), scaled(12), scaled(20))),
                       ui::divider({.thickness = 1,
                                    .color = AppColors::textTertiary().withOpacityFactor(0.15)})});
  };
  return ctx.overlay().showSheet(
      [page](ui::ModalRef) -> Gtk::Widget* {
        auto* list = ui::consumer(page, [page](ui::BuildContext& c) {
          const auto& pinned = c.watch(tradingDeskProvider);
          const Color tertiary = AppColors::textTertiary();
          auto label = [&](const std::string& text) {
            return ui::padding(ui::text(text, AppTextStyle::text11Medium().color(tertiary)),
                               Insets::only(scaled(14), 0, scaled(6), 0));
          };
          auto rowOf = [&](const ServiceItem& tool, Gtk::Widget* mark, Color titleColor) {
            return ui::padding(ui::row({toolIcon(tool, static_cast<int>(scaled(32))),
                                        ui::gap(static_cast<int>(scaled(12))),
                                        ui::expanded(ui::text(
                                            tool.title, AppTextStyle().text14().color(titleColor),
                                            {.maxLines = 1})),
                                        mark}),
                               Insets::symmetric(0, scaled(8)));
          };
          ui::Children rows{label("PINNED")};
          for (const ServiceItem* tool : ServicesData::tradingDesk()) {
            rows.push_back(rowOf(*tool, ui::icon("pin", static_cast<int>(scaled(16)), tertiary),
                                 AppColors::textSecondary()));
          }
          for (const auto& [title, tools] : ServicesData::addableServicesBySection()) {
            std::string upper = title;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            rows.push_back(label(upper));
            for (const ServiceItem* tool : tools) {
              const bool on = std::find(pinned.begin(), pinned.end(), tool->title) != pinned.end();
              auto* mark = on ? ui::icon("circle-check", static_cast<int>(scaled(20)), kBrandGreen)
                              : ui::icon("circle-plus", static_cast<int>(scaled(20)), tertiary);
              rows.push_back(ui::tap(rowOf(*tool, mark, AppColors::textPrimary()),
                                     [page, tool] {
                                       toggleTradingDeskPin(page.container(), page.host(),
                                                            page.lifetime(), *tool);
                                     },
                                     {.name = "desk-edit:" + tool->title}));
            }
          }
          return ui::column(rows);
        });
        return ui::padding(list, Insets::only(0, scaled(20), scaled(20), scaled(20)));
      },
      // Opens at 70 % of the height and is dragged between 40 % and 90 %.
      ui::SheetOptions{.handleWidth = static_cast<int>(scaled(40)),
                       .handleColor = AppColors::textTertiary().withOpacityFactor(0.3),
                       .color = AppColors::card(),
                       .radius = Corners::top(scaled(16)),
                       .drag = SheetDrag{.initial = 0.7, .min = 0.4, .max = 0.9},
                       .header = header});
}

}  // namespace veltaro
