#include "app/features/alert_views/widgets/watchlist_parts.h"

#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/watchlist/utils/watchlist_view.h"

namespace veltaro {

namespace {

Gtk::Widget* textButton(const std::string& label, Color color, std::function<void()> onTap) {
  return ui::tap(ui::padding(ui::text(label, AppTextStyle::text14SemiBold().color(color)),
                             Insets::symmetric(12, 8)),
                 std::move(onTap), {.name = label});
}

}  // namespace

Gtk::Widget* toggleSwitch(bool on, std::function<void()> onToggle, const std::string& name) {
  auto* knob = ui::box(ui::sized(ui::gap(0), 18, 18),
                       BoxStyle{.color = Color::hex(0xFFFFFF), .radius = Corners(9)});
  auto* track =
      ui::box(ui::row(on ? ui::Children{ui::spacer(), knob} : ui::Children{knob, ui::spacer()}),
              BoxStyle{.color = on ? kBrandGreen : AppColors::border(),
                       .radius = Corners(12),
                       .padding = Insets::all(3)});
  auto* target = ui::tap(ui::sized(track, 44, 24), std::move(onToggle),
                         {.tooltip = on ? "On" : "Off", .name = name});
  target->set_valign(Gtk::ALIGN_CENTER);
  return target;
}

Gtk::Widget* switchRow(const std::string& title, const std::string& subtitle, bool on,
                       std::function<void()> onToggle) {
  return ui::row(
      {ui::expanded(ui::column(
           {ui::text(title, AppTextStyle::text16SemiBold().color(AppColors::textPrimary())),
            ui::gap(2), ui::text(subtitle, AppTextStyle::text12Regular().textSecondary())})),
       ui::gap(12), toggleSwitch(on, std::move(onToggle), title)});
}

void showOptionsSheet(Gtk::Widget* context, const std::string& title,
                      std::vector<SheetEntry> entries) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) return;
  auto picked = std::make_shared<std::function<void()>>();
  overlay->showSheet(
      [title, entries, picked](ui::ModalRef sheet) {
        ui::Children col{ui::padding(
            ui::text(title, AppTextStyle().size(18).bold().color(AppColors::textPrimary())),
            Insets::only(4, 20, 8, 20))};
        for (const SheetEntry& e : entries) {
          col.push_back(ui::tap(
              ui::padding(ui::row({ui::icon(e.icon, 20, e.danger ? AppColors::loss() : kBrandGreen),
                                   ui::gap(16),
                                   ui::text(e.label, AppTextStyle::text14Medium().color(
                                                         e.danger ? AppColors::loss()
                                                                  : AppColors::textPrimary()))}),
                          Insets::symmetric(20, 14)),
              [sheet, picked, action = e.action] {
                *picked = action;
                sheet.close();
              },
              {.name = e.label}));
        }
        col.push_back(ui::gap(12));
        return ui::column(col);
      },
      {.color = AppColors::surface(), .onClosed = [picked](std::any) {
         // Each entry closes the sheet first, then runs.
         if (*picked) (*picked)();
       }});
}

void showWatchlistNameDialog(Gtk::Widget* context, const std::string& title,
                             const std::string& initial, const std::string& confirmLabel,
                             std::function<void(const std::string&)> onName) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) return;
  auto controller = std::make_shared<TextController>(clampWatchlistName(initial));
  auto name = std::make_shared<std::optional<std::string>>();
  auto opened = std::make_shared<bool>(false);
  overlay->showDialog(
      [=](ui::ModalRef dialog) {
        auto* count = ui::text("", AppTextStyle::text11Regular().textTertiary(),
                               {.align = ui::TextAlign::end});
        auto showCount = [count, controller] {
          std::size_t chars = 0;
          for (std::size_t i = 0; i < controller->text().size();
               i += utf8SequenceLength(static_cast<unsigned char>(controller->text()[i]))) {
            ++chars;
          }
          count->set_text(std::to_string(chars) + "/" + std::to_string(kWatchlistNameMaxChars));
        };
        showCount();
        auto* field = appTextField({.hint = "Watchlist name",
                                    .controller = controller,
                                    .onChanged =
                                        [controller, showCount](const std::string& text) {
                                          const std::string kept = clampWatchlistName(text);
                                          if (kept != text) controller->setText(kept);
                                          showCount();
                                        },
                                    .name = "watchlist-name"});
        auto confirm = [dialog, controller, name] {
          auto trimmedName = watchlistNameToSave(controller->text());
          if (!trimmedName) return;
          *name = trimmedName;
          dialog.close(true);
        };
        // The field takes the focus as the dialog opens; built again on a theme switch, the
        // dialog keeps the focus and the caret where they were.
        if (auto* entry = entryIn(field); entry != nullptr && !*opened) {
          ui::focusWhenShown(*entry,
                             {.everyTime = true, .then = [entry] { entry->set_position(-1); }});
        }
        *opened = true;
        if (auto* entry = entryIn(field)) entry->signal_activate().connect(confirm);
        return ui::padding(
            ui::column({ui::text(title, AppTextStyle::text18SemiBold().textPrimary()), ui::gap(16),
                        field, ui::gap(4), count, ui::gap(16),
                        ui::row({ui::spacer(),
                                 textButton("Cancel", AppColors::textSecondary(),
                                            [dialog] { dialog.close(); }),
                                 ui::gap(8), textButton(confirmLabel, kBrandGreen, confirm)})}),
            Insets::all(20));
      },
      {.onClosed =
           [name, onName](std::any) {
             if (*name) onName(**name);
           },
       .followTheme = true});
}

}  // namespace veltaro
