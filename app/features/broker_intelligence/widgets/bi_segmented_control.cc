#include "app/features/broker_intelligence/widgets/bi_segmented_control.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"

namespace veltaro {

Gtk::Widget* biSegmentedControl(const std::vector<std::string>& labels, int selected,
                                std::function<void(int)> onChanged, bool dense,
                                std::optional<Color> thumbColor, const std::string& name) {
  const Color thumb = thumbColor.value_or(Color::hex(0x009E72));
  ui::Children segments;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const bool on = static_cast<int>(i) == selected;
    AppTextStyle style = (dense ? AppTextStyle().text12() : AppTextStyle().text13());
    style = on ? style.semiBold().color(Color::hex(0xFFFFFF)) : style.medium().textSecondary();
    Gtk::Widget* content = ui::box(
        ui::center(ui::text(labels[i], style,
                            {.maxLines = 1, .align = ui::TextAlign::center, .wrap = false})),
        BoxStyle{.color = on ? thumb : Color::transparent(),
                 .radius = 7,
                 .padding = Insets::symmetric(dense ? 8 : 12, dense ? 5 : 7)});
    const int index = static_cast<int>(i);
    segments.push_back(
        ui::expanded(ui::tap(content,
                             [onChanged, index, on] {
                               if (on) return;
                               ui::Haptics::selectionClick();
                               if (onChanged) onChanged(index);
                             },
                             {.name = name.empty() ? labels[i] : name + "-" + labels[i]})));
  }
  return ui::box(ui::row(segments, {.spacing = 2}),
                 BoxStyle{.color = AppColors::surface(),
                          .radius = 9,
                          .padding = Insets::all(2),
                          .border = Border{1, AppColors::divider()}});
}

}  // namespace veltaro
