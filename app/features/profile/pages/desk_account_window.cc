/*
 * Builds the desktop account window: a side pane that picks a section and a body that shows it,
 * from profile and appearance to security and about. The window keeps the chosen section and a few
 * busy flags, and a change to them asks the page to rebuild, which runs build again. Build watches
 * the providers, while sections and actions read them through the stored container. Asynchronous
 * actions raise their flag, rebuild, and on return test the page's lifetime before touching the
 * window. SettingsDeskFlows holds the account deletion and password reset dialogs, which need only
 * a widget and a container.
 */
#include "app/features/profile/pages/desk_account_window.h"

#include <gtkmm/widget.h>

#include "app/core/gen/assets.h"
#include "app/core/notifiers/app_config_notifier.h"
#include "app/core/notifiers/theme_notifier.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/widget_lifetime.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/auth/widgets/logout_overlay.h"
#include "app/features/market_lists/notifiers/is_admin_notifier.h"
#include "app/features/notifications/notifiers/desk_notification_settings.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/profile/utils/settings_labels.h"
#include "app/features/profile/utils/support_contact.h"
#include "app/features/profile/widgets/data_deletion_request_sheet.h"
#include "app/features/profile/widgets/profile_edit_sheet.h"
#include "app/features/profile/widgets/social_links_section.h"
#include "app/features/services/legal_document_links.h"

namespace veltaro {

namespace {

constexpr const char* kExternalIcon = "external-link";

// The light palette takes the darker of the two greens, so the accent stands out from a bright
// surface.
Color accentOf(const DeskPalette& p) {
  return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
}

AppTextStyle heroTitle(const DeskPalette& p) {
  return DeskText::h1(p).size(21).letterSpacing(-0.3);
}

// One label/value/action line of a group.
struct Row {
  // A GTK widget can have one parent, so a Row that carries a leading or trailing widget can be
  // built just once.
  Gtk::Widget* leading = nullptr;
  std::string label;
  // An unset value leaves out the value and its gap; it is not the same as an empty string.
  std::optional<std::string> value;
  // Picks the muted text colour over the secondary one, and has no effect when valueColor is set.
  bool muted = false;
  std::optional<Color> valueColor;
  Gtk::Widget* trailing = nullptr;
  // When set, the whole line gets hover feedback and reacts to a click. When empty, the line is
  // static but keeps the same insets.
  std::function<void()> onTap;
  // Left empty, a tappable row without a trailing widget still gets a chevron. A name given here
  // is drawn in every case, even beside a trailing widget.
  std::string icon;  // trailing icon
  Insets insets = Insets::symmetric(16, 8);

  // Lays the parts out in a fixed order: leading, label, value, trailing widget, icon. Optional
  // parts bring their own gap, so a missing one leaves no hole. Colours come from the palette
  // current at the time of the call, so a theme change needs a new build.
  Gtk::Widget* build() const {
    const DeskPalette& p = DeskPalette::of();
    ui::Children parts;
    if (leading != nullptr) {
      parts.push_back(leading);
      parts.push_back(ui::gap(10));
    }
    // The label takes the spare width, which pushes whatever follows to the far end of the line.
    parts.push_back(ui::expanded(ui::text(label, DeskText::body(p).size(13.5), {.maxLines = 1})));
    if (value) {
      parts.push_back(ui::gap(16));
      auto* v = ui::text(*value,
                         DeskText::body(p).size(13.5).color(
                             valueColor.value_or(muted ? p.textMuted : p.textSecondary)),
                         {.maxLines = 1, .align = ui::TextAlign::end});
      // Limits the width the value asks for to about 40 characters, so that a long one does not
      // claim the whole line.
      v->set_max_width_chars(40);
      // The widget name is derived from the label, for example "value:Phone number", so renaming a
      // label also renames this widget.
      parts.push_back(ui::named(v, "value:" + label));
    }
    if (trailing != nullptr) {
      parts.push_back(ui::gap(16));
      parts.push_back(trailing);
    }
    std::string trailingIcon = icon;
    // A click target without its own control needs a sign that it leads somewhere. "Open
    // portfolio" gets the chevron this way, while "Delete account" has a button and no onTap, and
    // so gets none.
    if (trailingIcon.empty() && onTap && trailing == nullptr) trailingIcon = "chevron-right";
    if (!trailingIcon.empty()) {
      parts.push_back(ui::gap(8));
      parts.push_back(ui::icon(trailingIcon, 15, p.textMuted));
    }
    auto* line = ui::box(ui::row(std::move(parts)), BoxStyle{.minHeight = 28});
    if (onTap) {
      return deskHover(line, {.onTap = onTap, .padding = insets, .name = label});
    }
    return ui::padding(line, insets);
  }
};

// Draws the rows as one bordered card, under a heading if a title is given. An empty row list
// would still draw the card, so a caller that may have no rows, such as security(), checks first.
Gtk::Widget* group(const std::optional<std::string>& title, const std::vector<Row>& rows) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children children;
  if (title) {
    children.push_back(
        ui::padding(ui::text(*title, DeskText::overline(p).weight(600).color(p.textSecondary)),
                    Insets::only(0, 16, 7, 16)));
  }
  ui::Children lines;
  const Color separator = p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.08};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Separators go between rows: three rows get two lines, and a single row gets none. The line
    // is indented by 16.
    if (i > 0) {
      lines.push_back(ui::padding(ui::box(ui::gap(0), BoxStyle{.color = separator, .minHeight = 1}),
                                  Insets::only(0, 0, 0, 16)));
    }
    lines.push_back(rows[i].build());
  }
  // The shadow is left out on the dark palette, where the border alone sets the card off.
  children.push_back(
      ui::box(ui::column(std::move(lines)),
              BoxStyle{.color = p.surface,
                       .radius = 12,
                       .border = Border{1, p.border},
                       .shadows = p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.4)}));
  return ui::column(std::move(children));
}

// Stacks a picture, a title and optionally a subtitle and a button, centred. A null subtitle or
// action is skipped along with its gap; top and title are placed without a check and must not be
// null.
Gtk::Widget* hero(Gtk::Widget* top, Gtk::Widget* title, Gtk::Widget* subtitle,
                  Gtk::Widget* action) {
  ui::Children children{top, ui::gap(14), title};
  if (subtitle != nullptr) {
    children.push_back(ui::gap(4));
    children.push_back(subtitle);
  }
  if (action != nullptr) {
    children.push_back(ui::gap(14));
    children.push_back(action);
  }
  return ui::padding(ui::column(std::move(children), {.cross = ui::CrossAxis::center}),
                     Insets::only(4, 0, 0, 0));
}

// Without a user it shows a generic icon, otherwise the initials, with the photo laid over them
// when there is one. Sizes scale with the diameter: at 80 the icon is 36, cut down from 36.8, and
// at 36 it is 16.
Gtk::Widget* avatar(const UserModel* user, int size) {
  const DeskPalette& p = DeskPalette::of();
  const Color brand = Color::hex(0x009E72);
  Gtk::Widget* inner;
  if (user == nullptr) {
    inner = ui::icon("user-round", static_cast<int>(size * 0.46), accentOf(p));
  } else {
    const AppTextStyle style =
        DeskText::caption(p).size(size * 0.36).weight(600).color(accentOf(p)).letterSpacing(0);
    inner = ui::named(ui::text(deskAccountInitials(user->fullName), style), "avatar-initials");
    // A photo address can be unset or set but empty; both cases keep the plain initials.
    if (user->photoUrl && !user->photoUrl->empty()) {
      // The photo over the initials, which show while it loads and when it cannot be loaded.
      inner = ui::networkImage(*user->photoUrl, ui::center(inner),
                               {.width = size, .height = size, .radius = size / 2.0});
    }
  }
  // A radius of half the size turns the square box into a circle, and the photo above uses the
  // same radius.
  return ui::sized(
      ui::box(ui::center(inner),
              BoxStyle{.gradient = Gradient{{brand.withOpacityFactor(p.isDark ? 0.30 : 0.22),
                                             brand.withOpacityFactor(p.isDark ? 0.16 : 0.12)},
                                            180},
                       .radius = size / 2.0}),
      size, size);
}

// A miniature of a palette for the theme tiles.
Gtk::Widget* miniature(const DeskPalette& m, int width) {
  // Colours come from the palette passed in, not from the current one, so the dark tile looks dark
  // even while the app is light. The green bar stands apart as a fixed colour.
  auto bar = [&](Color c) {
    return ui::box(ui::gap(0), BoxStyle{.color = c, .radius = 2, .minHeight = 3});
  };
  auto block = [&](int height) {
    return ui::box(ui::gap(0), BoxStyle{.color = m.surface,
                                        .radius = 2.5,
                                        .border = Border{0.75, m.border},
                                        .minHeight = static_cast<double>(height)});
  };
  auto* strip = ui::box(
      ui::column({bar(Color::hex(0x009E72)), ui::gap(4), bar(m.border), ui::gap(4), bar(m.border)}),
      BoxStyle{.color = m.sunken, .padding = Insets::only(7, 4, 0, 4)});
  auto* right = ui::padding(
      ui::column(
          {block(13), ui::gap(4),
           ui::expanded(ui::row({ui::expanded(block(20)), ui::gap(4), ui::expanded(block(20))},
                                {.cross = ui::CrossAxis::stretch}))}),
      Insets::all(5));
  // Width is the caller's and height is fixed at 54, so the tiles line up side by side.
  return ui::sized(ui::box(ui::row({ui::sized(strip, 20, -1), ui::expanded(right)},
                                   {.cross = ui::CrossAxis::stretch}),
                           BoxStyle{.color = m.canvas}),
                   width, 54);
}

// Shows one half of its child: the child is laid out at twice the half's width and cut at its
// middle, the left or the right half showing.
class HalfView : public Gtk::Bin {
 public:
  // Naming the type in ObjectBase registers a GType of its own for this class. The widget has no
  // window and draws on its parent's. The child is added to the bin here and stays its single
  // child.
  HalfView(Gtk::Widget* child, bool right)
      : Glib::ObjectBase("VeltaroDeskHalfView"), right_(right) {
    set_has_window(false);
    add(*child);
  }

 protected:
  // Reports half of what the child wants. A miniature 84 wide asks for 42 here, so the light and
  // dark halves together are as wide as one of the plain tiles.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_width(minimum, natural);
      minimum /= 2;
      natural /= 2;
    }
  }
  // Gives the child twice this widget's width and, for the right half, moves it left by one width.
  // At x 100 and width 42, the right view puts the child at 58 with width 84, so the child's
  // second half covers 100 to 142.
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child()) {
      const int width = allocation.get_width() * 2;
      Gtk::Allocation inner(allocation.get_x() - (right_ ? allocation.get_width() : 0),
                            allocation.get_y(), width, allocation.get_height());
      child->size_allocate(inner);
    }
    // The child reaches beyond this widget, so the clip is set back to the widget's own
    // allocation.
    set_clip(allocation);
  }
  // The allocation alone does not hide the child's other half; this clip rectangle does. Save and
  // restore keep the clip from leaking into whatever is drawn next.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->save();
    cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
    cr->clip();
    const bool done = Gtk::Bin::on_draw(cr);
    cr->restore();
    return done;
  }

 private:
  bool right_;
};

// Shows a theme choice as a small preview with its name. The system mode joins half a light and
// half a dark miniature, and the other two modes show one whole.
Gtk::Widget* themeTile(ThemeMode mode, bool selected, std::function<void()> onTap) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* preview;
  if (mode == ThemeMode::system) {
    // The light miniature's left half beside the dark one's right half, both laid out whole.
    auto* left = Gtk::make_managed<HalfView>(miniature(DeskPalette::light(), 84), false);
    auto* right = Gtk::make_managed<HalfView>(miniature(DeskPalette::dark(), 84), true);
    left->show();
    right->show();
    preview = ui::named(
        ui::row({ui::named(left, "system-tile-light"), ui::named(right, "system-tile-dark")}),
        "system-tile");
  } else {
    preview = miniature(mode == ThemeMode::dark ? DeskPalette::dark() : DeskPalette::light(), 84);
  }
  auto* framed = ui::box(
      preview,
      BoxStyle{.radius = 6, .padding = Insets::all(3), .border = Border{1, p.borderStrong}});
  // The unselected border is transparent but still 2 wide, so selecting a tile changes the colour
  // without shifting the layout.
  auto* outline = ui::box(
      framed, BoxStyle{.radius = 9,
                       .border = Border{2, selected ? Color::hex(0x009E72) : Color{0x000000, 0}}});
  const std::string label = themeModeLabel(mode);
  auto* content = ui::column({outline, ui::gap(5),
                              ui::text(label,
                                       DeskText::label(p)
                                           .weight(selected ? 600 : 500)
                                           .color(selected ? p.text : p.textSecondary),
                                       {.align = ui::TextAlign::center})},
                             {.cross = ui::CrossAxis::center});
  // The hover and selection fills are transparent, which leaves the outline and the heavier label
  // to mark the chosen tile.
  return deskHover(content, {.onTap = std::move(onTap),
                             .borderRadius = 8,
                             .selected = selected,
                             .color = Color{0x000000, 0},
                             .hoverColor = Color{0x000000, 0},
                             .selectedColor = Color{0x000000, 0},
                             .name = "theme:" + label});
}

// Asks the account service to send the link and reports the outcome in a snack bar. The request
// goes on if the window is closed meanwhile, so the widget pointer is used only after the lifetime
// token has been tested.
void sendResetLink(Gtk::Widget* context, ProviderContainer& container, const std::string& email,
                   LifetimeToken alive) {
  auto repo = container.read(authRepositoryProvider);
  repo->sendPasswordResetEmail(email, [context, email, alive](Outcome<void> r) {
    if (r.ok()) {
      if (alive.alive()) {
        SnackBarExtension::showSuccessSnackBar(MessageAnchor(context),
                                               "Password reset link sent to " + email);
      }
      return;
    }
    // The log entry is written before the lifetime test, so a failure is recorded even when nobody
    // is left to see the message.
    AppLogger::e("Failed to send password reset email", r.error(), currentStackTrace());
    if (alive.alive()) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(context),
                                           "Could not send the link. Please try again.");
    }
  });
}

}  // namespace

// ----- SettingsDeskFlows -----

void SettingsDeskFlows::deleteAccount(Gtk::Widget* context, ProviderContainer& container) {
  auto* host = dynamic_cast<ui::PageHost*>(context);
  ui::OverlayLayer* overlay = nullptr;
  // Climbs from the given widget, itself included, to the nearest page host and takes its overlay.
  // The dialog needs an overlay to open on, so without one the call ends quietly.
  for (Gtk::Widget* w = context; w != nullptr && overlay == nullptr; w = w->get_parent()) {
    if (auto* h = dynamic_cast<ui::PageHost*>(w)) overlay = &h->overlay();
  }
  if (overlay == nullptr && host != nullptr) overlay = &host->overlay();
  if (overlay == nullptr) return;
  auto repo = container.read(authRepositoryProvider);
  auto alive = widgetLifetime(context);
  // The form closes its modal with a bool. Closing it in some other way gives a result that does
  // not cast to bool, so the pointer is null and no confirmation is shown. The confirmation also
  // needs the starting widget to be alive, since the snack bar is anchored to it.
  showDeskSheetDialog(*overlay,
                      [overlay, repo](ui::ModalRef modal) {
                        return ui::padding(dataDeletionRequestForm(*overlay, repo, modal),
                                           Insets::only(22, 0, 0, 0));
                      },
                      {.maxWidth = 520, .onClosed = [context, alive](std::any r) {
                         const bool* sent = std::any_cast<bool>(&r);
                         if (sent != nullptr && *sent && alive.alive()) {
                           SnackBarExtension::showSuccessSnackBar(
                               MessageAnchor(context), "Account deletion request submitted");
                         }
                       }});
}

// Nothing is sent until the user agrees in the dialog. Both the answer and the lifetime are tested
// before the container and widget pointers are used, because the window may have closed while the
// dialog was open.
void SettingsDeskFlows::changePassword(Gtk::Widget* context, ProviderContainer& container,
                                       const std::string& email) {
  auto alive = widgetLifetime(context);
  ProviderContainer* c = &container;
  showDeskConfirm(context, "Send link", "We'll email a reset link to " + email + ".",
                  "Reset password?", [context, c, email, alive](bool yes) {
                    if (!yes || !alive.alive()) return;
                    sendResetLink(context, *c, email, alive);
                  });
}

// ----- DeskAccountWindow -----

DeskAccountWindow::DeskAccountWindow(DeskAccountSection initialSection)
    : section_(initialSection) {}

// Does nothing before the first build has stored a page, or when that page is no longer mounted,
// so callers need no check of their own.
void DeskAccountWindow::rebuild() {
  if (page_ != nullptr && page_->mounted()) page_->setState();
}

void DeskAccountWindow::select(DeskAccountSection section) {
  // Picking the section already shown returns early, which spares a rebuild and leaves the body
  // where the user had scrolled it.
  if (section == section_) return;
  section_ = section;
  // The page builds the body again, scrolled to the top.
  rebuild();
}

// Runs on each rebuild and refreshes the stored page and container pointers, which the button
// handlers use later. It then builds the header, the section body and the side pane from the
// current state.
Gtk::Widget* DeskAccountWindow::build(ui::BuildContext& ctx, ui::Page& page) {
  page_ = &page;
  container_ = &ctx.container();
  ctx_ = &ctx;
  const DeskPalette& p = DeskPalette::of();
  const UserState& userState = ctx.watch(userProvider);
  // These four results are dropped on purpose: watching ties the build to the providers, while the
  // sections get the values themselves with read. Removing a line would leave its section showing
  // an old value after a change.
  ctx.watch(appConfigProvider);
  ctx.watch(themeProvider);
  ctx.watch(portfolioStyleProvider);
  ctx.watch(deskNotificationSettingsProvider);
  // Until the provider has an answer the user counts as no admin, so the admin entry appears late
  // rather than wrongly.
  const bool isAdmin = ctx.watch(isAdminProvider).value_or(false);
  // Points into the provider's state and serves this build alone. Handlers that run later copy
  // what they need, as profile() does with the user and security() with the email.
  const UserModel* user = userState.user ? &*userState.user : nullptr;

  ui::Children actions;
  // The refresh button belongs to the profile section and needs a signed-in user. While a refresh
  // runs it gets an empty handler.
  if (section_ == DeskAccountSection::profile && user != nullptr) {
    actions.push_back(DeskIconButton{
        .icon = "refresh-cw",
        .onPressed = refreshingProfile_ ? std::function<void()>() : [this] { refreshProfile(); },
        .tooltip = "Refresh"}
                          .build());
  }
  auto* header =
      DeskToolHeader{.title = DeskAccountSectionInfo::label(section_), .actions = actions}.build();
  // A change of section fades the old body out and the new one in over 120 ms.
  auto* faded = ui::animatedSwitch(DeskAccountSectionInfo::label(section_),
                                   sectionBody(user, userState.isLoading),
                                   {.durationMs = 120, .slideFraction = 0, .memory = sectionFade_});
  ui::named(faded, "account-section-fade");
  // At most 620 wide, centred; a narrower pane gives the body all of its width.
  auto* body = ui::named(deskHeldToWidth(faded, 620), "account-body");
  auto* scroller = ui::scroll(ui::padding(body, Insets::only(28, 28, 48, 28)));
  scroller->set_vexpand(true);
  auto* main = ui::column({header, ui::expanded(scroller)});
  auto* split = Gtk::make_managed<DeskSplitView>(DeskSplitView::Options{
      .side = sidePane(user, isAdmin),
      .body = main,
      .sideWidth = 264,
      .minSide = 220,
      .maxSide = 320,
      .sideMinWidth = 640,
  });
  split->show();
  // The context is borrowed for the length of this call, so its pointer is cleared before
  // returning. page_ and container_ stay set for the handlers.
  ctx_ = nullptr;
  return ui::box(split, BoxStyle{.color = p.canvas});
}

Gtk::Widget* DeskAccountWindow::sidePane(const UserModel* user, bool isAdmin) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children nameLines{
      ui::named(ui::text(deskAccountName(user), DeskText::title(p), {.maxLines = 1}), "side-name")};
  if (user == nullptr) {
    nameLines.push_back(ui::gap(1));
    nameLines.push_back(
        ui::text("Not signed in", DeskText::caption(p).size(11.5), {.maxLines = 1}));
  }
  // This tile is the side pane's entry to the profile section; the groups below list the other six
  // sections.
  auto* accountTile = deskHover(
      ui::row({avatar(user, 36), ui::gap(10), ui::expanded(ui::column(std::move(nameLines)))}),
      {.onTap = [this] { select(DeskAccountSection::profile); },
       .borderRadius = 8,
       .padding = Insets::only(8, 10, 8, 8),
       .selected = section_ == DeskAccountSection::profile,
       .selectedColor = p.isDark ? Color{0xFFFFFF, 0.12} : Color{0x0F172A, 0x17 / 255.0},
       .name = "account-tile"});
  ui::Children items{accountTile};
  const std::vector<std::vector<DeskAccountSection>> groups = {
      {DeskAccountSection::appearance, DeskAccountSection::portfolio,
       DeskAccountSection::notifications},
      {DeskAccountSection::security},
      {DeskAccountSection::support, DeskAccountSection::about}};
  // A gap before each group separates it from the account tile or the group above. The order of
  // the lists is the order on screen.
  for (const auto& g : groups) {
    items.push_back(ui::gap(12));
    for (DeskAccountSection s : g) {
      items.push_back(DeskPaneItem{
          .label = DeskAccountSectionInfo::label(s),
          .icon = DeskAccountSectionInfo::icon(s),
          .selected = section_ == s,
          .onTap = [this, s] {
            // The handler holds its own copy of the section, because the loop variable is gone by
            // the time of the click.
            select(s);
          }}.build());
    }
  }
  if (isAdmin) {
    items.push_back(ui::gap(12));
    items.push_back(DeskPaneItem{
        .label = "Admin panel", .icon = "shield", .onTap = [] {
          AdminDashboardRoute().push();
        }}.build());
  }
  auto* list = ui::scroll(ui::padding(ui::column(std::move(items)), Insets::symmetric(10, 12)));
  list->set_vexpand(true);
  // The footer sits outside the scrolled list, so signing in or out stays in view however long the
  // list is.
  Gtk::Widget* footer;
  if (user == nullptr) {
    footer = DeskPaneItem{
        .label = "Sign in", .icon = "log-in", .iconColor = accentOf(p), .onTap = [] {
          LoginRoute().go();
        }}.build();
  } else {
    footer = deskHover(ui::row({ui::icon("log-out", 16, p.loss), ui::gap(10),
                                ui::text("Sign out", DeskText::body(p).weight(500).color(p.loss))}),
                       {.onTap =
                            [this] {
                              // The handler can outlast the build that made it, so the page is
                              // tested before its host is passed to the logout confirmation.
                              if (page_ != nullptr && page_->mounted()) {
                                confirmAndLogout(*page_->host());
                              }
                            },
                        .borderRadius = 7,
                        .padding = Insets::symmetric(10, 7),
                        .name = "Sign out"});
  }
  return ui::column({ui::expanded(list),
                     ui::box(ui::gap(0), BoxStyle{.color = p.border, .minHeight = 1}),
                     ui::padding(footer, Insets::only(8, 10, 10, 10))});
}

// Builds the chosen section alone. The switch has no default, so a new section needs a case here;
// without one, content would stay null when it is named below.
Gtk::Widget* DeskAccountWindow::sectionBody(const UserModel* user, bool isLoading) {
  Gtk::Widget* content = nullptr;
  switch (section_) {
    case DeskAccountSection::profile:
      content = profile(user, isLoading);
      break;
    case DeskAccountSection::appearance:
      content = appearance();
      break;
    case DeskAccountSection::portfolio:
      content = portfolio();
      break;
    case DeskAccountSection::notifications:
      content = notifications();
      break;
    case DeskAccountSection::security:
      content = security(user);
      break;
    case DeskAccountSection::support:
      content = support();
      break;
    case DeskAccountSection::about:
      content = about();
      break;
  }
  return ui::named(content, "section:" + DeskAccountSectionInfo::label(section_));
}

// Has three forms: placeholders while the first load runs, a sign-in prompt without a user, and
// otherwise the full profile.
Gtk::Widget* DeskAccountWindow::profile(const UserModel* user, bool isLoading) {
  const DeskPalette& p = DeskPalette::of();
  // Loading counts only while there is no user yet. A later refresh keeps the known profile on
  // screen instead of falling back to placeholders.
  if (isLoading && user == nullptr) {
    return hero(DeskSkeleton{.width = 80, .height = 80, .radius = 40}.build(),
                DeskSkeleton{.width = 180, .height = 16, .radius = 6}.build(),
                DeskSkeleton{.width = 220, .height = 11, .radius = 6}.build(), nullptr);
  }
  if (user == nullptr) {
    return hero(
        avatar(nullptr, 80), ui::text("Not signed in", heroTitle(p)), nullptr,
        DeskButton{.label = "Sign in", .onPressed = [] { LoginRoute().go(); }, .primary = true}
            .build());
  }
  ui::Children blocks;
  ui::Children mailLine{ui::text(user->email, DeskText::bodyMuted(p), {.maxLines = 1})};
  if (user->isEmailVerified) {
    mailLine.push_back(ui::gap(6));
    mailLine.push_back(ui::tooltip(ui::icon("badge-check", 14, p.gain), "Verified"));
  }
  // The edit handler needs a user of its own, since the pointer leads into provider state that may
  // have changed by the time of the click.
  const UserModel current = *user;
  blocks.push_back(hero(
      avatar(user, 80), ui::text(deskAccountName(user), heroTitle(p), {.maxLines = 1}),
      ui::row(std::move(mailLine), {.main = ui::MainAxis::center}),
      DeskButton{.label = "Edit profile", .onPressed = [this, current] { editProfile(current); }}
          .build()));
  if (!user->isEmailVerified) {
    auto* buttons =
        ui::row({DeskButton{.label = checkingVerification_ ? "Checking..." : "I've verified",
                            .onPressed = checkingVerification_ ? std::function<void()>()
                                                               : [this] { refreshVerification(); }}
                     .build(),
                 ui::gap(8),
                 DeskButton{.label = sendingVerification_ ? "Sending..." : "Send link",
                            .onPressed = sendingVerification_ ? std::function<void()>()
                                                              : [this] { sendVerificationEmail(); },
                            .primary = true}
                     .build()});
    blocks.push_back(group(std::nullopt, {Row{.leading = ui::icon("triangle-alert", 16, p.warning),
                                              .label = "Email not verified",
                                              .trailing = buttons}}));
  }
  std::vector<Row> details;
  // The trimmed number is optional; when there is none, the row stays and says "Not added" in the
  // muted colour. The experience level below follows the same pattern, but a missing creation date
  // drops its row altogether.
  const auto phone = deskAccountTrimmed(user->phoneNumber);
  details.push_back(
      Row{.label = "Phone number", .value = phone.value_or("Not added"), .muted = !phone});
  details.push_back(
      Row{.label = "Experience level",
          .value = user->userLevel ? userLevelLabel(*user->userLevel) : std::string("Not set"),
          .muted = !user->userLevel});
  if (user->createdAt) {
    details.push_back(
        Row{.label = "Member since", .value = deskAccountMonthYear(*user->createdAt)});
  }
  blocks.push_back(group("Details", details));
  return ui::column(std::move(blocks), {.spacing = 24});
}

Gtk::Widget* DeskAccountWindow::appearance() {
  const ThemeMode mode = container_->read(themeProvider);
  ui::Children tiles;
  for (ThemeMode m : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
    ProviderContainer* c = container_;
    // Each tile has 6 px of room on its left.
    tiles.push_back(ui::gap(6));
    // The tile does not mark itself as chosen. It sets the mode on the notifier, and the watch in
    // build() brings the window back here with the new mode selected.
    tiles.push_back(
        themeTile(m, m == mode, [c, m] { c->notifier(themeProvider).setThemeMode(m); }));
  }
  return group(std::nullopt, {Row{.label = "Appearance",
                                  .trailing = ui::row(std::move(tiles)),
                                  .insets = Insets::only(14, 12, 12, 16)}});
}

Gtk::Widget* DeskAccountWindow::portfolio() {
  const DeskPalette& p = DeskPalette::of();
  const PortfolioStyle style = container_->read(portfolioStyleProvider);
  ui::Children trailing;
  if (switchingStyle_) {
    // A turning ring while the switch runs.
    auto* spinner = ui::spinner(13, p.textMuted, 1.6);
    trailing.push_back(ui::named(spinner, "style-switching"));
    trailing.push_back(ui::gap(10));
  }
  // The selected side comes from the provider, not from the click, so a failed switch has nothing
  // to undo here. Clicks during a switch are ignored by switchPortfolioStyle, and the spinner
  // placed before the control shows that one is running.
  trailing.push_back(DeskSegmented<PortfolioStyle>{
      .values = {PortfolioStyle::fresh, PortfolioStyle::classic},
      .selected = style,
      .labelOf = [](const PortfolioStyle& s) { return PortfolioStyleInfo::label(s); },
      .onChanged = [this](const PortfolioStyle& s) { switchPortfolioStyle(s); },
      .dense = true}
                         .build());
  ProviderContainer* c = container_;
  return group(std::nullopt,
               {Row{.label = "Portfolio style", .trailing = ui::row(std::move(trailing))},
                Row{.label = "Open portfolio", .onTap = [c] { openPortfolio(*c); }}});
}

Gtk::Widget* DeskAccountWindow::notifications() {
  const bool banners = container_->read(deskNotificationSettingsProvider).banners;
  ProviderContainer* c = container_;
  return ui::column(
      {group(
           std::nullopt,
           {Row{.label = "Notification history", .onTap = [] { router().push("/notifications"); }},
            Row{.label = "Price alerts", .onTap = [] { router().push("/target-alerts"); }}}),
       group(std::nullopt,
             {Row{.label = "Desktop banners",
                  .trailing =
                      DeskSwitch{.value = banners,
                                 .onChanged =
                                     [c](bool v) {
                                       c->notifier(deskNotificationSettingsProvider).setBanners(v);
                                     }}
                          .build()}})},
      {.spacing = 24});
}

Gtk::Widget* DeskAccountWindow::security(const UserModel* user) {
  const DeskPalette& p = DeskPalette::of();
  std::vector<std::string> labels;
  try {
    labels = container_->read(authRepositoryProvider)->linkedProviderLabels();
  } catch (const std::exception&) {
    // No account service: no sign-in methods to show.
  }
  ProviderContainer* c = container_;
  // The host serves as the starting widget for both flows: the deletion dialog finds its overlay
  // through it, and messages are anchored to it.
  Gtk::Widget* context = page_->host();
  ui::Children blocks;
  std::vector<Row> signIn;
  if (!labels.empty()) {
    signIn.push_back(Row{.label = "Sign-in method", .value = joinedProviderLabels(labels)});
  }
  // Without a user the email is an empty string, and offersPasswordReset decides from it and the
  // sign-in labels whether the password row is shown.
  const std::string email = user != nullptr ? user->email : std::string();
  if (offersPasswordReset(labels, email)) {
    signIn.push_back(Row{.label = "Password",
                         .trailing = DeskButton{
                             .label = "Send reset link", .onPressed = [context, c, email] {
                               SettingsDeskFlows::changePassword(context, *c, email);
                             }}.build()});
  }
  // The group is left out when it has no rows.
  if (!signIn.empty()) blocks.push_back(group("Sign-in", signIn));
  blocks.push_back(group(
      std::nullopt, {Row{.label = "Delete account",
                         .trailing = DeskButton{.label = "Delete",
                                                .onPressed =
                                                    [context, c] {
                                                      SettingsDeskFlows::deleteAccount(context, *c);
                                                    },
                                                .primary = true,
                                                .color = p.loss}
                                         .build()}}));
  return ui::column(std::move(blocks), {.spacing = 24});
}

Gtk::Widget* DeskAccountWindow::support() {
  std::vector<Row> follow;
  for (const SocialLink& link : socialLinks()) {
    // The address is copied out of the loop's link so that the click handler owns it. The row
    // opens it in an external application, which is what its icon announces.
    const std::string url = link.url;
    follow.push_back(Row{
        .leading = ui::icon(link.icon, 18),
        .label = link.label,
        .onTap =
            [url] { safeLaunchUrl(url, {}, {}, std::nullopt, LaunchMode::externalApplication); },
        .icon = kExternalIcon});
  }
  return ui::column({group(std::nullopt, {Row{.label = "Contact us",
                                              .value = "WhatsApp",
                                              .onTap = [this] { contactUs(); },
                                              .icon = kExternalIcon},
                                          Row{.label = "Share feedback",
                                              .onTap = [] { FeedbackRoute().push(); }}}),
                     group("Follow Veltaro", follow)},
                    {.spacing = 24});
}

Gtk::Widget* DeskAccountWindow::about() {
  const DeskPalette& p = DeskPalette::of();
  // Asked for on the first visit to this section and then kept by the window, so later rebuilds
  // reuse it.
  if (!packageInfo_) packageInfo_ = appPackageInfo();
  auto* logo =
      ui::named(Assets::images.veltaroLogo.image({.width = 76, .height = 76}), "about-logo");
  return ui::column(
      {hero(logo, ui::text("Veltaro", heroTitle(p)),
            ui::named(ui::text("Version " + packageInfo_->version + " (" +
                                   packageInfo_->buildNumber + ")",
                               DeskText::bodyMuted(p)),
                      "about-version"),
            nullptr),
       group(std::nullopt, {Row{.label = "Terms and conditions",
                                .onTap =
                                    [] {
                                      ui::Haptics::mediumImpact();
                                      openLegalDocument(LegalDocument::terms);
                                    },
                                .icon = kExternalIcon},
                            Row{.label = "Privacy policy",
                                .onTap =
                                    [] {
                                      ui::Haptics::mediumImpact();
                                      openLegalDocument(LegalDocument::privacy);
                                    },
                                .icon = kExternalIcon},
                            Row{.label = "About us", .onTap = [] { AboutUsRoute().push(); }}})},
      {.spacing = 24});
}

// ----- Actions -----

void DeskAccountWindow::refreshProfile() {
  // The flag stops a second fetch while one is running, and the rebuild right after raising it is
  // what makes the button inactive. The order matters: rebuilding first would draw the old state.
  if (refreshingProfile_ || page_ == nullptr) return;
  refreshingProfile_ = true;
  rebuild();
  auto alive = page_->lifetime();
  // The result is not examined: success and failure both end the refresh. The token is tested
  // before the flag because the window may be gone when the answer arrives.
  container_->notifier(userProvider).fetchCurrentUser([this, alive](Outcome<void>) {
    if (!alive.alive()) return;
    refreshingProfile_ = false;
    rebuild();
  });
}

void DeskAccountWindow::sendVerificationEmail() {
  if (sendingVerification_ || page_ == nullptr) return;
  sendingVerification_ = true;
  rebuild();
  auto alive = page_->lifetime();
  Gtk::Widget* context = page_->host();
  container_->notifier(userProvider).sendEmailVerification([this, alive, context](Outcome<void> r) {
    // A closed page ends the callback before any member or widget is touched. Otherwise one
    // message is shown for either outcome, and then the flag is lowered so the button works again.
    if (!alive.alive()) return;
    if (r.ok()) {
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(context),
                                             "Verification link sent to your email");
    } else {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(context),
                                           "Could not send the link. Please try again.");
    }
    sendingVerification_ = false;
    rebuild();
  });
}

// Asks the account service whether the address has been confirmed since the last look. It shares
// the guard, flag and lifetime pattern of the other profile actions.
void DeskAccountWindow::refreshVerification() {
  if (checkingVerification_ || page_ == nullptr) return;
  checkingVerification_ = true;
  rebuild();
  auto alive = page_->lifetime();
  Gtk::Widget* context = page_->host();
  ProviderContainer* c = container_;
  container_->notifier(userProvider)
      .refreshEmailVerificationStatus([this, alive, context, c](Outcome<void> r) {
        if (!alive.alive()) return;
        // A successful outcome means the check itself worked, not that the email is verified. The
        // user is therefore read again from the provider, and its flag chooses between the two
        // messages. No user counts as not verified.
        if (r.ok()) {
          const auto& user = c->read(userProvider).user;
          SnackBarExtension::showSuccessSnackBar(MessageAnchor(context),
                                                 user && user->isEmailVerified
                                                     ? "Email verified"
                                                     : "Not verified yet. Check your inbox.");
        } else {
          SnackBarExtension::showErrorSnackBar(MessageAnchor(context),
                                               "Could not check your email yet.");
        }
        checkingVerification_ = false;
        rebuild();
      });
}

void DeskAccountWindow::editProfile(const UserModel& user) {
  if (page_ == nullptr || !page_->mounted()) return;
  auto alive = page_->lifetime();
  Gtk::Widget* context = page_->host();
  // The sheet reports whether something was saved. Cancelling gives false and stays silent, and a
  // save is announced only if the page still lives.
  showProfileEditSheet(
      page_->host()->overlay(), *container_, user,
      [alive, context](bool saved) {
        if (saved && alive.alive())
          SnackBarExtension::showSuccessSnackBar(MessageAnchor(context), "Profile updated");
      },
      ProfileEditPresentation::deskDialog);
}

// Stores the new style, brings the holdings up to date if the classic one was chosen, and then
// reports. The busy flag stays up through both steps, so the spinner covers the whole wait.
void DeskAccountWindow::switchPortfolioStyle(PortfolioStyle style) {
  if (switchingStyle_ || page_ == nullptr) return;
  // Choosing the style already in use returns before the flag is raised, so there is no spinner
  // and no message.
  if (style == container_->read(portfolioStyleProvider)) return;
  switchingStyle_ = true;
  rebuild();
  auto alive = page_->lifetime();
  Gtk::Widget* context = page_->host();
  container_->notifier(portfolioStyleProvider)
      .set(style, [this, alive, context, style](Outcome<void> r) {
        if (!alive.alive()) return;
        // Takes the outcome as a plain bool, because r does not outlive this callback while the
        // sync may end later. The lifetime is tested a second time for the same reason: the page
        // can close during the sync.
        auto finish = [this, alive, context, style, ok = r.ok()] {
          if (!alive.alive()) return;
          switchingStyle_ = false;
          rebuild();
          // Success only once the style is stored.
          if (!ok) {
            SnackBarExtension::showErrorSnackBar(
                MessageAnchor(context), "Could not switch the portfolio style. Please try again.");
            return;
          }
          SnackBarExtension::showSuccessSnackBar(MessageAnchor(context),
                                                 style == PortfolioStyle::classic
                                                     ? "Switched to the classic portfolio"
                                                     : "Switched to the new portfolio");
        };
        // The classic page reads stored holdings: bring them up to date first (at most 6 s).
        if (r.ok() && style == PortfolioStyle::classic) {
          ClassicHoldingsSync::runAfterSwitch(*container_, finish);
        } else {
          // A failed switch and a switch to the new style both finish at once. Only a stored
          // switch to classic waits for the sync.
          finish();
        }
      });
}

// The number is looked up at the moment of the click, so it follows the configuration as it is
// then. An error comes back through the callback and is shown only while the page lives.
void DeskAccountWindow::contactUs() {
  if (page_ == nullptr) return;
  const auto& config = container_->read(appConfigProvider).config;
  auto alive = page_->lifetime();
  Gtk::Widget* context = page_->host();
  openWhatsApp(supportWhatsAppNumber(config), [alive, context](const std::string& message) {
    if (alive.alive()) SnackBarExtension::showErrorSnackBar(MessageAnchor(context), message);
  });
}

}  // namespace veltaro
