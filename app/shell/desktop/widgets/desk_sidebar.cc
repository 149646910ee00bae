/*
 * Builds the desktop navigation rail and the frame that animates its width. The rail stacks a
 * brand row, a scrolling list of destinations and tools, and a footer; taps go to DeskNav, to a
 * tool's own handler or to the callbacks in the props. The Trading Desk group in the list is a
 * consumer that rebuilds itself when pins change. The frame slides between two widths while the
 * rail inside is laid out at the final width at once. The rail's contents and the frame's target
 * are set separately, so a caller has to give both the same collapsed state.
 */
#include "app/shell/desktop/widgets/desk_sidebar.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include "app/core/gen/assets.h"
#include "app/core/router/navigator_state.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/state/async.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/festive_decorations.h"
#include "app/core/widgets/overlay_access.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_context_menu.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/profile/utils/desk_account_section.h"
#include "app/features/services/constants/desk_tool_category.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"
#include "app/features/services/pages/desk_trading_desk_editor.h"
#include "app/features/services/widgets/trading_desk_pin.h"
#include "app/shell/desktop/desk_destination.h"
#include "app/shell/desktop/desk_nav.h"
#include "app/shell/desktop/widgets/desk_logo.h"

namespace veltaro {

namespace {

// The rail's size request and the frame's target both come from these two values through
// deskSidebarWidth(), which keeps them in agreement.
constexpr int kExpandedWidth = 236;
constexpr int kCollapsedWidth = 72;

// Translucent, so the rail's own fill shows through: white at 0x1F/255, about 12 %, on dark, and a
// dark blue at 0x17/255, about 9 %, on light.
Color selectionFill(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x1FFFFFFF) : Color::argb(0x170F172A);
}

// The narrow rail has no room for the words, so a thin line marks where the group starts.
Gtk::Widget* groupLabel(const DeskPalette& p, const std::string& label, bool collapsed) {
  if (collapsed) {
    return ui::padding(ui::divider({.thickness = 1, .color = p.border}), Insets::all(10));
  }
  return ui::padding(ui::text(label, DeskText::overline(p).size(11.5).weight(600)),
                     Insets::only(14, 10, 4, 10));
}

// An entry's picture: its SVG when it has one, else its line icon; 17 px in the brand green.
struct NavIcon {
  std::string iconName;
  std::optional<std::string> svg;
};

// Builds one row of the rail. Collapsed, it is the icon alone and the label moves to the tooltip;
// expanded, the label is cut to one line and no tooltip is set. The active state shows in the
// full-strength icon tint, in the heavier text and in the selection fill.
Gtk::Widget* navEntry(const DeskPalette& p, const NavIcon& picture, const std::string& label,
                      bool collapsed, bool active, std::function<void()> onTap,
                      const std::string& name,
                      std::function<void(Gtk::Widget*)> onSecondaryTap = {}) {
  const Color accent = DeskPalette::brandGreen;
  const Color tint = active ? accent : accent.withOpacityFactor(0.85);
  Gtk::Widget* icon;
  if (picture.svg) {
    // Held in a box of its own, so the entry's slot sizes the box, not the picture.
    auto* holder = Gtk::make_managed<Gtk::Box>();
    Gtk::Widget* svg =
        SvgGenImage{picture.svg->c_str()}.svg({.width = 17, .height = 17, .color = tint});
    svg->set_valign(Gtk::ALIGN_CENTER);
    holder->set_center_widget(*svg);
    holder->show();
    icon = holder;
  } else {
    icon = ui::icon(picture.iconName, 17, tint);
  }
  Gtk::Widget* child;
  if (collapsed) {
    child = ui::sized(ui::center(icon), -1, 20);
  } else {
    auto style =
        DeskText::body(p).weight(active ? 600 : 500).color(active ? p.text : p.textSecondary);
    child = ui::row({ui::sized(ui::center(icon), 18, -1), ui::gap(10),
                     ui::expanded(ui::text(label, style, {.maxLines = 1}))});
  }
  // The right click hands over the entry itself, where its menu opens.
  auto self = std::make_shared<Gtk::Widget*>(nullptr);
  // The callback has to exist before the hover widget it reports. It therefore holds a shared slot
  // that is filled once deskHover() has returned, and reads it only at the click. Without an
  // onSecondaryTap the function stays empty.
  std::function<void()> secondary;
  if (onSecondaryTap) secondary = [self, onSecondaryTap] { onSecondaryTap(*self); };
  auto* hover = deskHover(
      child, {.onTap = std::move(onTap),
              .onSecondaryTap = std::move(secondary),
              .borderRadius = 7,
              .padding = collapsed ? Insets::symmetric(0, 6.5) : Insets::symmetric(9, 6.5),
              .selected = active,
              .selectedColor = selectionFill(p),
              .tooltip = collapsed ? label : std::string(),
              .name = name});
  *self = hover;
  return ui::padding(hover, Insets::only(0, 0, 1, 0));
}

// A round avatar: the initials of `name` in the accent green on a 16 % fill of it; the photo
// over them when there is one (the initials while it loads and when it cannot be loaded).
Gtk::Widget* avatar(const std::string& name, const std::string& photoUrl, int size) {
  const Color accent = DeskPalette::brandGreen;
  auto* initials =
      ui::text(deskAccountInitials(name),
               DeskText::caption(DeskPalette::of()).size(11.4).weight(700).color(accent),
               {.align = ui::TextAlign::center});
  // A radius of half the size makes the square a circle: 30 px gives 15.
  Gtk::Widget* circle =
      ui::box(ui::sized(ui::center(ui::named(initials, "rail-initials")), size, size),
              BoxStyle{.color = accent.withOpacityFactor(0.16), .radius = size / 2.0});
  if (photoUrl.empty()) return circle;
  return ui::networkImage(photoUrl, circle, {.width = size, .height = size, .radius = size / 2.0});
}

// The right-click menu of a Trading Desk entry: open the tool, unpin it (pinned tools only), edit
// the desk. The chosen action runs once the menu has closed.
void showTradingDeskMenu(ProviderContainer& container, Gtk::Widget* entry,
                         const ServiceItem& tool) {
  // The menu's actions run after this function has returned, so they copy plain pointers and not
  // references to its parameters. The container and the tool must outlive the menu.
  ProviderContainer* c = &container;
  const ServiceItem* t = &tool;
  std::vector<std::optional<DeskMenuEntry>> entries;
  entries.push_back(DeskMenuEntry{"Open", "arrow-up-right", [t] {
                                    // Home comes first, so that target() is asked for after the
                                    // pop. The tool's onTap() only returns a function for that
                                    // target; the second pair of parentheses runs it.
                                    DeskNav::popToHome();
                                    t->onTap(DeskNav::target())();
                                  }});
  if (!TradingDeskNotifier::isFixedTitle(tool.title)) {
    entries.push_back(DeskMenuEntry{"Remove from desk", "pin-off",
                                    [c, t] {
                                      // Unpinning changes the desk and may rebuild the group,
                                      // replacing the entry the menu was opened on. The action
                                      // therefore leans on the root navigator and an always-live
                                      // token, not on that entry.
                                      toggleTradingDeskPin(*c, rootNavigatorKey().currentState(),
                                                           LifetimeToken::always(), *t);
                                    },
                                    true});
  }
  // The empty item sets the tool's own actions apart from the one that concerns the whole desk.
  entries.push_back(std::nullopt);
  entries.push_back(
      DeskMenuEntry{"Edit Trading Desk", "settings-2",
                    [c] { showDeskTradingDeskEditor(*c, rootNavigatorKey().currentState()); }});
  showDeskContextMenu(entry, std::move(entries), deskPointerIn(entry));
}

// The Trading Desk group: the fixed desk tools and the pinned ones, following every pin.
Gtk::Widget* tradingDeskGroup(ProviderContainer& container, bool collapsed,
                              std::optional<std::string> activeId) {
  ui::BuildContext root(&container, nullptr, nullptr, nullptr);
  return ui::consumer(
      root, [&container, collapsed, activeId](ui::BuildContext& ctx) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        // Only the subscription matters here, and the returned value is dropped: the items are
        // read from the notifier further down. Without this call a new pin would not rebuild the
        // group.
        ctx.watch(tradingDeskProvider);
        // Copied by value into the callbacks below, which outlive this build. The load is posted
        // and not run in place, so a state change it makes does not land in the middle of the
        // build.
        ProviderContainer* c = &container;
        // Loads the saved desk once the rail is on screen.
        postToMainLoop(ctx.lifetime(), [c] { c->notifier(tradingDeskProvider).init(); });

        ui::Children entries;
        Gtk::Widget* anchor = nullptr;
        // The collapsed header leaves out the pencil button; the editor can still be reached from
        // the right-click menu of an entry.
        if (collapsed) {
          entries.push_back(groupLabel(p, "Trading Desk", collapsed));
        } else {
          anchor =
              DeskIconButton{
                  .icon = "pencil",
                  .onPressed =
                      [c] { showDeskTradingDeskEditor(*c, rootNavigatorKey().currentState()); },
                  .tooltip = "Edit Trading Desk",
                  .size = 24,
                  .iconSize = 13}
                  .build();
          entries.push_back(ui::padding(
              ui::row({ui::expanded(
                           ui::text("Trading Desk", DeskText::overline(p).size(11.5).weight(600))),
                       anchor}),
              Insets::only(10, 2, 0, 10)));
        }
        for (const ServiceItem* tool :
             ctx.container().notifier(tradingDeskProvider).getTradingDeskItems()) {
          // A tool that has a destination is opened as one, and can be highlighted when it is the
          // active page. A title without an id and an id without a destination both leave d null
          // and fall through to the tool's own handler below.
          const auto id = deskTradingDeskDestinationId(tool->title);
          const DeskDestination* d = id ? deskDestinationById(*id) : nullptr;
          if (d != nullptr) {
            auto open = [c, d] { DeskNav::open(*c, *d); };
            entries.push_back(
                navEntry(p, {d->iconName, d->svgIcon}, tool->title, collapsed, activeId == d->id,
                         open, "rail-" + d->id,
                         [c, tool](Gtk::Widget* entry) { showTradingDeskMenu(*c, entry, *tool); }));
            continue;
          }
          auto open = [tool] {
            DeskNav::popToHome();
            tool->onTap(DeskNav::target())();
          };
          // A card glyph takes precedence over the plain icon. The SVG passed along with it wins
          // over both, since navEntry() looks at the SVG first.
          const std::string& glyph =
              tool->cardGlyph ? tool->cardGlyph->iconName : tool->icon.iconName;
          entries.push_back(
              navEntry(p, {glyph, tool->svgAsset}, tool->title, collapsed, false, open,
                       "rail-tool-" + tool->title,
                       [c, tool](Gtk::Widget* entry) { showTradingDeskMenu(*c, entry, *tool); }));
        }
        return ui::column(entries);
      });
}

}  // namespace

// Apart from the Trading Desk group, the rail is a snapshot: the highlight and the user come from
// the props and the season from a single read. A change in any of them needs a new call.
Gtk::Widget* buildDeskSidebar(ProviderContainer& container, const DeskSidebarProps& props) {
  const DeskPalette& p = DeskPalette::of();
  const bool collapsed = props.collapsed;
  ui::Children list;

  // The tap callback keeps references to the container and to the destination itself, so both must
  // live as long as the rail. The label is used only while the entry is built.
  auto addDestination = [&](const DeskDestination& d, const std::string& label) {
    // An unset activeId equals no string, so nothing is highlighted then.
    const bool active = props.activeId == d.id;
    list.push_back(navEntry(
        p, {d.iconName, d.svgIcon}, label, collapsed, active,
        [&container, &d] { DeskNav::open(container, d); }, "rail-" + d.id));
  };

  // Market.
  list.push_back(groupLabel(p, "Market", collapsed));
  // The table is walked once per group, so entries keep the table's order within their group. A
  // destination whose group is neither Market nor Tools gets no entry from these loops.
  for (const auto& d : deskDestinations()) {
    if (d.group == "Market") addDestination(d, d.label);
  }
  // The user's Trading Desk in place of "My trading".
  list.push_back(tradingDeskGroup(container, collapsed, props.activeId));
  // Tools.
  list.push_back(groupLabel(p, "Tools", collapsed));
  for (const auto& d : deskDestinations()) {
    if (d.group == "Tools") addDestination(d, d.label);
  }

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Scrolls by wheel and touchpad, without a scroll bar.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
  ui::markScrollsWithoutBar(GTK_WIDGET(scroller->gobj()));
  // Takes the height left over between the brand row and the footer.
  scroller->set_vexpand(true);
  scroller->add(*ui::padding(ui::column(list), Insets::only(4, 12, 12, 12)));
  scroller->show_all();

  // Brand row: while the festive season is on, the expanded rail shows the festive wordmark in
  // place of the logo and the name; the collapsed rail keeps its logo.
  const bool* festive = container.read(dashainSeasonProvider).data();
  // A season whose value has not arrived yet has null data and counts as off.
  const bool season = festive != nullptr && *festive;
  const Color accent = DeskPalette::brandGreen;
  // The condition reads as (collapsed || !season), so the festive wordmark needs an expanded rail
  // and a running season.
  Gtk::Widget* logo = collapsed || !season ? deskLogo(30, 8) : festiveLogo(40, p.sunken);
  Gtk::Widget* brand;
  if (collapsed) {
    brand = ui::center(deskHover(logo, {.onTap = props.onToggleCollapsed,
                                        .borderRadius = 8,
                                        .padding = Insets::all(5),
                                        .tooltip = "Expand sidebar  (Ctrl/⌘ B)",
                                        .name = "rail-toggle"}));
  } else {
    // In season the spacer takes the room the name would have filled, which keeps the collapse
    // button at the far end of the row.
    brand = ui::padding(
        ui::row({logo, season ? nullptr : ui::gap(10),
                 season ? ui::spacer()
                        : ui::expanded(ui::text(
                              "Veltaro", DeskText::h2(p).size(16).weight(700).letterSpacing(-0.2),
                              {.maxLines = 1})),
                 deskHover(ui::icon("panel-left-close", 16, p.textSecondary),
                           {.onTap = props.onToggleCollapsed,
                            .borderRadius = 8,
                            .padding = Insets::all(7),
                            .tooltip = "Collapse sidebar  (Ctrl/⌘ B)",
                            .name = "rail-toggle"})}),
        Insets::only(0, 10, 0, 18));
  }
  // The same height in both states, so the list below does not jump up or down when the rail is
  // toggled.
  brand = ui::sized(brand, -1, 52);

  // Footer.
  const bool settingsActive = props.activeId == std::string("settings");
  const bool profileActive = props.activeId == std::string("profile");
  const UserModel* user = props.user ? &*props.user : nullptr;
  // Trimming makes a name of blanks count as missing. With no user or no usable name the text
  // becomes "Your account", and the avatar's initials are taken from that same text. A blank photo
  // address likewise leaves the initials alone.
  const std::string fullName = user != nullptr ? trimmed(user->fullName) : std::string();
  const std::string name = fullName.empty() ? "Your account" : fullName;
  const std::string photoUrl =
      user != nullptr ? trimmed(user->photoUrl.value_or(std::string())) : std::string();
  Gtk::Widget* footer;
  // Both footers give their two controls the names "rail-settings" and "rail-profile", so a lookup
  // by name works in either state.
  if (collapsed) {
    footer = ui::padding(
        ui::column(
            {ui::center(ui::named(DeskIconButton{.icon = "settings",
                                                 .onPressed = props.onOpenSettings,
                                                 .tooltip = "Settings",
                                                 .size = 36,
                                                 .iconSize = 17,
                                                 .active = settingsActive}
                                      .build(),
                                  "rail-settings")),
             ui::gap(6),
             ui::center(deskHover(avatar(name, photoUrl, 30), {.onTap = props.onOpenProfile,
                                                               .borderRadius = 999,
                                                               .padding = Insets::all(3),
                                                               .selected = profileActive,
                                                               .selectedColor = selectionFill(p),
                                                               .tooltip = name,
                                                               .name = "rail-profile"}))}),
        Insets::symmetric(0, 10));
  } else {
    auto settingsStyle = DeskText::body(p)
                             .weight(settingsActive ? 600 : 500)
                             .color(settingsActive ? p.text : p.textSecondary);
    // Repeats navEntry()'s measures (17 px icon in an 18 px slot, gap of 10, the same padding) so
    // that icon and text line up with the entries above. Here only the text and the fill show the
    // active state.
    Gtk::Widget* settings = deskHover(
        ui::row({ui::sized(ui::center(ui::icon("settings", 17, accent.withOpacityFactor(0.85))), 18,
                           -1),
                 ui::gap(10), ui::expanded(ui::text("Settings", settingsStyle))}),
        {.onTap = props.onOpenSettings,
         .borderRadius = 7,
         .padding = Insets::symmetric(9, 6.5),
         .selected = settingsActive,
         .selectedColor = selectionFill(p),
         .name = "rail-settings"});
    ui::Children who{ui::text(name, DeskText::title(p).size(13), {.maxLines = 1})};
    // Without an address the name stands alone, with no empty second line or gap under it.
    if (user != nullptr && !user->email.empty()) {
      who.push_back(ui::gap(2));
      who.push_back(ui::text(user->email, DeskText::caption(p), {.maxLines = 1}));
    }
    Gtk::Widget* account =
        deskHover(ui::row({avatar(name, photoUrl, 30), ui::gap(10), ui::expanded(ui::column(who))}),
                  {.onTap = props.onOpenProfile,
                   .borderRadius = 9,
                   .padding = Insets::all(7),
                   .selected = profileActive,
                   .selectedColor = selectionFill(p),
                   .name = "rail-profile"});
    footer = ui::padding(ui::column({settings, ui::gap(6), account}), Insets::only(10, 12, 12, 12));
  }

  // The festive band lies along the foot of the scrolling list while the season is on.
  Gtk::Widget* entries = dashainBandOverlay(scroller, season);
  Gtk::Widget* rail = ui::column({brand, ui::expanded(entries), footer});
  rail = ui::box(rail, BoxStyle{.color = p.sunken});
  // This request becomes part of the minimum width that the frame reads when it allocates the
  // rail.
  rail->set_size_request(deskSidebarWidth(collapsed), -1);
  return ui::named(rail, "desk-sidebar");
}

int deskSidebarWidth(bool collapsed) {
  return collapsed ? kCollapsedWidth : kExpandedWidth;
}

// Starts at rest in the expanded state, so a first setCollapsed(false) does nothing. For a
// collapsed start, setCollapsed(true, false) jumps straight to the narrow width.
DeskSidebarFrame::DeskSidebarFrame(Gtk::Widget& rail)
    : Glib::ObjectBase("VeltaroDeskSidebarFrame"), width_(kExpandedWidth), target_(kExpandedWidth) {
  // A window of its own cuts off both the drawing and the pointer input of the rail.
  set_has_window(true);
  set_name("desk-sidebar-frame");
  add(rail);
  rail.show();
}

void DeskSidebarFrame::setCollapsed(bool collapsed, bool animate) {
  const int target = deskSidebarWidth(collapsed);
  // Compares with the target and not with the current width, so repeating a call during the
  // animation does not restart it.
  if (target == target_) return;
  target_ = target;
  // A reversal halfway starts from the width now shown. Collapsing from 236 to 72, a value of 0.5
  // gives 236 - 164 * 0.5 = 154; expanding again at that moment runs from 154 to 236. Each step
  // queues a resize, because GTK learns the new width only by asking for it.
  const double from = width_;
  auto onValue = [this, from, target](double v) {
    width_ = from + (target - from) * v;
    queue_resize();
  };
  if (!animate) {
    // A running animation is stopped first, or its next step would overwrite the width set here.
    // The mark it left for the probe is cleared too.
    tween_.stop();
    onValue(1);
    ui::setProbeState(GTK_WIDGET(gobj()), nullptr);
    return;
  }
  // For the window probe: the pages beside the rail change width until it stops.
  ui::setProbeState(GTK_WIDGET(gobj()), "layout-moving");
  tween_.start(*this, 220, Curve::easeOutCubic, onValue,
               [this] { ui::setProbeState(GTK_WIDGET(gobj()), nullptr); });
}

// width_ keeps its fraction between steps, and rounding happens only here: 153.6 is shown as 154.
int DeskSidebarFrame::shownWidth() const {
  return static_cast<int>(std::lround(width_));
}

Gtk::SizeRequestMode DeskSidebarFrame::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void DeskSidebarFrame::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // Equal minimum and natural widths pin the frame to the animated width. The rail's own needs are
  // left out on purpose, so the frame can be narrower than the rail inside it.
  minimum = natural = shownWidth();
}

void DeskSidebarFrame::get_preferred_height_vfunc(int& minimum, int& natural) const {
  get_preferred_height_for_width_vfunc(shownWidth(), minimum, natural);
}

void DeskSidebarFrame::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  // The rail is laid out at the width the frame moves to, whatever width the frame has now.
  minimum = natural = 0;
  // Measuring at the passing width could change the height at each step of the animation, so the
  // width argument is ignored. With no rail, or a hidden one, the frame asks for no height.
  if (const Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
    child->get_preferred_height_for_width(target_, minimum, natural);
  }
}

void DeskSidebarFrame::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

// Does not hand over to Gtk::Bin, which would squeeze the rail into the frame's current width.
void DeskSidebarFrame::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  // Before realization there is no window to move; on_realize() then picks up the allocation
  // stored above.
  if (get_realized()) {
    get_window()->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                              allocation.get_height());
  }
  Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible()) return;
  int minimum = 0;
  int natural = 0;
  // GTK expects a widget to be asked for its size before it is allocated one, and the minimum
  // keeps the rail from getting less than it needs. While expanding, a frame at 100 holds a rail
  // of 236 and shows its left 100 px; while collapsing, a frame at 154 holds a rail of 72 and
  // leaves 82 px for on_draw() to fill.
  child->get_preferred_width(minimum, natural);
  // Inside the frame's own window: at the top left, at the width it moves to.
  Gtk::Allocation inner(0, 0, std::max(minimum, target_), allocation.get_height());
  child->size_allocate(inner);
}

// GTK's default realize handler serves only widgets without a window, so this one creates its own.
// The default unrealize handler destroys it again.
void DeskSidebarFrame::on_realize() {
  set_realized();
  const Gtk::Allocation a = get_allocation();
  GdkWindowAttr attributes{};
  attributes.x = a.get_x();
  attributes.y = a.get_y();
  attributes.width = a.get_width();
  attributes.height = a.get_height();
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.visual = gtk_widget_get_visual(GTK_WIDGET(gobj()));
  // Exposure events are added to whatever was already requested, so that the window asks to be
  // drawn.
  attributes.event_mask = static_cast<gint>(get_events() | Gdk::EXPOSURE_MASK);
  // The mask names the optional attributes GDK should honour: the position and the visual. Size,
  // type and class are read without a flag.
  auto window =
      Gdk::Window::create(get_parent_window(), &attributes, GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
  set_window(window);
  // Ties the window to this widget; without it GTK could not route the window's events and drawing
  // here.
  register_window(window);
}

bool DeskSidebarFrame::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const DeskPalette& p = DeskPalette::of();
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  auto fill = [&cr](const Color& c) {
    // Cairo takes channels from 0 to 1, so the 0 to 255 values are divided; alpha is passed as it
    // is.
    cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
  };
  // The rail's fill at the frame's width; the rail (laid out at the width the frame moves to)
  // draws over it; the hairline follows the frame's edge.
  fill(p.sunken);
  cr->rectangle(0, 0, w, h);
  cr->fill();
  // Draws the rail. The fill has to come before it and the line after it, or one would hide the
  // rail and the rail's own fill could hide the other.
  Gtk::Bin::on_draw(cr);
  fill(p.border);
  // The last pixel column inside the frame: at a width of 236 it covers 235 to 236.
  cr->rectangle(w - 1, 0, 1, h);
  cr->fill();
  return false;
}

}  // namespace veltaro
