/*
 * Shows a candle chart that pans by dragging, zooms by pinching and shows a crosshair during a
 * long press. The viewport controller and the crosshair sit in a memory object passed in from
 * outside, so a rebuilt chart takes over where the last one stood. Gestures change that memory and
 * a redraw follows. Drawing and hit testing both work out the layout anew from the controller and
 * the widget's current size, which keeps the crosshair in step with the bars on screen.
 */
#include "app/features/charts/widgets/indicator_candle_chart_view.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/gesturelongpress.h>
#include <gtkmm/gesturezoom.h>

#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/ui/toolkit.h"
#include "app/features/charts/widgets/indicator_chart_painters.h"

namespace veltaro {

namespace {

class ChartArea : public Gtk::DrawingArea {
 public:
  ChartArea(std::shared_ptr<const CandleChartViewInput> input,
            std::shared_ptr<CandleChartViewMemory> memory, int height)
      : in_(std::move(input)), m_(std::move(memory)) {
    const int n = static_cast<int>(in_->candles.size());
    // A fresh memory gets a new viewport and an equal bar count leaves the old one alone. A
    // different count also drops the crosshair, whose index may now mean another bar or none.
    if (!m_->controller) {
      m_->controller = std::make_unique<ChartViewportController>(n);
    } else if (m_->controller->pointCount() != n) {
      m_->controller->setPointCount(n);
      m_->crosshairIndex = -1;
    }
    // Takes the callback over from any earlier area on the same memory. The owner mark below tells
    // the destructor whether the callback is still its own.
    m_->controller->onChanged = [this] { queue_draw(); };
    m_->owner = this;
    set_size_request(-1, height);
    set_name("indicator-chart-area");
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
               Gdk::TOUCH_MASK | Gdk::TOUCHPAD_GESTURE_MASK);

    hold_ = Gtk::GestureLongPress::create(*this);
    hold_->signal_pressed().connect([this](double x, double y) {
      ui::Haptics::selectionClick();
      // From here on the drag moves the crosshair instead of panning, measured from this press
      // point.
      holding_ = true;
      pressX_ = x;
      pressY_ = y;
      updateCrosshair(x, y);
    });
    drag_ = Gtk::GestureDrag::create(*this);
    drag_->set_button(GDK_BUTTON_PRIMARY);
    drag_->signal_drag_begin().connect([this](double x, double y) {
      lastDx_ = 0;
      // If the long press came first, its point stays as the origin.
      if (!holding_) pressX_ = x, pressY_ = y;
    });
    drag_->signal_drag_update().connect([this](double dx, double dy) {
      // The gesture reports the offset from where the drag began, so the step is the difference
      // from the last report. It is stored before the checks below, so movement made during a
      // pinch doesn't arrive later as one jump.
      const double moved = dx - lastDx_;
      lastDx_ = dx;
      if (holding_) {
        updateCrosshair(pressX_ + dx, pressY_ + dy);
        return;
      }
      // A pinch does its own panning; without this the same movement would count twice.
      if (zooming_) return;
      const double slot = layout().candleSlotWidth();
      if (slot <= 0) return;
      // Moving 30 px to the right over slots 10 px wide gives -3 slots.
      const double a = -moved / slot;
      if (a != 0) m_->controller->panBySlots(a);
    });
    drag_->signal_drag_end().connect([this](double, double) { endHold(); });
    zoom_ = Gtk::GestureZoom::create(*this);
    zoom_->signal_begin().connect([this](GdkEventSequence*) {
      zooming_ = true;
      // The gesture's scale is relative to its start, so the zoom at that moment is needed as its
      // base.
      zoomAtStart_ = m_->controller->zoom();
      double fy = 0;
      if (!zoom_->get_bounding_box_center(lastFocalX_, fy)) lastFocalX_ = 0;
    });
    // A pinch zooms about the fingers' centre and pans as that centre moves.
    zoom_->signal_scale_changed().connect([this](double scale) {
      double fx = 0, fy = 0;
      if (!zoom_->get_bounding_box_center(fx, fy)) return;
      const double moved = fx - lastFocalX_;
      lastFocalX_ = fx;
      const ChartLayout l = layout();
      const double slot = l.candleSlotWidth();
      if (slot <= 0) return;
      if (std::fabs(scale - 1) > 0.001) {
        const ChartRect plot = l.plotRect();
        // Taken from the layout before the zoom changes, with the centre held inside the plot, so
        // it names the bar now under the fingers.
        const double focal = l.indexForX(std::clamp(fx, plot.left, plot.right()));
        // Goes back to the starting zoom first, or each report would multiply onto the last. From
        // a start of 2, now at 3, a scale of 1.8 goes to 2 and then to 3.6, within any limits the
        // controller sets.
        m_->controller->zoomBy(zoomAtStart_ / m_->controller->zoom());
        m_->controller->zoomBy(scale, focal);
      }
      const double a = -moved / slot;
      if (a != 0) m_->controller->panBySlots(a);
    });
    zoom_->signal_end().connect([this](GdkEventSequence*) { zooming_ = false; });
  }
  ~ChartArea() override {
    // A rebuilt page's new chart may already have taken the viewport over.
    if (m_->owner == this && m_->controller) m_->controller->onChanged = nullptr;
  }

  ChartLayout layout() const {
    return CandleChartView::layoutFor(*in_, *m_->controller, get_allocated_width(),
                                      get_allocated_height());
  }

  void updateCrosshair(double x, double y) {
    const auto at = crosshairAt(layout(), x, y);
    // A point without a hit hides the crosshair. The old price stays behind, but paintFrame
    // ignores it while the index is negative.
    m_->crosshairIndex = at ? at->index : -1;
    if (at) m_->crosshairPrice = at->price;
    queue_draw();
  }

  // The press ended: the crosshair goes.
  void endHold() {
    // Plain pans end here too and have no crosshair to clear.
    if (!holding_) return;
    holding_ = false;
    m_->crosshairIndex = -1;
    queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    CandleChartView::paintFrame(cr, *in_, layout(), m_->crosshairIndex, m_->crosshairPrice);
    return true;
  }

 private:
  std::shared_ptr<const CandleChartViewInput> in_;
  std::shared_ptr<CandleChartViewMemory> m_;
  // A GTK 3 widget doesn't own its gestures, so these references keep them working.
  Glib::RefPtr<Gtk::GestureLongPress> hold_;
  Glib::RefPtr<Gtk::GestureDrag> drag_;
  Glib::RefPtr<Gtk::GestureZoom> zoom_;
  bool holding_ = false;
  bool zooming_ = false;
  double pressX_ = 0, pressY_ = 0, lastDx_ = 0, zoomAtStart_ = 1, lastFocalX_ = 0;
};

}  // namespace

ChartLayout CandleChartView::layoutFor(const CandleChartViewInput& in,
                                       const ChartViewportController& controller, double width,
                                       double height) {
  // MACD and RSI share one flag: either of them makes the layout allow for the indicator panel.
  return computeChartLayout(
      width, height, controller, in.candles, in.emaPoints ? &*in.emaPoints : nullptr,
      in.macdPoints.has_value() || in.rsiPoints.has_value(), scaled(52), scaled(24), scaled(8));
}

void CandleChartView::paintFrame(const Cairo::RefPtr<Cairo::Context>& cr,
                                 const CandleChartViewInput& in, const ChartLayout& l,
                                 int crosshairIndex, double crosshairPrice) {
  // Candles come first so that the average, the crosshair and the readout land on top.
  paintCandleLayer(cr, l, in.candles);
  if (in.emaPoints) paintEmaOverlay(cr, l, *in.emaPoints, in.emaCrosses, in.emaSignalType);
  if (in.macdPoints) paintMacdPanel(cr, l, *in.macdPoints, in.macdCrosses, in.macdSignalType);
  if (in.rsiPoints) paintRsiPanel(cr, l, *in.rsiPoints, in.rsiDivergences, 70, 30);
  if (crosshairIndex >= 0) paintCrosshair(cr, l, crosshairIndex, crosshairPrice);
  if (crosshairIndex >= 0 && crosshairIndex < static_cast<int>(in.candles.size())) {
    CrosshairReadout r{in.candles[crosshairIndex], std::nullopt, std::nullopt, std::nullopt};
    auto pick = [&](const auto& list, auto& out) {
      // An indicator list may be shorter than the candles: with 60 candles and 50 points, bar 55
      // shows its prices and leaves that indicator empty.
      if (list && crosshairIndex < static_cast<int>(list->size())) out = (*list)[crosshairIndex];
    };
    pick(in.emaPoints, r.ema);
    pick(in.macdPoints, r.macd);
    pick(in.rsiPoints, r.rsi);
    paintReadout(cr, r);
  }
}

Gtk::Widget* CandleChartView::create(std::shared_ptr<const CandleChartViewInput> input, int height,
                                     std::shared_ptr<CandleChartViewMemory> memory) {
  // Without a memory from the caller, zoom and crosshair last only as long as this widget.
  if (!memory) memory = std::make_shared<CandleChartViewMemory>();
  auto* area = Gtk::make_managed<ChartArea>(std::move(input), std::move(memory), height);
  area->show();
  return area;
}

}  // namespace veltaro
