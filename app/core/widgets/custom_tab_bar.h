#pragma once

// Tab strips: `customTabBarOnly` (labels only, pill or underline style, optionally sharing its
// controller with the page below) and `customTabBarWidget` (pill tabs with their pages).

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/theme/app_text_style.h"
#include "app/core/theme/color.h"
#include "app/core/widgets_logic/text_controller.h"

namespace veltaro {

struct CustomTabBarOnlyOptions {
  std::vector<std::string> labels;
  Color selectedColor;
  Color unselectedColor;
  std::optional<Color> selectedBackground;  // default brand green at 25 %
  int initialIndex = 0;
  std::function<void(int)> onTabChanged;
  bool underline = false;
  Color indicatorColor = Color::hex(0x009E72);
  std::shared_ptr<TabController> tabController;  // default: its own
  std::optional<AppTextStyle> selectedTextStyle;
  std::optional<AppTextStyle> unselectedTextStyle;
  bool scrollable = false;
  std::set<int> starredTabs;
};
Gtk::Widget* customTabBarOnly(CustomTabBarOnlyOptions options);

struct CustomTabBarWidgetOptions {
  std::vector<std::string> titles;
  std::vector<Gtk::Widget*> views;
  double labelFontSize = 16;
  int labelFontWeight = 600;
  std::optional<Color> selectedColor;  // default violet at 60 %
  double radius = 4;
  int initialIndex = 0;  // the tab shown first
  std::function<void(int)> onTabChanged;
};
Gtk::Widget* customTabBarWidget(CustomTabBarWidgetOptions options);

}  // namespace veltaro
