#include "app/core/ui/least_size_probe.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <charconv>

namespace veltaro::ui {

namespace {

struct LeastSizeLook {
  bool armed = false;      // asked for, not yet taken by a description
  bool measuring = false;  // the description being written measures
};

LeastSizeLook& leastSizeLook() {
  static LeastSizeLook look;
  return look;
}

void appendLeastNumber(std::string& out, int n) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace

bool takeLeastSizeRequest(const std::string& line) {
  if (line != "least") return false;
  leastSizeLook().armed = true;
  return true;
}

void appendLeastSize(std::string& out, GtkWidget* widget, int depth, bool scrolledAcross,
                     bool scrolledDown) {
  LeastSizeLook& look = leastSizeLook();
  if (depth == 0) {
    look.measuring = look.armed;
    look.armed = false;
  }
  if (!look.measuring || !gtk_widget_get_mapped(widget)) return;
  GtkAllocation a{};
  gtk_widget_get_allocation(widget, &a);
  // Not laid out yet (the toolkit's first allocation): the next frame gives it its room.
  if (a.x == -1 && a.y == -1 && a.width == 1 && a.height == 1) return;
  // The preferred sizes hold the margins; the allocation does not.
  const int marginsAcross = gtk_widget_get_margin_start(widget) + gtk_widget_get_margin_end(widget);
  const int marginsDown = gtk_widget_get_margin_top(widget) + gtk_widget_get_margin_bottom(widget);
  int leastWidth = 0, leastHeight = 0;
  if (scrolledAcross || scrolledDown) {
    // A scrolled view's content is laid out at its own size along the axis it scrolls, not at
    // the view's: what it needs across the other is what it asks for whatever its width.
    gtk_widget_get_preferred_width(widget, &leastWidth, nullptr);
    gtk_widget_get_preferred_height(widget, &leastHeight, nullptr);
  } else if (gtk_widget_get_request_mode(widget) == GTK_SIZE_REQUEST_WIDTH_FOR_HEIGHT) {
    gtk_widget_get_preferred_height(widget, &leastHeight, nullptr);
    gtk_widget_get_preferred_width_for_height(widget, std::max(a.height + marginsDown, leastHeight),
                                              &leastWidth, nullptr);
  } else {
    gtk_widget_get_preferred_width(widget, &leastWidth, nullptr);
    gtk_widget_get_preferred_height_for_width(widget, std::max(a.width + marginsAcross, leastWidth),
                                              &leastHeight, nullptr);
  }
  leastWidth -= marginsAcross;
  leastHeight -= marginsDown;
  const bool shortAcross = !scrolledAcross && a.width < leastWidth - 1;
  const bool shortDown = !scrolledDown && a.height < leastHeight - 1;
  if (!shortAcross && !shortDown) return;
  if (!out.empty() && out.back() != '\t') out += ' ';
  out += "least:";
  appendLeastNumber(out, leastWidth);
  out += ',';
  appendLeastNumber(out, leastHeight);
}

}  // namespace veltaro::ui
