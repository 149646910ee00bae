#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/theme/box_style.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/animated_switch.h"
#include "app/features/portfolio_v3/utils/pv3_tone.h"
#include "app/features/scanner_views/widgets/motion_set.h"

namespace veltaro {

inline constexpr Color kPv3Amber = Color::hex(0xC98F0A);
inline constexpr Color kPv3DividendBlue = Color::hex(0x60A5FA);

// The new-style portfolio's text: Poppins at a size and weight.
AppTextStyle pv3Text(double size, int weight = 400);
// The change colour of a figure that can rise or fall.
Color pv3ChangeColour(double value);

// The theme's colour of a tone.
Color pv3ToneColour(Pv3Tone tone);

// A bordered card on the card colour; tappable when `onTap` is set.
Gtk::Widget* pv3Card(Gtk::Widget* child, Insets padding = Insets::all(16),
                     std::function<void()> onTap = {}, const std::string& name = {});
// Anything tappable: a tap target drawn with `look` (none: transparent) that shrinks to
// `pressedScale` while held (120 ms, ease-out; 1 keeps its size). A disabled one does not shrink.
Gtk::Widget* pv3Pressable(Gtk::Widget* child, std::function<void()> onTap,
                          const std::string& name = {}, BoxStyle look = {}, bool enabled = true,
                          double pressedScale = 0.97);

struct Pv3ButtonOptions {
  std::string label;
  std::string icon;
  std::function<void()> onPressed;  // none: disabled
  Color color = Color::hex(0x009E72);
  bool loading = false;
  bool expand = true;
  std::string name;
};
Gtk::Widget* pv3PrimaryButton(const Pv3ButtonOptions& options);
Gtk::Widget* pv3SecondaryButton(const Pv3ButtonOptions& options);

struct Pv3MessageOptions {
  bool showIcon = true;
  std::string icon = "inbox";
  Color color = AppColors::textTertiary();
  std::string title;
  std::string body;
  std::string actionLabel;
  std::function<void()> onAction;
};
Gtk::Widget* pv3Message(const Pv3MessageOptions& options);

Gtk::Widget* pv3Pill(const std::string& label, Color color);
// Where a pager stands between its pages (0 on the first, 1 on the second, in between while it
// moves), shared by the pager's owner and the switch that follows it.
struct Pv3PagePosition {
  double value = 0;
  sigc::signal<void()> changed;
  void set(double position) {
    if (position == value) return;
    value = position;
    changed.emit();
  }
};

// The selection haptic of the portfolio's page. This build has no haptics; a screen test can
// listen for them.
void pv3SelectionHaptic();
std::function<void()>& pv3SelectionHapticListener();

// A pill-shaped switch between pages: a brand-green thumb at `position` (held to the segments)
// whose labels run from the secondary colour to white as the thumb comes over them. It follows
// `position` as it moves.
Gtk::Widget* pv3Segmented(const std::vector<std::string>& labels,
                          std::shared_ptr<Pv3PagePosition> position,
                          std::function<void(int)> onSelect);
Gtk::Widget* pv3SectionHeader(const std::string& title, Gtk::Widget* trailing = nullptr);
// A bar with round ends, `fraction` (held to 0..1) of it filled with `fill` over `track`.
Gtk::Widget* pv3Bar(double fraction, Color fill, Color track, int height);

// How far each growing bar under a key has grown (0..1), kept by the page so a bar built again
// for new figures goes on from where the shown one stood instead of growing again.
struct Pv3GrowMemory {
  std::map<std::string, std::shared_ptr<double>> grown;
};
// The same bar, its fill growing from nothing to `fraction` over `growMs` (ease-out cubic) when
// it is first shown; with animations off it shows at once. Once grown it stays still: new
// figures under the same `key` draw at their width at once.
Gtk::Widget* pv3GrowingBar(double fraction, Color fill, Color track, int height, int growMs,
                           std::shared_ptr<Pv3GrowMemory> memory = {}, const std::string& key = {});
// A small labelled figure: the label over the value (18 bold when `large`, else 14 semibold) in
// `valueColor` (the primary text colour when none), then the caption when given; aligned to the
// end edge with `alignEnd`. `valueName` names the value's label.
struct Pv3Stat {
  std::string label;
  std::string value;
  std::optional<Color> valueColor;
  bool large = false;
  bool alignEnd = false;
  std::optional<std::string> caption;
  std::string valueName;
  Gtk::Widget* build() const;
};

// A card that opens something on a tap and something else on a long press, a right click or
// the menu key; `accent` tints it.
Gtk::Widget* pv3ActionCard(Gtk::Widget* child, Insets padding, std::function<void()> onTap,
                           std::function<void()> onLongPress, const std::string& name,
                           std::optional<Color> accent = std::nullopt);

// Remembers the amounts last shown under a key, so a rebuilt amount counts from the figure that
// was on screen rather than appearing at once (also the turn a chevron last showed).
struct Pv3AmountMemory {
  std::map<std::string, double> shown;
};

// A chevron pointing down, or up (half a turn) when `expanded`. With `memory`, a rebuilt chevron
// turns from where the one under `key` last stood over 260 ms (ease-out-cubic).
Gtk::Widget* pv3Chevron(bool expanded, Color colour, int size = 18,
                        std::shared_ptr<Pv3AmountMemory> memory = {}, const std::string& key = {});

// An on/off switch with a brand-green thumb when on; inert and faded when not enabled.
Gtk::Widget* pv3Switch(bool on, bool enabled);

// A label showing `format(value)`. When `memory` last showed another value under `key`, the
// shown value runs from that one to `value` over 420 ms.
Gtk::Widget* pv3AnimatedAmount(double value, std::function<std::string(double)> format,
                               const AppTextStyle& style, std::shared_ptr<Pv3AmountMemory> memory,
                               const std::string& key);

// Which entrances have played under a key, kept by the page so a rebuilt list does not replay
// them.
using Pv3FadeMemory = MotionMemory;

// How long a staggered entrance waits: 45 ms per place in its list, at most 270 ms.
int pv3FadeInDelayMs(int index);
// Where an entrance stands `elapsedMs` after it began: opacity 0..1 and the drop in pixels.
using Pv3FadeFrame = MotionFrame;
Pv3FadeFrame pv3FadeInFrame(int index, double elapsedMs, int durationMs = 320);

// A staggered entrance, once when first shown: after the item's delay the child fades in over
// `durationMs` while rising 10 px into place. With `memory`, an entrance already played under
// `key` shows the child at rest.
Gtk::Widget* pv3FadeIn(Gtk::Widget* child, int index, std::shared_ptr<Pv3FadeMemory> memory = {},
                       const std::string& key = {}, int durationMs = 320);

// Any entrance drawn like that: `frame(elapsedMs, childHeight)` gives the opacity and the drop
// in pixels for each moment of a run of `totalMs`, started when the child is first shown.
using Pv3EntranceFrame = EntranceFrame;
Gtk::Widget* pv3Entrance(Gtk::Widget* child, int totalMs, Pv3EntranceFrame frame,
                         std::shared_ptr<Pv3FadeMemory> memory = {}, const std::string& key = {});

// What an expandable form (or any keyed switch) showed last, kept by the page across rebuilds.
struct Pv3SwitchMemory {
  std::shared_ptr<ui::SwitchMemory> picture = std::make_shared<ui::SwitchMemory>();
  std::shared_ptr<ui::SizeMemory> size = std::make_shared<ui::SizeMemory>();
};

// Shows `child` under `key`; when a rebuild brings another key, the old form fades out (ease-in)
// while the new one fades in (ease-out-cubic), stacked at the top, and the height follows
// (ease-out-cubic, anchored at the top), all over `durationMs` (the height over
// `sizeDurationMs` when given).
Gtk::Widget* pv3KeyedSwitch(const std::string& key, Gtk::Widget* child,
                            const std::shared_ptr<Pv3SwitchMemory>& memory, int durationMs,
                            Curve inCurve = Curve::easeOutCubic, Curve outCurve = Curve::easeIn,
                            int sizeDurationMs = -1);

// A part of a form shown or hidden: hidden it takes no space; a change fades it (ease-out) while
// the height follows (ease-out-cubic), both over 260 ms.
Gtk::Widget* pv3Reveal(bool visible, const std::function<Gtk::Widget*()>& child,
                       const std::shared_ptr<Pv3SwitchMemory>& memory);
// The steps of a sheet's flow: a new `stepKey` cross-fades the steps over 260 ms.
Gtk::Widget* pv3StepSwitcher(const std::string& stepKey, Gtk::Widget* child,
                             const std::shared_ptr<Pv3SwitchMemory>& memory);

// A card with a collapsed and an expanded form; a flip of `expanded` cross-fades between them
// over `durationMs` (280 ms in every use). Only the form shown is built.
Gtk::Widget* pv3Expandable(bool expanded, const std::function<Gtk::Widget*()>& collapsed,
                           const std::function<Gtk::Widget*()>& expandedChild,
                           const std::shared_ptr<Pv3SwitchMemory>& memory, int durationMs = 280);

}  // namespace veltaro
