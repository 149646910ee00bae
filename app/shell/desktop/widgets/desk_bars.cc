#include "app/shell/desktop/widgets/desk_bars.h"

#include <gtkmm/bin.h>
#include <gtkmm/overlay.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "app/core/notifiers/theme_notifier.h"
#include "app/core/state/connection_state.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/shell/desktop/desk_market_view.h"
#include "app/shell/desktop/desk_nav.h"
#include "app/shell/desktop/desk_notifications_controller.h"
#include "app/shell/desktop/desk_status_bar_layout.h"

namespace veltaro {

namespace {

// Builds a part with the enclosing region's context: the bar rebuilds as a whole when anything
// it shows changes (it is small), and no region lives inside another.
template <typename F>
Gtk::Widget* inRegion(ui::BuildContext& ctx, F build) {
  return build(ctx);
}

// Lays its child out at the start, at most `maxWidth` wide. A `fill` cap takes up to its full
// width when there is room; otherwise it asks for its child's own width.
class WidthCap : public Gtk::Bin {
 public:
  WidthCap(Gtk::Widget* child, int minWidth, int maxWidth, bool fill)
      : Glib::ObjectBase("VeltaroDeskWidthCap"), min_(minWidth), max_(maxWidth), fill_(fill) {
    set_has_window(false);
    add(*child);
    child->show();
    show();
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    int childMinimum = 0;
    int childNatural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_width(childMinimum, childNatural);
    }
    minimum = std::min(std::max(childMinimum, min_), max_);
    natural = fill_ ? max_ : std::clamp(childNatural, minimum, max_);
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    int width = 0;
    int unused = 0;
    get_preferred_width_vfunc(unused, width);
    get_preferred_height_for_width_vfunc(width, minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_height_for_width(std::min(width, max_), minimum, natural);
    }
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    get_preferred_width_vfunc(minimum, natural);
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child()) {
      Gtk::Allocation inner = allocation;
      inner.set_width(std::min(allocation.get_width(), max_));
      child->size_allocate(inner);
    }
  }

 private:
  int min_;
  int max_;
  bool fill_;
};

DeskMarketView marketOf(ui::BuildContext& ctx) {
  return deskMarketView(ctx.watch(marketIndicesProvider), ctx.watch(marketSummaryStreamProvider));
}

Gtk::Widget* dot(const DeskPalette& p, int size) {
  return ui::box(ui::sized(ui::gap(0), size, size),
                 BoxStyle{.color = p.textMuted, .radius = size / 2.0});
}

// The market state: a pulsing dot in the gain colour while the market is open, else a plain
// 6 px dot (with `closedInset` on either side).
Gtk::Widget* stateDot(const DeskPalette& p, bool open, double closedInset,
                      const std::string& name) {
  if (open) return ui::named(DeskLiveDot{.color = p.gain, .size = 6}.build(), name);
  return ui::padding(dot(p, 6), Insets::symmetric(closedInset, 0));
}

// Whether a market-state mark shows the connection's cue instead of the live dot: not live
// while the market is open (pushes are due), or whenever the connection is lost; with the
// market closed a quiet stream is expected.
bool showsConnectionCue(const ConnectionStatus& connection, bool open) {
  return !connection.isLive() && (open || connectionCueWarns(connection));
}

// The dot beside a cue: still, in the warning colour while reconnecting or offline, else muted.
Gtk::Widget* cueDot(const DeskPalette& p, bool warns, const std::string& name) {
  return ui::named(ui::box(ui::sized(ui::gap(0), 6, 6),
                           BoxStyle{.color = warns ? p.warning : p.textMuted, .radius = 3}),
                   name);
}

Gtk::Widget* iconButton(const DeskPalette& p, const std::string& icon, int box, int size,
                        const std::string& tooltip, std::function<void()> onTap, bool enabled,
                        const std::string& name) {
  Color c = enabled ? p.textSecondary : p.textMuted.withOpacityFactor(0.35);
  auto* inner = ui::sized(ui::center(ui::icon(icon, size, c)), box, box);
  return deskHover(inner, {.onTap = enabled ? std::move(onTap) : std::function<void()>(),
                           .borderRadius = 8,
                           .tooltip = enabled ? tooltip : std::string(),
                           .enabled = enabled,
                           .name = name});
}

AppTextStyle changeStyle(const DeskPalette& p, double change, double size) {
  const Color c = change > 0 ? p.gain : change < 0 ? p.loss : p.neutral;
  return DeskText::numberSmall(p, c).size(size).weight(600);
}

// A live figure of several words ("+12.30  +0.45%", "Rs 4.52 Arab") kept on one line.
constexpr ui::TextOptions kOneLine{.maxLines = 1, .ellipsis = false, .wrap = false};

// What the top bar's ticker shows.
struct TickerView {
  bool shown = false;
  bool open = false;
  // Not live (`showsConnectionCue`): the still dot of the cue, warning when `warns`.
  bool cue = false;
  bool warns = false;
  std::string value;
  std::string change;
  double move = 0;
  bool operator==(const TickerView&) const = default;
};

TickerView tickerViewOf(const DeskMarketView& market, const ConnectionStatus& connection) {
  TickerView v;
  v.open = market.open;
  v.cue = showsConnectionCue(connection, market.open);
  v.warns = v.cue && connectionCueWarns(connection);
  if (const auto& nepse = market.nepse) {
    v.shown = true;
    v.value = DeskFormat::price(nepse->currentValue);
    v.change =
        DeskFormat::signedValue(nepse->change) + "  " + DeskFormat::percent(nepse->perChange);
    v.move = nepse->change;
  }
  return v;
}

// The ticker's figures that a push changes.
struct TickerParts {
  std::tuple<bool, bool, bool, bool> shape;  // shown, open, cue, warns: the dot and the tooltip
  Gtk::Widget* value = nullptr;
  Gtk::Widget* change = nullptr;
};

std::tuple<bool, bool, bool, bool> tickerShape(const TickerView& v) {
  return {v.shown, v.open, v.cue, v.warns};
}

Gtk::Widget* buildTicker(const TickerView& v, TickerParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  parts = TickerParts{.shape = tickerShape(v)};
  if (!v.shown) return ui::gap(0);
  parts.value = ui::figureText(v.value, DeskText::number(p).size(13.5));
  // One line, though it holds two words: a new change redraws it alone, nothing is laid out.
  parts.change = ui::figureText(v.change, changeStyle(p, v.move, 12), kOneLine);
  Gtk::Widget* mark =
      v.cue ? ui::padding(cueDot(p, v.warns, "topbar-cue-dot"), Insets::symmetric(3.6, 0))
            : stateDot(p, v.open, 3.6, "topbar-live");
  auto* row = ui::row({mark, ui::gap(6),
                       ui::text("NEPSE", DeskText::caption(p).weight(600).color(p.textSecondary)),
                       ui::gap(8), parts.value, ui::gap(8), parts.change});
  return deskHover(row, {.onTap = [] { DeskNav::openSection("/live-nepse"); },
                         .borderRadius = 8,
                         .padding = Insets::symmetric(10, 6),
                         .tooltip = v.open ? "Market is open" : "Market is closed",
                         .name = "topbar-ticker"});
}

// A push's figures in the ticker shown; false when it must be built again.
bool updateTicker(TickerParts& parts, const TickerView& v) {
  if (tickerShape(v) != parts.shape || parts.value == nullptr) return false;
  live::setText(parts.value, v.value);
  live::setText(parts.change, v.change);
  live::setStyle(parts.change, changeStyle(DeskPalette::of(), v.move, 12));
  return true;
}

// What the status bar shows; the bar fits it to `width` when it is built.
struct StatusChip {
  std::string name;
  std::string value;
  std::string percent;
  double move = 0;
  bool operator==(const StatusChip&) const = default;
};

struct StatusView {
  int width = 0;
  bool open = false;
  bool hasSummary = false;
  ConnectionStatus connection;
  std::optional<std::string> asOf;
  std::size_t indexCount = 0;
  std::vector<StatusChip> chips;
  bool breadth = false;
  std::int64_t increased = 0;
  std::int64_t declined = 0;
  std::int64_t unchanged = 0;
  std::string turnover;
  bool operator==(const StatusView&) const = default;
};

StatusView statusViewOf(const DeskMarketView& market, const ConnectionStatus& connection,
                        int width) {
  StatusView v{.width = width,
               .open = market.open,
               .hasSummary = market.hasSummary(),
               .connection = connection,
               .asOf = market.asOf,
               .indexCount = market.indices().size()};
  for (const auto& idx : deskMainIndices(market.indices(), market.nepse)) {
    v.chips.push_back({deskIndexChipName(idx.index), DeskFormat::price(idx.currentValue),
                       DeskFormat::percent(idx.perChange), idx.perChange});
  }
  if (const auto& summary = market.summary) {
    v.breadth = true;
    v.increased = summary->increased;
    v.declined = summary->declined;
    v.unchanged = summary->unchanged;
    v.turnover = DeskFormat::rupees(summary->totalTurnover);
  }
  return v;
}

// The labels of a shown status bar that a push changes, and what it was built for.
struct StatusParts {
  StatusView shown;
  DeskStatusBarLayout layout;
  Gtk::Widget* left = nullptr;
  Gtk::Widget* asOf = nullptr;
  struct Chip {
    Gtk::Widget* name = nullptr;
    Gtk::Widget* value = nullptr;
    Gtk::Widget* change = nullptr;
  };
  std::vector<Chip> chips;
  Gtk::Widget* increased = nullptr;
  Gtk::Widget* declined = nullptr;
  Gtk::Widget* unchanged = nullptr;
  Gtk::Widget* turnover = nullptr;
};

// Nepal's time of day, "6:33 PM", going on by itself a minute at a time, whatever the data.
class DeskNepalClock : public Gtk::Box {
 public:
  DeskNepalClock() : Glib::ObjectBase("VeltaroDeskNepalClock") {
    label_ = ui::figureText(now(), DeskText::caption(DeskPalette::of()), kOneLine);
    pack_start(*label_, Gtk::PACK_SHRINK);
    show_all();
    tick();
  }

 private:
  static std::string now() {
    const Moment at = MarketTime::now();
    return connectionTimeLabel(at, at);
  }
  void tick() {
    live::setText(label_, now());
    const auto intoMinute = MarketTime::nowSeconds() % 60;
    timer_.start(std::chrono::seconds(60 - intoMinute), [this] { tick(); });
  }
  Gtk::Widget* label_ = nullptr;
  Timer timer_;
};

AppTextStyle chipValueStyle(const DeskPalette& p) {
  return DeskText::numberSmall(p, p.text).size(11.5);
}

DeskStatusBarLayout statusLayout(const StatusView& v, Gtk::Widget& left) {
  int leftMinimum = 0;
  int leftNatural = 0;
  left.get_preferred_width(leftMinimum, leftNatural);
  const double rest = std::max(0.0, v.width - 28.0 - leftNatural);
  return deskStatusBarLayout(rest, v.hasSummary, v.indexCount);
}

Gtk::Widget* buildStatusBar(const StatusView& v, StatusParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  parts = StatusParts{.shown = v};
  ui::Children items;
  // Not live: what is wrong and when the data last came, while the market is open (pushes are
  // due) or whenever the connection is lost; with the market closed a quiet stream is expected.
  const bool cue = showsConnectionCue(v.connection, v.open);
  const bool warns = cue && connectionCueWarns(v.connection);
  if (cue) {
    items.push_back(cueDot(p, warns, "status-cue-dot"));
  } else {
    items.push_back(stateDot(p, v.open, 0, "status-live"));
  }
  items.push_back(ui::gap(6));
  const std::string state = cue             ? connectionCueText(v.connection, MarketTime::now())
                            : !v.hasSummary ? "Connecting"
                            : v.open        ? "Market open"
                                            : "Market closed";
  const Color stateColor = cue      ? (warns ? p.warning : p.textSecondary)
                           : v.open ? p.gain
                                    : p.textSecondary;
  items.push_back(ui::named(ui::text(state, DeskText::caption(p).weight(600).color(stateColor)),
                            "status-state"));
  // While the data is live its stamp goes on with every push; once it stops, the stamp is in
  // the state above and Nepal's own time goes on in its place.
  if (cue) {
    items.push_back(ui::gap(8));
    items.push_back(dot(p, 3));
    items.push_back(ui::gap(8));
    items.push_back(ui::named(Gtk::make_managed<DeskNepalClock>(), "status-clock"));
  } else if (v.asOf) {
    items.push_back(ui::gap(8));
    items.push_back(dot(p, 3));
    items.push_back(ui::gap(8));
    parts.asOf = ui::figureText(*v.asOf, DeskText::caption(p), kOneLine);
    items.push_back(parts.asOf);
  }
  items.push_back(ui::gap(16));

  // The rest of the width holds the index chips and the breadth.
  Gtk::Widget* left = ui::row(items);
  parts.left = left;
  parts.layout = statusLayout(v, *left);
  const DeskStatusBarLayout& layout = parts.layout;
  ui::Children right;
  for (int i = 0; i < layout.chips && i < static_cast<int>(v.chips.size()); ++i) {
    const StatusChip& chip = v.chips[i];
    StatusParts::Chip shown{
        .name = ui::figureText(chip.name, DeskText::caption(p).weight(600)),
        .value = ui::figureText(chip.value, chipValueStyle(p)),
        .change = ui::figureText(chip.percent, changeStyle(p, chip.move, 11.5))};
    parts.chips.push_back(shown);
    right.push_back(shown.name);
    right.push_back(ui::gap(6));
    right.push_back(shown.value);
    right.push_back(ui::gap(5));
    right.push_back(shown.change);
    right.push_back(ui::gap(18));
  }
  if (layout.breadth && v.breadth) {
    auto count = [&](std::int64_t n, Color c) {
      return ui::figureText(std::to_string(n), DeskText::numberSmall(p, c).size(11.5));
    };
    parts.increased = count(v.increased, p.gain);
    parts.declined = count(v.declined, p.loss);
    parts.unchanged = count(v.unchanged, p.textSecondary);
    ui::Children breadth = {ui::icon("arrow-up", 11, p.gain),   parts.increased, ui::gap(8),
                            ui::icon("arrow-down", 11, p.loss), parts.declined,  ui::gap(8),
                            ui::icon("minus", 11, p.neutral),   parts.unchanged};
    if (layout.full) {
      parts.turnover = ui::figureText(v.turnover, chipValueStyle(p), kOneLine);
      breadth.push_back(ui::gap(18));
      breadth.push_back(ui::text("Turnover", DeskText::caption(p).weight(600)));
      breadth.push_back(ui::gap(6));
      breadth.push_back(parts.turnover);
    }
    right.push_back(ui::named(ui::row(breadth), "status-breadth"));
  }
  auto* bar = ui::sized(ui::row({left, ui::row(right)}), -1, 30);
  Gtk::Widget* framed = ui::column(
      {ui::divider({.thickness = 1, .color = p.border}),
       ui::box(ui::padding(bar, Insets::symmetric(14, 0)), BoxStyle{.color = p.sunken})});
  return ui::named(framed, "desk-statusbar");
}

// Sets a push's figures into the shown bar; false when the bar must be built again (the market
// opened or closed, or what fits changed).
bool updateStatusBar(StatusParts& parts, const StatusView& v) {
  const StatusView& o = parts.shown;
  if (parts.left == nullptr || o.width != v.width || o.open != v.open ||
      o.hasSummary != v.hasSummary || o.asOf.has_value() != v.asOf.has_value() ||
      !(o.connection == v.connection) || o.indexCount != v.indexCount || o.breadth != v.breadth) {
    return false;
  }
  const std::size_t chips = std::min<std::size_t>(parts.layout.chips, v.chips.size());
  if (chips != parts.chips.size()) return false;
  if (v.asOf && parts.asOf != nullptr) live::setText(parts.asOf, *v.asOf);
  if (!(statusLayout(v, *parts.left) == parts.layout)) return false;
  const DeskPalette& p = DeskPalette::of();
  for (std::size_t i = 0; i < chips; ++i) {
    const StatusChip& chip = v.chips[i];
    live::setText(parts.chips[i].name, chip.name);
    live::setText(parts.chips[i].value, chip.value);
    live::setText(parts.chips[i].change, chip.percent);
    // A change that turns from a gain to a loss takes the other colour.
    live::setStyle(parts.chips[i].change, changeStyle(p, chip.move, 11.5));
  }
  if (parts.increased != nullptr) {
    live::setText(parts.increased, std::to_string(v.increased));
    live::setText(parts.declined, std::to_string(v.declined));
    live::setText(parts.unchanged, std::to_string(v.unchanged));
  }
  if (parts.turnover != nullptr) live::setText(parts.turnover, v.turnover);
  parts.shown = v;
  return true;
}

}  // namespace

Gtk::Widget* buildDeskTopBar(ui::BuildContext& ctx, const DeskTopBarProps& props) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children items;
  items.push_back(iconButton(p, "chevron-left", 30, 19, "Back  (Ctrl [)", props.onBack,
                             props.canGoBack, "topbar-back"));
  items.push_back(ui::gap(6));
  if (props.label) {
    auto* label = ui::text(*props.label, DeskText::title(p).size(15), {.maxLines = 1});
    auto* capped = Gtk::make_managed<WidthCap>(label, 0, 220, false);
    capped->set_valign(Gtk::ALIGN_CENTER);
    items.push_back(ui::named(capped, "topbar-label"));
  }
  items.push_back(ui::gap(16));

  // Search trigger.
  const Color fill = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A);
  const Color hoverFill = p.isDark ? Color::argb(0x1FFFFFFF) : Color::argb(0x170F172A);
  auto* hint = DeskKeyHint{.keys = "Ctrl K"}.build();
  auto* trigger = deskHover(
      ui::sized(ui::row({ui::icon("search", 14, p.textMuted), ui::gap(7),
                         ui::expanded(ui::text("Search", DeskText::body(p).color(p.textMuted),
                                               {.maxLines = 1})),
                         hint}),
                -1, 32),
      {.onTap = props.onSearch,
       .borderRadius = 9,
       .padding = Insets::symmetric(10, 0),
       .color = fill,
       .hoverColor = hoverFill,
       .name = "topbar-search"});
  auto* searchSlot = ui::row({Gtk::make_managed<WidthCap>(trigger, 260, 420, true)});
  searchSlot->set_hexpand(true);
  items.push_back(searchSlot);
  items.push_back(ui::gap(12));

  // NEPSE ticker: its own region, changed in place per push.
  auto ticker = std::make_shared<TickerParts>();
  items.push_back(ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        return tickerViewOf(marketOf(c), c.watch(connectionStateProvider));
      },
      [ticker](const TickerView& v) { return buildTicker(v, *ticker); },
      [ticker](Gtk::Widget&, const TickerView& v) { return updateTicker(*ticker, v); }));
  items.push_back(ui::gap(8));

  // Notifications with the unread badge.
  items.push_back(ui::consumer(
      ctx, [onNotifications = props.onNotifications](ui::BuildContext& c) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        const int unread = c.watch(deskUnreadNotificationsProvider);
        Gtk::Widget* button = iconButton(p, "bell", 32, 17, "Notifications", onNotifications, true,
                                         "topbar-notifications");
        auto badge = deskBadgeText(unread);
        if (!badge) return button;
        auto* pill = ui::box(
            ui::text(*badge, DeskText::numberSmall(p, Color::hex(0xFFFFFF)).size(9.5).weight(700)),
            BoxStyle{.color = p.loss,
                     .radius = 8,
                     .padding = Insets::symmetric(4, 0),
                     .border = Border{1.5, p.surface},
                     .minWidth = 16,
                     .minHeight = 16});
        ui::named(pill, "topbar-badge");
        // Its least size also as a size request: the corner places it at its measured size, and
        // a look that reaches the screen after that measure would find a one-digit count's
        // width (6 px) inside its own padding and border (10 px).
        pill->set_size_request(16, 16);
        // The badge sits on the button's top-right corner, shifted 5 px right and 3 px up. An
        // overlay clips what it shows to its own bounds, so the button keeps that room around it
        // inside the overlay (as much below as above, so it stays centred in the bar).
        auto* layered = Gtk::make_managed<Gtk::Overlay>();
        button->set_margin_end(5);
        button->set_margin_top(3);
        button->set_margin_bottom(3);
        layered->add(*button);
        layered->add_overlay(*pill);
        layered->set_overlay_pass_through(*pill, true);
        layered->signal_get_child_position().connect(
            [layered](Gtk::Widget* child, Gdk::Rectangle& place) {
              int minimum = 0, width = 0, height = 0;
              child->get_preferred_width(minimum, width);
              child->get_preferred_height(minimum, height);
              place = Gdk::Rectangle(layered->get_allocated_width() - width, 0, width, height);
              return true;
            },
            false);
        layered->show();
        return layered;
      }));

  // Theme switch.
  items.push_back(inRegion(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const ThemeMode mode = c.watch(themeProvider);
    const bool dark = ThemeNotifier::isEffectivelyDark(mode);
    ProviderContainer* container = &c.container();
    return iconButton(
        p, dark ? "sun" : "moon", 32, 17, dark ? "Light theme" : "Dark theme",
        [container, mode, dark] {
          container->notifier(themeProvider).setThemeMode(deskThemeToggleTarget(mode, dark));
        },
        true, "topbar-theme");
  }));

  auto* bar = ui::sized(ui::row(items), -1, 52);
  Gtk::Widget* framed =
      ui::column({ui::box(ui::padding(bar, Insets::symmetric(14, 0)), BoxStyle{.color = p.surface}),
                  ui::divider({.thickness = 1, .color = p.border})});
  return ui::named(framed, "desk-topbar");
}

Gtk::Widget* buildDeskStatusBar(ui::BuildContext& ctx, int width) {
  // A push sets the new figures into the shown labels; the bar is built anew only when the
  // market opens or closes (the live dot) or when what fits changes.
  auto parts = std::make_shared<StatusParts>();
  return ui::viewRegion(
      ctx,
      [width](ui::BuildContext& c) {
        return statusViewOf(marketOf(c), c.watch(connectionStateProvider), width);
      },
      [parts](const StatusView& v) { return buildStatusBar(v, *parts); },
      [parts](Gtk::Widget&, const StatusView& v) { return updateStatusBar(*parts, v); });
}

}  // namespace veltaro
