/*
 * Supplies the portfolio screens' shared look and motion: text, cards, buttons, bars, switches and
 * the animations round them. Widgets are built from plain values, and what must survive a rebuild
 * lives in memory objects the caller passes in, looked up by a key. A builder compares the
 * remembered state with the new one, starts from the old and records the new, so a rebuilt widget
 * carries on instead of starting over. Without a memory each widget stands on its own. Sizes in
 * the design's units mostly pass through `scaled` or `scaledPx` on the way.
 */
#include "app/features/portfolio_views/widgets/pv3_kit.h"

#include <algorithm>
#include <cmath>

#include <gtkmm/bin.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/turning_chevron.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/features/portfolio_v3/utils/pv3_motion.h"

namespace veltaro {

AppTextStyle pv3Text(double size, int weight) {
  return AppTextStyle().size(size).weight(weight).poppins();
}

namespace {

// Insets given in the phone design's units, on the screen's scale.
Insets scaledInsets(const Insets& in) {
  return Insets::only(scaled(in.top), scaled(in.right), scaled(in.bottom), scaled(in.left));
}

}  // namespace

// Zero is neither gain nor loss and gets the neutral colour, as does a value that is not a number,
// since both comparisons fail for it.
Color pv3ChangeColour(double value) {
  if (value > 0) return AppColors::gain();
  if (value < 0) return AppColors::loss();
  return AppColors::textSecondary();
}

Gtk::Widget* pv3Card(Gtk::Widget* child, Insets padding, std::function<void()> onTap,
                     const std::string& name) {
  // Read before `onTap` is moved into the card, after which it can no longer be asked. A card
  // without a tap is returned bare, with no press motion.
  const bool taps = static_cast<bool>(onTap);
  Gtk::Widget* card = ui::card(child, {.radius = scaled(20),
                                       .color = AppColors::card(),
                                       .padding = scaledInsets(padding),
                                       .border = Border{1, AppColors::border()},
                                       .onTap = std::move(onTap)});
  if (!name.empty()) ui::named(card, name);
  return taps ? pressScaleMotion(card, card, 0.97) : card;
}

// The name and the enabled state belong to the tap target; the press motion is put round it. A
// `pressedScale` of 1.0 keeps the target at its full size.
Gtk::Widget* pv3Pressable(Gtk::Widget* child, std::function<void()> onTap, const std::string& name,
                          BoxStyle look, bool enabled, double pressedScale) {
  Gtk::Widget* target =
      ui::tap(child, std::move(onTap),
              {.style = InteractiveStyle{.box = look}, .enabled = enabled, .name = name});
  return pressScaleMotion(target, target, pressedScale);
}

namespace {

// Both kinds of button come from here, so their busy and disabled behaviour stays alike; `primary`
// only chooses colours, weights, sizes and shadow.
Gtk::Widget* button(const Pv3ButtonOptions& o, bool primary) {
  const Color ink = primary ? Color::hex(0xFFFFFF) : AppColors::textPrimary();
  ui::Children content;
  // Busy, the spinner takes the icon's place and the label stays: the button still says what
  // it is doing.
  if (o.loading) {
    content.push_back(ui::named(ui::spinner(scaledPx(15), ink, 2), "button-spinner"));
    content.push_back(ui::gap(scaledPx(10)));
  } else if (!o.icon.empty()) {
    content.push_back(ui::icon(o.icon, scaledPx(primary ? 17 : 16), ink));
    content.push_back(ui::gap(scaledPx(8)));
  }
  content.push_back(ui::text(o.label, pv3Text(14, primary ? 700 : 600).color(ink)));
  // A busy button is a disabled one, and looks it (half faded; the primary without its shadow).
  // A secondary button without an action has no disabled look of its own.
  const bool enabled = static_cast<bool>(o.onPressed) && !o.loading;
  // The opacity has one exception: a secondary button with no action is disabled but keeps full
  // strength. Once it is loading it drops to 0.5, as a primary button does whenever it is not
  // enabled.
  BoxStyle look{.color = primary ? o.color : AppColors::surface(),
                .radius = scaled(14),
                .padding = Insets::symmetric(scaled(20), scaled(primary ? 15 : 14)),
                .border = primary ? std::optional<Border>() : Border{1, AppColors::border()},
                .opacity = enabled || (!primary && !o.loading) ? std::optional<double>() : 0.5};
  if (primary && enabled)
    look.shadows = {Shadow{o.color.withOpacityFactor(0.28), 0, scaled(6), scaled(18), 0}};
  Gtk::Widget* body = ui::row(std::move(content), {.main = ui::MainAxis::center});
  // A missing action is replaced by an empty function, so the tap always has something to call;
  // `enabled` is what turns the button off. An unnamed button goes by its label.
  Gtk::Widget* target = ui::tap(body, o.onPressed ? o.onPressed : std::function<void()>([] {}),
                                {.style = InteractiveStyle{.box = look},
                                 .enabled = enabled,
                                 .name = o.name.empty() ? o.label : o.name});
  Gtk::Widget* pressed = pressScaleMotion(target, target, 0.97);
  return o.expand ? pressed : ui::align(pressed, ui::Alignment::center);
}

}  // namespace

Gtk::Widget* pv3PrimaryButton(const Pv3ButtonOptions& options) {
  return button(options, true);
}
Gtk::Widget* pv3SecondaryButton(const Pv3ButtonOptions& options) {
  return button(options, false);
}

Gtk::Widget* pv3Message(const Pv3MessageOptions& o) {
  ui::Children col = {
      ui::text(o.title, pv3Text(15, 600).textPrimary(), {.align = ui::TextAlign::center}),
  };
  // The icon and its gap are inserted before the title, which is already in the column. The
  // padding is what the icon leaves of the circle: with 60 and 28 unscaled it is 16 a side, and 16
  // + 28 + 16 makes 60 again, twice the radius of 30.
  if (o.showIcon) {
    // A circle of 60 round the icon.
    col.insert(
        col.begin(),
        {ui::center(ui::box(ui::icon(o.icon, scaledPx(28), o.color),
                            BoxStyle{.color = o.color.withOpacityFactor(0.10),
                                     .radius = scaled(30),
                                     .padding = Insets::all((scaled(60) - scaledPx(28)) / 2)})),
         ui::gap(scaledPx(14))});
  }
  if (!o.body.empty()) {
    col.push_back(ui::gap(scaledPx(6)));
    col.push_back(
        ui::text(o.body, pv3Text(12).textTertiary().height(1.5), {.align = ui::TextAlign::center}));
  }
  // Both the label and the action are needed: with one of them missing there is no button at all,
  // rather than a disabled one.
  if (!o.actionLabel.empty() && o.onAction) {
    col.push_back(ui::gap(scaledPx(18)));
    col.push_back(
        pv3PrimaryButton({.label = o.actionLabel, .onPressed = o.onAction, .expand = false}));
  }
  return ui::padding(ui::column(std::move(col)), Insets::symmetric(scaled(28), scaled(32)));
}

Gtk::Widget* pv3Pill(const std::string& label, Color color) {
  return ui::pill(
      label, pv3Text(11, 500).color(color),
      {.color = color.withOpacityFactor(0.12), .padding = Insets::symmetric(scaled(8), scaled(4))});
}

namespace {

// The page switch: the thumb drawn under a row of labelled segments, both following the shared
// pager position.
class SegmentedSwitch : public Gtk::Overlay {
 public:
  SegmentedSwitch(const std::vector<std::string>& labels, std::shared_ptr<Pv3PagePosition> at,
                  std::function<void(int)> onSelect)
      : at_(std::move(at)) {
    const int n = static_cast<int>(labels.size());
    // The thumb is placed in shares of the width: with three labels on 300 and a
    // `pv3SegmentedThumb` of 1 it starts at 100 and is 100 wide. It reads the position at each
    // draw, so a redraw is enough to move it.
    thumb_ = ui::paint([this, n](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
      if (n == 0) return;
      const double share = w / n;
      paint::setColor(cr, Color::hex(0x009E72));
      paint::roundedRect(cr, pv3SegmentedThumb(at_->value, n) * share, 0, share, h, h / 2);
      cr->fill();
    });
    // As the overlay's main child the thumb sets the height of the whole switch; the row of labels
    // is laid over it and adds none.
    thumb_->set_size_request(-1, scaledPx(28));
    add(*thumb_);
    ui::Children segments;
    for (int i = 0; i < n; ++i) {
      Gtk::Label* label =
          ui::text(labels[i], pv3Text(11, 600), {.maxLines = 1, .align = ui::TextAlign::center});
      labels_.push_back(label);
      // A click only reports the index. The thumb and the labels move when the owner of the shared
      // position changes it, so a click nobody answers leaves the switch as it was.
      segments.push_back(ui::expanded(pv3Pressable(
          ui::center(label),
          [onSelect, i] {
            ui::Haptics::selectionClick();
            if (onSelect) onSelect(i);
          },
          "segment-" + labels[i], {}, true, 1.0)));
    }
    Gtk::Widget* row = ui::row(std::move(segments));
    add_overlay(*row);
    set_overlay_pass_through(*row, false);
    // Runs once by hand, after the labels exist, because the signal only reports later changes and
    // the labels would otherwise start without their colours.
    follow();
    // The position is shared and may outlive the switch. `mem_fun` on a widget, which is a
    // `sigc::trackable`, drops the connection when the switch is destroyed.
    at_->changed.connect(sigc::mem_fun(*this, &SegmentedSwitch::follow));
    show_all();
  }

 private:
  // Each label is mixed from the secondary colour towards white by its own amount, so between two
  // pages both labels can be part of the way.
  void follow() {
    for (std::size_t i = 0; i < labels_.size(); ++i) {
      const double mix = pv3SegmentedLabelMix(at_->value, static_cast<int>(i));
      ui::setTextStyle(labels_[i], pv3Text(11, 600).color(
                                       AppColors::textSecondary().mix(Color::hex(0xFFFFFF), mix)));
    }
    thumb_->queue_draw();
  }

  std::shared_ptr<Pv3PagePosition> at_;
  Gtk::Widget* thumb_ = nullptr;
  std::vector<Gtk::Label*> labels_;
};

}  // namespace

// The listener hears only the haptics sent through here; the segments above call `ui::Haptics`
// directly and do not reach it.
void pv3SelectionHaptic() {
  ui::Haptics::selectionClick();
  if (pv3SelectionHapticListener()) pv3SelectionHapticListener()();
}

// Returned by reference so that a caller can assign to it. There is one for the whole process: a
// new listener replaces the last, and it is empty until one is set.
std::function<void()>& pv3SelectionHapticListener() {
  static std::function<void()> listener;
  return listener;
}

Gtk::Widget* pv3Segmented(const std::vector<std::string>& labels,
                          std::shared_ptr<Pv3PagePosition> position,
                          std::function<void(int)> onSelect) {
  // Without a shared position the switch gets one of its own, so the code inside needs no null
  // checks, but nothing outside can then move the thumb.
  if (!position) position = std::make_shared<Pv3PagePosition>();
  auto* drawn =
      Gtk::make_managed<SegmentedSwitch>(labels, std::move(position), std::move(onSelect));
  return ui::box(drawn, BoxStyle{.color = AppColors::surface(),
                                 .radius = 999,
                                 .padding = Insets::all(scaled(3)),
                                 .border = Border{1, AppColors::border()}});
}

Gtk::Widget* pv3SectionHeader(const std::string& title, Gtk::Widget* trailing) {
  return ui::row({ui::expanded(ui::text(title, pv3Text(16, 700).textPrimary())), trailing});
}

namespace {

void drawPv3Bar(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, double part,
                Color fill, Color track) {
  // Draws a pill from two half circles of radius `h / 2`, joined by the straight lines cairo adds
  // between them. It needs a width of at least `h`, or the arcs would cross.
  auto rounded = [&](double width, Color c) {
    const double r = h / 2;
    cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
    cr->begin_new_sub_path();
    cr->arc(width - r, r, r, -M_PI / 2, M_PI / 2);
    cr->arc(r, r, r, M_PI / 2, 3 * M_PI / 2);
    cr->close_path();
    cr->fill();
  };
  rounded(w, track);
  // A small part is widened to a full dot: 0.01 of 200 would be 2, but on a bar 6 high it is drawn
  // 6 wide. At 0 only the track shows.
  if (part > 0) rounded(std::max(w * part, h), fill);
}

}  // namespace

Gtk::Widget* pv3Bar(double fraction, Color fill, Color track, int height) {
  // Keeps the fill inside the track: 1.3 draws a full bar and -0.2 an empty one.
  const double part = std::clamp(fraction, 0.0, 1.0);
  return ui::paint([part, fill, track](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                       double h) { drawPv3Bar(cr, w, h, part, fill, track); },
                   {.height = height});
}

Gtk::Widget* pv3GrowingBar(double fraction, Color fill, Color track, int height, int growMs,
                           std::shared_ptr<Pv3GrowMemory> memory, const std::string& key) {
  const double part = std::clamp(fraction, 0.0, 1.0);
  // The growth is shared under the key: a patch hands the shown bar this painter, which reads
  // the same growth the shown bar's run moves on.
  std::shared_ptr<double> grown;
  if (memory && !key.empty()) {
    // `grown` is the share of the growth done, from 0 to 1, not the length: a part of 0.6 at 0.5
    // draws 0.3. A key that has finished stays at 1, so a rebuilt bar shows a new fraction at
    // once.
    auto& slot = memory->grown[key];
    if (!slot) slot = std::make_shared<double>(0.0);
    grown = slot;
  } else {
    grown = std::make_shared<double>(0.0);
  }
  // Marks the growth as done in the shared slot too, so later bars under this key do not grow
  // either.
  if (growMs <= 0) *grown = 1;
  Gtk::DrawingArea* area = ui::paint(
      [part, fill, track, grown](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        drawPv3Bar(cr, w, h, part * std::clamp(*grown, 0.0, 1.0), fill, track);
      },
      {.height = height});
  if (*grown < 1) {
    // The run belongs to the shown area (a patch keeps it); an area shown in place of one that
    // went mid-way goes on for the rest of the time.
    auto tween = std::make_shared<ui::Tween>();
    area->signal_map().connect([area, tween, grown, growMs] {
      // The area can be mapped many times; a finished or running growth is left alone.
      if (*grown >= 1 || tween->running()) return;
      const double from = *grown;
      // Only the rest of the time is used: from 0.25 of an 800 ms growth the run takes 600 ms.
      tween->start(*area, static_cast<int>(std::lround(growMs * (1 - from))), Curve::easeOutCubic,
                   [area, grown, from](double v) {
                     *grown = from + (1 - from) * v;
                     area->queue_draw();
                   });
    });
  }
  return area;
}

Gtk::Widget* Pv3Stat::build() const {
  const ui::TextAlign align = alignEnd ? ui::TextAlign::end : ui::TextAlign::start;
  Gtk::Widget* shown = ui::text(value,
                                (large ? pv3Text(18, 700) : pv3Text(14, 600))
                                    .color(valueColor.value_or(AppColors::textPrimary())),
                                {.maxLines = 1, .align = align});
  if (!valueName.empty()) shown = ui::named(shown, valueName);
  ui::Children col = {ui::text(label, pv3Text(11).textTertiary(), {.align = align}),
                      ui::gap(scaledPx(3)), shown};
  // Tests whether a caption was given, not whether it has text, so an empty one still adds its gap
  // and line.
  if (caption) {
    col.push_back(ui::gap(scaledPx(2)));
    col.push_back(ui::text(*caption, pv3Text(10).textTertiary(), {.align = align}));
  }
  return ui::column(std::move(col),
                    {.cross = alignEnd ? ui::CrossAxis::end : ui::CrossAxis::start});
}

Color pv3ToneColour(Pv3Tone tone) {
  switch (tone) {
    case Pv3Tone::primary:
      return AppColors::textPrimary();
    case Pv3Tone::secondary:
      return AppColors::textSecondary();
    case Pv3Tone::tertiary:
      return AppColors::textTertiary();
    case Pv3Tone::gain:
      return AppColors::gain();
    case Pv3Tone::loss:
      return AppColors::loss();
    case Pv3Tone::dividend:
      return kPv3DividendBlue;
    case Pv3Tone::brand:
      return Color::hex(0x009E72);
    case Pv3Tone::amber:
      return kPv3Amber;
  }
  // Reached only by a value outside the listed tones; every listed one returns above.
  return AppColors::textPrimary();
}

// An accent tints the card lightly, 6% into the fill and 22% strength on the edge. The long press
// is attached to the card itself, inside any press motion, and a card with only a long press does
// not shrink.
Gtk::Widget* pv3ActionCard(Gtk::Widget* child, Insets padding, std::function<void()> onTap,
                           std::function<void()> onLongPress, const std::string& name,
                           std::optional<Color> accent) {
  const Color fill = accent ? AppColors::card().mix(*accent, 0.06) : AppColors::card();
  const Color edge = accent ? accent->withOpacityFactor(0.22) : AppColors::border();
  const bool taps = static_cast<bool>(onTap);
  Gtk::Widget* card = ui::card(child, {.radius = scaled(20),
                                       .color = fill,
                                       .padding = scaledInsets(padding),
                                       .border = Border{1, edge},
                                       .onTap = std::move(onTap)});
  if (onLongPress) onSecondaryAction(card, std::move(onLongPress));
  if (!name.empty()) ui::named(card, name);
  return taps ? pressScaleMotion(card, card, 0.97) : card;
}

namespace {

// A rounded downward chevron drawn turned by `turn` (0.5 points it up); a change of turn runs
// over 260 ms.
class Chevron : public Gtk::DrawingArea {
 public:
  Chevron(Color colour, int size, double from, double to) : colour_(colour), turn_(from) {
    set_size_request(size, size);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    if (from == to) return;
    signal_map().connect([this, from, to] {
      // A chevron hidden and shown again stays at its end instead of turning once more.
      if (started_) return;
      started_ = true;
      // The tween runs linearly because `pv3ChevronTurnAt` is given the elapsed milliseconds and
      // works out the turn itself; easing here would be applied on top of it.
      tween_.start(*this, kPv3ChevronTurnMs, Curve::linear, [this, from, to](double t) {
        turn_ = pv3ChevronTurnAt(from, to, t * kPv3ChevronTurnMs);
        queue_draw();
      });
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::paintChevron(cr, get_allocated_width(), get_allocated_height(), turn_, colour_);
    return true;
  }

 private:
  Color colour_;
  double turn_;
  bool started_ = false;
  ui::Tween tween_;
};

}  // namespace

Gtk::Widget* pv3Chevron(bool expanded, Color colour, int size,
                        std::shared_ptr<Pv3AmountMemory> memory, const std::string& key) {
  const double to = expanded ? 0.5 : 0;
  double from = to;
  // The prefix keeps the turn apart from the amounts stored in the same map. Opening a panel finds
  // 0 and turns to 0.5; a first build finds nothing and stands still. The new turn is stored even
  // with animations off, so the next change starts from the right side.
  if (memory) {
    auto last = memory->shown.find("chevron:" + key);
    if (last != memory->shown.end() && ui::animationsEnabled()) from = last->second;
    memory->shown["chevron:" + key] = to;
  }
  auto* chevron = Gtk::make_managed<Chevron>(colour, scaledPx(size), from, to);
  chevron->show();
  return ui::named(chevron, "chevron");
}

// Only draws the state: it takes no tap and does not slide, so the caller handles the click and
// builds it again.
Gtk::Widget* pv3Switch(bool on, bool enabled) {
  const Color brand = Color::hex(0x009E72);
  const Color track = on ? brand.withOpacityFactor(0.45) : AppColors::border();
  const Color thumb = on ? brand : AppColors::textTertiary();
  Gtk::Widget* drawn = ui::paint(
      [on, track, thumb](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        auto fill = [&](Color c) {
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
        };
        const double r = h / 2;
        fill(track);
        cr->begin_new_sub_path();
        cr->arc(w - r, r, r, -M_PI / 2, M_PI / 2);
        cr->arc(r, r, r, M_PI / 2, 3 * M_PI / 2);
        cr->close_path();
        cr->fill();
        fill(thumb);
        // At 40 by 22 the radius is 11: the thumb is a circle of radius 8, centred at 29 when on
        // and 11 when off, which leaves 3 of track round it.
        cr->arc(on ? w - r : r, r, r - 3, 0, 2 * M_PI);
        cr->fill();
      },
      {.width = 40, .height = 22});
  return ui::box(drawn, BoxStyle{.opacity = enabled ? std::optional<double>() : 0.5});
}

namespace {

// A counting amount. A patch from a fresh one (a new value for the same place) counts on from
// the figure on screen to the new value, so a price reaches the label shown.
class AnimatedAmount : public Gtk::Label, public ui::Patchable {
 public:
  AnimatedAmount(double value, std::function<std::string(double)> format,
                 std::shared_ptr<Pv3AmountMemory> memory, std::string key)
      : value_(value),
        format_(std::move(format)),
        memory_(std::move(memory)),
        key_(std::move(key)) {
    auto last = memory_ ? memory_->shown.find(key_) : std::map<std::string, double>::iterator();
    // The order matters: without a memory `last` is an empty iterator that must not be compared. A
    // first value, or one equal to the last, is shown without counting.
    const bool counts = memory_ && last != memory_->shown.end() && last->second != value_;
    from_ = counts ? last->second : value_;
    shownValue_ = from_;
    set_text(format_(from_));
    // Stores the target and not the figure shown, so the next label starts from this value even if
    // the count never finished. It must follow the lookup above, or there would be no difference
    // left to count.
    if (memory_) memory_->shown[key_] = value_;
    if (counts) {
      // The count waits until the label is on screen, and `started_` keeps a later mapping from
      // repeating it.
      signal_map().connect([this] {
        if (!started_) countTo(value_);
      });
    }
  }

  void takeFrom(Gtk::Widget& fresh) override {
    auto* other = dynamic_cast<AnimatedAmount*>(&fresh);
    if (other == nullptr) return;
    // The patch then carries the fresh label's text: it keeps the figure shown.
    other->set_text(get_text());
    // With the same target a count under way simply goes on.
    if (other->value_ == value_) return;
    if (memory_) memory_->shown[key_] = other->value_;
    if (get_mapped() && ui::animationsEnabled()) {
      countTo(other->value_);
    } else {
      // Off screen or with animations off the value jumps. The fresh label gets the new text as
      // well, because the patch copies it and would otherwise bring back the old figure.
      tween_.stop();
      value_ = shownValue_ = other->value_;
      other->set_text(format_(value_));
    }
  }

 private:
  // Starts from the figure on screen, so a new target never makes it jump: a count from 100 to 200
  // that has reached 150 and is sent to 300 goes on from 150.
  void countTo(double target) {
    started_ = true;
    from_ = shownValue_;
    value_ = target;
    tween_.start(*this, 420, Curve::easeOutCubic, [this](double t) {
      shownValue_ = from_ + (value_ - from_) * t;
      set_text(format_(shownValue_));
    });
  }

  double value_;
  double from_;
  double shownValue_;
  bool started_ = false;
  std::function<std::string(double)> format_;
  std::shared_ptr<Pv3AmountMemory> memory_;
  std::string key_;
  ui::Tween tween_;
};

}  // namespace

Gtk::Widget* pv3AnimatedAmount(double value, std::function<std::string(double)> format,
                               const AppTextStyle& style, std::shared_ptr<Pv3AmountMemory> memory,
                               const std::string& key) {
  auto* label = Gtk::make_managed<AnimatedAmount>(value, std::move(format), std::move(memory), key);
  label->set_xalign(0);
  label->set_single_line_mode(true);
  // An amount too wide for its place is cut with an ellipsis, not scaled down.
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  ui::setTextStyle(label, style);
  label->show();
  return ui::named(label, key);
}

// Each item starts 45 ms after the one before, up to the seventh: index 3 waits 135 ms, index 6
// and all after it 270 ms, so a long list is not held up. A negative index waits 0.
int pv3FadeInDelayMs(int index) {
  return std::clamp(index, 0, 6) * 45;
}

Pv3FadeFrame pv3FadeInFrame(int index, double elapsedMs, int durationMs) {
  const double delay = pv3FadeInDelayMs(index);
  // With index 2 and 300 ms, progress is 0 up to 90 ms and 1 from 390 ms, while the offset falls
  // from 10 to 0. A duration of 0 or less gives the finished frame at once and avoids the
  // division.
  const double t = elapsedMs <= delay || durationMs <= 0
                       ? (durationMs <= 0 ? 1.0 : 0.0)
                       : applyCurve(Curve::easeOutCubic, (elapsedMs - delay) / durationMs);
  const double progress = std::clamp(t, 0.0, 1.0);
  return {progress, (1 - progress) * 10};
}

Gtk::Widget* pv3Entrance(Gtk::Widget* child, int totalMs, Pv3EntranceFrame frame,
                         std::shared_ptr<Pv3FadeMemory> memory, const std::string& key) {
  // The entrance plays once for each key in the memory. Without a memory or a key it plays on
  // every build.
  const bool play = !memory || key.empty() || memory->firstTime(key);
  return motionEntrance(child, totalMs, std::move(frame), play);
}

Gtk::Widget* pv3FadeIn(Gtk::Widget* child, int index, std::shared_ptr<Pv3FadeMemory> memory,
                       const std::string& key, int durationMs) {
  // The total includes the item's delay; with the duration alone a delayed item would be stopped
  // before its last frame.
  return pv3Entrance(
      child, pv3FadeInDelayMs(index) + durationMs,
      [index, durationMs](double elapsed, int) {
        return pv3FadeInFrame(index, elapsed, durationMs);
      },
      std::move(memory), key);
}

Gtk::Widget* pv3KeyedSwitch(const std::string& key, Gtk::Widget* child,
                            const std::shared_ptr<Pv3SwitchMemory>& memory, int durationMs,
                            Curve inCurve, Curve outCurve, int sizeDurationMs) {
  // The swap fades in place, without a slide, and the size animation wraps it so that the height
  // follows from the old child to the new. The two keep separate memories, and a negative
  // `sizeDurationMs` gives the size the same time as the fade.
  Gtk::Widget* swap = ui::animatedSwitch(key, child,
                                         {.durationMs = durationMs,
                                          .inCurve = inCurve,
                                          .outCurve = outCurve,
                                          .slideFraction = 0,
                                          .memory = memory ? memory->picture : nullptr});
  return ui::animatedSize(swap, {.durationMs = sizeDurationMs < 0 ? durationMs : sizeDurationMs,
                                 .curve = Curve::easeOutCubic,
                                 .align = ui::AnimatedSizeOptions::Align::top,
                                 .memory = memory ? memory->size : nullptr});
}

Gtk::Widget* pv3Expandable(bool expanded, const std::function<Gtk::Widget*()>& collapsed,
                           const std::function<Gtk::Widget*()>& expandedChild,
                           const std::shared_ptr<Pv3SwitchMemory>& memory, int durationMs) {
  // Only the side to be shown is built; the other function is not called.
  return pv3KeyedSwitch(expanded ? "expanded" : "collapsed",
                        expanded ? expandedChild() : collapsed(), memory, durationMs);
}

Gtk::Widget* pv3Reveal(bool visible, const std::function<Gtk::Widget*()>& child,
                       const std::shared_ptr<Pv3SwitchMemory>& memory) {
  // Hidden, the content is a gap of 0 and `child` is not called, so it may rely on data that
  // exists only while visible.
  return pv3KeyedSwitch(visible ? "shown" : "hidden", visible ? child() : ui::gap(0), memory, 260,
                        Curve::easeOut, Curve::easeOut);
}

Gtk::Widget* pv3StepSwitcher(const std::string& stepKey, Gtk::Widget* child,
                             const std::shared_ptr<Pv3SwitchMemory>& memory) {
  return pv3KeyedSwitch(stepKey, child, memory, 260);
}

}  // namespace veltaro
