/*
 * Two GTK containers that measure and place their children themselves, over a shared base that
 * keeps the child list. In both, the height for a width and the final placing go through one
 * calculation (layout() for the wrapping box, cellWidths() for the weighted row), so the height
 * asked for matches what is then laid out. Hidden children take neither room nor spacing. A change
 * of order, spacing or weights ends in queue_resize(), which makes GTK measure and allocate again.
 */
#include "app/core/ui/wrap_box.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace veltaro::ui {

std::vector<Gtk::Widget*> ChildListContainer::shownChildren() const {
  std::vector<Gtk::Widget*> out;
  for (Gtk::Widget* w : children_)
    if (w->get_visible()) out.push_back(w);
  return out;
}

// Widgets in `order` that are not children are passed over: children {a, b, c} with the order {c,
// x} become {c, a, b}.
void ChildListContainer::arrange(const std::vector<Gtk::Widget*>& order) {
  std::vector<Gtk::Widget*> next;
  next.reserve(children_.size());
  for (Gtk::Widget* w : order)
    if (std::find(children_.begin(), children_.end(), w) != children_.end()) next.push_back(w);
  for (Gtk::Widget* w : children_)
    if (std::find(next.begin(), next.end(), w) == next.end()) next.push_back(w);
  // An order that changes nothing must not cost a new layout.
  if (next == children_) return;
  children_ = std::move(next);
  queue_resize();
}

void ChildListContainer::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // The callback may remove the child it is given.
  std::vector<Gtk::Widget*> copy = children_;
  for (Gtk::Widget* w : copy) callback(w->gobj(), data);
}

void ChildListContainer::on_add(Gtk::Widget* child) {
  children_.push_back(child);
  child->set_parent(*this);
}

void ChildListContainer::on_remove(Gtk::Widget* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Read first, because unparent() drops the reference the parent held and the child may be gone
  // afterwards.
  const bool wasVisible = child->get_visible();
  child->unparent();
  children_.erase(it);
  if (wasVisible && get_visible()) queue_resize();
}

// Tells GTK that a child of any widget type may be added.
GType ChildListContainer::child_type_vfunc() const {
  return Gtk::Widget::get_type();
}

WrapBox::WrapBox(int spacing, int runSpacing)
    : Glib::ObjectBase("VeltaroWrapBox"), spacing_(spacing), runSpacing_(runSpacing) {
  // Without a window of its own the box shares its parent's, which is why on_size_allocate() adds
  // the allocation's origin to every child position.
  set_has_window(false);
  set_redraw_on_allocate(false);
}

WrapBox::~WrapBox() = default;

void WrapBox::append(Gtk::Widget& child) {
  add(child);
}

void WrapBox::takeFrom(Gtk::Widget& fresh) {
  auto* other = dynamic_cast<WrapBox*>(&fresh);
  if (other == nullptr || (other->spacing_ == spacing_ && other->runSpacing_ == runSpacing_))
    return;
  spacing_ = other->spacing_;
  runSpacing_ = other->runSpacing_;
  queue_resize();
}

Gtk::SizeRequestMode WrapBox::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

// The minimum is the widest single minimum, since each child can have a line to itself; the
// natural width is all children on one line. Minimums 30 and 50 with naturals 60 and 80 and a
// spacing of 10 give 50 and 150.
void WrapBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = 0;
  bool first = true;
  for (Gtk::Widget* w : children()) {
    if (!w->get_visible()) continue;
    int min = 0, nat = 0;
    w->get_preferred_width(min, nat);
    minimum = std::max(minimum, min);
    natural += nat + (first ? 0 : spacing_);
    first = false;
  }
}

// With `out` null this only measures. Children of 40x20, 50x30 and 30x10 in a width of 100, with
// spacing 10 and run spacing 5: the second ends exactly at 100 and still fits, the third starts a
// line at y = 35, and the total height is 45.
int WrapBox::layout(int width, std::vector<Placed>* out) const {
  int x = 0, y = 0, lineHeight = 0;
  bool lineEmpty = true;
  for (Gtk::Widget* w : children()) {
    if (!w->get_visible()) continue;
    int minW = 0, natW = 0;
    w->get_preferred_width(minW, natW);
    // The natural width, cut to the line but never below the child's minimum: a minimum of 40 and
    // a natural of 200 give 100 in a width of 100, and 40 in a width of 30.
    int cw = std::min(std::max(minW, natW), std::max(width, minW));
    // The first child of a line is placed even if it is too wide, otherwise it would wrap for ever
    // onto empty lines.
    if (!lineEmpty && x + spacing_ + cw > width) {
      y += lineHeight + runSpacing_;
      x = 0;
      lineHeight = 0;
      lineEmpty = true;
    }
    if (!lineEmpty) x += spacing_;
    int minH = 0, natH = 0;
    w->get_preferred_height_for_width(cw, minH, natH);
    if (out != nullptr) out->push_back(Placed{w, x, y, cw, natH});
    x += cw;
    lineHeight = std::max(lineHeight, natH);
    lineEmpty = false;
  }
  return lineEmpty && y == 0 && lineHeight == 0 ? 0 : y + lineHeight;
}

void WrapBox::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = layout(width, nullptr);
}

void WrapBox::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int minW = 0, natW = 0;
  get_preferred_width_vfunc(minW, natW);
  // Without a width: the height at the narrowest width (the most lines). The toolkit needs the
  // natural height to be at least the minimum, and the one-line height at the natural width is
  // less.
  minimum = layout(minW, nullptr);
  natural = std::max(minimum, layout(natW, nullptr));
}

void WrapBox::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void WrapBox::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  std::vector<Placed> placed;
  layout(allocation.get_width(), &placed);
  // Children of one line share the line's top; each keeps its own height.
  for (const Placed& p : placed) {
    // layout() counts from the box's own corner, so the allocation's origin is added here.
    Gtk::Allocation a(allocation.get_x() + p.x, allocation.get_y() + p.y, p.width, p.height);
    p.child->size_allocate(a);
  }
}

ShareRow::ShareRow(std::vector<int> weights, int spacing, double aspect)
    : Glib::ObjectBase("VeltaroShareRow"),
      weights_(std::move(weights)),
      spacing_(spacing),
      aspect_(aspect) {
  set_has_window(false);
  set_redraw_on_allocate(false);
}

ShareRow::~ShareRow() = default;

void ShareRow::append(Gtk::Widget& child) {
  add(child);
}

void ShareRow::takeFrom(Gtk::Widget& fresh) {
  auto* other = dynamic_cast<ShareRow*>(&fresh);
  if (other == nullptr ||
      (other->weights_ == weights_ && other->spacing_ == spacing_ && other->aspect_ == aspect_))
    return;
  // lastWidth_ is not taken over: it records what this row was allocated, not how it is set up.
  weights_ = other->weights_;
  spacing_ = other->spacing_;
  aspect_ = other->aspect_;
  queue_resize();
}

// Negative weights count as 0. Weights {1, 1, 1} with spacing 10 and width 100 leave 80 to share:
// 26, 26, and 28 for the last, so the cells and gaps fill the width exactly. If no weight is
// positive, the last cell gets all the room.
std::vector<int> ShareRow::cellWidths(const std::vector<int>& weights, int spacing, int width) {
  std::vector<int> out;
  if (weights.empty()) return out;
  const int gaps = spacing * static_cast<int>(weights.size() - 1);
  // A row narrower than its gaps has no room left, and its cells become 0 wide instead of
  // negative.
  const int room = std::max(0, width - gaps);
  const long total = std::accumulate(weights.begin(), weights.end(), 0L,
                                     [](long a, int w) { return a + std::max(0, w); });
  int given = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    int w = 0;
    if (i + 1 == weights.size()) {
      w = room - given;
    } else if (total > 0) {
      w = static_cast<int>(static_cast<long>(room) * std::max(0, weights[i]) / total);
    }
    out.push_back(std::max(0, w));
    given += out.back();
  }
  return out;
}

int ShareRow::weight(std::size_t i) const {
  return i < weights_.size() ? weights_[i] : 1;
}

// The index also counts hidden children, so hiding one does not shift the weights of those after
// it: {2, 3, 5} with the second hidden gives {2, 5}. The result lines up with shownChildren()
// index by index.
std::vector<int> ShareRow::weightsShown() const {
  std::vector<int> out;
  std::size_t i = 0;
  for (Gtk::Widget* w : children()) {
    if (w->get_visible()) out.push_back(weight(i));
    ++i;
  }
  return out;
}

Gtk::SizeRequestMode ShareRow::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void ShareRow::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // As wide as it takes for every child to have what it asks in its share.
  const std::vector<Gtk::Widget*> shown = shownChildren();
  const std::vector<int> weights = weightsShown();
  const long total = std::accumulate(weights.begin(), weights.end(), 0L,
                                     [](long a, int w) { return a + std::max(0, w); });
  double least = 0, wanted = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    int min = 0, nat = 0;
    shown[i]->get_preferred_width(min, nat);
    // A child without a positive weight has no share to widen, and its weight must not become the
    // divisor below.
    if (weights[i] <= 0 || total <= 0) continue;
    // The row width at which this child's share equals its own width. With weights {2, 3},
    // minimums of 40 and 90 need 40 * 2.5 = 100 and 90 * 5/3 = 150; the larger wins, and 150
    // shares out as 60 and 90.
    const double scale = static_cast<double>(total) / weights[i];
    least = std::max(least, min * scale);
    wanted = std::max(wanted, nat * scale);
  }
  const int gaps = shown.empty() ? 0 : spacing_ * static_cast<int>(shown.size() - 1);
  minimum = static_cast<int>(std::ceil(least)) + gaps;
  natural = std::max(minimum, static_cast<int>(std::ceil(wanted)) + gaps);
}

void ShareRow::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  const std::vector<Gtk::Widget*> shown = shownChildren();
  const std::vector<int> cells = cellWidths(weightsShown(), spacing_, width);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    int min = 0, nat = 0;
    shown[i]->get_preferred_height_for_width(cells[i], min, nat);
    minimum = std::max(minimum, min);
    natural = std::max(natural, nat);
    if (aspect_ > 0) {
      // The height the aspect asks of this cell: 200 wide at an aspect of 2.5 is 80 high. It
      // raises the measured heights and never lowers them.
      const int tall = static_cast<int>(std::lround(cells[i] / aspect_));
      minimum = std::max(minimum, tall);
      natural = std::max(natural, tall);
    }
  }
}

void ShareRow::get_preferred_height_vfunc(int& minimum, int& natural) const {
  // Without a width: the height at the width last given, or at the natural width before one.
  int width = lastWidth_;
  if (width < 0) {
    int min = 0;
    // The natural width lands in `width`, replacing the -1; the minimum is not used.
    get_preferred_width_vfunc(min, width);
  }
  get_preferred_height_for_width_vfunc(width, minimum, natural);
}

void ShareRow::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void ShareRow::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const int width = allocation.get_width();
  // A height asked without a width follows the width the row has now.
  if (aspect_ > 0 && width != lastWidth_) queue_resize();
  // Stored only after the comparison above. The next allocation at the same width then queues
  // nothing, so the repeated layout comes to rest.
  lastWidth_ = width;
  const std::vector<Gtk::Widget*> shown = shownChildren();
  const std::vector<int> cells = cellWidths(weightsShown(), spacing_, width);
  int x = allocation.get_x();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    Gtk::Allocation a(x, allocation.get_y(), cells[i], allocation.get_height());
    shown[i]->size_allocate(a);
    x += cells[i] + spacing_;
  }
}

}  // namespace veltaro::ui
