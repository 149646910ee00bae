/*
 * Builds the widgets that form sheets are made of and opens such sheets over a page. A field
 * writes what is typed into a TextController that the caller shares with it, so the text outlives
 * the widgets when the sheet makes its content again. The error, the saving flag and the replace
 * flag come in through the option structs and stay fixed for one build. A press only calls back,
 * and it is the caller who changes its state and rebuilds. showKitSheet ties the caller's build
 * function to its SheetBody, which has to live as long as the sheet does.
 */
#include "app/features/depository/widgets/credential_kit.h"

#include <gtkmm/entry.h>

#include <memory>
#include <string>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/features/depository/models/credential_forms.h"

namespace veltaro {

namespace {

const Color kWhite = Color::hex(0xFFFFFF);

// The field's box: the border colour at rest, the accent 1.6 wide while focused, the loss colour
// with an error (1.6 wide while focused). A 1.6 line is laid out as 1 px, so focus moves nothing.
BoxStyle kitFieldLook(bool error, bool focused, Color accent) {
  // The error wins over focus for the colour, while the width follows focus alone: a focused field
  // with an error gets a 1.6 line in the loss colour, not in the accent.
  const Color line = error ? AppColors::loss() : focused ? accent : AppColors::border();
  return BoxStyle{.color = AppColors::container(),
                  .radius = Corners(scaled(14)),
                  .padding = Insets::symmetric(scaled(12), scaled(4)),
                  .border = Border{focused ? 1.6 : 1.0, line}};
}

// The entry of a field, kept in step with its controller; digits-only and length limits are
// applied to typed and pasted text alike.
Gtk::Entry* boundEntry(const KitFieldOptions& o) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_has_frame(false);
  entry->set_placeholder_text(o.hint);
  // The text is put in before the changed handler is connected further down, so filling the entry
  // at build time is not written back to the controller.
  entry->set_text(o.controller->text());
  entry->set_visibility(!o.obscureText);
  // With both flags set the second call wins, and the purpose is that of a web address.
  if (o.numeric) entry->set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  if (o.url) entry->set_input_purpose(Gtk::INPUT_PURPOSE_URL);
  if (o.next) moveFocusOnActivate(*entry);
  // GTK's own limit is left off for digits-only fields because it would cut a paste before the
  // separators are removed. With a limit of 16, pasting "1301 0100 0000 0001" (19 characters)
  // would be cut to "1301 0100 0000 0", which holds only 13 digits. The changed handler gets the
  // whole text and can filter it first.
  if (o.maxLength > 0 && !o.digitsOnly) entry->set_max_length(o.maxLength);
  if (!o.name.empty()) entry->set_name(o.name);
  entry->set_hexpand(true);
  stylePlainInput(entry, AppTextStyle::text15SemiBold().color(AppColors::textPrimary()));
  // The handler outlives the options, so it takes copies, and its shared pointer keeps the
  // controller alive as long as the entry. Text flows from the entry to the controller here; a
  // setText made elsewhere on the controller appears in the entry when the field is built again.
  auto controller = o.controller;
  const bool digits = o.digitsOnly;
  const int maxLength = o.maxLength;
  entry->signal_changed().connect([entry, controller, digits, maxLength] {
    std::string text = entry->get_text();
    std::string clean = digits ? digitsOnly(text, static_cast<std::size_t>(maxLength)) : text;
    if (!digits && maxLength > 0) clean = limitLength(clean, static_cast<std::size_t>(maxLength));
    // Comparing first is what ends the recursion: set_text emits changed again, and on that second
    // pass the filtered text equals itself and goes on to the controller.
    if (clean != text) {
      entry->set_text(clean);
      // Replacing the text resets the caret; -1 puts it after the last character, so typing goes
      // on at the end.
      entry->set_position(-1);
      return;  // the change of set_text brings us back here with the clean text
    }
    // Reached only with text that needed no correction, so listeners of the controller do not see
    // the rejected characters.
    controller->setText(clean);
  });
  if (o.autofocus) {
    ui::focusWhenShown(*entry, {.selectAll = true});
  }
  entry->show();
  return entry;
}

}  // namespace

// Runs `done` before it returns, so whatever the callback does, such as closing a sheet, has
// already happened when the caller's next line runs. An empty `done` is allowed.
void kitHapticSuccess(std::function<void()> done) {
  ui::Haptics::mediumImpact();
  // The desktop has no haptics to space out: the light impact follows at once.
  ui::Haptics::lightImpact();
  if (done) done();
}

// Puts icon, caption over entry, and suffix in one framed row, and adds a second row below only
// for an error or a counter. Focus and typing restyle the existing frame and caption in place,
// without a rebuild, so the entry keeps its caret and focus. The handlers hold bare widget
// pointers, which works because entry, caption and frame belong to the same widget tree.
Gtk::Widget* kitField(KitFieldOptions o) {
  // boundEntry and the counter dereference the controller, so a caller that passes none gets a
  // private one.
  if (!o.controller) o.controller = std::make_shared<TextController>();
  Gtk::Entry* entry = boundEntry(o);
  // Read once per build: typing does not remove the error, it stays until the caller builds the
  // field again without it.
  const bool error = o.error.has_value();
  ui::Children line;
  if (!o.icon.empty()) line.push_back(ui::icon(o.icon, scaledPx(18), AppColors::textTertiary()));
  // The label stands above the text: in the secondary colour while the field is empty and
  // unfocused, in the accent once it floats (focused or filled), in the loss colour with an error.
  Gtk::Widget* caption = ui::text(o.label, AppTextStyle::text11Medium());
  // Remembers the look the caption wears now, so that the next swap knows which one to replace. It
  // is shared because `recolour` is copied into two signal handlers, and both copies have to see
  // the same last value.
  auto captionShown = std::make_shared<std::string>();
  auto recolour = [caption, captionShown, entry, error, accent = o.accent] {
    // A field that is filled but not focused still counts as floating. An empty one turns to the
    // accent on focus and back to the secondary colour when focus leaves.
    const bool floating = entry->is_focus() || !entry->get_text().empty();
    const Color c = error ? AppColors::loss() : floating ? accent : AppColors::textSecondary();
    auto& registry = ui::StyleRegistry::instance();
    registry.swapLook(*caption, *captionShown,
                      registry.classFor(AppTextStyle::text11Medium().color(c).style()));
  };
  // The first run gives a field that opens with text its accent caption at once, before any signal
  // has fired.
  recolour();
  line.push_back(ui::expanded(ui::column({caption, entry})));
  if (o.suffix != nullptr) line.push_back(o.suffix);
  Gtk::Widget* frame =
      ui::box(ui::row(line, {.spacing = scaledPx(10), .cross = ui::CrossAxis::center}),
              kitFieldLook(error, false, o.accent));
  // The is-focus property tells which widget has the focus inside its window. It does not change
  // when the whole window goes to the background, so the field keeps its focused look then.
  entry->property_is_focus().signal_changed().connect(
      [frame, entry, error, accent = o.accent, recolour] {
        ui::restyled(frame, kitFieldLook(error, entry->is_focus(), accent));
        recolour();
      });
  // Needed besides the focus handler, since the text can become empty or filled while the focus
  // stays where it is.
  entry->signal_changed().connect(recolour);
  ui::Children col = {frame};
  ui::Children under;
  if (error) {
    under.push_back(
        ui::expanded(ui::text(*o.error, AppTextStyle::text12Regular().color(AppColors::loss()))));
  } else {
    // Without an error text to take up the width, the spacer pushes the counter to the end of the
    // row.
    under.push_back(ui::spacer());
  }
  // A limit of 0 means no limit, so there is nothing to count against.
  const bool counted = o.maxLength > 0 && o.counter;
  if (counted) {
    auto* counter =
        ui::text(std::to_string(o.controller->text().size()) + "/" + std::to_string(o.maxLength),
                 AppTextStyle::text11Regular().color(AppColors::textTertiary()));
    // The counter follows the controller while it exists and stops listening when it goes.
    struct Listening {
      // Weak, because the counter must not keep the controller alive; if the controller went
      // first, there is no listener left to remove.
      std::weak_ptr<TextController> controller;
      int id = 0;
      ~Listening() {
        if (auto c = controller.lock()) c->removeListener(id);
      }
    };
    // Made with id 0 and completed after addListener has returned the real one. The label owns it
    // from g_object_set_data_full on.
    auto* listening = new Listening{o.controller, 0};
    const int max = o.maxLength;
    // The controller stores the listener, so a strong pointer inside it would make the controller
    // own itself and never be freed.
    std::weak_ptr<TextController> weak = o.controller;
    listening->id = o.controller->addListener([counter, weak, max] {
      if (auto c = weak.lock())
        counter->set_text(std::to_string(c->text().size()) + "/" + std::to_string(max));
    });
    // GObject calls the deleter when the label is finalized. A controller lives through many
    // rebuilds, and without this each rebuild would leave behind a listener that writes to a label
    // that is gone.
    g_object_set_data_full(G_OBJECT(counter->gobj()), "vx-kit-counter", listening,
                           [](gpointer d) { delete static_cast<Listening*>(d); });
    under.push_back(counter);
  }
  // Left out when it would be empty, so a plain field takes no extra height below its frame.
  if (error || counted) {
    col.push_back(ui::padding(ui::row(under), Insets::only(4, 4, 0, 4)));
  }
  return ui::column(col);
}

// Has two forms. Adding, or editing with `replacing` on, gives a kitField with an eye button;
// editing with `replacing` off gives a tile that knows only whether a value is saved, as no option
// carries the value itself. The buttons do not change the field: they call setReplacing or
// toggleObscured, and the caller has to rebuild for the other form to show.
Gtk::Widget* kitSecretField(KitSecretFieldOptions o) {
  if (kitSecretShowsInput(o.isEditing, o.replacing)) {
    ui::Children suffix;
    auto toggle = o.toggleObscured;
    suffix.push_back(
        ui::tap(ui::icon(o.obscured ? "eye" : "eye-off", scaledPx(18), AppColors::textSecondary()),
                [toggle] {
                  if (toggle) toggle();
                },
                {.tooltip = o.obscured ? "Show" : "Hide", .name = o.name + "-visibility"}));
    // Only an edit has a tile to go back to, so a new entry gets no cancel button.
    if (o.isEditing) {
      auto set = o.setReplacing;
      auto controller = o.controller;
      suffix.push_back(ui::tap(ui::icon("x", scaledPx(18), AppColors::textSecondary()),
                               [set, controller] {
                                 // The typed text is dropped before the flag is turned off, so
                                 // that opening the input again starts empty and not with the
                                 // abandoned text.
                                 if (controller) controller->setText("");
                                 if (set) set(false);
                               },
                               {.tooltip = "Cancel replace", .name = o.name + "-cancel"}));
    }
    return kitField({.controller = o.controller,
                     .label = secretInputLabel(o.label, o.isEditing, o.hasSaved),
                     .hint = o.hint,
                     .icon = o.icon,
                     .accent = o.accent,
                     .numeric = o.numeric,
                     .digitsOnly = o.digitsOnly,
                     .maxLength = o.maxLength,
                     .obscureText = o.obscured,
                     .suffix = ui::row(suffix, {.spacing = scaledPx(6)}),
                     .error = o.error,
                     .name = o.name});
  }
  auto set = o.setReplacing;
  Gtk::Widget* status =
      o.hasSaved
          ? ui::row({ui::icon("circle-check", scaledPx(14), AppColors::gain()),
                     ui::text("\u2022\u2022\u2022\u2022\u2022\u2022\u2022  Saved",
                              AppTextStyle::text14SemiBold().color(AppColors::textPrimary()))},
                    {.spacing = scaledPx(6)})
          : ui::row({ui::icon("triangle-alert", scaledPx(14), kKitAmber),
                     ui::text("Not added yet",
                              AppTextStyle::text14SemiBold().color(AppColors::textSecondary()))},
                    {.spacing = scaledPx(6)});
  // Switches the tile to the input form. The button's name is the field's name plus a suffix:
  // "tms-password" gives "tms-password-replace".
  Gtk::Widget* action = ui::tap(
      ui::text(o.hasSaved ? "Replace" : "Add", AppTextStyle::text13SemiBold().color(o.accent)),
      [set] {
        ui::Haptics::selectionClick();
        if (set) set(true);
      },
      {.name = o.name + "-replace"});
  return ui::box(
      ui::row(
          {ui::icon(o.icon, scaledPx(18), AppColors::textTertiary()),
           ui::expanded(ui::column(
               {ui::text(o.label, AppTextStyle::text11Regular().color(AppColors::textTertiary())),
                status},
               {.spacing = scaledPx(2)})),
           action},
          {.spacing = scaledPx(10), .cross = ui::CrossAxis::center}),
      BoxStyle{.color = AppColors::container(),
               .radius = Corners(scaled(14)),
               .padding = Insets::symmetric(scaled(12), scaled(10)),
               .border = Border{
                   1, o.hasSaved ? AppColors::border() : kKitAmber.withOpacityFactor(0.45)}});
}

// Draws one of three states: ready, inactive or loading. All text and icons are white because the
// surface is filled with the accent in each of them.
Gtk::Widget* bigCtaButton(BigCtaOptions o) {
  // Loading switches the button off as well, so a second press cannot start the same action again
  // while the first one runs.
  const bool active = o.enabled && !o.loading && static_cast<bool>(o.onPressed);
  Gtk::Widget* content =
      o.loading
          ? ui::row({ui::spinner(scaledPx(20), kWhite, 2.4),
                     o.loadingLabel.empty()
                         ? ui::gap(0)
                         : ui::text(o.loadingLabel, AppTextStyle::text15SemiBold().color(kWhite))},
                    {.spacing = scaledPx(10),
                     .main = ui::MainAxis::center,
                     .cross = ui::CrossAxis::center})
          : ui::row({o.icon.empty() ? ui::gap(0) : ui::icon(o.icon, scaledPx(20), kWhite),
                     ui::text(o.label, AppTextStyle::text16SemiBold().color(kWhite))},
                    {.spacing = scaledPx(8),
                     .main = ui::MainAxis::center,
                     .cross = ui::CrossAxis::center});
  BoxStyle look{.radius = Corners(scaled(16)), .minHeight = scaled(54)};
  if (active) {
    // The gradient runs from the accent to the accent mixed with 14 % black. The inactive look
    // below has a flat 35 % tint and no shadow.
    look.gradient = Gradient{{o.color, o.color.mix(Color::hex(0x000000), 0.14)}, 135};
    look.shadows = {Shadow{o.color.withOpacityFactor(0.35), 0, scaled(6), scaled(18), 0}};
  } else {
    look.color = o.color.withOpacityFactor(0.35);
  }
  Gtk::Widget* surface = ui::box(ui::center(content), look);
  auto press = o.onPressed;
  // Without a name of its own the button is called by its label, not by the loading label, so its
  // name does not change while it is loading.
  Gtk::Widget* button = ui::tap(surface,
                                [press] {
                                  ui::Haptics::mediumImpact();
                                  if (press) press();
                                },
                                {.enabled = active, .name = o.name.empty() ? o.label : o.name});
  // Held, an active button is drawn a little smaller; an inactive one does not move.
  return pressScaleMotion(button, button, 0.98);
}

// Derives the whole look from one colour: 14 % for the fill, 30 % for the edge, full strength for
// icon and text. The label is also the widget name, so two soft buttons with the same label share
// it.
Gtk::Widget* softButton(const std::string& label, std::function<void()> onTap,
                        const std::string& icon, Color color) {
  return ui::tap(ui::box(ui::row({ui::icon(icon, scaledPx(17), color),
                                  ui::text(label, AppTextStyle::text14SemiBold().color(color))},
                                 {.spacing = scaledPx(8),
                                  .main = ui::MainAxis::center,
                                  .cross = ui::CrossAxis::center}),
                         BoxStyle{.color = color.withOpacityFactor(0.14),
                                  .radius = Corners(scaled(14)),
                                  .padding = Insets::symmetric(scaled(16), scaled(10)),
                                  .border = Border{1, color.withOpacityFactor(0.30)}}),
                 [onTap] {
                   ui::Haptics::selectionClick();
                   if (onTap) onTap();
                 },
                 {.name = label});
}

Gtk::Widget* pressableCard(Gtk::Widget* child, std::function<void()> onTap,
                           std::function<void()> onLongPress, const std::string& name) {
  // No button is wrapped around a card that has nothing to do, so it neither takes the focus nor
  // moves when pressed.
  if (!onTap && !onLongPress) return child;
  // The whole child becomes the content of one button, so a control that needs its own press has
  // to be laid over the card and not put inside it.
  Gtk::Button* button = ui::tap(child,
                                [onTap] {
                                  ui::Haptics::selectionClick();
                                  if (onTap) onTap();
                                },
                                {.name = name, .focusable = true});
  if (onLongPress) {
    onSecondaryAction(button, [onLongPress] {
      ui::Haptics::mediumImpact();
      onLongPress();
    });
  }
  return pressScaleMotion(button, button, 0.97);
}

Gtk::Widget* kitSheetTitleRow(const KitSheetParts& parts) {
  // Copied because the handler outlives `parts`, which is only borrowed for the length of this
  // call.
  auto close = parts.onClose;
  return ui::row(
      {ui::box(ui::center(ui::icon(parts.icon, scaledPx(22), parts.accent)),
               BoxStyle{.color = parts.accent.withOpacityFactor(0.14),
                        .radius = Corners(scaled(12)),
                        .minWidth = scaled(42),
                        .minHeight = scaled(42)}),
       ui::expanded(ui::column(
           {ui::text(parts.title, AppTextStyle::text18SemiBold().color(AppColors::textPrimary())),
            ui::text(parts.subtitle,
                     AppTextStyle::text12Regular().color(AppColors::textSecondary()))},
           {.spacing = scaledPx(2)})),
       ui::tap(ui::icon("x", scaledPx(20), AppColors::textSecondary()),
               [close] {
                 if (close) close();
               },
               {.tooltip = "Close", .name = "sheet-close"})},
      {.spacing = scaledPx(12), .cross = ui::CrossAxis::center});
}

Gtk::Widget* kitSheetHeader(const KitSheetParts& parts) {
  return ui::column({ui::padding(kitSheetTitleRow(parts),
                                 Insets::only(scaled(4), scaled(20), scaled(14), scaled(20))),
                     ui::divider({.thickness = 0.5, .color = AppColors::border()})});
}

// Takes the children in order and puts the button last. The title, subtitle, icon and onClose of
// the parts are not read here; they belong to the header.
Gtk::Widget* kitSheetForm(KitSheetParts parts) {
  ui::Children body = parts.children;
  // 24 between the last field and the button, less the column's spacing.
  body.push_back(ui::gap(scaledPx(24) - scaledPx(14)));
  auto validate = parts.validate;
  auto submit = parts.onSubmit;
  body.push_back(bigCtaButton({.label = parts.ctaLabel,
                               .loadingLabel = "Saving\u2026",
                               .icon = parts.ctaIcon,
                               .onPressed =
                                   [validate, submit] {
                                     // A failed validation ends the press with a heavy impact and
                                     // saves nothing. A form without `validate` goes straight to
                                     // its submit.
                                     if (validate && !validate()) {
                                       ui::Haptics::heavyImpact();
                                       return;
                                     }
                                     if (submit) submit();
                                   },
                               .loading = parts.saving,
                               .color = parts.accent,
                               .name = "sheet-cta"}));
  return ui::padding(ui::column(body, {.spacing = scaledPx(14)}),
                     Insets::only(scaled(16), scaled(20), scaled(24), scaled(20)));
}

Gtk::Widget* kitSheetScaffold(KitSheetParts parts) {
  // Built first, while `parts` still holds its strings; the next line moves them into the form.
  Gtk::Widget* header = kitSheetHeader(parts);
  return ui::column({header, kitSheetForm(std::move(parts))});
}

KitSheetFrame kitFormSheetFrame(std::function<Gtk::Widget*()> header) {
  return {.drag = SheetDrag{.initial = 0.9, .min = 0.5, .max = 0.95},
          .header = std::move(header),
          .outline = true};
}

// Translates the frame into the overlay's options and connects the sheet's end to the body and to
// the caller.
ui::ModalRef showKitSheet(Gtk::Widget* context, SheetBody& body,
                          std::function<Gtk::Widget*()> build, std::function<void(std::any)> closed,
                          KitSheetFrame frame) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  // With no overlay to draw on, `closed` runs with an empty value before this function returns,
  // just as for a dismissed sheet, and the caller gets an empty ModalRef. State that `closed` uses
  // must therefore be ready before the call.
  if (overlay == nullptr) {
    if (closed) closed(std::any());
    return {};
  }
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.maxHeightFactor = frame.heightFactor;
  options.drag = std::move(frame.drag);
  options.outline = frame.outline;
  if (frame.header) {
    options.header = [header = std::move(frame.header)](ui::ModalRef) { return header(); };
  }
  options.color = AppColors::background();
  options.radius = Corners::top(scaled(22));
  options.barrierColor = Color::hex(0x000000).withOpacityFactor(0.55);
  // A bare pointer: the options do not own the body. The caller keeps it alive, for example by
  // capturing its owner in `closed`, which is stored in onClosed.
  SheetBody* b = &body;
  options.onClosed = [b, closed](std::any result) {
    // The body hears of the end before the caller does, so `closed` already runs with a body that
    // knows it is closed.
    b->closed();
    if (closed) closed(std::move(result));
  };
  return overlay->showSheet([b, build](ui::ModalRef) { return b->create(build); }, options);
}

}  // namespace veltaro
