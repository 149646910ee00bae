// The phone filters of the four level scanners: the live-mode rail (pivot), the sector pills,
// each kind's filter panel, and the advanced sheets of the pivot and support/resistance kinds.
// The controls keep no state: they show the notifier's query and write every pick to it.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <gtkmm/box.h>
#include <gtkmm/grid.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/market_scanners/utils/level_labels.h"
#include "app/features/market_scanners/widgets/level_scanner_widgets.h"
#include "app/features/scanner_views/widgets/live_scanner_bar.h"

namespace veltaro {

namespace {

// The steps offered for proximity in both advanced sheets; the chips show them as 0.5%, 1% and 2%.
// The fibonacci panel takes its tolerance steps from the discovery data instead.
const std::vector<double> kPercentChoices{0.005, 0.01, 0.02};

// The card shared by each kind's main panel and the "Advanced" trigger row.
Gtk::Widget* panel(Gtk::Widget* child) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = Corners(16),
                                 .padding = Insets::all(14),
                                 .border = Border{1, AppColors::border()}});
}

// The caption is drawn as given, on one line and without an ellipsis. Callers pass capitals
// themselves, while miniBlock converts its title with upper first.
Gtk::Widget* sectionHeader(const std::string& caption, const std::string& icon = "") {
  ui::Children parts;
  if (!icon.empty()) {
    parts.push_back(ui::icon(icon, 13, AppColors::textSecondary()));
    parts.push_back(ui::gap(6));
  }
  parts.push_back(ui::text(
      caption, AppTextStyle::text11SemiBold().color(AppColors::textTertiary()).letterSpacing(1.1),
      {.maxLines = 1, .ellipsis = false, .wrap = false}));
  return ui::row(parts);
}

// A period's name as these filters show it, as one function: other features declare their own
// `periodLabel` overloads, and the bare name passed as a value would be ambiguous beside them.
std::string levelPeriodLabel(const std::string& key) {
  return periodLabel(key);
}

std::string upper(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for a negative char, which bytes of
  // non-ASCII text can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The memory of the filters being built: set while a page's filters or one of its advanced
// sheets build, so each control finds its last look without every builder passing it on.
LevelFilterMemory* gMemory = nullptr;

// Sets gMemory for the lifetime of a block and puts the former value back at its end, so scopes
// can nest and an early return still restores it. It cannot be copied, since a copy would restore
// the pointer a second time. It does not own the memory, so the caller must keep that alive for as
// long as the scope lasts.
struct MemoryScope {
  explicit MemoryScope(LevelFilterMemory* memory) : previous(std::exchange(gMemory, memory)) {}
  ~MemoryScope() { gMemory = previous; }
  MemoryScope(const MemoryScope&) = delete;
  MemoryScope& operator=(const MemoryScope&) = delete;
  LevelFilterMemory* previous;
};

// `child` in the look `on` of the control `name`; rebuilt in the other look, the control fades
// over from its old look in `ms`.
Gtk::Widget* withLook(const std::string& name, bool on, Gtk::Widget* child, int ms) {
  // Outside a MemoryScope there is nothing to fade from, so the child goes back bare. The same
  // holds for a control without a name, as the name is the key its last look is stored under.
  if (gMemory == nullptr || name.empty()) return child;
  auto& memory = gMemory->looks[name];
  // The entry is made on first use and found again by name on the next build, which is how a
  // freshly built widget knows the look it replaces. Two controls sharing a name within one memory
  // would therefore mix up their fades.
  if (!memory) memory = std::make_shared<ui::SwitchMemory>();
  // The key "on" or "off" tells the switch whether the look changed. A slide fraction of 0 leaves
  // a pure fade with no movement.
  return ui::animatedSwitch(on ? "on" : "off", child,
                            {.durationMs = ms, .slideFraction = 0, .memory = memory});
}

// A thumb under slot `index` of `count` equal slots, `width` (-1: the space given) by `height`.
// Rebuilt under another slot, it slides there from where it stood over `ms` with an ease-out
// cubic once it is shown.
Gtk::Widget* slidingThumb(const std::string& name, int count, int index, int width, int height,
                          Color color, double radius, int ms, bool shadow) {
  // The position is counted in slots, not pixels, so it stays right when the area is resized: 1.5
  // is halfway between the second and third slot.
  struct Thumb {
    double position = 0;
    ui::Tween slide;
  };
  auto thumb = std::make_shared<Thumb>();
  const double to = index;
  // With no memory, or on the first build under this name, the start equals the target and the
  // thumb simply stands there.
  double from = to;
  if (gMemory != nullptr) {
    if (auto it = gMemory->thumbs.find(name); it != gMemory->thumbs.end()) from = it->second;
    // The target is stored at build time, not when the slide ends. A rebuild in the middle of a
    // slide therefore starts from the slot that slide was heading for, not from the point it had
    // reached.
    gMemory->thumbs[name] = to;
  }
  thumb->position = from;
  Gtk::DrawingArea* area =
      ui::paint([thumb, count, color, radius, shadow](const Cairo::RefPtr<Cairo::Context>& cr,
                                                      double w, double h) {
        // The slot width is worked out on each draw from the width really given, so a thumb made
        // with width -1 follows its row. With 300 pixels, three slots and position 1 it covers 100
        // to 200. The max keeps a count of 0 from dividing by zero.
        const double width = w / std::max(count, 1);
        const double x = thumb->position * width;
        // The shadow is painted first and 1.5 lower, so the thumb covers all but its lower edge.
        // The thumb itself gives up one pixel of height for that strip to show.
        if (shadow) {
          paint::roundedRect(cr, x, 1.5, width, h - 1, radius);
          paint::setColor(cr, Color::hex(0x000000), 0.08);
          cr->fill();
        }
        paint::roundedRect(cr, x, 0, width, shadow ? h - 1 : h, radius);
        paint::setColor(cr, color);
        cr->fill();
      });
  area->set_name(name);
  area->set_size_request(width, height);
  // A thumb that has not moved needs no animation, so no map handler is connected.
  if (from == to) return area;
  auto once = std::make_shared<sigc::connection>();
  *once = area->signal_map().connect([thumb, area, once, from, to, ms] {
    // The slide belongs to the first time the area is mapped. Left connected, the handler would
    // replay it whenever the area is hidden and shown again.
    once->disconnect();
    thumb->slide.start(*area, ms, Curve::easeOutCubic, [thumb, area, from, to](double v) {
      // Runs linearly from the old slot to the new one as v goes from 0 to 1, with the easing
      // already in v: from slot 0 to slot 2, v = 0.25 puts the thumb at 0.5. The redraw request is
      // needed because the paint function only reads the position when the area draws.
      thumb->position = from + (to - from) * v;
      area->queue_draw();
    });
  });
  return area;
}

// The frame of a pill-shaped chip: tinted in its tone when selected; a fixed width centres the
// content.
Gtk::Widget* chipFrame(Gtk::Widget* content, bool selected, Color t, std::optional<int> width,
                       const std::string& name, const std::function<void()>& onTap) {
  // This tests whether a width was given, not whether it is above zero. A width of 0 still centres
  // the content and sets a size request, which is what srTypePill relies on.
  if (width) content = ui::center(content);
  Gtk::Widget* body =
      ui::box(content, BoxStyle{.color = selected ? t.withOpacityFactor(0.16)
                                                  : AppColors::background().withOpacityFactor(0.55),
                                .radius = Corners(18),
                                .padding = Insets::symmetric(12, 7),
                                .border = selected ? Border{1.3, t.withOpacityFactor(0.85)}
                                                   : Border{1.0, AppColors::border()}});
  if (width) body->set_size_request(*width, -1);
  // The tap area goes around the fading look, so the chip stays one target while its old and new
  // looks cross over. The same name serves as the widget's name and as the key of its remembered
  // look.
  return ui::tap(withLook(name, selected, body, 180),
                 [onTap] {
                   ui::Haptics::selectionClick();
                   if (onTap) onTap();
                 },
                 {.name = name});
}

AppTextStyle chipLabelStyle(bool selected, Color c) {
  return selected ? AppTextStyle::text13SemiBold().color(c) : AppTextStyle::text13Medium().color(c);
}

// A pill-shaped chip: the label, then the optional icon.
Gtk::Widget* chip(const std::string& label, bool selected, const std::function<void()>& onTap,
                  const std::string& name, std::optional<Color> tone = std::nullopt,
                  const std::string& icon = "", std::optional<int> width = std::nullopt) {
  // The tone only colours a selected chip; an unselected one uses the general text colours
  // whatever tone it was given. Without a tone the brand green is used.
  const Color t = tone.value_or(kBrandGreen);
  ui::Children parts{ui::text(
      label, chipLabelStyle(selected, selected ? t : AppColors::textPrimary()), {.maxLines = 1})};
  if (!icon.empty()) {
    parts.push_back(ui::gap(5));
    parts.push_back(ui::icon(icon, 14, selected ? t : AppColors::textSecondary()));
  }
  return chipFrame(ui::row(parts), selected, t, width, name, onTap);
}

// One equal-width pill of the support/resistance rows: the optional icon, then the label, both
// in the secondary text colour until chosen.
Gtk::Widget* srTypePill(const std::string& label, bool selected, const std::function<void()>& onTap,
                        const std::string& name, std::optional<Color> tone,
                        const std::string& icon) {
  const Color t = tone.value_or(kBrandGreen);
  const Color fg = selected ? t : AppColors::textSecondary();
  ui::Children parts;
  if (!icon.empty()) {
    parts.push_back(ui::icon(icon, 14, fg));
    parts.push_back(ui::gap(5));
  }
  parts.push_back(ui::text(label, chipLabelStyle(selected, fg), {.maxLines = 1}));
  // The 0 is a given width, so the frame centres the content, yet it asks for no room of its own.
  // The equal widths come from the callers, which wrap each pill in an expanded slot.
  return chipFrame(ui::row(parts), selected, t, 0, name, onTap);
}

// A pivot level chip: one fixed width, the label centred, the group's tone when chosen (a firmer
// fill and border than the general chip's) and a quicker change of look.
Gtk::Widget* levelChip(const std::string& label, bool selected, const std::function<void()>& onTap,
                       const std::string& name, Color tone) {
  const Color fg = selected ? tone : AppColors::textPrimary();
  Gtk::Widget* body =
      ui::box(ui::center(ui::text(label,
                                  selected ? AppTextStyle::text13SemiBold().color(fg)
                                           : AppTextStyle::text13Medium().color(fg),
                                  {.maxLines = 1})),
              BoxStyle{.color = selected ? tone.withOpacityFactor(0.18)
                                         : AppColors::background().withOpacityFactor(0.55),
                       .radius = Corners(18),
                       .padding = Insets::symmetric(12, 7),
                       .border = selected ? Border{1.3, tone.withOpacityFactor(0.9)}
                                          : Border{1.0, AppColors::border()}});
  // The fixed 52 makes chips with short labels such as R1 and S3 line up in columns when they
  // wrap, whatever their text width.
  body->set_size_request(52, -1);
  return ui::tap(withLook(name, selected, body, 160),
                 [onTap] {
                   ui::Haptics::selectionClick();
                   if (onTap) onTap();
                 },
                 {.name = name});
}

Gtk::Widget* chipWrap(ui::Children chips) {
  return ui::wrap(std::move(chips), {.spacing = 8, .runSpacing = 8});
}

// Fractions shown as percents; the chip within 0.0001 of the current value is chosen.
Gtk::Widget* percentChips(const std::vector<double>& values, double current,
                          const std::function<void(double)>& onChange, const std::string& prefix,
                          bool wraps = true) {
  ui::Children chips;
  // Both the chip's name and its remembered look are built from the percent text, for example
  // "level-proximity-0.5%". Values that read the same, such as 0.01 and 0.014 (both "1%"), would
  // share a name, so the list must hold values with distinct texts.
  for (double v : values) {
    chips.push_back(chip(
        fractionPct(v), percentChipSelected(v, current), [onChange, v] { onChange(v); },
        prefix + fractionPct(v)));
  }
  // A sheet sizes itself to its content: a single row keeps its height to one line of chips.
  return wraps ? chipWrap(std::move(chips)) : ui::row(chips, {.spacing = 8});
}

// A segmented control over text options; the current option, else the first, is selected. The
// brand-green thumb slides to a newly selected segment.
Gtk::Widget* segment(const std::vector<std::string>& options, const std::string& current,
                     const std::function<std::string(const std::string&)>& label,
                     const std::function<void(const std::string&)>& onChange,
                     const std::string& prefix) {
  // No options means no control at all. Callers have to handle the null, either by leaving the
  // segment out or by putting an empty gap in its place.
  if (options.empty()) return nullptr;
  const auto found = std::find(options.begin(), options.end(), current);
  // When the current option is not in the list, the first segment is shown as selected, but
  // nothing is written back: onChange runs only on a tap. The query can thus hold a value the
  // control does not show.
  const int chosen = found == options.end() ? 0 : static_cast<int>(found - options.begin());
  constexpr int kHeight = 30;
  ui::Children parts;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string& o = options[i];
    const bool on = static_cast<int>(i) == chosen;
    // One line, drawn smaller rather than cut when the segment is too narrow for it.
    Gtk::Widget* text = Gtk::make_managed<DeskFitText>(
        label(o),
        on ? AppTextStyle::text12SemiBold().color(Color::hex(0xFFFFFF))
           : AppTextStyle::text12Medium().textPrimary(),
        false);
    // The look's key holds the label, so each segment fades its text on its own: after a change,
    // the segment left behind and the newly chosen one fade while the others stay as they are.
    Gtk::Widget* seg = ui::sized(ui::padding(ui::center(withLook(prefix + label(o), on, text, 200)),
                                             Insets::symmetric(6, 0)),
                                 -1, kHeight);
    parts.push_back(ui::expanded(ui::tap(seg,
                                         [onChange, o] {
                                           ui::Haptics::lightImpact();
                                           // An empty option can be drawn and tapped but is never
                                           // reported. The option is captured by value, since the
                                           // list may be gone by the time of the tap.
                                           if (!o.empty()) onChange(o);
                                         },
                                         {.name = prefix + label(o)})));
  }
  // Equal slots: the thumb's slot is the selected segment's.
  Gtk::Widget* row = ui::row(parts);
  // The thumb assumes slots of equal width. Without homogeneous sizing a longer label could widen
  // its segment, and the thumb would no longer sit under the chosen one.
  if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
  Gtk::Widget* thumb = slidingThumb(prefix + "thumb", static_cast<int>(options.size()), chosen, -1,
                                    kHeight, kBrandGreen, 8, 250, false);
  // The thumb comes first in the stack so that it lies beneath the labels; the other way round it
  // would paint over them.
  return ui::box(
      ui::stack({thumb, row}),
      BoxStyle{.color = AppColors::surface(), .radius = Corners(10), .padding = Insets::all(2)});
}

Gtk::Widget* miniBlock(const std::string& title, Gtk::Widget* child) {
  return ui::box(ui::column({sectionHeader(upper(title)), ui::gap(8), child}),
                 BoxStyle{.color = AppColors::background().withOpacityFactor(0.45),
                          .radius = Corners(12),
                          .padding = Insets::all(10),
                          .border = Border{1, AppColors::border()}});
}

// An empty action is how a caller turns the button off: the icon and fill are dimmed, the tap is
// disabled, and a function that does nothing stands in, so no empty function is passed on.
Gtk::Widget* roundIcon(const std::string& icon, std::function<void()> action,
                       const std::string& name) {
  const bool on = static_cast<bool>(action);
  Gtk::Widget* circle = ui::box(
      ui::center(ui::icon(icon, 16, on ? AppColors::textPrimary() : AppColors::textTertiary())),
      BoxStyle{.color = on ? AppColors::surface() : AppColors::surface().withOpacityFactor(0.5),
               .radius = Corners(16),
               .border = Border{1, AppColors::border()},
               .minWidth = 32,
               .minHeight = 32});
  return ui::tap(circle, on ? action : std::function<void()>([] {}), {.enabled = on, .name = name});
}

// A whole-number stepper: the ends are inert; a value outside the bounds shows as it is.
Gtk::Widget* stepperBlock(const std::string& title, std::int64_t value, std::int64_t min,
                          std::int64_t max, const std::function<void(int)>& onChange,
                          const std::string& prefix) {
  const int v = static_cast<int>(value);
  std::function<void()> minus, plus;
  // Each button looks at its own bound only, and a step is always one with no clamping. With
  // bounds 1 and 10, a value of 10 can only go down to 9, while a stray 12 goes to 11 and has no
  // plus.
  if (min < value) {
    minus = [onChange, v] {
      // The new value is computed from the one shown at build time, so the stepper has to be
      // rebuilt after a change before the next tap can move it further.
      ui::Haptics::selectionClick();
      onChange(v - 1);
    };
  }
  if (value < max) {
    plus = [onChange, v] {
      ui::Haptics::selectionClick();
      onChange(v + 1);
    };
  }
  return miniBlock(title, ui::row({roundIcon("minus", minus, prefix + "minus"),
                                   ui::expanded(ui::text(std::to_string(value),
                                                         AppTextStyle::text16Bold().textPrimary(),
                                                         {.align = ui::TextAlign::center})),
                                   roundIcon("plus", plus, prefix + "plus")}));
}

// The whole card is the tap target, not just the chevron. The summary is kept to one line, so the
// row's height does not change with the picks it describes.
Gtk::Widget* advancedTrigger(const std::string& summary, std::function<void()> open,
                             const std::string& name) {
  Gtk::Widget* row = ui::row(
      {ui::icon("sliders-horizontal", 18, kBrandGreen), ui::gap(12),
       ui::expanded(ui::column(
           {ui::text("Advanced", AppTextStyle::text14SemiBold().textPrimary()),
            ui::text(summary, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})})),
       ui::icon("chevron-right", 18, AppColors::textTertiary())});
  return ui::tap(panel(row),
                 [open] {
                   ui::Haptics::selectionClick();
                   open();
                 },
                 {.name = name});
}

// "Reset" (a third of the width) and "Apply" (two thirds).
Gtk::Widget* sheetButtons(std::function<void()> onReset, std::function<void()> onApply) {
  Gtk::Widget* reset = ui::tap(
      ui::box(
          ui::center(ui::row({ui::icon("rotate-ccw", 15, AppColors::textSecondary()), ui::gap(6),
                              ui::text("Reset", AppTextStyle::text14SemiBold().color(
                                                    AppColors::textSecondary()))})),
          BoxStyle{.radius = Corners(12),
                   .padding = Insets::symmetric(10, 12),
                   .border = Border{1, AppColors::border()}}),
      onReset, {.name = "level-advanced-reset"});
  Gtk::Widget* apply = ui::tap(
      ui::box(ui::center(ui::row(
                  {ui::icon("check", 15, Color::hex(0xFFFFFF)), ui::gap(6),
                   ui::text("Apply", AppTextStyle::text14SemiBold().color(Color::hex(0xFFFFFF)))})),
              BoxStyle{.color = kBrandGreen,
                       .radius = Corners(12),
                       .padding = Insets::symmetric(10, 12),
                       .border = Border{1, kBrandGreen}}),
      onApply, {.name = "level-advanced-apply"});
  // One third and two thirds of the row.
  auto* grid = Gtk::manage(new Gtk::Grid());
  // Equal columns turn the spans into the widths: Reset takes one column, Apply two. In a 320
  // pixel row the two gaps of 10 leave 100 for each column, so Reset gets 100 and Apply 210, its
  // inner gap included.
  grid->set_column_homogeneous(true);
  grid->set_column_spacing(10);
  reset->set_hexpand(true);
  apply->set_hexpand(true);
  grid->attach(*reset, 0, 0, 1, 1);
  grid->attach(*apply, 1, 0, 2, 1);
  // Plain GTK widgets start out hidden, and this grid is made directly rather than through the ui
  // helpers, so it is shown here together with its buttons.
  grid->show_all();
  return grid;
}

// The sheet's frame: title, line, body, buttons.
Gtk::Widget* sheetFrame(const std::string& line, Gtk::Widget* body, MarketScannerNotifier* n,
                        ui::ModalRef modal) {
  return ui::padding(
      ui::column({ui::row({ui::icon("sliders-horizontal", 18, kBrandGreen), ui::gap(8),
                           ui::text("Advanced", AppTextStyle::text16Bold().textPrimary())}),
                  ui::gap(6), ui::text(line, AppTextStyle::text12Regular().textSecondary()),
                  ui::gap(16), body, ui::gap(18),
                  sheetButtons(
                      [n, modal] {
                        ui::Haptics::selectionClick();
                        n->resetFilters();
                        n->scan();
                        modal.close();
                      },
                      [n, modal] {
                        ui::Haptics::mediumImpact();
                        n->scan();
                        modal.close();
                      })}),
      Insets::only(8, 20, 20, 20));
}

void showAdvancedSheet(ui::BuildContext& ctx, MarketScannerKind kind,
                       std::shared_ptr<LevelFilterMemory> memory) {
  // The container's address is kept instead of ctx, as the sheet's builder runs apart from the
  // caller's build. The container therefore has to outlive the sheet.
  ProviderContainer* c = &ctx.container();
  ctx.overlay().showSheet(
      [c, kind, memory](ui::ModalRef modal) -> Gtk::Widget* {
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        return ui::consumer(root, [kind, modal, memory](ui::BuildContext& b) -> Gtk::Widget* {
          // The scope is opened inside the consumer's builder because that is what runs again on
          // each change of state, at a time when the page's own scope has ended. Opened outside,
          // it would be gone by the first rebuild and the controls would lose their fades. The
          // captured shared pointer keeps the memory alive while the sheet is open.
          MemoryScope scope(memory.get());
          // Watching the provider is what redraws the sheet after a pick: a control writes to the
          // notifier, the state changes, and this builder runs again with the new query.
          const MarketScannerState& s = b.watch(marketScannerProvider(kind));
          MarketScannerNotifier* n = &b.notifier(marketScannerProvider(kind));
          // Both branches build on the scanner's option data, and the pivot one reads it directly,
          // so until it is there the sheet stays empty.
          if (!s.discovery) return ui::gap(0);
          const MarketScannerQuery& q = s.query;
          if (kind == MarketScannerKind::pivot) {
            ui::Children methods;
            for (const auto& m : s.discovery->stringList("methods")) {
              methods.push_back(chip(
                  pivotMethodLabel(m), m == q.method, [n, m] { n->setMethod(m); },
                  "level-method-" + m));
            }
            // This can be null when the list of timeframes is empty; the gap used below then
            // leaves the "Period" block with its title only.
            Gtk::Widget* period = segment(
                s.discovery->stringList("timeframes"), q.timeframe, levelPeriodLabel,
                [n](const std::string& v) { n->setTimeframe(v); }, "level-period-");
            Gtk::Widget* body = ui::column(
                {sectionHeader("METHOD"), ui::gap(8), ui::row(methods, {.spacing = 8}), ui::gap(14),
                 ui::row(
                     {ui::expanded(miniBlock("Period", period ? period : ui::gap(0))),
                      ui::expanded(miniBlock("How close", percentChips(
                                                              kPercentChoices, q.proximity,
                                                              [n](double v) { n->setProximity(v); },
                                                              "level-proximity-", false)))},
                     {.spacing = 10})});
            return sheetFrame("Fine-tune how pivot levels are calculated. These apply on Apply.",
                              body, n, modal);
          }
          // Everything that is not pivot ends up here. In practice that is support/resistance, the
          // only other kind levelPhoneFilters gives an "Advanced" trigger.
          Gtk::Widget* body =
              ui::column({ui::row({ui::expanded(stepperBlock(
                                       "Times tested", q.minTouches, 2, 8,
                                       [n](int v) { n->setMinTouches(v); }, "level-touches-")),
                                   ui::expanded(stepperBlock(
                                       "Level strength", q.strength, 1, 10,
                                       [n](int v) { n->setStrength(v); }, "level-strength-"))},
                                  {.spacing = 10}),
                          ui::gap(12),
                          miniBlock("Near band", percentChips(
                                                     kPercentChoices, q.proximity,
                                                     [n](double v) { n->setProximity(v); },
                                                     "level-proximity-", false))});
          return sheetFrame("Tune how strict the level detection is. These apply on Apply.", body,
                            n, modal);
        });
      },
      {.color = AppColors::card(), .radius = Corners::top(22)});
}

// A fixed choice of a SHOW ME row; the empty value stands for none.
struct ToneOption {
  const char* label;
  const char* value;
  std::optional<Color> tone;
  const char* icon;
};

// The chips and pills work with plain strings, while the query marks "no filter" by having no
// value. This turns the empty string back into that; value_or("") does the opposite when a row is
// built.
std::optional<std::string> noneIfEmpty(const std::string& value) {
  return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

// The pivot SHOW ME and AT LEVEL panel.
Gtk::Widget* pivotPrimary(const MarketScannerState& s, MarketScannerNotifier* n) {
  const MarketScannerQuery& q = s.query;
  const std::array<ToneOption, 4> signals{
      {{"All", "", std::nullopt, ""},
       {"Near a level", "near", std::nullopt, "crosshair"},
       {"Breakout", "breakout", AppColors::gain(), "trending-up"},
       {"Breakdown", "breakdown", AppColors::loss(), "trending-down"}}};
  ui::Children chips;
  // No signal becomes "", which equals the value of "All", so that chip is selected without a
  // special case. A signal outside the four options selects none of them.
  const std::string current = q.signal.value_or("");
  for (const auto& sig : signals) {
    const std::string value = sig.value;
    chips.push_back(chip(
        sig.label, current == value, [n, value] { n->setSignal(noneIfEmpty(value)); },
        std::string("level-signal-") + sig.label, sig.tone, sig.icon));
  }
  ui::Children parts{sectionHeader("SHOW ME"), ui::gap(8), chipWrap(std::move(chips))};
  const auto keys = s.discovery->stringList("levelKeys");
  // Without any level keys the whole "AT LEVEL" part is left out, heading included.
  if (!keys.empty()) {
    Gtk::Widget* clear = nullptr;
    // "Clear" exists only while a level is chosen. It does the same as tapping the chosen chip
    // again.
    if (q.pivotLevel) {
      clear = ui::tap(ui::text("Clear", AppTextStyle::text12SemiBold().color(kBrandGreen)),
                      [n] { n->setPivotLevel(std::nullopt); }, {.name = "level-key-clear"});
    }
    parts.push_back(ui::gap(16));
    parts.push_back(ui::row({sectionHeader("AT LEVEL"), ui::spacer(), clear}));
    const auto groups = pivotLevelGroups(keys);
    const std::string chosen = q.pivotLevel.value_or("");
    auto group = [&](const char* caption, const std::vector<std::string>& list) {
      // Besides avoiding a caption with no chips, this return protects the next line, where
      // front() on an empty list would be undefined.
      if (list.empty()) return;
      // One tone is taken from the first key and used for the whole group, so a group must not mix
      // kinds of levels.
      const Color tone = levelPhoneColor(pivotLevelTone(list.front()));
      ui::Children levelChips;
      for (const auto& k : list) {
        const bool on = k == chosen;
        levelChips.push_back(levelChip(
            pivotLevelLabel(k), on,
            [n, k, on] { n->setPivotLevel(on ? std::nullopt : std::optional<std::string>(k)); },
            "level-key-" + k, tone));
      }
      Gtk::Widget* label =
          ui::text(caption, AppTextStyle::text12Medium().color(AppColors::textSecondary()));
      // The same caption width for all three groups makes their chips start at one left edge;
      // "Pivot" alone would otherwise start further left than "Resistance".
      label->set_size_request(78, -1);
      parts.push_back(ui::gap(10));
      parts.push_back(ui::row({ui::align(label, ui::Alignment::centerLeft),
                               ui::expanded(chipWrap(std::move(levelChips)))}));
    };
    group("Resistance", groups.resistance);
    group("Pivot", groups.pivot);
    group("Support", groups.support);
  }
  return panel(ui::column(parts));
}

Gtk::Widget* srPrimary(const MarketScannerState& s, MarketScannerNotifier* n) {
  const MarketScannerQuery& q = s.query;
  const std::array<ToneOption, 3> types{
      {{"Both", "", std::nullopt, "arrow-up-down"},
       {"Support", "support", AppColors::gain(), "trending-up"},
       {"Resistance", "resistance", AppColors::loss(), "trending-down"}}};
  // With no type set this is "", which selects "Both", and tapping "Both" stores no value again.
  const std::string current = q.type.value_or("");
  ui::Children typePills;
  for (const auto& t : types) {
    const std::string value = t.value;
    typePills.push_back(ui::expanded(srTypePill(
        t.label, current == value, [n, value] { n->setType(noneIfEmpty(value)); },
        std::string("level-type-") + t.label, t.tone, t.icon)));
  }
  ui::Children bandPills;
  for (const auto& b : srBandPills()) {
    const double lo = b.minPct, hi = b.maxPct;
    // The match is exact and needs both bounds. A band that shares just one bound with a pill, or
    // differs in a late decimal, leaves all the pills unselected.
    bandPills.push_back(ui::expanded(srTypePill(
        b.label, q.nearMinPct == lo && q.nearMaxPct == hi, [n, lo, hi] { n->setNearBand(lo, hi); },
        "level-band-" + b.label, std::nullopt, "")));
  }
  const AppTextStyle note = AppTextStyle::text12Regular().color(AppColors::textTertiary());
  return panel(ui::column(
      {sectionHeader("SHOW ME"), ui::gap(4),
       ui::text("Stocks sitting near a price floor (support) or ceiling (resistance).", note),
       ui::gap(10), ui::row(typePills, {.spacing = 8}), ui::gap(16), sectionHeader("HOW CLOSE"),
       ui::gap(4),
       ui::text("The default band only catches stocks approaching a zone. Widen it to include "
                "ones already sitting in one.",
                note),
       ui::gap(10), ui::row(bandPills, {.spacing = 8})}));
}

Gtk::Widget* capFilters(const MarketScannerState& s, MarketScannerNotifier* n) {
  const MarketScannerQuery& q = s.query;
  const auto counts = capTierCounts(*s.discovery);
  ui::Children tiles;
  for (const auto& tier : s.discovery->stringList("tiers")) {
    // Company size allows several picks at once: each tile looks for its own tier in the query's
    // list, and a tap toggles that tier alone.
    const bool on = std::find(q.tiers.begin(), q.tiers.end(), tier) != q.tiers.end();
    const Color tone = levelPhoneColor(tierTone(tier));
    const auto it = counts.find(tier);
    // A tier without an entry in the counts still gets its tile, showing 0.
    const std::int64_t count = it == counts.end() ? 0 : it->second;
    // The circle asks for the same 18 by 18 whether ticked or not, and keeps its border in both
    // looks, so ticking a tile does not move the count beside it.
    Gtk::Widget* check = ui::box(
        on ? ui::center(ui::icon("check", 11, Color::hex(0xFFFFFF))) : nullptr,
        BoxStyle{
            .color = on ? std::optional<Color>(tone) : std::nullopt,
            .radius = Corners(9),
            .border = Border{1.4, on ? tone : AppColors::textTertiary().withOpacityFactor(0.5)},
            .minWidth = 18,
            .minHeight = 18});
    Gtk::Widget* tile = ui::box(
        ui::column(
            {ui::row({ui::text(std::to_string(count), AppTextStyle::text20Bold().color(
                                                          on ? tone : AppColors::textPrimary())),
                      ui::spacer(),
                      ui::align(withLook("level-tier-check-" + tier, on, check, 160),
                                ui::Alignment::topRight)}),
             ui::gap(4),
             ui::text(tierLabel(tier), AppTextStyle::text13SemiBold().color(
                                           on ? tone : AppColors::textSecondary()))}),
        BoxStyle{.color = on ? tone.withOpacityFactor(0.14)
                             : AppColors::background().withOpacityFactor(0.5),
                 .radius = Corners(14),
                 .padding = Insets::all(12),
                 .border = on ? Border{1.4, tone.withOpacityFactor(0.85)}
                              : Border{1.0, AppColors::border()}});
    tiles.push_back(ui::expanded(ui::tap(withLook("level-tier-" + tier, on, tile, 180),
                                         [n, tier] {
                                           ui::Haptics::lightImpact();
                                           n->toggleTier(tier);
                                         },
                                         {.name = "level-tier-" + tier})));
  }
  Gtk::Widget* size =
      panel(ui::column({ui::row({sectionHeader("COMPANY SIZE"), ui::spacer(),
                                 ui::text("Tap to filter", AppTextStyle::text11Regular().color(
                                                               AppColors::textTertiary()))}),
                        ui::gap(12), ui::row(tiles, {.spacing = 8})}));

  // The ORDER segment: a surface-coloured thumb under the selected pill slides across in 220 ms
  // and the labels' colours follow over the same time.
  const bool smallest = q.direction == "asc";
  // Pills and thumb share these sizes. The thumb's area is 2 * 86 = 172 wide with two slots, so
  // each slot matches one pill; a change made to only one of them would pull the two apart.
  constexpr int kPillWidth = 86, kPillHeight = 30;
  auto orderPill = [n](const char* label, bool on, const char* direction) {
    const std::string dir = direction;
    const std::string name = std::string("level-order-") + label;
    Gtk::Widget* text =
        ui::text(label, AppTextStyle::text13SemiBold().color(on ? AppColors::textPrimary()
                                                                : AppColors::textSecondary()));
    return ui::tap(ui::box(ui::center(withLook(name, on, text, 220)),
                           BoxStyle{.minWidth = kPillWidth, .minHeight = kPillHeight}),
                   [n, dir] {
                     ui::Haptics::lightImpact();
                     // The sort field is set along with the direction, so either pill orders by
                     // market cap even if the query was sorted by something else before.
                     n->setSort("marketCap");
                     n->setDirection(dir);
                   },
                   {.name = name});
  };
  Gtk::Widget* pills =
      ui::row({orderPill("Biggest", !smallest, "desc"), orderPill("Smallest", smallest, "asc")});
  // The slot numbers follow the order of the pills above, 0 for "Biggest" and 1 for "Smallest",
  // and have to change with it.
  Gtk::Widget* thumb = slidingThumb("level-order-thumb", 2, smallest ? 1 : 0, 2 * kPillWidth,
                                    kPillHeight, AppColors::surface(), 9, 220, true);
  Gtk::Widget* order =
      ui::row({sectionHeader("ORDER"), ui::spacer(),
               ui::box(ui::stack({thumb, pills}),
                       BoxStyle{.color = AppColors::background().withOpacityFactor(0.5),
                                .radius = Corners(11),
                                .padding = Insets::all(2),
                                .border = Border{1, AppColors::border()}})});
  return ui::column({size, ui::gap(12), ui::padding(order, Insets::symmetric(4, 0))});
}

Gtk::Widget* fibFilters(const MarketScannerState& s, MarketScannerNotifier* n) {
  const MarketScannerQuery& q = s.query;
  const MarketScannerDiscovery& d = *s.discovery;
  ui::Children parts;
  // A null segment means no modes are offered, and its gap is then left out as well, so the panel
  // starts right at "LEVELS".
  if (Gtk::Widget* mode = segment(
          d.stringList("modes"), q.mode, fibModeLabel, [n](const std::string& v) { n->setMode(v); },
          "level-mode-")) {
    parts.push_back(mode);
    parts.push_back(ui::gap(14));
  }
  // "Any level" is chosen while no level is; tapping it changes nothing.
  ui::Children levels{chip(
      "Any level", q.levels.empty(), [] {}, "level-ratio-any")};
  // The levels offered depend on the current mode, so a change of mode can change this row. A
  // chosen level that the new mode does not offer has no chip here.
  for (double r : d.fibonacciLevels(q.mode)) {
    // The levels are compared as exact doubles, so a chip shows as chosen only if the query holds
    // the very same value. Several levels can be chosen together.
    const bool on = std::find(q.levels.begin(), q.levels.end(), r) != q.levels.end();
    levels.push_back(chip(
        formatNumber(r), on, [n, r] { n->toggleLevel(r); }, "level-ratio-" + formatNumber(r)));
  }
  parts.push_back(sectionHeader("LEVELS"));
  parts.push_back(ui::gap(8));
  parts.push_back(chipWrap(std::move(levels)));
  parts.push_back(ui::gap(14));
  // Unlike in the advanced sheets, these chips may wrap, because the panel grows with its content.
  parts.push_back(miniBlock(
      "How close",
      percentChips(
          d.doubleList(), q.tolerance, [n](double v) { n->setTolerance(v); }, "level-tolerance-")));
  parts.push_back(ui::gap(10));
  // Null when no lookbacks are offered; the block is still drawn, with an empty gap under its
  // title.
  Gtk::Widget* period = segment(
      d.objectOptionKeys("lookbacks"), q.lookback, levelPeriodLabel,
      [n](const std::string& v) { n->setLookback(v); }, "level-lookback-");
  parts.push_back(miniBlock("Period", period ? period : ui::gap(0)));
  parts.push_back(ui::gap(14));
  ui::Children sizes;
  for (const auto& key : d.objectOptionKeys("swingSizes")) {
    sizes.push_back(chip(
        fibSwingSizeLabel(key), key == q.swingSize, [n, key] { n->setSwingSize(key); },
        "level-swing-" + key));
  }
  parts.push_back(sectionHeader("MOVE SIZE"));
  parts.push_back(ui::gap(8));
  parts.push_back(chipWrap(std::move(sizes)));
  return panel(ui::column(parts));
}

}  // namespace

// Builds the filter column for one scanner kind from top to bottom: live rail, sectors, main
// panel, "Advanced" trigger, with the parts that do not apply left out. The state must already
// hold its discovery data, which is read here without a check. The callbacks keep a plain pointer
// to the notifier, so it has to outlive the widgets.
Gtk::Widget* levelPhoneFilters(ui::BuildContext& ctx, const MarketScannerState& s,
                               MarketScannerNotifier& notifier, bool marketOpen,
                               std::shared_ptr<LevelFilterMemory> memory) {
  // A caller that passes no memory gets a new one for this build, so nothing fades or slides from
  // an earlier look. To have changes animate, the same memory must be passed on every rebuild.
  if (!memory) memory = std::make_shared<LevelFilterMemory>();
  // Opened before any control is built, since withLook and slidingThumb look up gMemory while
  // building. It closes on return, and the advanced sheet later opens a scope of its own on the
  // same memory.
  MemoryScope scope(memory.get());
  MarketScannerNotifier* n = &notifier;
  const MarketScannerQuery& q = s.query;
  const MarketScannerDiscovery& d = *s.discovery;
  ui::Children parts;
  // Puts a gap of 12 before each part but the first, so leaving a part out never leaves a double
  // gap or one at the top.
  auto add = [&](Gtk::Widget* w) {
    if (w == nullptr) return;
    if (!parts.empty()) parts.push_back(ui::gap(12));
    parts.push_back(w);
  };
  if (s.kind == MarketScannerKind::pivot) {
    add(LiveModeRail{
        .live = q.isLive, .marketOpen = marketOpen, .onChanged = [n](bool live) {
          n->setLive(live);
        }}.build());
  }
  if (!d.sectors().empty()) {
    // Made on first need and kept in the caller's memory, so the pill row finds its own earlier
    // state after a rebuild.
    if (!memory->sectors) memory->sectors = std::make_shared<BIPillRowMemory>();
    // The empty slug comes first and stands for all sectors. It is selected when the query has no
    // sector, and picking it stores no value.
    std::vector<std::string> options{""};
    for (const auto& sec : d.sectors()) options.push_back(sec.slug);
    // The label function keeps this list by value, so it does not depend on the state passed in
    // still being there when a label is asked for.
    auto sectors = d.sectors();
    add(BIAnimatedPillRow<std::string>{.options = options,
                                       .selected = q.sector.value_or(""),
                                       .label =
                                           [sectors](const std::string& slug) {
                                             if (slug.empty()) return std::string("All sectors");
                                             for (const auto& sec : sectors)
                                               if (sec.slug == slug) return sec.displayName;
                                             // A slug the list does not know is shown as it is.
                                             return slug;
                                           },
                                       .onSelected =
                                           [n](const std::string& slug) {
                                             ui::Haptics::selectionClick();
                                             n->setSector(noneIfEmpty(slug));
                                           },
                                       .memory = memory->sectors}
            .build());
  }
  // The context is copied because the trigger's tap comes after this function has returned, when
  // the reference may no longer be valid. The lambda is mutable because showAdvancedSheet takes
  // the context by non-const reference.
  ui::BuildContext bc = ctx;
  const MarketScannerKind kind = s.kind;
  auto trigger = [&](const std::string& summary) {
    add(advancedTrigger(
        summary, [bc, kind, memory]() mutable { showAdvancedSheet(bc, kind, memory); },
        "level-advanced"));
  };
  // Only pivot and support/resistance have a trigger, placed below their main panel. The
  // capitalization and fibonacci panels hold all their controls themselves. A new kind needs a
  // case here, or it gets no panel of its own.
  switch (kind) {
    case MarketScannerKind::pivot:
      add(pivotPrimary(s, n));
      trigger(pivotAdvancedSummary(q));
      break;
    case MarketScannerKind::supportResistance:
      add(srPrimary(s, n));
      trigger(srAdvancedSummary(q));
      break;
    case MarketScannerKind::capitalization:
      add(capFilters(s, n));
      break;
    case MarketScannerKind::fibonacci:
      add(fibFilters(s, n));
      break;
  }
  return ui::column(parts);
}

}  // namespace veltaro
