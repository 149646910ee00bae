#include "app/features/market_views/widgets/home_list_tables.h"

#include <gtkmm/box.h>
#include <gtkmm/fixed.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/grid.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/hideable_slot.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/market/utils/home_share.h"
#include "app/features/market/widgets/market_page_parts.h"

namespace veltaro {

namespace {

Gtk::Widget* flexCells(const std::vector<Gtk::Widget*>& cells, const std::vector<int>& flex) {
  // A homogeneous box of flex-sum slots, each cell spanning its weight, is what GTK 3 offers
  // for proportional columns: a grid with homogeneous columns.
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_column_homogeneous(true);
  int at = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int span = i < flex.size() ? flex[i] : 1;
    grid->attach(*cells[i], at, 0, span, 1);
    at += span;
  }
  grid->show();
  return grid;
}

Gtk::Label* cell(const std::string& text, const AppTextStyle& style, bool first) {
  auto* l = ui::text(text, style,
                     {.maxLines = 1,
                      .ellipsis = true,
                      .align = first ? ui::TextAlign::start : ui::TextAlign::end});
  l->set_width_chars(1);
  return l;
}

template <typename Item>
std::vector<std::vector<ListCell>> metricRows(const std::vector<Item>& items) {
  std::vector<std::vector<ListCell>> rows;
  for (const auto& it : items) {
    rows.push_back({{it.symbol, AppColors::textPrimary()},
                    {it.valueText, AppColors::textPrimary()},
                    {it.percentText, it.isPositive ? AppColors::gain() : AppColors::loss()},
                    {it.ltpText, AppColors::textPrimary()}});
  }
  return rows;
}

}  // namespace

Gtk::Widget* homeListTable(const std::vector<std::string>& headers, const std::vector<int>& flex,
                           const std::vector<std::vector<ListCell>>& rows) {
  std::vector<Gtk::Widget*> heads;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    heads.push_back(cell(headers[i], AppTextStyle::text12Bold().textSecondary(), i == 0));
  }
  ui::Children kids = {
      flexCells(heads, flex), ui::gap(6),
      ui::divider({.thickness = 2, .color = AppColors::textTertiary().withOpacityFactor(0.2)}),
      ui::gap(12)};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) {
      kids.push_back(ui::gap(7));
      kids.push_back(
          ui::divider({.thickness = 1, .color = AppColors::textTertiary().withOpacityFactor(0.1)}));
      kids.push_back(ui::gap(7));
    }
    std::vector<Gtk::Widget*> cells;
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      const auto& c = rows[r][i];
      cells.push_back(cell(
          c.text,
          (i == 0 ? AppTextStyle::text12SemiBold() : AppTextStyle::text12Regular()).color(c.color),
          i == 0));
    }
    const std::string symbol = rows[r].empty() ? std::string() : rows[r][0].text;
    kids.push_back(ui::tap(
        flexCells(cells, flex), [symbol] { openStockDetail(symbol); },
        {.style =
             InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04)},
         .focusable = false}));
  }
  return ui::column(kids);
}

Gtk::Widget* symbolChangeList(const std::vector<SymbolChangeItem>& items) {
  std::vector<std::vector<ListCell>> rows;
  for (const auto& it : items) {
    const Color c = it.isPositive ? AppColors::gain() : AppColors::loss();
    rows.push_back({{it.symbol, AppColors::textPrimary()},
                    {it.changeText, c},
                    {it.percentText, c},
                    {it.ltpText, AppColors::textPrimary()}});
  }
  return homeListTable({"Symbol", "CH", "CH%", "LTP"}, {3, 2, 2, 2}, rows);
}

Gtk::Widget* turnoverList(const std::vector<TurnoverItem>& items) {
  return homeListTable({"Symbol", "Turnover", "CH%", "LTP"}, {3, 3, 2, 2}, metricRows(items));
}

Gtk::Widget* volumeList(const std::vector<VolumeItem>& items) {
  return homeListTable({"Symbol", "Volume", "CH%", "LTP"}, {3, 3, 2, 2}, metricRows(items));
}

Gtk::Widget* tradedList(const std::vector<TradedItem>& items) {
  return homeListTable({"Symbol", "Trades", "CH%", "LTP"}, {3, 3, 2, 2}, metricRows(items));
}

namespace {

// Sideways movement before a press becomes a drag of the pager.
constexpr double kSliderSlopPx = 8;
// A release faster than this (px per second) goes on to the next page the way it moved.
constexpr double kSliderFlingPxPerSecond = 50;
constexpr int kSliderSettleMs = 250;

// Full-width pages side by side, each laid out at its own natural height and drawn clipped to
// the pager, shifted by the page position times the width. The pager is as high as the blend of
// the measured heights at that position, so it glides from one card's height to the next while
// it is dragged. A page is shown (and measured) only while some of it is in view.
class SliderPager : public Gtk::Fixed {
 public:
  SliderPager(ui::Children pages, std::function<void(int)> onSettle, double fraction = 1)
      : pages_(std::move(pages)), onSettle_(std::move(onSettle)), fraction_(fraction) {
    set_has_window(true);
    set_hexpand(true);
    set_name("slider-pager");
    add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    for (Gtk::Widget* page : pages_) {
      page->set_valign(Gtk::ALIGN_START);
      // A page out of view builds nothing on pushes; it catches up when it slides in.
      ui::markHideableSlot(*page);
      put(*page, 0, 0);
      page->show();
    }
    signal_scroll_event().connect([this](GdkEventScroll* e) { return scrolled(e); }, false);

    // Ahead of the rows' own taps, so a press on a row that moves sideways pages instead of
    // opening the stock; a tap or a move up or down is left to the page.
    drag_ = Gtk::GestureDrag::create(*this);
    drag_->set_propagation_phase(Gtk::PHASE_CAPTURE);
    drag_->set_button(GDK_BUTTON_PRIMARY);
    drag_->signal_drag_begin().connect([this](double, double) { begin(); });
    drag_->signal_drag_update().connect([this](double dx, double dy) {
      if (!held_) return;
      if (!dragging_) {
        if (std::abs(dy) >= kSliderSlopPx && std::abs(dy) >= std::abs(dx)) {
          held_ = false;
          drag_->set_state(Gtk::EVENT_SEQUENCE_DENIED);
          return;
        }
        if (std::abs(dx) < kSliderSlopPx || std::abs(dx) <= std::abs(dy)) return;
        drag_->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
      }
      dragTo(dx, gtk_get_current_event_time());
    });
    drag_->signal_drag_end().connect([this](double, double) { release(); });
    drag_->signal_cancel().connect([this](GdkEventSequence*) {
      velocity_ = 0;
      release();
    });
    moveTo(0);
  }

  int current() const { return current_; }
  double position() const { return position_; }

  // Slides to `page` (a dot's tap).
  void slideTo(int page) {
    page = std::clamp(page, 0, last());
    const double from = position_;
    if (from == page && !tween_.running()) return settled(page);
    tween_.start(
        *this, kSliderSettleMs, Curve::easeOutCubic,
        [this, from, page](double t) { moveTo(from + (page - from) * t); },
        [this, page] { settled(page); });
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    for (const Gtk::Widget* page : pages_) {
      int m = 0, n = 0;
      page->get_preferred_width(m, n);
      minimum = std::max(minimum, m);
      natural = std::max(natural, n);
    }
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    int m = 0, n = 0;
    get_preferred_width_vfunc(m, n);
    get_preferred_height_for_width_vfunc(n, minimum, natural);
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    get_preferred_width_vfunc(minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      if (inView(i)) heights_[static_cast<int>(i)] = pageHeight(i, pageWidth(width));
    }
    minimum = natural = static_cast<int>(std::lround(sliderAutoHeight(position_, heights_)));
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (get_realized()) {
      get_window()->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                                allocation.get_height());
    }
    const int w = pageWidth(allocation.get_width());
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      // Each page at its own height from the top; what lies past the pager's edges is clipped.
      int minWidth = 0, natWidth = 0;
      pages_[i]->get_preferred_width(minWidth, natWidth);
      const int pw = std::max(w, minWidth);
      Gtk::Allocation a(static_cast<int>(std::lround((static_cast<double>(i) - position_) * w)), 0,
                        pw, pageHeight(i, pw));
      pages_[i]->size_allocate(a);
    }
  }

 private:
  int last() const { return static_cast<int>(pages_.size()) - 1; }
  // A page's width: `fraction_` of the pager's.
  int pageWidth(int width) const {
    return std::max(1, static_cast<int>(std::lround(width * fraction_)));
  }
  // Some of page `i` lies between the pager's edges.
  bool inView(std::size_t i) const {
    const double from = static_cast<double>(i) - position_;
    return from > -1 && from * fraction_ < 1;
  }
  int pageHeight(std::size_t i, int width) const {
    int m = 0, n = 0;
    pages_[i]->get_preferred_height_for_width(width, m, n);
    return std::max(m, n);
  }

  // Puts the pager at `position`: the pages in view shown, the height and places laid out anew.
  void moveTo(double position) {
    position_ = std::clamp(position, 0.0, static_cast<double>(last()));
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->set_child_visible(inView(i));
    queue_resize();
  }

  void settled(int page) {
    moveTo(page);
    if (page == current_) return;
    current_ = page;
    if (onSettle_) onSettle_(page);
  }

  void begin() {
    held_ = true;
    dragging_ = false;
    velocity_ = 0;
    lastDx_ = 0;
    lastTime_ = 0;
  }

  // The drag has gone `dx` px sideways since it began, at `time` ms.
  void dragTo(double dx, guint32 time) {
    if (!dragging_) {
      dragging_ = true;
      tween_.stop();
      from_ = position_;
      // The pages follow from the slop on, so they do not jump as the drag begins.
      startDx_ = dx < 0 ? -kSliderSlopPx : kSliderSlopPx;
    } else if (lastTime_ != 0 && time > lastTime_) {
      velocity_ = (dx - lastDx_) * 1000.0 / (time - lastTime_);
    }
    lastDx_ = dx;
    lastTime_ = time;
    moveTo(from_ - (dx - startDx_) / pageWidth(get_allocated_width()));
  }

  void release() {
    const bool moved = dragging_;
    held_ = false;
    dragging_ = false;
    if (!moved) return;
    int page = static_cast<int>(std::lround(position_));
    if (velocity_ < -kSliderFlingPxPerSecond) page = static_cast<int>(std::ceil(position_));
    if (velocity_ > kSliderFlingPxPerSecond) page = static_cast<int>(std::floor(position_));
    slideTo(page);
  }

  // A touchpad's sideways scroll drags the pager until the fingers lift; a notched wheel turned
  // sideways steps a page. Scrolls up or down are the page's.
  bool scrolled(GdkEventScroll* e) {
    if (e->direction == GDK_SCROLL_LEFT || e->direction == GDK_SCROLL_RIGHT) {
      slideTo(current_ + (e->direction == GDK_SCROLL_RIGHT ? 1 : -1));
      return true;
    }
    if (e->direction != GDK_SCROLL_SMOOTH || held_) return false;
    if (!scrolling_) {
      if (e->is_stop || std::abs(e->delta_x) <= std::abs(e->delta_y)) return false;
      scrolling_ = true;
      tween_.stop();
    }
    // The toolkit's own step for smooth deltas over a view this wide.
    const double w = pageWidth(get_allocated_width());
    moveTo(position_ + e->delta_x * std::pow(w, 2.0 / 3.0) / w);
    if (e->is_stop) {
      scrolling_ = false;
      slideTo(static_cast<int>(std::lround(position_)));
    }
    return true;
  }

  ui::Children pages_;
  std::function<void(int)> onSettle_;
  Glib::RefPtr<Gtk::GestureDrag> drag_;
  ui::Tween tween_;
  double position_ = 0;                    // in pages, 0 for the first
  int current_ = 0;                        // the page settled on
  mutable std::map<int, double> heights_;  // each page's height, measured while in view
  bool held_ = false;                      // a press is under way
  bool dragging_ = false;                  // it has gone far enough sideways to move the pager
  bool scrolling_ = false;                 // a touchpad's sideways scroll is under way
  double from_ = 0;                        // the position when the drag began to move the pager
  double startDx_ = 0;
  double lastDx_ = 0;
  guint32 lastTime_ = 0;
  double velocity_ = 0;  // px per second, the latest moves
  double fraction_ = 1;  // a page's width over the pager's
};

}  // namespace

namespace {

class PageDots : public Gtk::Box {
 public:
  PageDots(int count, PageDotsLook look, std::function<void(int)> onTap)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), look_(std::move(look)) {
    set_halign(Gtk::ALIGN_CENTER);
    for (int i = 0; i < count; ++i) {
      auto dot = std::make_unique<Dot>();
      dot->shown = dot->target = i == 0 ? 1 : 0;
      Dot* d = dot.get();
      d->area = ui::paint(
          [d, this](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
            paint::roundedRect(cr, 0, 0, w, h, look_.radius);
            paint::setColor(cr, look_.off.mix(look_.on, d->shown));
            cr->fill();
          },
          {.width = widthAt(d->shown), .height = look_.height});
      Gtk::Widget* slot = d->area;
      if (onTap) {
        slot = ui::tap(
            d->area, [onTap, i] { onTap(i); },
            {.style = InteractiveStyle{.box = BoxStyle{.padding = Insets::symmetric(look_.gap, 4)}},
             .tooltip = "Page " + std::to_string(i + 1),
             .name = look_.namePrefix + std::to_string(i)});
      } else {
        slot = ui::padding(d->area, Insets::symmetric(look_.gap, 0));
        if (!look_.namePrefix.empty()) slot->set_name(look_.namePrefix + std::to_string(i));
      }
      pack_start(*slot, false, false);
      dots_.push_back(std::move(dot));
    }
    show();
  }

  void setCurrent(int page) {
    for (std::size_t i = 0; i < dots_.size(); ++i) {
      Dot* d = dots_[i].get();
      const double target = static_cast<int>(i) == page ? 1 : 0;
      if (d->target == target) continue;
      d->target = target;
      const double from = d->shown;
      d->tween.start(*d->area, look_.durationMs, look_.curve, [this, d, from, target](double v) {
        d->shown = from + (target - from) * v;
        d->area->set_size_request(widthAt(d->shown), look_.height);
        d->area->queue_draw();
      });
    }
  }

 private:
  struct Dot {
    Gtk::DrawingArea* area = nullptr;
    double shown = 0;   // 0 for a plain dot, 1 for the current one, between while it glides
    double target = 0;  // where it glides to
    ui::Tween tween;
  };
  int widthAt(double t) const {
    return static_cast<int>(std::lround(look_.offWidth + (look_.onWidth - look_.offWidth) * t));
  }
  PageDotsLook look_;
  std::vector<std::unique_ptr<Dot>> dots_;
};

}  // namespace

Gtk::Widget* pageDots(int count, PageDotsLook look, std::function<void(int)> onTap) {
  return Gtk::make_managed<PageDots>(count, std::move(look), std::move(onTap));
}

void setPageDot(Gtk::Widget& dots, int page) {
  if (auto* d = dynamic_cast<PageDots*>(&dots)) d->setCurrent(page);
}

Gtk::Widget* sliderWidget(ui::Children children) {
  std::erase(children, nullptr);
  if (children.empty()) return nullptr;
  if (children.size() == 1) return children.front();
  const int count = static_cast<int>(children.size());
  auto redraw = std::make_shared<std::function<void(int)>>();
  auto* pager =
      Gtk::make_managed<SliderPager>(std::move(children), [redraw](int page) { (*redraw)(page); });
  pager->show();
  Gtk::Widget* dots = pageDots(count,
                               {.onWidth = 32,
                                .offWidth = 12,
                                .height = 6,
                                .radius = 6,
                                .gap = 3,
                                .on = kBrandViolet,
                                .off = AppColors::textTertiary(),
                                .durationMs = 250,
                                .curve = Curve::easeOut,
                                .namePrefix = "slider-dot-"},
                               [pager](int i) { pager->slideTo(i); });
  *redraw = [dots](int current) { setPageDot(*dots, current); };
  // The dots hold the redraw function; it lives as long as they do.
  auto* holder = new std::shared_ptr<std::function<void(int)>>(redraw);
  g_object_set_data_full(G_OBJECT(dots->gobj()), "vx-slider", holder, [](gpointer p) {
    auto* h = static_cast<std::shared_ptr<std::function<void(int)>>*>(p);
    **h = [](int) {};  // the pager may settle after the dots went
    delete h;
  });
  return ui::column({pager, ui::gap(8), dots});
}

Gtk::Widget* pagedStrip(ui::Children pages, double fraction, std::function<void(int)> onSettle) {
  std::erase(pages, nullptr);
  if (pages.empty()) return nullptr;
  auto* pager = Gtk::make_managed<SliderPager>(std::move(pages), std::move(onSettle),
                                               std::clamp(fraction, 0.1, 1.0));
  pager->show();
  return pager;
}

}  // namespace veltaro
