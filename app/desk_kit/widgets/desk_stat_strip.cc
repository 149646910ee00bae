/*
 * Breaks a row of stats into lines, sizes each stat and paints the hairlines between them. lines()
 * decides the breaks and widths, and layout() turns them into rectangles and a total height.
 * Height requests and allocation both run layout(), so they agree for the same width and children.
 * Allocation stores the rectangles in placed_, which drawing reads to find where the hairlines go,
 * so a change that moves cells needs a new allocation before it is painted correctly.
 */
#include "app/desk_kit/widgets/desk_stat_strip.h"

#include <algorithm>

namespace veltaro {

namespace {
constexpr int kDivider = 1;
}

DeskStatStrip::DeskStatStrip(Color divider, Flow flow, int gap)
    : Glib::ObjectBase("VeltaroDeskStatStrip"),
      divider_(divider),
      flow_(flow),
      gap_(std::max(0, gap)) {
  set_has_window(false);
  // Hairlines move with the cells, so a new size has to repaint the whole strip.
  set_redraw_on_allocate(true);
}

DeskStatStrip::~DeskStatStrip() = default;

void DeskStatStrip::append(Gtk::Widget& cell, int share, bool divided) {
  // Stored before the cell is added, so any measuring that adding sets off already finds its share
  // and divider. A negative share counts as 0, which means no share.
  shapes_[&cell] = Shape{.share = std::max(0, share), .divided = divided};
  add(cell);
}

void DeskStatStrip::on_remove(Gtk::Widget* child) {
  // The map is keyed by address; an entry left behind could pass its share to a later widget
  // created at the same address.
  shapes_.erase(child);
  ui::ChildListContainer::on_remove(child);
}

DeskStatStrip::Shape DeskStatStrip::shapeOf(Gtk::Widget* cell) const {
  const auto it = shapes_.find(cell);
  return it != shapes_.end() ? it->second : Shape{};
}

// With a gap of 8, a divided stat has 8 + 1 + 8 = 17 px before it and an undivided one 8. With no
// gap both get the 1 px of the hairline, though only the divided one has it painted.
int DeskStatStrip::before(Gtk::Widget* cell) const {
  if (gap_ == 0) return kDivider;
  return shapeOf(cell).divided ? 2 * gap_ + kDivider : gap_;
}

namespace {
int statNaturalWidth(Gtk::Widget* w) {
  int min = 0, nat = 0;
  w->get_preferred_width(min, nat);
  return std::max(min, nat);
}
}  // namespace

std::vector<int> DeskStatStrip::lineWidths(const std::vector<Gtk::Widget*>& cells,
                                           const std::vector<int>& natural, int width) const {
  const std::size_t n = cells.size();
  std::vector<int> widths = natural;
  int sum = 0;
  for (int w : natural) sum += w;
  int room = width;
  for (std::size_t i = 1; i < n; ++i) room -= before(cells[i]);
  room = std::max(0, room);
  // Shares count only if every stat on the line has one; a single 0 puts the whole line on natural
  // widths plus an even split.
  const bool shared = std::all_of(cells.begin(), cells.end(),
                                  [this](Gtk::Widget* c) { return shapeOf(c).share > 0; });
  if (!shared) {
    // Each its natural width and an even share of the rest.
    const int rest = std::max(0, room - sum);
    // Pixels that don't divide evenly go to the first stats: naturals of 20, 30 and 40 in a room
    // of 100 leave 10, so the widths become 24, 33 and 43.
    for (std::size_t i = 0; i < n; ++i)
      widths[i] +=
          rest / static_cast<int>(n) + (static_cast<int>(i) < rest % static_cast<int>(n) ? 1 : 0);
    return widths;
  }
  // By the shares; a stat its part would cut takes its natural width, the rest part the room left.
  std::vector<bool> held(n, false);
  // Each pass holds at most one stat at its natural width, then starts over, because both the room
  // and the shares left for the others have changed. With equal shares in 300 px and naturals of
  // 50, 160 and 60, the second is held at 160 and the others get 70 each. The loop ends when no
  // part is too small or every stat is held.
  for (bool again = true; again;) {
    again = false;
    int shares = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (!held[i]) shares += shapeOf(cells[i]).share;
    if (shares == 0) break;
    for (std::size_t i = 0; i < n; ++i) {
      if (held[i]) continue;
      // Compares room * share / shares with the natural width by cross-multiplying, so no rounding
      // hides a cut pixel; the 64-bit products avoid overflow.
      if (static_cast<long long>(room) * shapeOf(cells[i]).share < 1LL * natural[i] * shares) {
        held[i] = true;
        room -= natural[i];
        again = true;
        break;
      }
    }
    if (again) continue;
    int given = 0, last = -1;
    for (std::size_t i = 0; i < n; ++i) {
      if (held[i]) continue;
      widths[i] = static_cast<int>(static_cast<long long>(room) * shapeOf(cells[i]).share / shares);
      given += widths[i];
      last = static_cast<int>(i);
    }
    // Rounding down can leave pixels over; the last stat not held takes them, so 100 px in three
    // equal shares gives 33, 33 and 34.
    if (last >= 0) widths[static_cast<std::size_t>(last)] += std::max(0, room - given);
  }
  return widths;
}

// Only the divider colour is taken over; flow and gap stay as constructed. Colour changes no size,
// so a redraw is enough and no new layout is asked for.
void DeskStatStrip::takeFrom(Gtk::Widget& fresh) {
  auto* other = dynamic_cast<DeskStatStrip*>(&fresh);
  if (other == nullptr || other->divider_ == divider_) return;
  divider_ = other->divider_;
  queue_draw();
}

Gtk::SizeRequestMode DeskStatStrip::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

int DeskStatStrip::perLine(int width) const {
  const auto cells = shownChildren();
  if (cells.empty()) return 1;
  std::vector<int> widths;
  // Callers of lines() return early on an empty strip, as here, so there is a first line to read.
  const auto found = lines(cells, width, &widths);
  return found.front().second - found.front().first;
}

std::vector<std::pair<int, int>> DeskStatStrip::lines(const std::vector<Gtk::Widget*>& cells,
                                                      int width, std::vector<int>* widths) const {
  const int n = static_cast<int>(cells.size());
  std::vector<int> natural(cells.size());
  for (int i = 0; i < n; ++i) natural[i] = statNaturalWidth(cells[i]);
  std::vector<std::pair<int, int>> out;
  widths->assign(cells.size(), 0);
  if (flow_ == Flow::inOrder) {
    for (int first = 0; first < n;) {
      // The first stat is taken without a test, so every line holds at least one and the loop
      // moves on even when a stat is wider than the strip; its width is then capped below. With no
      // gap, naturals of 90, 80 and 60 in 200 px break after the second: 90 + 1 + 80 = 171 fits,
      // adding 1 + 60 does not.
      int last = first + 1, used = natural[first];
      while (last < n && used + before(cells[last]) + natural[last] <= width) {
        used += before(cells[last]) + natural[last];
        ++last;
      }
      const std::vector<Gtk::Widget*> line(cells.begin() + first, cells.begin() + last);
      const std::vector<int> lineNatural(natural.begin() + first, natural.begin() + last);
      const std::vector<int> given = lineWidths(line, lineNatural, width);
      for (int i = first; i < last; ++i)
        (*widths)[i] = std::min(width, given[static_cast<std::size_t>(i - first)]);
      out.emplace_back(first, last);
      first = last;
    }
    return out;
  }
  int sum = 0, widest = 0;
  for (int i = 0; i < n; ++i) {
    sum += natural[i] + (i > 0 ? before(cells[i]) : 0);
    widest = std::max(widest, natural[i]);
  }
  if (sum <= width) {
    *widths = lineWidths(cells, natural, width);
    out.emplace_back(0, n);
    return out;
  }
  // Equal columns, as many to a line as hold the widest whole.
  const int sep = gap_ == 0 ? kDivider : 2 * gap_ + kDivider;
  // All n in equal columns can't fit once their natural widths didn't, so the search starts one
  // lower. With no gap, naturals of 80, 50, 60 and 70 in 200 px fail at three columns (242) and
  // fit at two (161), each (200 - 1) / 2 = 99 wide.
  int k = n - 1;
  while (k > 1 && k * widest + (k - 1) * sep > width) --k;
  k = std::max(1, k);
  const int each = std::max(0, (width - (k - 1) * sep) / k);
  std::fill(widths->begin(), widths->end(), each);
  for (int first = 0; first < n; first += k) out.emplace_back(first, std::min(n, first + k));
  return out;
}

void DeskStatStrip::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = 0;
  const auto cells = shownChildren();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int nat = statNaturalWidth(cells[i]);
    // One to a line, the widest stat whole.
    minimum = std::max(minimum, nat);
    // The same sum that lines() tests, so at the natural width all stats share one line.
    natural += nat + (i > 0 ? before(cells[i]) : 0);
  }
}

// Positions are relative to the strip's own corner. Passing null for `out` only measures.
int DeskStatStrip::layout(int width, std::vector<Placed>* out) const {
  const auto cells = shownChildren();
  if (cells.empty()) return 0;
  std::vector<int> widths;
  int y = 0;
  for (const auto& [first, last] : lines(cells, width, &widths)) {
    int lineHeight = 0;
    for (int i = first; i < last; ++i) {
      int min = 0, nat = 0;
      // Height is asked for at the width the stat will really get, since its texts may wrap; the
      // tallest then sets the height of the whole line.
      cells[i]->get_preferred_height_for_width(widths[i], min, nat);
      lineHeight = std::max(lineHeight, std::max(min, nat));
    }
    if (first > 0) y += gap_ / 2 + kDivider + gap_ / 2;
    int x = 0;
    for (int i = first; i < last; ++i) {
      if (i > first) x += before(cells[i]);
      if (out != nullptr) out->push_back({cells[i], x, y, widths[i], lineHeight});
      x += widths[i];
    }
    y += lineHeight;
  }
  return y;
}

void DeskStatStrip::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                         int& natural) const {
  minimum = natural = layout(width, nullptr);
}

void DeskStatStrip::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int min = 0, nat = 0;
  get_preferred_width_vfunc(min, nat);
  minimum = natural = layout(nat, nullptr);
}

void DeskStatStrip::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void DeskStatStrip::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  placed_.clear();
  layout(allocation.get_width(), &placed_);
  for (const Placed& p : placed_) {
    // Stored positions are local, while children of a container without a window need the
    // allocation's origin added. Drawing uses the stored ones as they are.
    Gtk::Allocation a(allocation.get_x() + p.x, allocation.get_y() + p.y, p.width, p.height);
    p.child->size_allocate(a);
  }
}

bool DeskStatStrip::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  cr->set_source_rgba(divider_.red() / 255.0, divider_.green() / 255.0, divider_.blue() / 255.0,
                      divider_.alpha);
  const int width = get_allocated_width();
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    const Placed& p = placed_[i];
    // A further line starts at least 1 px lower, so an equal y means the same line.
    if (i > 0 && placed_[i - 1].y == p.y) {
      if (shapeOf(p.child).divided)
        cr->rectangle(p.x - before(p.child) + gap_, p.y, kDivider, p.height);
    } else if (i > 0) {
      // Lies in the middle of the room layout() left between lines: with a gap of 8 that room is 9
      // px and the hairline sits 4 px from either line. It spans the full width, whether or not
      // the stat below is divided.
      cr->rectangle(0, p.y - gap_ / 2 - kDivider, width, kDivider);
    }
  }
  cr->fill();
  cr->restore();
  return Gtk::Container::on_draw(cr);
}

}  // namespace veltaro
