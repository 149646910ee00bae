/*
 * Builds the widgets a screen shows when its content is loading, absent, failed or out of date,
 * plus a scaffold that cross-fades between page bodies. The error state and one of the empty
 * states share a single column layout, while the loading rows are put together from a shimmer area
 * that animates while it is mapped. The stale slot reduces a health value to a small comparable
 * view and builds from it either a notice or nothing. Most functions just return a widget; the
 * scaffold is a heap object tied to its root widget, and its `setBody` adds the new body before it
 * lets go of the old one.
 */
#include "app/core/widgets/state_views.h"

#include <glibmm/main.h>
#include <gtkmm/bin.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/stack.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/widget_frame_source.h"
#include "app/core/widgets_logic/capped_loop.h"
#include "app/core/widgets_logic/stale_notice.h"

namespace veltaro {
namespace {

// A change here shows in both `errorStateWidget` and `emptyStateWidget`; `emptyWidget` and
// `notFoundPage` lay out their own columns.
Gtk::Widget* stateLayout(const std::string& icon, const std::string& title,
                         const std::string& message, std::function<void()> onAction,
                         const std::string& actionLabel) {
  // Sizes in the phone design's scaled units; the texts keep their logical sizes.
  ui::Children kids = {
      ui::center(ui::icon(icon, scaledPx(64), AppColors::textTertiary())),
      ui::gap(scaledPx(16)),
      ui::text(title, AppTextStyle().size(16).medium().textPrimary(),
               {.align = ui::TextAlign::center}),
      ui::gap(scaledPx(8)),
      ui::text(message, AppTextStyle().size(14).regular().textTertiary(),
               {.align = ui::TextAlign::center}),
  };
  // The button needs both a handler and a label: a label without a handler, or a handler with an
  // empty label, leaves the column at icon, title and message.
  if (onAction && !actionLabel.empty()) {
    kids.push_back(ui::gap(scaledPx(24)));
    auto* button = ui::tap(
        ui::text(actionLabel, AppTextStyle().size(14).medium().textPrimary(), {.maxLines = 1}),
        std::move(onAction),
        {.style =
             InteractiveStyle{.box = BoxStyle{.color = kBrandGreen,
                                              .radius = scaled(8),
                                              .padding = Insets::symmetric(scaled(24), scaled(12))},
                              .hoverOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.08),
                              .pressedOverlay = Color::hex(0x000000).withOpacityFactor(0.1)},
         .name = actionLabel});
    // Centred so that the button keeps its own width instead of being stretched across the column.
    button->set_halign(Gtk::ALIGN_CENTER);
    kids.push_back(button);
  }
  auto* col = ui::column(kids, {.main = ui::MainAxis::center});
  col->set_valign(Gtk::ALIGN_CENTER);
  return ui::padding(col, Insets::all(scaled(24)));
}

// How many shimmers are mapped with their loop started; those held still for reduced motion are
// not counted. Each `ShimmerArea` adds itself at most once, tracked by its `counted_`.
int gRunningShimmers = 0;

// A placeholder shape with a highlight band sweeping across it.
class ShimmerArea : public Gtk::DrawingArea {
 public:
  explicit ShimmerArea(ShimmerOptions o) : o_(o) {
    // Every tick of the loop only asks for a redraw; `on_draw` then reads the loop's value itself,
    // so no position is stored between frames.
    loop_.addListener([this] { queue_draw(); });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    double w = get_allocated_width(), h = get_allocated_height();
    paint::roundedRect(cr, 0, 0, w, h, o_.radius);
    double t = loop_.value();
    // The band is as wide as the shape and its peak lies at x + w/2. For w = 90: t = 0 gives x =
    // -90, just off the left edge; t = 1/3 gives x = 0 with the peak at 45, the middle; t = 2/3
    // gives x = 90, just off the right edge. From there to t = 1 the shape shows the base colour
    // alone, a rest between sweeps.
    double x = -w + 3 * w * t;  // the band travels from left of the shape to right of it
    auto g = Cairo::LinearGradient::create(x, 0, x + w, 0);
    auto stop = [&](double at, Color c) {
      // Cairo takes channels from 0 to 1, so the 0 to 255 colour channels are divided; alpha is
      // passed on unscaled.
      g->add_color_stop_rgba(at, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
    };
    stop(0, o_.base);
    stop(0.5, o_.highlight);
    stop(1, o_.base);
    // Beyond the band the end stops carry on, and both are the base colour, so the whole shape is
    // filled even while the band is outside it.
    g->set_extend(Cairo::EXTEND_PAD);
    cr->set_source(g);
    cr->fill();
    return true;
  }
  void on_map() override {
    Gtk::DrawingArea::on_map();
    // Asked again at each mapping, so a changed motion setting takes effect the next time the area
    // is shown. The still frame at 0.5 puts x at w/2: base colour on the left half, rising to the
    // highlight at the right edge.
    if (reduceMotion()) {
      loop_.holdAt(0.5);
    } else {
      loop_.start();
      if (!counted_) ++gRunningShimmers;
      counted_ = true;
    }
  }
  void on_unmap() override {
    // An area that is not on screen must not keep its loop ticking; `on_map` starts it again.
    loop_.stop();
    uncount();
    Gtk::DrawingArea::on_unmap();
  }

 public:
  // Covers an area destroyed without a last `on_unmap`; after a normal unmap `counted_` is already
  // false and this does nothing.
  ~ShimmerArea() override { uncount(); }

 private:
  // Clearing the flag makes a repeated call harmless, so the shared counter drops once for each
  // time it was raised.
  void uncount() {
    if (counted_) --gRunningShimmers;
    counted_ = false;
  }
  bool counted_ = false;
  ShimmerOptions o_;
  WidgetFrameSource source_{*this};
  // Keep this below `o_` and `source_`: members are constructed in declaration order, and the
  // loop's initialiser uses both. It is also destroyed before the source it refers to.
  CappedLoop loop_{source_, FrameTime{0}, o_.period};
};

// Holds its child at `share` of the width it is given, on the left, at the child's own height.
class WidthShare : public Gtk::Bin {
 public:
  // A share outside 0 to 1 is clamped, so the child is never given more than the holder's width (a
  // holder of at least one pixel).
  WidthShare(Gtk::Widget* child, double share) : share_(std::clamp(share, 0.0, 1.0)) {
    set_hexpand(true);
    add(*child);
    show();
  }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    // Asks for one pixel whatever the child wants, so the child's own width never widens the
    // parent; the real width comes from the allocation, through `set_hexpand` or a filling parent.
    minimum = natural = 1;
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    // The base class's allocation is not called, so the holder must record its own here and place
    // the child itself.
    set_allocation(allocation);
    Gtk::Widget* child = get_child();
    if (child == nullptr || !child->get_visible()) return;
    Gtk::Allocation inner = allocation;
    // A width of 200 at share 0.6 gives the child 120; 101 at 0.5 is 50.5, which rounds to 51. The
    // lower bound of 1 keeps a share of 0 from producing an empty allocation. Position and height
    // are those of the holder.
    inner.set_width(std::max(1, static_cast<int>(std::lround(allocation.get_width() * share_))));
    child->size_allocate(inner);
  }

 private:
  double share_;
};

}  // namespace

// An empty `onRetry` gives the error state without its button, as `stateLayout` requires a
// handler.
Gtk::Widget* errorStateWidget(const std::string& message, std::function<void()> onRetry) {
  return ui::named(
      stateLayout("circle-alert", "Something went wrong", message, std::move(onRetry), "Retry"),
      "ErrorStateWidget");
}

// The notice's text is worked out against the clock once, as the widget is built; it does not age
// by itself, so a newer wording needs a newly built notice.
Gtk::Widget* staleNoticeWidget(std::optional<std::chrono::system_clock::time_point> asOf,
                               std::function<void()> onRetry, bool retrying) {
  ui::Children kids{
      ui::icon("cloud-off", 18, AppColors::textTertiary()),
      ui::gap(8),
      ui::expanded(ui::text(staleNoticeText(asOf, std::chrono::system_clock::now()),
                            AppTextStyle().size(13).regular().textSecondary())),
  };
  // Without a handler the notice is only icon and text. While `retrying`, the button stays in
  // place with its changed label but gets an empty function, so a second tap cannot call `onRetry`
  // again; its name stays "Retry" in both states.
  if (onRetry) {
    kids.push_back(ui::gap(8));
    kids.push_back(ui::tap(
        ui::text(retrying ? "Retrying…" : "Retry", AppTextStyle().size(13).medium().textPrimary(),
                 {.maxLines = 1}),
        retrying ? std::function<void()>() : std::move(onRetry),
        {.style = InteractiveStyle{.box = BoxStyle{.color = kBrandGreen,
                                                   .radius = 8,
                                                   .padding = Insets::symmetric(14, 6)},
                                   .hoverOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.08),
                                   .pressedOverlay = Color::hex(0x000000).withOpacityFactor(0.1)},
         .name = "Retry"}));
  }
  return ui::named(ui::box(ui::row(kids, {.cross = ui::CrossAxis::center}),
                           BoxStyle{.color = AppColors::container(),
                                    .radius = 10,
                                    .padding = Insets::symmetric(12, 8)}),
                   "StaleNotice");
}

namespace {

// What a stale slot shows: nothing, or the notice of data dating from `asOf`.
struct NoticeSlotView {
  bool stale = false;
  std::optional<std::chrono::system_clock::time_point> asOf;
  bool retrying = false;
  // Compares all fields, so a change of `asOf` or `retrying` alone also makes a different view.
  bool operator==(const NoticeSlotView&) const = default;
};

}  // namespace

// `health` and `notice` are moved into closures handed to the view region and are called later
// than this function returns, so whatever they capture by reference must outlive the slot.
Gtk::Widget* staleSlot(const ui::BuildContext& ctx,
                       std::function<RefreshHealth(ui::BuildContext&)> health,
                       StaleNoticeBuilder notice, double gapBelow, const char* name) {
  auto* slot = ui::viewRegion(
      ctx,
      [health = std::move(health)](ui::BuildContext& c) {
        const RefreshHealth h = health(c);
        // A current state drops its `asOf` and `retrying`, so any two current views are equal even
        // if those fields moved in the health value.
        if (!h.stale()) return NoticeSlotView{};
        return NoticeSlotView{.stale = true, .asOf = h.asOf, .retrying = h.retrying};
      },
      [notice = std::move(notice), gapBelow](const NoticeSlotView& v) -> Gtk::Widget* {
        // Nothing at all while current, so the slot takes no room (an empty box takes a pixel).
        if (!v.stale) return static_cast<Gtk::Widget*>(nullptr);
        // The gap belongs to the same column as the notice, so the space below disappears together
        // with it.
        return ui::column({notice(v.asOf, v.retrying), ui::gap(gapBelow)});
      });
  return ui::named(slot, name);
}

Gtk::Widget* staleNoticeSlot(const ui::BuildContext& ctx,
                             std::function<RefreshHealth(ui::BuildContext&)> health,
                             std::function<void()> onRetry, double gapBelow) {
  return staleSlot(
      ctx, std::move(health),
      [onRetry = std::move(onRetry)](auto asOf, bool retrying) {
        // `onRetry` is copied, not moved: the notice can be built more than once, and each one
        // needs a working handler.
        return staleNoticeWidget(asOf, onRetry, retrying);
      },
      gapBelow, "StaleNoticeSlot");
}

Gtk::Widget* emptyStateWidget(const std::string& title, const std::string& message,
                              const std::string& icon, std::function<void()> onAction,
                              const std::string& actionLabel) {
  return ui::named(stateLayout(icon, title, message, std::move(onAction), actionLabel),
                   "EmptyStateWidget");
}

// Has no action button, and sits in a scroller, so a message taller than the room given can be
// scrolled.
Gtk::Widget* emptyWidget(const std::string& title, const std::string& message,
                         const std::string& icon) {
  auto* col = ui::column(
      {
          ui::center(ui::icon(icon, scaledPx(70), kBrandViolet)),
          ui::gap(10),
          ui::text(title, AppTextStyle::text16Bold().textPrimary().poppins(),
                   {.align = ui::TextAlign::center}),
          ui::gap(10),
          ui::text(message, AppTextStyle::text14Regular().textTertiary().poppins(),
                   {.align = ui::TextAlign::center}),
      },
      {.main = ui::MainAxis::center});
  col->set_valign(Gtk::ALIGN_CENTER);
  return ui::named(ui::scroll(ui::padding(col, Insets::all(scaled(16)))), "EmptyWidget");
}

// A size of -1 leaves that axis to the layout: `appShimmer(-1, 16)` fills the width it is given
// and is 16 high, centred vertically.
Gtk::Widget* appShimmer(int width, int height, ShimmerOptions options) {
  auto* a = Gtk::make_managed<ShimmerArea>(options);
  a->set_size_request(width, height);
  // A size left to the layout is the whole size given (a shape without one would not show).
  a->set_halign(width < 0 ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
  a->set_valign(height < 0 ? Gtk::ALIGN_FILL : Gtk::ALIGN_CENTER);
  a->show();
  return a;
}

int runningShimmers() {
  return gRunningShimmers;
}

// Takes height first, the reverse of `appShimmer`, with two plain ints that the compiler cannot
// tell apart.
Gtk::Widget* shimmerText(int height, int width) {
  return appShimmer(width, height, {});
}

Gtk::Widget* shimmerShare(int height, double share, ShimmerOptions options) {
  // The width of 1 is only a minimum request. `appShimmer` aligns a block of given width to the
  // start, so the next line sets it to fill, letting it span all that `WidthShare` allots.
  Gtk::Widget* block = appShimmer(1, height, options);
  block->set_halign(Gtk::ALIGN_FILL);
  return Gtk::make_managed<WidthShare>(block, share);
}

// With `rows` at 0 or below the loop adds nothing and the scroller holds an empty column.
Gtk::Widget* listLoadingWidget(int rows, int rowHeight, int firstLineWidth, int secondLineWidth) {
  ui::Children cards;
  for (int i = 0; i < rows; ++i) {
    // Heights, widths and spacing in the phone design's scaled units.
    auto* lines = ui::column({shimmerText(scaledPx(16), scaledPx(firstLineWidth)), ui::gap(8),
                              shimmerText(scaledPx(12), scaledPx(secondLineWidth))},
                             {.main = ui::MainAxis::center, .cross = ui::CrossAxis::start});
    // The radius is half the side, 22 of 44, both scaled, which turns the square into a circle.
    auto* circle = appShimmer(scaledPx(44), scaledPx(44), {.radius = scaled(22)});
    auto* body = ui::row({ui::expanded(lines), ui::gap(scaledPx(12)), circle});
    // A minimum height for the content inside the card's padding, not for the card as a whole;
    // taller content still grows the row.
    body->set_size_request(-1, scaledPx(rowHeight));
    auto* card = customContainer(
        body,
        {.padding = Insets::all(scaled(16)), .radius = scaled(12), .color = AppColors::card()});
    ui::named(card, "ListLoadingRow");
    cards.push_back(card);
    cards.push_back(ui::gap(scaledPx(12)));  // every card has its space below, the last one too
  }
  return ui::named(ui::scroll(ui::padding(ui::column(cards), Insets::all(scaled(12)))),
                   "ListLoadingWidget");
}

// The scaffold's changing state. `current` is the body last set, which may still be fading in;
// `serial` numbers the bodies so that two present in the stack during a fade never share a name;
// `watching` records that the clean-up handler is connected.
class AnimatedScaffold::Impl {
 public:
  Gtk::Stack* stack = nullptr;
  Gtk::Widget* current = nullptr;
  int serial = 0;
  bool watching = false;
};

AnimatedScaffold* AnimatedScaffold::create(Gtk::Widget* body, Options o) {
  auto* s = new AnimatedScaffold();
  s->impl_ = new Impl();
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  stack->set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  stack->set_transition_duration(800);
  // Lets the stack's height follow the visible body instead of the tallest one it holds.
  stack->set_vhomogeneous(false);
  stack->show();
  s->impl_->stack = stack;
  auto* bar = customAppBar({.title = o.title,
                            .subtitle = o.subtitle,
                            .toolbarHeight = 56,
                            .onBack = std::move(o.onBack)});
  Gtk::Widget* content = ui::column({bar, ui::expanded(stack)});
  // The action is laid over the bar and body rather than given a place in the column; aligned to
  // the end both ways, it keeps its own size in the bottom corner.
  if (o.floatingAction) {
    o.floatingAction->set_halign(Gtk::ALIGN_END);
    o.floatingAction->set_valign(Gtk::ALIGN_END);
    ui::padding(o.floatingAction, Insets::all(16));
    content = ui::stack({content, o.floatingAction});
  }
  s->root_ = ui::box(content, BoxStyle{.color = o.background.value_or(AppColors::background())});
  // The scaffold object lives as long as its widget.
  g_object_set_data_full(G_OBJECT(s->root_->gobj()), "vx-animated-scaffold", s, [](gpointer p) {
    auto* self = static_cast<AnimatedScaffold*>(p);
    delete self->impl_;
    delete self;
  });
  // Comes after `impl_->stack` is set, which `setBody` uses. There is no earlier body yet, so
  // nothing is discarded; a null body equals the null `current` and leaves the stack empty.
  s->setBody(body);
  return s;
}

void AnimatedScaffold::setBody(Gtk::Widget* body) {
  // Setting the same body again must do nothing: going on would add a widget that already has a
  // parent, then discard it as the old body.
  if (body == impl_->current) return;
  Gtk::Widget* old = impl_->current;
  std::string name = "body" + std::to_string(++impl_->serial);
  impl_->stack->add(*body, name);
  // Shown before it is selected, because a `Gtk::Stack` does not switch to a hidden child.
  body->show();
  impl_->stack->set_visible_child(name);
  impl_->current = body;
  if (old) {
    // The old body leaves once the fade is over.
    auto* stack = impl_->stack;
    // Connected once, at the first replacement. The handler reads `current` when the fade ends and
    // clears every other child, so quick changes are covered: going from A to B to C within one
    // 800 ms fade leaves A and B behind, and both go together.
    if (!impl_->watching) {
      impl_->watching = true;
      Impl* impl = impl_;
      stack->property_transition_running().signal_changed().connect([stack, impl] {
        if (stack->get_transition_running()) return;
        for (auto* child : stack->get_children()) {
          if (child != impl->current) ui::discard(child);
        }
      });
    }
    // With no fade running, for instance while the stack is not mapped, no end of transition will
    // be signalled, so the old body has to go right away.
    if (!stack->get_transition_running()) {
      ui::discard(old);
    }
  }
}

// The page does no navigation itself; its button only passes the press on to `goHome`.
Gtk::Widget* notFoundPage(std::function<void()> goHome) {
  auto* col = ui::column(
      {
          ui::center(ui::icon("compass", scaledPx(64), kBrandGreen)),
          ui::gap(20),
          ui::text("Hmm, we couldn't open that",
                   AppTextStyle::text18Bold().textPrimary().spaceGrotesk(),
                   {.align = ui::TextAlign::center}),
          ui::gap(10),
          ui::text("This link may have expired or already been used. Let's get you back to the "
                   "app.",
                   AppTextStyle::text14Regular().textTertiary().poppins(),
                   {.align = ui::TextAlign::center}),
          ui::gap(32),
          customButton({.label = "Go to Home",
                        .onPressed = std::move(goHome),
                        .height = scaledPx(46),
                        .width = kFullWidth,
                        .labelStyle = AppTextStyle::text14SemiBold().white().poppins(),
                        .color = kBrandGreen,
                        .radius = scaled(12)}),
      },
      {.main = ui::MainAxis::center});
  // Keeps the column at its natural height in the middle of the page, while the box around it
  // paints the background over the full area.
  col->set_valign(Gtk::ALIGN_CENTER);
  return ui::named(ui::box(ui::padding(col, Insets::symmetric(scaled(28), 0)),
                           BoxStyle{.color = AppColors::background()}),
                   "NotFoundPage");
}

}  // namespace veltaro
