/*
 * A slider with two thumbs that picks a low and a high value by pointer or keyboard. Pointer and
 * key events are turned into values by the range-slider helpers, using a scale built afresh from
 * the current width, and pass through change(), which stores them, redraws and tells the owner.
 * Values set from outside go through setValues(), which tells nobody. focused_ names the thumb
 * that keys act on, dragging_ the one held by the pointer, and drawing reads the stored values.
 */
#include "app/core/widgets/range_slider.h"

#include <gdk/gdkkeysyms.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"

namespace veltaro {

namespace {

constexpr double kThumbRadius = 10;
constexpr double kTrackHeight = 4;
constexpr double kLabelHeight = 22;  // the value bubble above a thumb
constexpr double kHeight = 56;

}  // namespace

RangeSlider::RangeSlider(Options options, RangeSliderValues values) : options_(std::move(options)) {
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
             Gdk::BUTTON1_MOTION_MASK | Gdk::KEY_PRESS_MASK | Gdk::FOCUS_CHANGE_MASK);
  set_size_request(-1, scaledPx(kHeight));
  set_hexpand(true);
  setValues(values);
}

// Built on each call because the width can change between events. The inset keeps the thumbs
// inside the widget: with scaled() at 1:1 and a width of 300 the track runs from 12 to 288.
RangeSliderScale RangeSlider::scale() const {
  const double inset = scaled(kThumbRadius) + 2;
  // Before the first allocation the width is smaller than the inset, and the constructor already
  // calls this; the maximum keeps the end from falling before the start.
  return {.min = options_.min,
          .max = options_.max,
          .divisions = options_.divisions,
          .start = inset,
          .end = std::max(inset, get_allocated_width() - inset)};
}

// Snaps both values and swaps them if they arrive in the wrong order. onChanged is not called, so
// an owner can pass back the values it was just given without starting a loop.
void RangeSlider::setValues(RangeSliderValues values) {
  const RangeSliderScale s = scale();
  RangeSliderValues next{rangeSliderSnap(s, values.low), rangeSliderSnap(s, values.high)};
  if (next.low > next.high) std::swap(next.low, next.high);
  if (next == values_) return;
  values_ = next;
  queue_draw();
}

// values_ is updated before the callback, so a callback that sets the same values again finds
// nothing to change.
void RangeSlider::change(RangeSliderValues next) {
  if (next == values_) return;
  values_ = next;
  queue_draw();
  if (options_.onChanged) options_.onChanged(values_.low, values_.high);
}

void RangeSlider::moveTo(RangeSliderThumb thumb, double value) {
  change(rangeSliderMove(scale(), values_, thumb, value));
}

bool RangeSlider::on_button_press_event(GdkEventButton* event) {
  // GTK sends an extra double-press event after the ordinary presses; handling it too would repeat
  // the move.
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return false;
  const RangeSliderScale s = scale();
  const RangeSliderThumb thumb = rangeSliderNearestThumb(s, values_, event->x);
  dragging_ = thumb;
  focused_ = thumb;
  grab_focus();
  moveTo(thumb, rangeSliderValueAt(s, event->x));
  // change() skips its redraw when the value stays the same, but the focus ring may still have
  // moved to the other thumb.
  queue_draw();
  return true;
}

bool RangeSlider::on_motion_notify_event(GdkEventMotion* event) {
  if (!dragging_) return false;
  moveTo(*dragging_, rangeSliderValueAt(scale(), event->x));
  return true;
}

bool RangeSlider::on_button_release_event(GdkEventButton* event) {
  if (event->button != 1 || !dragging_) return false;
  dragging_.reset();
  queue_draw();
  return true;
}

bool RangeSlider::on_key_press_event(GdkEventKey* event) {
  int steps = 0;
  switch (event->keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      steps = -1;
      break;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      steps = 1;
      break;
    case GDK_KEY_Page_Down:
      steps = -10;
      break;
    case GDK_KEY_Page_Up:
      steps = 10;
      break;
    default:
      // Tab ends up here too: left unhandled, it becomes a focus move of the window, which arrives
      // in on_focus.
      return Gtk::DrawingArea::on_key_press_event(event);
  }
  keyed_ = true;
  change(rangeSliderNudge(scale(), values_, focused_, steps));
  queue_draw();
  return true;
}

bool RangeSlider::on_focus(Gtk::DirectionType direction) {
  const bool forward = direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_RIGHT ||
                       direction == Gtk::DIR_DOWN;
  // The window's focus widget, also while the window itself is not the active one.
  if (!is_focus()) {
    // Focus coming in forwards starts at the low thumb, backwards at the high one, so Tab visits
    // them in the same order as the widgets around the slider.
    focused_ = forward ? RangeSliderThumb::low : RangeSliderThumb::high;
    grab_focus();
    queue_draw();
    return true;
  }
  // Tab passes from one thumb to the other before it leaves the slider.
  if (direction == Gtk::DIR_TAB_FORWARD && focused_ == RangeSliderThumb::low) {
    focused_ = RangeSliderThumb::high;
  } else if (direction == Gtk::DIR_TAB_BACKWARD && focused_ == RangeSliderThumb::high) {
    focused_ = RangeSliderThumb::low;
  } else {
    // Returning false tells GTK that the slider is done with the focus, so it goes on to the next
    // widget.
    return false;
  }
  keyed_ = false;
  queue_draw();
  return true;
}

bool RangeSlider::on_focus_out_event(GdkEventFocus* event) {
  keyed_ = false;
  queue_draw();
  return Gtk::DrawingArea::on_focus_out_event(event);
}

bool RangeSlider::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const RangeSliderScale s = scale();
  const double h = get_allocated_height();
  const double r = scaled(kThumbRadius);
  // With scaled() at 1:1 and a height of 56 the track lies at 42, and a bubble reaches from 6 to
  // 28.
  const double y = h - r - 4;  // the track's centre line, the value bubbles above it
  const double track = scaled(kTrackHeight);
  const double lowX = rangeSliderPosition(s, values_.low);
  const double highX = rangeSliderPosition(s, values_.high);
  paint::setColor(cr, options_.inactive.value_or(AppColors::border()));
  // The track sticks out by half its thickness at both ends, so its round caps are centred on the
  // end positions of the thumbs.
  paint::roundedRect(cr, s.start - track / 2, y - track / 2, s.end - s.start + track, track,
                     track / 2);
  cr->fill();
  paint::setColor(cr, options_.active);
  paint::roundedRect(cr, lowX, y - track / 2, std::max(0.0, highX - lowX), track, track / 2);
  cr->fill();
  for (RangeSliderThumb thumb : {RangeSliderThumb::low, RangeSliderThumb::high}) {
    const double x = thumb == RangeSliderThumb::low ? lowX : highX;
    if (has_focus() && thumb == focused_) {
      paint::setColor(cr, options_.active, 0.22);
      cr->arc(x, y, r + scaled(6), 0, 2 * M_PI);
      cr->fill();
    }
    paint::setColor(cr, options_.active);
    cr->arc(x, y, r, 0, 2 * M_PI);
    cr->fill();
  }
  // The bubbles get a second pass so that neither thumb is painted over the other's bubble.
  if (!labelsShown()) return true;
  for (RangeSliderThumb thumb : {RangeSliderThumb::low, RangeSliderThumb::high}) {
    const double x = thumb == RangeSliderThumb::low ? lowX : highX;
    auto layout = create_pango_layout(
        rangeSliderLabel(thumb == RangeSliderThumb::low ? values_.low : values_.high));
    Pango::FontDescription font("Inter");
    font.set_absolute_size(scaled(11) * PANGO_SCALE);
    font.set_weight(Pango::WEIGHT_SEMIBOLD);
    layout->set_font_description(font);
    int tw = 0, th = 0;
    layout->get_pixel_size(tw, th);
    const double bw = std::max<double>(tw + scaled(12), scaled(28));
    const double bh = scaled(kLabelHeight);
    // Keeps the bubble inside the widget: at a width of 300, a 28 px bubble for a thumb at 288
    // would start at 274 and is moved to 272. The inner maximum keeps the upper bound from
    // dropping below 0, which std::clamp does not allow.
    const double bx = std::clamp(x - bw / 2, 0.0, std::max(0.0, get_allocated_width() - bw));
    const double by = y - r - scaled(4) - bh;
    paint::setColor(cr, options_.active);
    paint::roundedRect(cr, bx, by, bw, bh, bh / 2);
    cr->fill();
    paint::setColor(cr, Color::hex(0xFFFFFF));
    cr->move_to(bx + (bw - tw) / 2, by + (bh - th) / 2);
    paint::showLayout(cr, layout);
  }
  return true;
}

}  // namespace veltaro
