#include "app/desk_kit/widgets/desk_form_kit.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/core/state/async.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/kit/desk_form_rules.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_hover.h"

namespace veltaro {

namespace {

// The input's box: the faint fill, and the outline of an invalid or focused field.
class FieldBox : public Gtk::Box {
 public:
  FieldBox(bool invalid, bool multiLine)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6), invalid_(invalid) {
    set_margin_start(0);
    set_valign(multiLine ? Gtk::ALIGN_START : Gtk::ALIGN_FILL);
  }
  void setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    queue_draw();
  }
  bool focused() const { return focused_; }
  bool invalid() const { return invalid_; }
  void setInvalid(bool invalid) {
    if (invalid == invalid_) return;
    invalid_ = invalid;
    queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const DeskPalette& p = DeskPalette::of();
    const double w = get_allocated_width(), h = get_allocated_height();
    paint::roundedRect(cr, 0, 0, w, h, 7);
    paint::setColor(cr, p.neutralFill());
    cr->fill();
    // An error outline wins over the focus outline.
    if (invalid_ || focused_) {
      const double line = invalid_ ? 1 : 1.5;
      paint::roundedRect(cr, line / 2, line / 2, w - line, h - line, 7);
      paint::setColor(cr, invalid_ ? p.loss : DeskPalette::brandGreen, invalid_ ? 1 : 0.75);
      cr->set_line_width(line);
      cr->stroke();
    }
    return Gtk::Box::on_draw(cr);
  }

 private:
  bool invalid_ = false;
  bool focused_ = false;
};

// The face's own line for `style` in `view`, and the line `style` asks for: its size times its
// line height, or the face's own where it sets none.
struct DeskFormLine {
  int natural = 0;
  int wanted = 0;
};
DeskFormLine deskFormLine(Gtk::TextView& view, const AppTextStyle& style) {
  const double px = style.style().size.value_or(14);
  auto probe = view.create_pango_layout("Ag");
  Pango::FontDescription font(style.style().family.value_or("Inter"));
  font.set_absolute_size(px * PANGO_SCALE);
  if (style.style().weight) font.set_weight(static_cast<Pango::Weight>(*style.style().weight));
  probe->set_font_description(font);
  int width = 0, natural = 0;
  probe->get_pixel_size(width, natural);
  const std::optional<double> factor = style.style().height;
  return {natural, factor && *factor > 0 ? static_cast<int>(std::lround(px * *factor)) : natural};
}

Color accentText(const DeskPalette& p) {
  return p.deepBrandGreen();
}

// The card look of groups and the stats strip: surface, border, radius 12, a light shadow in the
// light theme only.
BoxStyle cardStyle(const DeskPalette& p, Insets padding = {}) {
  return Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}), padding,
                       p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.5));
}

}  // namespace

Gtk::Widget* DeskFormField::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto controller = this->controller ? this->controller : std::make_shared<TextController>();
  const AppTextStyle input = style ? *style : numeric ? DeskText::number(p) : DeskText::body(p);
  const bool multiLine = minLines.has_value();
  // A number field's line: the caller's error, else the rule's when the text is refused; it
  // follows every edit, since the caller need not rebuild the field to hear of it.
  const bool number = numeric && !multiLine;
  const DeskNumberRule rule = figure ? deskFigureRule(*figure) : deskFormNumberRule(decimal);
  const std::optional<std::string> callerError = error;
  const std::optional<std::string> shownError =
      number ? deskFormNumberMessage(controller->text(), rule, callerError) : error;
  auto* box = Gtk::make_managed<FieldBox>(shownError.has_value(), multiLine);
  box->set_margin_start(0);
  // A number field's line holds the room of the longest line it can show, so the rows below
  // stay put as a refusal comes and goes; another field's line comes with the caller's error.
  Gtk::Widget* message = nullptr;
  Gtk::Label* messageLine = nullptr;
  if (number) {
    const DeskFieldNote note = deskFieldNote(
        rule, name,
        callerError ? std::vector<std::string>{*callerError} : std::vector<std::string>{});
    message = note.widget;
    messageLine = note.line;
    deskShowFieldNote(messageLine, shownError);
  } else {
    messageLine = dynamic_cast<Gtk::Label*>(
        ui::text(shownError.value_or(""), DeskText::caption(p).color(p.loss)));
    messageLine->set_margin_top(5);
    messageLine->set_visible(shownError && !shownError->empty());
    messageLine->set_no_show_all(true);
    message = messageLine;
  }
  auto showMessage = [box, messageLine, rule, callerError](const std::string& text) {
    const std::optional<std::string> line = deskFormNumberMessage(text, rule, callerError);
    box->setInvalid(line.has_value());
    deskShowFieldNote(messageLine, line);
  };
  Gtk::Widget* editor = nullptr;
  auto onChange = onChanged;
  if (multiLine) {
    auto* view = Gtk::make_managed<Gtk::TextView>();
    view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    view->set_input_hints(Gtk::INPUT_HINT_UPPERCASE_SENTENCES);
    stylePlainInput(view, input);
    view->get_buffer()->set_text(controller->text());
    // At least `minLines` lines of the input style, spaced by its line height where it has one.
    const DeskFormLine line = deskFormLine(*view, input);
    const int spare = std::max(0, line.wanted - line.natural);
    view->set_pixels_above_lines(spare / 2);
    view->set_pixels_below_lines(spare - spare / 2);
    view->set_pixels_inside_wrap(spare);
    view->set_size_request(-1, std::max(1, *minLines) * line.wanted);
    const LifetimeToken live = deskFollowController(view, controller, [view, controller] {
      if (view->get_buffer()->get_text() != controller->text())
        view->get_buffer()->set_text(controller->text());
    });
    view->get_buffer()->signal_changed().connect([view, controller, live, onChange] {
      if (!live.alive()) return;
      const std::string text = view->get_buffer()->get_text();
      if (text == controller->text()) return;
      controller->setText(text);
      if (onChange) onChange(text);
    });
    editor = view;
  } else {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_has_frame(false);
    entry->set_placeholder_text(hint);
    entry->set_text(controller->text());
    if (numeric) {
      // Number cells of tabular rows may be narrow: a few digits' width at the least.
      entry->set_width_chars(4);
      entry->set_input_purpose(rule.decimal ? Gtk::INPUT_PURPOSE_NUMBER
                                            : Gtk::INPUT_PURPOSE_DIGITS);
    } else {
      entry->set_input_hints(Gtk::INPUT_HINT_UPPERCASE_SENTENCES);
    }
    if (alignRight) entry->set_alignment(1.0);
    // The box is the field's height; the input asks for no more than its line. The hint is at
    // the normal weight: the entry's own font is, and what is typed takes the input's weight.
    const int typedWeight = input.style().weight.value_or(400);
    deskPlainEntry(entry, input.weight(400));
    if (typedWeight != 400) {
      Pango::AttrList typed;
      Pango::Attribute bold =
          Pango::Attribute::create_attr_weight(static_cast<Pango::Weight>(typedWeight));
      typed.insert(bold);
      entry->set_attributes(typed);
    }
    // A number put in for the person (a price filled from the last trade) is taken whole by the
    // click that focuses the field, so what they type next replaces it instead of landing
    // before it. Once they edit it, it is theirs and a click places the caret as usual.
    auto filled = std::make_shared<bool>(numeric && !controller->text().empty());
    // What is typed or pasted stays as typed; a number field names its rule under the box
    // while the rule refuses the text.
    const LifetimeToken live =
        deskFollowController(entry, controller, [entry, controller, filled, number] {
          if (entry->get_text() == controller->text()) return;
          entry->set_text(controller->text());
          *filled = number && !controller->text().empty();
        });
    entry->signal_changed().connect(
        [entry, controller, live, onChange, number, filled, showMessage] {
          if (!live.alive()) return;
          const std::string typed = entry->get_text();
          if (number) showMessage(typed);
          if (typed == controller->text()) return;
          *filled = false;
          controller->setText(typed);
          if (onChange) onChange(typed);
        });
    if (numeric) {
      // After the toolkit's own handling of the press, which places the caret.
      entry->signal_button_press_event().connect(
          [entry, filled, live](GdkEventButton* e) {
            if (e->type != GDK_BUTTON_PRESS || e->button != 1 || entry->is_focus() || !*filled) {
              return false;
            }
            postToMainLoop(live, [entry, filled] {
              if (*filled && entry->is_focus()) entry->select_region(0, -1);
            });
            return false;
          },
          false);
    }
    // Enter submits the line and moves on to the next field.
    auto submit = onSubmitted;
    entry->signal_activate().connect([entry, submit] {
      if (submit) submit(entry->get_text());
      if (auto* top = dynamic_cast<Gtk::Window*>(entry->get_toplevel())) {
        top->child_focus(Gtk::DIR_TAB_FORWARD);
      }
    });
    editor = entry;
  }
  if (focusOnShow) {
    // On its first map, not on an idle turn: the region around it may not be built yet then.
    ui::focusWhenShown(*editor);
  }
  editor->set_hexpand(true);
  // A line fills the box's height, its text centred in it, so what it holds never moves it.
  editor->set_valign(multiLine ? Gtk::ALIGN_START : Gtk::ALIGN_FILL);
  if (!name.empty()) editor->set_name(name);
  editor->signal_focus_in_event().connect([box](GdkEventFocus*) {
    box->setFocused(true);
    return false;
  });
  editor->signal_focus_out_event().connect([box](GdkEventFocus*) {
    box->setFocused(false);
    return false;
  });
  editor->show();
  // 10 across inside the box; a multi-line box grows with its text and has 9 above and below.
  const Gtk::Align along = multiLine ? Gtk::ALIGN_START : Gtk::ALIGN_CENTER;
  ui::Children parts;
  if (prefix) {
    Gtk::Widget* label = ui::text(*prefix, DeskText::label(p).color(p.textMuted), {.maxLines = 1});
    label->set_valign(along);
    parts.push_back(label);
  }
  parts.push_back(editor);
  if (trailing != nullptr) {
    trailing->set_valign(along);
    trailing->show();
    parts.push_back(trailing);
  }
  parts.front()->set_margin_start(10);
  parts.back()->set_margin_end(10);
  for (Gtk::Widget* w : parts) {
    if (multiLine) {
      w->set_margin_top(9);
      w->set_margin_bottom(9);
    }
    box->pack_start(*w, w == editor, w == editor);
  }
  box->show();
  Gtk::Widget* shown = box;
  if (!multiLine) box->set_size_request(-1, static_cast<int>(height));
  return ui::column({shown, message});
}

Gtk::Widget* DeskFormToggle::build() const {
  const DeskPalette& p = DeskPalette::of();
  const bool on = value && enabled;
  const std::string glyph = on && activeIcon ? *activeIcon : icon;
  Gtk::Widget* square =
      ui::sized(ui::center(ui::icon(glyph, 15, on ? accentText(p) : p.textMuted)), 30, 30);
  const Color green = DeskPalette::brandGreen;
  // Patchable: a row's figures built again for a new price keep the toggle shown (its click
  // reaches only the row's values).
  auto* hover = deskPatchableHover(
      square,
      {.onTap = enabled ? onTap : std::function<void()>(),
       .borderRadius = Corners(7),
       .color = on ? std::optional<Color>(green.withOpacityFactor(p.isDark ? 0.18 : 0.12))
                   : std::nullopt,
       .hoverColor = on ? green.withOpacityFactor(p.isDark ? 0.24 : 0.16) : p.neutralHover(),
       .opacity = enabled ? 1.0 : 0.4,
       .tooltip = tooltip,
       .enabled = enabled,
       .name = name});
  return hover;
}

Gtk::Widget* DeskFormRow::build() const {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* caption = ui::text(label, DeskText::body(p), {.maxLines = 1});
  if (alignTop) caption->set_margin_top(8);
  caption->set_size_request(static_cast<int>(labelWidth), -1);
  caption->set_valign(alignTop ? Gtk::ALIGN_START : Gtk::ALIGN_CENTER);
  ui::Children parts{caption, ui::expanded(child != nullptr ? child : ui::gap(0))};
  if (toggle) {
    parts.push_back(ui::gap(10));
    parts.push_back(toggle->build());
  }
  Gtk::Widget* line = ui::row(
      parts,
      {.cross = alignTop ? std::optional<ui::CrossAxis>(ui::CrossAxis::start) : std::nullopt});
  line->set_size_request(-1, 50 - 16);
  return ui::padding(line, Insets::symmetric(14, 8));
}

Gtk::Widget* DeskFormAddButton::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color c = onTap ? accentText(p) : p.textMuted;
  Gtk::Widget* content =
      ui::row({ui::icon("plus", 14, c), ui::gap(5),
               ui::text(label, DeskText::label(p).color(c).weight(600), {.maxLines = 1})});
  return deskHover(content, {.onTap = onTap,
                             .borderRadius = Corners(6),
                             .padding = Insets::symmetric(8, 4),
                             .enabled = static_cast<bool>(onTap),
                             .name = name});
}

Gtk::Widget* DeskFormGroup::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col;
  if (title || action) {
    ui::Children head;
    if (title) head.push_back(ui::text(*title, DeskText::title(p), {.maxLines = 1}));
    if (subtitle) {
      head.push_back(ui::gap(8));
      head.push_back(ui::text(*subtitle, DeskText::caption(p), {.maxLines = 1}));
    }
    head.push_back(ui::spacer());
    if (action) head.push_back(action->build());
    col.push_back(ui::padding(ui::sized(ui::row(head), -1, 26), Insets::only(0, 4, 0, 4)));
    col.push_back(ui::gap(8));
  }
  ui::Children card;
  for (Gtk::Widget* r : rows) {
    if (r == nullptr) continue;
    if (!card.empty()) {
      card.push_back(ui::padding(ui::divider({.color = p.hairline()}), Insets::symmetric(14, 0)));
    }
    card.push_back(r);
  }
  col.push_back(ui::box(ui::column(card), cardStyle(p)));
  return ui::column(col);
}

Gtk::Widget* DeskFormColumns::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children parts;
  // Neighbouring flexible columns share their width equally, whatever their labels' lengths.
  Gtk::Box* flexible = nullptr;
  for (const DeskFormColumn& c : columns) {
    Gtk::Widget* label = ui::text(
        c.label, DeskText::overline(p),
        {.maxLines = 1, .align = c.alignRight ? ui::TextAlign::end : ui::TextAlign::start});
    if (c.width) {
      flexible = nullptr;
      parts.push_back(ui::sized(label, static_cast<int>(*c.width), -1));
    } else {
      if (flexible == nullptr) {
        flexible = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        flexible->set_homogeneous(true);
        flexible->show();
        parts.push_back(ui::expanded(flexible));
      }
      // Inset like the text inside a field.
      Gtk::Widget* cell = ui::padding(label, Insets::symmetric(10, 0));
      cell->show();
      flexible->pack_start(*cell, true, true);
    }
  }
  Gtk::Widget* line = ui::row(parts, {.spacing = 8});
  if (auto* b = dynamic_cast<Gtk::Box*>(line)) b->set_homogeneous(false);
  return ui::padding(line, Insets::only(10, 14, 6, 14));
}

Gtk::Widget* DeskFormValue::build() const {
  const DeskPalette& p = DeskPalette::of();
  return ui::text(text, DeskText::number(p, color.value_or(p.textSecondary)).weight(500),
                  {.maxLines = 1, .align = alignRight ? ui::TextAlign::end : ui::TextAlign::start});
}

Gtk::Widget* DeskFormFigure::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children right{
      ui::text(value, DeskText::number(p, color), {.maxLines = 1, .align = ui::TextAlign::end})};
  if (note) {
    right.push_back(ui::text(*note, DeskText::numberSmall(p, color.value_or(p.textMuted)).size(11),
                             {.maxLines = 1, .align = ui::TextAlign::end}));
  }
  return ui::padding(
      ui::row({ui::expanded(ui::text(label, DeskText::body(p).color(p.textSecondary))),
               ui::column(right, {.cross = ui::CrossAxis::end})}),
      Insets::symmetric(14, 10));
}

Gtk::Widget* DeskFormStats::build() const {
  const DeskPalette& p = DeskPalette::of();
  // The items share the width equally (a row of equal children, so that a new figure patches
  // the strip in place), each after the first led by the 1 px rule between two of them.
  ui::Children cells;
  for (const DeskFormStat& item : items) {
    const AppTextStyle value =
        DeskText::base(600, item.color.value_or(p.text), 15, 1.25, {.tabular = true});
    ui::Children line{ui::text(item.value, value, {.maxLines = 1, .ellipsis = false})};
    if (item.note) {
      line.push_back(ui::text(
          "  " + *item.note,
          DeskText::base(500, item.color.value_or(p.textSecondary), 12, 1.25, {.tabular = true}),
          {.maxLines = 1, .ellipsis = false}));
    }
    // The figure and its note shrink together to the item's width rather than being cut.
    auto* fitted = Gtk::make_managed<DeskScaleDown>(ui::row(line));
    Gtk::Widget* content = ui::padding(
        ui::column(
            {ui::text(item.label, DeskText::overline(p), {.maxLines = 1}), ui::gap(4), fitted},
            {.main = ui::MainAxis::center}),
        Insets::symmetric(14, 0));
    if (cells.empty()) {
      cells.push_back(content);
    } else {
      cells.push_back(ui::row({ui::padding(ui::divider({.color = p.hairline(), .vertical = true}),
                                           Insets::symmetric(0, 16)),
                               ui::expanded(content)},
                              {.cross = ui::CrossAxis::stretch}));
    }
  }
  Gtk::Widget* strip = ui::row(cells, {.cross = ui::CrossAxis::stretch});
  if (auto* b = dynamic_cast<Gtk::Box*>(strip)) b->set_homogeneous(true);
  Gtk::Widget* card = ui::box(strip, cardStyle(p));
  card->set_size_request(-1, 70);
  return card;
}

}  // namespace veltaro
