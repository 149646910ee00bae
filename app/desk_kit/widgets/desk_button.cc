/*
 * Each build() reads the palette in force, makes the text and icon widgets, and, except for the
 * key hint, hands them to deskHover with the click handler and the surface look. Colours are fixed
 * at that moment, so a theme switch shows only once the button is built again. The descriptions
 * stay unchanged by building.
 */
#include "app/desk_kit/widgets/desk_button.h"

#include <gtkmm/overlay.h>

#include <cstring>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"

namespace veltaro {

namespace {
const Color kBlack = Color::hex(0x000000);
const Color kWhite = Color::hex(0xFFFFFF);
}  // namespace

Gtk::Widget* DeskButton::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color c = color.value_or(DeskPalette::brandGreen);
  const bool enabled = static_cast<bool>(onPressed);
  // The accent fill and white text need a handler too: a primary button without one falls back to
  // the neutral fill and muted text.
  const bool filled = primary && enabled;
  const Color fg = filled ? kWhite : enabled ? p.text : p.textMuted;
  ui::Children content;
  if (!icon.empty()) {
    content.push_back(ui::icon(icon, compact ? 14 : 15, fg));
    content.push_back(ui::gap(6));
  }
  // Later calls override the label style, whose own size is 12 and weight 500: the text ends up at
  // 12.5 or 13, weight 600.
  content.push_back(ui::text(
      label, DeskText::label(p).color(fg).weight(600).size(compact ? 12.5 : 13), {.maxLines = 1}));
  auto* row = ui::row(content, {.main = ui::MainAxis::center});
  row->set_halign(Gtk::ALIGN_CENTER);
  // Only a disabled button that is not primary is also faded, to 0.7.
  auto* hover =
      deskHover(row, {.onTap = onPressed,
                      .borderRadius = compact ? 7 : 8,
                      .padding = compact ? Insets::symmetric(11, 5) : Insets::symmetric(14, 8),
                      .color = filled ? c : p.neutralFill(),
                      .hoverColor = primary ? c.mix(kBlack, 0.12) : p.neutralHover(),
                      .opacity = !enabled && !primary ? std::optional<double>(0.7) : std::nullopt,
                      .enabled = enabled});
  hover->set_valign(Gtk::ALIGN_CENTER);
  return hover;
}

Gtk::Widget* DeskIconButton::build() const {
  const DeskPalette& p = DeskPalette::of();
  // An explicit colour wins even while active; the state then shows only through the selected flag
  // passed below.
  const Color c = color.value_or(active ? DeskPalette::brandGreen : p.textSecondary);
  auto* glyph = ui::center(ui::icon(icon, static_cast<int>(iconSize), c));
  auto* square = ui::sized(glyph, static_cast<int>(size), static_cast<int>(size));
  Gtk::Widget* content = square;
  // A GTK widget has one parent, so the badge must have none when build() runs.
  if (badge != nullptr) {
    auto* overlay = Gtk::make_managed<Gtk::Overlay>();
    overlay->add(*square);
    badge->set_halign(Gtk::ALIGN_END);
    badge->set_valign(Gtk::ALIGN_START);
    badge->set_margin_top(4);
    badge->set_margin_end(4);
    overlay->add_overlay(*badge);
    // Pointer events over the badge go through to the content below, so a click on that corner
    // still reaches the button.
    overlay->set_overlay_pass_through(*badge, true);
    overlay->show();
    content = overlay;
  }
  // Unlike in DeskButton, a missing handler does not clear the enabled flag; only the empty onTap
  // tells of it.
  auto* hover = deskHover(content, {.onTap = onPressed,
                                    .borderRadius = 8,
                                    .selected = active,
                                    .tooltip = tooltip,
                                    .enabled = true});
  hover->set_halign(Gtk::ALIGN_CENTER);
  hover->set_valign(Gtk::ALIGN_CENTER);
  // Refresh buttons are recognised by their icon name. The wrapper becomes the outermost widget,
  // so it needs the centring that hover was given.
  if (onPressed && (icon == desk_icons::kRefresh || icon == desk_icons::kRefreshAlt)) {
    auto* target = deskRefreshTarget(onPressed, hover);
    target->set_halign(Gtk::ALIGN_CENTER);
    target->set_valign(Gtk::ALIGN_CENTER);
    return target;
  }
  return hover;
}

Gtk::Widget* DeskLinkButton::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color c = p.deepBrandGreen();
  // The icon follows the text here, and its gap is added only with it.
  ui::Children content{ui::text(label, DeskText::label(p).weight(600).color(c), {.maxLines = 1})};
  if (!icon.empty()) {
    content.push_back(ui::gap(2));
    content.push_back(ui::icon(icon, 14, c));
  }
  auto* hover =
      deskHover(ui::row(content),
                {.onTap = onPressed, .borderRadius = 6, .padding = Insets::symmetric(8, 5)});
  hover->set_valign(Gtk::ALIGN_CENTER);
  return hover;
}

Gtk::Widget* DeskDialogButton::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color c = color.value_or(DeskPalette::brandGreen);
  auto* label_ =
      ui::text(label, DeskText::label(p).size(13).weight(600).color(primary ? kWhite : p.text),
               {.maxLines = 1, .align = ui::TextAlign::center});
  // The look depends on primary alone: an empty onTap does not mute it as in DeskButton.
  auto* hover = deskHover(label_, {.onTap = onTap,
                                   .borderRadius = 8,
                                   .padding = Insets::symmetric(16, 7),
                                   .color = primary ? c : p.neutralFill(),
                                   .hoverColor = primary ? c.mix(kBlack, 0.12) : p.neutralHover()});
  hover->set_valign(Gtk::ALIGN_CENTER);
  return hover;
}

Gtk::Widget* DeskKeyHint::build() const {
  const DeskPalette& p = DeskPalette::of();
  return ui::text(keys, DeskText::caption(p).weight(500).color(p.textMuted.withOpacityFactor(0.8)),
                  {.maxLines = 1});
}

}  // namespace veltaro
