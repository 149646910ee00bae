#pragma once

// Cards, section headers, the label-and-value row and the page header.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/box_style.h"

namespace veltaro {

// Sizes marked "scaled" are design units: logical pixels times the phone layout's scale factor
// (`scaled()`, exactly 1 in the desktop layout). A value given by the caller is taken as it is.
struct CustomContainerOptions {
  std::optional<Insets> padding;  // default 16 scaled on every side
  std::optional<double> radius;   // default 10 scaled
  std::optional<Color> color;     // default `AppColors.container`
  std::optional<Border> border;
  std::function<void()> onTap;
  int height = -1;
  int width = -1;
  Insets margin;
};
Gtk::Widget* customContainer(Gtk::Widget* child, CustomContainerOptions options = {});

// A section header: the title in a tag across a line, with an optional subtitle.
Gtk::Widget* customTitleWidget(const std::string& title, const std::string& subtitle = {},
                               std::optional<Color> titleColor = {});

// The gold section header.
Gtk::Widget* premiumRibbonWidget(const std::string& label, const std::string& icon = {},
                                 const std::string& subtitle = {});

struct KeyValueTileOptions {
  std::optional<Color> background;  // default `AppColors.card`
  std::optional<Color> keyColor;    // default `AppColors.textSecondary`
  std::optional<Color> valueColor;  // default `AppColors.textPrimary`
  // The value is a live figure (`ui::figureText`): a new text as wide as the one before redraws
  // it without laying the page out again.
  bool liveValue = false;
};
Gtk::Widget* keyValueTile(const std::string& key, const std::string& value,
                          KeyValueTileOptions options = {});

struct CustomAppBarOptions {
  std::string title;
  std::string subtitle;
  // Shown in place of `subtitle` (a region whose text follows a live value).
  Gtk::Widget* subtitleWidget = nullptr;
  Gtk::Widget* leading = nullptr;  // replaces the back button
  std::vector<Gtk::Widget*> actions;
  int toolbarHeight = 56;
  std::optional<Color> background;
  std::optional<Color> foreground;
  // What the back button does; unset: the app-wide back handler.
  std::function<void()> onBack;
  // The back button's glyph and its size in logical pixels (unset: a chevron, 20 scaled).
  std::string backIcon = "chevron-left";
  std::optional<int> backIconSize;
};
Gtk::Widget* customAppBar(CustomAppBarOptions options);
// The header's subtitle text, as `customAppBar` shows it.
Gtk::Widget* customAppBarSubtitle(const std::string& text);

// The app-wide back action of page headers (the router sets it: pop the current page).
void setAppBarBackHandler(std::function<void(Gtk::Widget* origin)> handler);

// A frame around pages whose own way back is the frame's (the desktop shell's column, under its
// top bar with its back button): the page headers inside it show no back button of their own.
void markOwnsBackButton(Gtk::Widget& frame);
// Whether `widget` is shown inside such a frame.
bool insideBackOwningFrame(const Gtk::Widget& widget);
// A page's own back button with the `gap` after it, hidden inside such a frame: every page
// header's way back, the shared app bar's and one a page builds by hand alike.
Gtk::Widget* pageBackSlot(Gtk::Widget* back, int gap = 8);

}  // namespace veltaro
