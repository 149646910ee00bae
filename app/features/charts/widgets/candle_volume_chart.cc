/*
 * Turns wheel, press, hold, drag, pinch and button input into changes of a CandleChartViewState
 * and paints the result through paintCandleVolume. Handlers ask the state for a change, and
 * changed() then queues a redraw and refreshes the count and the zoom buttons. The state sits in a
 * CandleChartMemory, so a caller that passes the same memory and key to create() resumes where the
 * last chart stopped. Two smaller pieces follow: a container that cross-fades between charts, and
 * the switch that writes and follows chartStyleProvider. These objects live on the heap, tied to
 * their root widget and deleted with it.
 */
#include "app/features/charts/widgets/candle_volume_chart.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/gesturelongpress.h>
#include <gtkmm/gesturemultipress.h>
#include <gtkmm/gesturezoom.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/widgets/candle_volume_painter.h"

namespace veltaro {

namespace {

constexpr const char* kChartKey = "vx-candle-chart";

// The wheel zooms about the pointer only with Ctrl or Shift held, so a plain wheel keeps
// scrolling the page around the chart.
class WheelBox : public Gtk::EventBox {
 public:
  std::function<void(double x, bool in)> onWheel;

 protected:
  // Returning false lets the event travel on to the widgets around the chart; true ends it here.
  // An upward turn zooms in, which for smooth scrolling means a negative delta_y.
  bool on_scroll_event(GdkEventScroll* event) override {
    bool in;
    if (event->direction == GDK_SCROLL_UP) {
      in = true;
    } else if (event->direction == GDK_SCROLL_DOWN) {
      in = false;
    } else if (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0) {
      in = event->delta_y < 0;
    } else {
      return false;
    }
    if ((event->state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) == 0) return false;
    if (onWheel) onWheel(event->x, in);
    return true;
  }
};

// Hands `object` to `widget`: GObject runs the deleter when the widget is finalized, or sooner if
// the same key is set again. The type parameter lets the callback cast the untyped pointer back so
// that the right destructor runs. The key also serves to look the object up, as around() does.
template <typename T>
void ownedBy(Gtk::Widget* widget, T* object, const char* key) {
  g_object_set_data_full(G_OBJECT(widget->gobj()), key, object,
                         [](gpointer d) { delete static_cast<T*>(d); });
}

// The disabled state shows in the fainter border and in the icon colour that setEnabled picks;
// disabledOpacity stays at 1.0 so the button is not dimmed on top of that.
InteractiveStyle controlLook(bool enabled) {
  return InteractiveStyle{
      .box =
          BoxStyle{.color = AppColors::surface(),
                   .radius = scaled(8),
                   .border = Border{1, AppColors::border().withOpacityFactor(enabled ? 0.6 : 0.3)}},
      .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.06),
      .disabledOpacity = 1.0};
}

}  // namespace

// One of the zoom buttons: its look follows whether it is enabled.
struct CandleVolumeChart::ControlButton {
  Gtk::Button* button = nullptr;
  Gtk::Image* image = nullptr;
  std::string icon;
  std::string enabledClass;
  std::string disabledClass;
  std::optional<bool> shown;  // what the button shows; restyled only when that changes

  void setEnabled(bool enabled) {
    // An empty `shown` equals neither true nor false, so the first call gets through and sets up
    // the look.
    if (shown == enabled) return;
    shown = enabled;
    auto& registry = ui::StyleRegistry::instance();
    registry.removeLook(*button, enabled ? disabledClass : enabledClass);
    registry.addLook(*button, enabled ? enabledClass : disabledClass);
    ui::setIcon(
        image, icon, scaledPx(15),
        enabled ? AppColors::textSecondary() : AppColors::textTertiary().withOpacityFactor(0.4));
    button->set_sensitive(enabled);
  }
};

// Resumes or starts the state before the widgets are built, because buildControls() reads it while
// building. Without a memory from the caller the chart makes a private one, whose state ends with
// the chart.
CandleVolumeChart* CandleVolumeChart::create(CandleVolumeChartOptions options) {
  auto* chart = new CandleVolumeChart();
  chart->o_ = std::move(options);
  chart->memory_ = chart->o_.memory ? chart->o_.memory : std::make_shared<CandleChartMemory>();
  CandleChartMemory& m = *chart->memory_;
  // An unused memory or another key starts afresh with initialBars in view. With the same key the
  // remembered state is kept, and a series that differs is passed to configure(); initialBars is
  // not applied in that case.
  if (!m.started || m.key != chart->o_.key) {
    m = CandleChartMemory{chart->o_.key,
                          CandleChartViewState(chart->o_.series, chart->o_.initialBars), true};
  } else if (!(m.state.series() == chart->o_.series)) {
    m.state.configure(chart->o_.series);
  }

  // Without bars there is no drawing area and there are no controls, so area_, countText_ and
  // buttons_ stay empty; update() and changed() check for that.
  if (chart->o_.series.isEmpty()) {
    chart->root_ = ui::sized(ui::center(ui::text("No chart data available",
                                                 AppTextStyle::text14Medium().textSecondary())),
                             -1, chart->o_.height);
  } else if (!chart->o_.showControls) {
    chart->root_ = chart->buildArea();
  } else {
    chart->root_ = ui::column({chart->buildArea(), ui::gap(scaledPx(8)), chart->buildControls()});
  }
  ownedBy(chart->root_, chart, kChartKey);
  return chart;
}

CandleVolumeChart* CandleVolumeChart::around(Gtk::Widget* widget) {
  for (Gtk::Widget* w = widget; w != nullptr; w = w->get_parent()) {
    if (auto* chart =
            static_cast<CandleVolumeChart*>(g_object_get_data(G_OBJECT(w->gobj()), kChartKey))) {
      return chart;
    }
  }
  return nullptr;
}

bool CandleVolumeChart::update(CandleVolumeChartOptions options) {
  // These checks come before anything is altered, so a false leaves the chart as it was. Options
  // without a memory are accepted and keep the present one.
  if (options.key != o_.key || options.showControls != o_.showControls || options.fill != o_.fill ||
      options.series.isEmpty() != o_.series.isEmpty() ||
      (options.memory && options.memory != memory_)) {
    return false;
  }
  // Compared before configure() runs, while the state still holds the old series. Overlays are
  // compared by pointer, so a new overlay object counts as a change even if it would draw the
  // same.
  const bool redraw = !(s().series() == options.series) || options.overlay != o_.overlay ||
                      options.intraday != o_.intraday;
  if (!(s().series() == options.series)) s().configure(options.series);
  s().setInitialBars(options.initialBars);
  if (options.height != o_.height) {
    (area_ != nullptr ? area_ : root_)->set_size_request(-1, options.height);
  }
  // The caller may have left the memory out, so the current one is put in before the move replaces
  // o_.
  options.memory = memory_;
  o_ = std::move(options);
  if (redraw) changed();
  return true;
}

Gtk::Widget* CandleVolumeChart::buildArea() {
  auto* area = ui::paint(
      [this](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // The state is told the width at allocation and again at each paint, so positions worked
        // out from a press or a wheel turn agree with what is drawn.
        s().layout(w);
        const CandleChartViewState& st = state();
        paintCandleVolume(cr,
                          {.bars = &st.series().candles,
                           .viewport = st.shown(),
                           .showVolume = st.series().hasVolume(),
                           .intraday = o_.intraday,
                           .selected = st.selected(),
                           .overlay = o_.overlay.get(),
                           .colors = CandleChartColors::current()},
                          w, h);
      },
      {.height = o_.height});
  area->set_vexpand(o_.fill);
  area->signal_size_allocate().connect(
      [this](Gtk::Allocation& allocation) { s().layout(allocation.get_width()); });
  area_ = area;
  auto* box = Gtk::make_managed<WheelBox>();
  box->add(*area);
  box->set_visible_window(false);
  // The drawing area has a window of its own that asks for no pointer events: under it, the
  // box's input window would get none of them, so it lies above the area.
  box->set_above_child(true);
  box->set_name("candle-chart-area");
  box->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK |
                  Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK | Gdk::TOUCH_MASK |
                  Gdk::TOUCHPAD_GESTURE_MASK);
  box->onWheel = [this](double x, bool in) {
    // The anchor is the pointer's place across the plot, 0 at the left edge and 1 at the right: x
    // = 75 in a 300 px plot gives 0.25. Over the price labels x exceeds the plot width and is held
    // to 1. Zooming out uses the reciprocal, so one notch out cancels the factor of one notch in.
    zoomBy(in ? CandleChartViewState::kZoomStep : 1 / CandleChartViewState::kZoomStep,
           std::clamp(x / state().plotWidth(), 0.0, 1.0));
  };
  box->show_all();

  // A press toggles the bar under it.
  auto press = Gtk::GestureMultiPress::create(*box);
  press->set_button(GDK_BUTTON_PRIMARY);
  press->signal_pressed().connect([this](int, double x, double) { tapAt(x); });

  // A held press selects the bar under the pointer; the drag below then moves the selection.
  auto hold = Gtk::GestureLongPress::create(*box);
  hold->signal_pressed().connect([this](double x, double) {
    ui::Haptics::selectionClick();
    if (s().longPressStart(x)) changed();
  });

  // A drag pans by whole bars (or follows the pointer during a long press).
  auto drag = Gtk::GestureDrag::create(*box);
  drag->set_button(GDK_BUTTON_PRIMARY);
  drag->signal_drag_begin().connect([this](double x, double) {
    pressX_ = x;
    dragLastX_ = 0;
    s().scaleStart();
  });
  drag->signal_drag_update().connect([this](double offsetX, double) {
    // GTK reports the total offset from the press, while panning needs the step since the last
    // update: offsets of 10 and then 25 move by 10 and then 15.
    const double moved = offsetX - dragLastX_;
    dragLastX_ = offsetX;
    // The pinch has charge of the state while it lasts. dragLastX_ was brought up to date above
    // even so, so a drag that goes on after the pinch does not jump by the distance covered
    // meanwhile.
    if (zooming_) return;
    bool didChange;
    if (s().longPressActive()) {
      didChange = s().longPressMove(pressX_ + offsetX);
      const auto at = s().selected();
      if (didChange && o_.overlay && at && o_.overlay->isMarked(*at)) {
        ui::Haptics::selectionClick();
      }
    } else {
      didChange = s().scaleUpdate(1, 1, pressX_ + offsetX, moved);
    }
    if (didChange) changed();
  });
  drag->signal_drag_end().connect([this](double, double) {
    // GestureLongPress signals no release. The drag gesture starts with the same press, so its end
    // also closes the long press, even if the pointer never moved.
    if (s().longPressActive()) s().longPressEnd();
    s().scaleEnd();
  });

  // Two fingers (or a touchpad pinch) zoom about their centre.
  auto pinch = Gtk::GestureZoom::create(*box);
  pinch->signal_begin().connect([this](GdkEventSequence*) {
    zooming_ = true;
    s().scaleStart();
  });
  // The handler holds a plain pointer to its own gesture; a RefPtr here would make the gesture
  // keep itself alive.
  pinch->signal_scale_changed().connect([this, pinch = pinch.operator->()](double scale) {
    double x = 0, y = 0;
    if (!pinch->get_bounding_box_center(x, y)) return;
    if (s().scaleUpdate(2, scale, x, 0)) changed();
  });
  pinch->signal_end().connect([this](GdkEventSequence*) {
    zooming_ = false;
    s().scaleEnd();
  });
  // In GTK 3 a widget does not own its gestures, so these references keep them working for as long
  // as the chart lives.
  gestures_ = {press, hold, drag, pinch};
  return box;
}

Gtk::Widget* CandleVolumeChart::buildControls() {
  countText_ = ui::text(state().controls().text(),
                        AppTextStyle::text10Medium().poppins().textTertiary(), {.maxLines = 1});
  ui::Children row{countText_, ui::spacer()};
  auto add = [this, &row](const char* label, const char* icon, std::function<void()> action) {
    auto b = std::make_shared<ControlButton>();
    auto& registry = ui::StyleRegistry::instance();
    b->icon = icon;
    b->enabledClass = registry.classFor(controlLook(true));
    b->disabledClass = registry.classFor(controlLook(false));
    b->image = ui::icon(icon, scaledPx(15), AppColors::textSecondary());
    // The square, its 1 px border included, is a box of its own: the icon's size request is its
    // icon's, set anew when it is redrawn.
    const int inside = scaledPx(28) - 2;
    b->button = ui::tap(ui::sized(ui::box(ui::center(b->image), BoxStyle{}), inside, inside),
                        [this, action = std::move(action)] {
                          ui::Haptics::selectionClick();
                          action();
                          changed();
                        },
                        {.style = controlLook(true), .tooltip = label, .name = label});
    atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(b->button->gobj())), label);
    if (!buttons_.empty()) row.push_back(ui::gap(scaledPx(6)));
    row.push_back(b->button);
    buttons_.push_back(b);
  };
  // changed() finds the buttons by index, so this order (fit, reset, out, in) has to match it.
  add("Fit all", "fullscreen", [this] { s().fitAll(); });
  add("Reset zoom", "rotate-ccw", [this] { s().resetZoom(); });
  add("Zoom out", "minus", [this] { s().zoomOut(); });
  add("Zoom in", "plus", [this] { s().zoomIn(); });
  Gtk::Widget* controls = ui::row(row, {.cross = ui::CrossAxis::center});
  // Gives the buttons their first enabled or disabled look. It reads buttons_[0] to buttons_[3]
  // and so must come after the four adds.
  changed();
  return controls;
}

void CandleVolumeChart::changed() {
  if (area_ != nullptr) area_->queue_draw();
  if (countText_ == nullptr) return;
  const CandleChartControlsState c = state().controls();
  ui::setText(countText_, c.text());
  buttons_[0]->setEnabled(c.fitAllEnabled());
  buttons_[1]->setEnabled(true);
  buttons_[2]->setEnabled(c.zoomOutEnabled);
  buttons_[3]->setEnabled(c.zoomInEnabled);
}

void CandleVolumeChart::tapAt(double x) {
  if (s().tapDown(x)) changed();
}

// `anchor` is the fraction of the plot width to zoom about, as the wheel handler works it out. The
// haptic click is given even when setViewport() reports no change; the redraw is not.
void CandleVolumeChart::zoomBy(double factor, double anchor) {
  ui::Haptics::selectionClick();
  if (s().setViewport(viewport().zoomed(state().total(), factor, anchor))) changed();
}

void CandleVolumeChart::panBy(int bars) {
  if (s().setViewport(viewport().panned(bars, state().total()))) changed();
}

// ----- Cross-fade -----

ChartCrossfade* ChartCrossfade::create(int height, int durationMs) {
  auto* fade = new ChartCrossfade();
  fade->durationMs_ = durationMs;
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  // A Gtk::Overlay takes its size from its main child, so this empty box fixes the height, and the
  // charts laid over it do not alter it while they swap.
  overlay->add(*ui::sized(ui::gap(0), -1, height));
  overlay->show();
  fade->root_ = overlay;
  ownedBy(overlay, fade, "vx-chart-crossfade");
  return fade;
}

void ChartCrossfade::setChild(Gtk::Widget* child, const std::string& key) {
  auto* overlay = static_cast<Gtk::Overlay*>(root_);
  child->set_halign(Gtk::ALIGN_FILL);
  child->set_valign(Gtk::ALIGN_CENTER);
  if (shown_ != nullptr && key == key_) {
    // The same chart with new data: swapped in place, mid-fade included.
    child->set_opacity(shown_->get_opacity());
    // The running fade's callback reads shown_ on each tick rather than a captured widget, so it
    // carries on with the new child once the pointer is replaced.
    ui::discard(shown_);
    shown_ = child;
    overlay->add_overlay(*child);
    child->show();
    return;
  }
  key_ = key;
  // Stopped before the loop below discards widgets, because the tick callback dereferences
  // leaving_.
  fade_.stop();
  // A child still fading out from an earlier change goes at once.
  for (Gtk::Widget* c : overlay->get_children()) {
    if (c != shown_ && c != overlay->get_child()) ui::discard(c);
  }
  leaving_ = shown_;
  shown_ = child;
  overlay->add_overlay(*child);
  child->show();
  if (leaving_ == nullptr) return;
  child->set_opacity(0);
  // The tween runs linearly because the two charts bend the same t through different curves.
  fade_.start(
      *root_, durationMs_, Curve::linear,
      [this](double t) {
        shown_->set_opacity(applyCurve(Curve::easeOut, t));
        leaving_->set_opacity(1 - applyCurve(Curve::easeIn, t));
      },
      [this, overlay] {
        shown_->set_opacity(1);
        ui::discard(std::exchange(leaving_, nullptr));
      });
}

// ----- Style toggle -----

namespace {

// The switch's moving parts: the thumb's position (0 under "Line", 1 under "Candles") and each
// segment's icon in its two colours, cross-faded.
struct StyleToggle {
  double thumb = 0;
  ChartStyle shown = ChartStyle::line;
  ui::Tween slide;
  ui::Tween iconFade;
  Gtk::Widget* track = nullptr;
  Gtk::Widget* root = nullptr;
  std::array<Gtk::Widget*, 2> chosenIcon{};
  std::array<Gtk::Widget*, 2> restingIcon{};

  // `candle` runs from 0 (Line chosen) to 1 (Candles chosen). At 0.25 the Line icon is 0.75 chosen
  // and 0.25 resting, the Candles icon the reverse; each pair adds up to 1.
  void showIcons(double candle) {
    const double chosen[2] = {1 - candle, candle};
    for (int i = 0; i < 2; ++i) {
      chosenIcon[i]->set_opacity(chosen[i]);
      restingIcon[i]->set_opacity(1 - chosen[i]);
    }
  }

  void describe() {
    if (root == nullptr) return;
    const char* value = shown == ChartStyle::candle ? "Candles" : "Line";
    root->set_tooltip_text(std::string("Chart type: ") + value);
    atk_object_set_description(gtk_widget_get_accessible(GTK_WIDGET(root->gobj())), value);
  }

  // Slides the thumb (240 ms, ease-out-cubic) and cross-fades the icons (200 ms) to `style`.
  void moveTo(ChartStyle style) {
    // Matters for the follower's first run too: it may come before the icons exist, and with the
    // style unchanged nothing is touched.
    if (style == shown) return;
    shown = style;
    describe();
    // Starts from wherever the thumb is, so a change of mind halfway turns round in place: at 0.4
    // on the way to 1, going back runs from 0.4 to 0.
    const double from = thumb;
    const double to = style == ChartStyle::candle ? 1 : 0;
    slide.start(*track, 240, Curve::easeOutCubic, [this, from, to](double t) {
      thumb = from + (to - from) * t;
      track->queue_draw();
    });
    iconFade.start(*track, 200, Curve::linear,
                   [this, from, to](double t) { showIcons(from + (to - from) * t); });
  }
};

}  // namespace

Gtk::Widget* chartStyleToggle(const ui::BuildContext& ctx) {
  auto* toggle = new StyleToggle();
  ProviderContainer* container = &ctx.container();
  toggle->shown = container->read(chartStyleProvider);
  toggle->thumb = toggle->shown == ChartStyle::candle ? 1 : 0;

  // Phone design sizes: a segment's side, the padding round the two.
  const int side = scaledPx(30);
  const int inset = scaledPx(2);
  // The thumb under the segments.
  Gtk::Widget* track = ui::paint(
      [toggle, side](const Cairo::RefPtr<Cairo::Context>& cr, double, double h) {
        paint::roundedRect(cr, toggle->thumb * side, 0, side, h, scaled(7));
        paint::setColor(cr, kBrandGreen);
        cr->fill();
      },
      {.width = 2 * side, .height = side});
  // moveTo() starts its tweens on the track, so it is set before the follower can call it.
  toggle->track = track;
  // Follows the style however it is changed; a region of no size.
  Gtk::Widget* follower = ui::consumer(ctx, [toggle](ui::BuildContext& c) {
    toggle->moveTo(c.watch(chartStyleProvider));
    return ui::gap(0);
  });

  auto segment = [&](ChartStyle value, int i, const char* icon, const char* label) {
    auto* icons = Gtk::make_managed<Gtk::Overlay>();
    // The same icon lies twice in one place, in the resting and the chosen colour, so a colour
    // change is just a fade between the two.
    Gtk::Widget* resting = ui::icon(icon, scaledPx(16), AppColors::textSecondary());
    Gtk::Widget* chosen = ui::icon(icon, scaledPx(16), Color::hex(0xFFFFFF));
    icons->add(*resting);
    icons->add_overlay(*chosen);
    icons->show();
    toggle->restingIcon[i] = resting;
    toggle->chosenIcon[i] = chosen;
    return ui::tap(
        ui::sized(ui::center(icons), side, side),
        [container, value] {
          ui::Haptics::selectionClick();
          // A click just writes the style. The thumb moves when the follower sees the new value,
          // so a change made elsewhere animates the same way.
          container->notifier(chartStyleProvider).set(value);
        },
        {.style =
             InteractiveStyle{.box = BoxStyle{.color = Color::argb(0), .radius = scaled(7)},
                              .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.06)},
         .tooltip = label,
         .name = label});
  };
  Gtk::Widget* segments = ui::row({segment(ChartStyle::line, 0, "chart-line", "Line"),
                                   segment(ChartStyle::candle, 1, "chart-candlestick", "Candles")});
  toggle->showIcons(toggle->thumb);

  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  // The track lies below the segments, which get the clicks. The follower sits in the tree so that
  // it lives as long as the switch.
  layers->add(*ui::row({ui::expanded(track), follower}));
  layers->add_overlay(*segments);
  layers->show();
  Gtk::Widget* root =
      ui::box(layers, BoxStyle{.color = AppColors::surface(),
                               .radius = scaled(9),
                               .padding = Insets::all(inset),
                               .border = Border{1, AppColors::border().withOpacityFactor(0.6)}});
  // The callbacks above hold the bare toggle pointer, so its life is tied to the root that
  // contains their widgets.
  ownedBy(root, toggle, "vx-chart-style-toggle");
  toggle->root = root;
  toggle->describe();
  root->set_valign(Gtk::ALIGN_CENTER);
  root->set_halign(Gtk::ALIGN_START);
  ui::named(root, "Chart type");
  // Read out as "Chart type" with the chosen value.
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(root->gobj())), "Chart type");
  return root;
}

}  // namespace veltaro
