/*
 * Builds the form and summary blocks of the trade tools as GTK widget trees from plain
 * descriptions. A layout puts a form and a summary into one container that places them by its
 * width; sections, rows and fields make up the form, and summary lines make up the result side.
 * Typed text flows through the entry into a shared field state, is read under the field's number
 * rule, and leaves as an optional number through onChanged. Nothing here calculates: the summary
 * gets finished strings and only chooses between showing them and showing its empty form. Building
 * again makes new widgets, so what the user typed survives only in the field state passed in.
 */
#include "app/features/trade_tools/widgets/desk_tool_bits.h"

#include <gtkmm/container.h>
#include <gtkmm/entry.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/style_sheet.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/style_registry.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/features/trade_tools/kit/desk_tool_rules.h"

namespace veltaro::trade_desk {

namespace {

// The height of a number field's box.
constexpr int kFieldBoxHeight = 30;

// Form and summary side by side or stacked, chosen on the width it is given, so a field keeps
// its focus and caret when the window crosses the break.
class FormSplit : public Gtk::Container {
 public:
  FormSplit(Gtk::Widget* form, Gtk::Widget* summary, double breakWidth, double formWidth,
            double maxWidth)
      : Glib::ObjectBase("VeltaroTradeFormSplit"),
        form_(form),
        summary_(summary),
        breakWidth_(breakWidth),
        formWidth_(formWidth),
        maxWidth_(maxWidth) {
    // Having no window of its own, the container places its children in its parent's coordinates,
    // which is why allocation adds its own x and y. Both pointers are used unchecked here and must
    // not be null.
    set_has_window(false);
    form_->set_parent(*this);
    summary_->set_parent(*this);
    show();
  }

 protected:
  // GTK reaches the children only through this walk. The braces copy both pointers first, so a
  // callback that removes a child, and so clears form_ or summary_, does not upset the loop.
  void forall_vfunc(gboolean, GtkCallback callback, gpointer data) override {
    for (Gtk::Widget* w : {form_, summary_}) {
      if (w != nullptr) callback(w->gobj(), data);
    }
  }
  void on_add(Gtk::Widget*) override {}
  // The pointer is cleared before unparent, which may drop the last reference. Measuring and
  // allocation test for null and go on with the remaining child.
  void on_remove(Gtk::Widget* child) override {
    if (child == form_) form_ = nullptr;
    if (child == summary_) summary_ = nullptr;
    child->unparent();
    if (get_visible()) queue_resize();
  }
  // G_TYPE_NONE tells GTK that no further child can be added; the two children come in through the
  // constructor alone.
  GType child_type_vfunc() const override { return G_TYPE_NONE; }
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    int fMin = 0, fNat = 0, sMin = 0, sNat = 0;
    if (form_) form_->get_preferred_width(fMin, fNat);
    if (summary_) summary_->get_preferred_width(sMin, sNat);
    // The minimum is the wider child, not the sum, because stacked children share one width. That
    // lets the window shrink past the break.
    minimum = std::max(fMin, sMin);
    // With a form width of 400 and a summary that wants 250, the natural width is 400 + 20 + 320 =
    // 740, capped at maxWidth_. The next line lifts it again if needed, since GTK requires natural
    // to be no less than minimum.
    natural = static_cast<int>(std::min<double>(maxWidth_, formWidth_ + 20 + std::max(sNat, 320)));
    natural = std::max(natural, minimum);
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    // With no width given, the height is measured at the widest layout.
    get_preferred_height_for_width_vfunc(static_cast<int>(maxWidth_), minimum, natural);
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    get_preferred_width_vfunc(minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    const Parts p = parts(width);
    int fMin = 0, fNat = 0, sMin = 0, sNat = 0;
    if (form_) form_->get_preferred_height_for_width(p.formW, fMin, fNat);
    if (summary_) summary_->get_preferred_height_for_width(p.summaryW, sMin, sNat);
    if (p.side) {
      // Side by side, the summary starts 27 px below the form's top, so its height counts with
      // that offset. on_size_allocate uses the same 27 and the same 20 px gap; change them
      // together or the request no longer fits the placement.
      minimum = std::max(fMin, sMin + 27);
      natural = std::max(fNat, sNat + 27);
    } else {
      minimum = fMin + 20 + sMin;
      natural = fNat + 20 + sNat;
    }
  }
  void on_size_allocate(Gtk::Allocation& a) override {
    set_allocation(a);
    const Parts p = parts(a.get_width());
    // Centres the content once the width passes the cap: at 1000 wide with a cap of 900, left is
    // 50 px in. With a 400 px form the summary then starts at 50 + 400 + 20 = 470 and is 480 wide.
    const int left = a.get_x() + (a.get_width() - p.total) / 2;
    int fMin = 0, fNat = 0, sMin = 0, sNat = 0;
    if (form_) form_->get_preferred_height_for_width(p.formW, fMin, fNat);
    if (summary_) summary_->get_preferred_height_for_width(p.summaryW, sMin, sNat);
    if (p.side) {
      // Children get their natural height whatever height the container was given, so spare room
      // stays empty below them.
      Gtk::Allocation f(left, a.get_y(), p.formW, fNat);
      Gtk::Allocation s(left + p.formW + 20, a.get_y() + 27, p.summaryW, sNat);
      if (form_) form_->size_allocate(f);
      if (summary_) summary_->size_allocate(s);
    } else {
      Gtk::Allocation f(left, a.get_y(), p.formW, fNat);
      Gtk::Allocation s(left, a.get_y() + fNat + 20, p.summaryW, sNat);
      if (form_) form_->size_allocate(f);
      if (summary_) summary_->size_allocate(s);
    }
  }

 private:
  // One split of a width, shared by measuring and allocation so that both agree. Stacked, formW
  // and summaryW both equal total.
  struct Parts {
    bool side = false;
    int total = 0;
    int formW = 0;
    int summaryW = 0;
  };
  Parts parts(int width) const {
    Parts p;
    p.total = static_cast<int>(std::min<double>(width, maxWidth_));
    // The break is judged on the full width, not on the capped total.
    p.side = deskFormSideBySide(width, breakWidth_);
    if (p.side) {
      p.formW = static_cast<int>(formWidth_);
      // A form wider than the total would make this negative, which GTK does not accept as a size,
      // hence the floor at 0.
      p.summaryW = std::max(0, p.total - p.formW - 20);
    } else {
      p.formW = p.summaryW = p.total;
    }
    return p;
  }

  Gtk::Widget* form_;
  Gtk::Widget* summary_;
  double breakWidth_;
  double formWidth_;
  double maxWidth_;
};

// The field's input: keeps what is typed, reads it under the field's rule, names a refused text
// in `note` and reports each edit.
class FieldEntry : public Gtk::Entry {
 public:
  FieldEntry(std::shared_ptr<DeskFormFieldState> state, DeskNumberRule rule, Gtk::Label* note,
             std::function<void(std::optional<double>)> onChanged)
      : state_(std::move(state)), rule_(rule), note_(note), onChanged_(std::move(onChanged)) {
    signal_changed().connect([this] {
      const std::string typed = get_text();
      // Text equal to the stored text is not an edit. This keeps the set_text call in
      // DeskFormField::build from reporting a change the user never made.
      if (typed == state_->text) return;
      // The state is complete before onChanged_ runs, so a callback that builds the field again
      // finds the new text in it.
      state_->text = typed;
      state_->read = deskNumberRead(typed, rule_);
      state_->value = state_->read.value;
      showNote(note_, state_->read);
      if (onChanged_) onChanged_(state_->read.value);
    });
  }
  static void showNote(Gtk::Label* note, const DeskNumberRead& read) {
    deskShowFieldNote(note, read);
  }

 private:
  std::shared_ptr<DeskFormFieldState> state_;
  DeskNumberRule rule_;
  Gtk::Label* note_;
  std::function<void(std::optional<double>)> onChanged_;
};

void addCss(Gtk::Widget* w, const std::string& declarations) {
  auto& registry = ui::StyleRegistry::instance();
  registry.addLook(*w, registry.classForCss(declarations));
}

}  // namespace

Gtk::Widget* DeskFormLayout::build() const {
  // An empty column stands in for a missing side, because FormSplit needs two real widgets.
  auto* split =
      Gtk::make_managed<FormSplit>(form ? form : ui::column({}), summary ? summary : ui::column({}),
                                   breakWidth, formWidth, maxWidth);
  return ui::scroll(split);
}

Gtk::Widget* DeskFormSection::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children head{ui::expanded(
      ui::text(title, DeskText::title(p).size(13).color(p.textSecondary), {.maxLines = 1}))};
  if (trailing) head.push_back(trailing);
  auto* titleRow = ui::padding(ui::row(head), Insets::only(0, 2, 0, 4));
  titleRow->set_size_request(-1, 20);
  ui::Children body;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Null rows are skipped, so a caller can leave a row out in place: {a, null, b} gives a, one
    // divider, b.
    if (rows[i] == nullptr) continue;
    body.push_back(rows[i]);
    if (i + 1 < rows.size()) body.push_back(ui::divider({.color = deskToolHairline(p)}));
  }
  return ui::column({titleRow, ui::gap(7),
                     DeskPanel{.child = ui::column(body), .padding = Insets::all(0)}.build()});
}

Gtk::Widget* DeskFormRow::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children left{ui::text(label, DeskText::body(p), {.maxLines = 1})};
  if (note) {
    left.push_back(ui::gap(1));
    left.push_back(note);
  }
  // The label sits level with the field's box, which keeps the top of its column (the line for
  // a refusal holds its room under the box).
  Gtk::Widget* caption = ui::column(left, {.main = ui::MainAxis::center});
  caption->set_size_request(-1, kFieldBoxHeight);
  caption->set_valign(Gtk::ALIGN_START);
  auto* content = ui::row({ui::expanded(caption), ui::gap(12), field ? field : ui::column({})},
                          {.cross = ui::CrossAxis::start});
  auto* row = ui::padding(content, Insets::symmetric(14, 7));
  // At least 46 high with its 7 px above and below, which are margins outside the request.
  row->set_size_request(-1, 46 - 2 * 7);
  return row;
}

Gtk::Widget* DeskFormField::build() const {
  const DeskPalette& p = DeskPalette::of();
  // Without a state from the caller, the typed text lives only as long as this entry.
  auto st = state ? state : std::make_shared<DeskFormFieldState>();
  const DeskNumberRule rule = figure ? deskFigureRule(*figure) : deskFieldRule(decimal);
  if (!st->started) {
    st->text = deskFieldText(value);
    st->value = value;
    st->started = true;
  } else {
    // The sync needs the value from before this build beside the new one, so st->value may be
    // overwritten only afterwards.
    st->text = deskFieldSync(st->text, st->value, value, rule);
    st->value = value;
  }
  st->read = deskNumberRead(st->text, rule);
  // The line under the box, holding its room while there is nothing to say.
  const DeskFieldNote fieldNote = deskFieldNote(rule, name);
  Gtk::Label* note = fieldNote.line;
  auto* entry = Gtk::make_managed<FieldEntry>(st, rule, note, onChanged);
  entry->set_has_frame(false);
  const AppTextStyle numberStyle = DeskText::number(p).size(13.5);
  // Strips the theme's own entry look, since the box around it draws fill and border. A theme's
  // minimum height could otherwise push the box past kFieldBoxHeight.
  addCss(entry, textDeclarations(numberStyle.style()) +
                    "background: none; border: none; box-shadow: none; padding: 0;"
                    " min-height: 0; caret-color: " +
                    DeskPalette::brandGreen.css() + ";");
  entry->set_alignment(1.0);
  entry->set_hexpand(true);
  entry->set_valign(Gtk::ALIGN_CENTER);
  // Replaces GTK's wide default request, so the entry takes its width from the box.
  entry->set_width_chars(1);
  entry->set_input_purpose(decimal ? Gtk::INPUT_PURPOSE_NUMBER : Gtk::INPUT_PURPOSE_DIGITS);
  entry->set_placeholder_text(hint);
  if (!name.empty()) entry->set_name(name);
  entry->set_text(st->text);
  entry->show();
  ui::Children parts{ui::expanded(entry)};
  if (suffix) {
    parts.push_back(ui::gap(6));
    parts.push_back(ui::text(*suffix, DeskText::caption(p).size(12), {.maxLines = 1}));
  }
  const Color fill = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A);
  const BoxStyle rest = Desk::surface(fill, Desk::shape(7), Insets::symmetric(10, 0));
  BoxStyle focused = rest;
  focused.border = Border{1.5, DeskPalette::brandGreen.withOpacityFactor(0.8)};
  BoxStyle resting = rest;
  // The resting border is transparent but as thick as the focused one, so gaining focus does not
  // shift the text.
  resting.border = Border{1.5, Color::transparent()};
  auto* box = ui::box(ui::row(parts), resting);
  addCss(box, "transition: border-color 120ms ease-out;");
  box->set_size_request(static_cast<int>(width), kFieldBoxHeight);
  // Returning false lets the entry's own focus handling run too; without it the caret would not
  // work properly.
  entry->signal_focus_in_event().connect(
      [box, focused](GdkEventFocus*) {
        ui::restyled(box, focused);
        return false;
      },
      false);
  entry->signal_focus_out_event().connect(
      [box, resting](GdkEventFocus*) {
        ui::restyled(box, resting);
        return false;
      },
      false);
  // Filling the entry above did not count as an edit, so a refusal carried over in the state has
  // to be shown here.
  FieldEntry::showNote(note, st->read);
  // The box keeps its place in the row when the line under it shows.
  auto* column = ui::column({box, fieldNote.widget});
  column->set_size_request(static_cast<int>(width), -1);
  column->set_halign(Gtk::ALIGN_END);
  column->set_valign(Gtk::ALIGN_START);
  return column;
}

Gtk::Widget* DeskSummaryLines::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const DeskSummaryLine& l = lines[i];
    // Each divider belongs to the line below it, so a strong line gets the stronger rule above
    // itself.
    if (i > 0 || firstDivider) {
      out.push_back(ui::divider({.color = l.strong ? p.borderStrong : deskToolHairline(p)}));
    }
    ui::Children r{ui::expanded(ui::text(
        l.label,
        l.strong ? DeskText::body(p).weight(600) : DeskText::body(p).color(p.textSecondary),
        {.maxLines = 1}))};
    if (l.note && show && !l.note->empty()) {
      r.push_back(ui::text(*l.note, DeskText::numberSmall(p), {.maxLines = 1}));
      r.push_back(ui::gap(10));
    }
    AppTextStyle style = DeskText::number(p).size(l.strong ? 14 : 13).weight(l.strong ? 700 : 600);
    // Without a result the labels stay and each value becomes a muted dash, so the block keeps its
    // rows. A line's own colour applies only to a real value.
    if (!show) {
      style = style.color(p.textMuted);
    } else if (l.color) {
      style = style.color(*l.color);
    }
    r.push_back(ui::text(show ? l.value : "-", style, {.maxLines = 1}));
    auto* row = ui::row(r);
    row->set_size_request(-1, 38);
    out.push_back(row);
  }
  return ui::column(out);
}

// hasResult switches the whole block: without it the placeholder stands in muted type, the lines
// show dashes, and badge, note and footer are left out.
Gtk::Widget* DeskSummary::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children caption{ui::text(title, DeskText::label(p).size(13), {.maxLines = 1})};
  if (hasResult && badge) {
    caption.push_back(ui::gap(8));
    caption.push_back(badge);
  }
  AppTextStyle hero = DeskText::numberHero(p).size(34).letterSpacing(-0.8);
  hero = hasResult ? (valueColor ? hero.color(*valueColor) : hero) : hero.color(p.textMuted);
  auto* big = ui::text(hasResult ? value : placeholder, hero, {.maxLines = 1});
  ui::Children col{ui::row(caption), ui::gap(4), big};
  if (hasResult && note) {
    col.push_back(ui::gap(4));
    col.push_back(note);
  }
  col.push_back(ui::gap(14));
  col.push_back(DeskSummaryLines{.lines = lines, .show = hasResult, .firstDivider = true}.build());
  if (hasResult && footer) {
    col.push_back(ui::gap(8));
    col.push_back(footer);
  }
  return DeskPanel{.child = ui::column(col), .padding = Insets::only(18, 20, 12, 20)}.build();
}

}  // namespace veltaro::trade_desk
