/*
 * Sizes and places a row of headings over equal columns. The requested height and the final
 * allocation both go through the same column-width, stagger and line-height helpers, so the room
 * asked for matches the room the second line takes up. No measurement is kept between calls: each
 * one reads the shown children afresh.
 */
#include "app/desk_kit/widgets/desk_staggered_labels.h"

#include <algorithm>

namespace veltaro {

namespace {
int headingWidth(const Gtk::Widget* w) {
  int min = 0, nat = 0;
  w->get_preferred_width(min, nat);
  return std::max(min, nat);
}
}  // namespace

DeskStaggeredLabels::DeskStaggeredLabels(int lead, int spacing, int lineGap)
    : Glib::ObjectBase("VeltaroDeskStaggeredLabels"),
      lead_(std::max(0, lead)),
      spacing_(std::max(0, spacing)),
      lineGap_(std::max(0, lineGap)) {
  set_has_window(false);
}

DeskStaggeredLabels::~DeskStaggeredLabels() = default;

void DeskStaggeredLabels::append(Gtk::Widget& heading) {
  add(heading);
}

// The fraction is kept so that column centres don't drift: 300 px with a lead of 20, a spacing of
// 10 and three headings gives (300 - 20 - 20) / 3 = 86.67. It is 0 once the lead and the gaps use
// up the width.
double DeskStaggeredLabels::column(int width) const {
  const auto cells = shownChildren();
  if (cells.empty()) return 0;
  const int n = static_cast<int>(cells.size());
  return std::max(0.0, static_cast<double>(width - lead_ - (n - 1) * spacing_) / n);
}

// One heading wider than its column is enough to step the row; one exactly as wide still counts as
// fitting.
bool DeskStaggeredLabels::staggered(int width) const {
  const double each = column(width);
  const auto cells = shownChildren();
  return std::any_of(cells.begin(), cells.end(),
                     [each](const Gtk::Widget* w) { return headingWidth(w) > each; });
}

int DeskStaggeredLabels::lineHeight() const {
  int height = 0;
  for (const Gtk::Widget* w : shownChildren()) {
    int min = 0, nat = 0;
    w->get_preferred_height(min, nat);
    height = std::max(height, std::max(min, nat));
  }
  return height;
}

Gtk::SizeRequestMode DeskStaggeredLabels::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void DeskStaggeredLabels::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // Any width will do (the headings step down); whole on one line at the natural one.
  const auto cells = shownChildren();
  int widest = 0;
  for (const Gtk::Widget* w : cells) widest = std::max(widest, headingWidth(w));
  const int n = static_cast<int>(cells.size());
  minimum = lead_;
  // At this width column() gives exactly the widest heading, which staggered() accepts, so the row
  // stays on one line.
  natural = lead_ + n * widest + std::max(0, n - 1) * spacing_;
}

void DeskStaggeredLabels::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                               int& natural) const {
  const int line = lineHeight();
  minimum = natural = staggered(width) ? 2 * line + lineGap_ : line;
}

void DeskStaggeredLabels::get_preferred_height_vfunc(int& minimum, int& natural) const {
  // With no width given, the answer is for the natural width, where one line is enough.
  minimum = natural = lineHeight();
}

void DeskStaggeredLabels::get_preferred_width_for_height_vfunc(int, int& minimum,
                                                               int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void DeskStaggeredLabels::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const auto cells = shownChildren();
  const int width = allocation.get_width();
  const double each = column(width);
  const bool two = staggered(width);
  const int line = lineHeight();
  GdkRectangle clip = *allocation.gobj();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    Gtk::Widget* w = cells[i];
    const int nat = headingWidth(w);
    // With columns of 86.67 px, a lead of 20 and a spacing of 10, heading 1 is centred at 20 +
    // 96.67 + 43.33 = 160, so a text 100 px wide starts at 110.
    const double centre = lead_ + i * (each + spacing_) + each / 2;
    // Centred over its column, kept inside the row.
    const int x = std::clamp(static_cast<int>(centre - nat / 2.0), 0, std::max(0, width - nat));
    const int y = two && i % 2 == 1 ? line + lineGap_ : 0;
    // The container has no window of its own, so child positions need the allocation's origin
    // added.
    Gtk::Allocation a(allocation.get_x() + x, allocation.get_y() + y, std::min(nat, width), line);
    w->size_allocate(a);
    GdkRectangle childClip;
    gtk_widget_get_clip(w->gobj(), &childClip);
    gdk_rectangle_union(&clip, &childClip, &clip);
  }
  // Must come after set_allocation, which resets the clip.
  gtk_widget_set_clip(GTK_WIDGET(gobj()), &clip);
}

}  // namespace veltaro
