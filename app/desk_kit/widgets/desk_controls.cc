#include "app/desk_kit/widgets/desk_controls.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <gtkmm/viewport.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/theme/style_sheet.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/entry_hint.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/plain_stack.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_motion.h"
#include "app/desk_kit/widgets/desk_states.h"

namespace veltaro {

namespace {

std::string countText(const DeskOptionCount& c) {
  if (const auto* n = std::get_if<long long>(&c)) return std::to_string(*n);
  return std::get<std::string>(c);
}

void addCss(Gtk::Widget* w, const std::string& css) {
  ui::StyleRegistry::instance().addLook(*w, ui::StyleRegistry::instance().classForCss(css));
}

// A text input without the toolkit's frame: text and caret in the kit's look.
void plainEntry(Gtk::Entry* entry, const AppTextStyle& text) {
  entry->set_has_frame(false);
  addCss(entry, textDeclarations(text.style()) +
                    "background: none; border: none; box-shadow: none; padding: 0;"
                    " min-height: 0; caret-color: " +
                    DeskPalette::brandGreen.css() + ";");
  // The desktop's hints are in the muted text colour.
  ui::setHintColour(*entry, DeskPalette::of().textMuted);
  entry->set_hexpand(true);
  entry->set_valign(Gtk::ALIGN_CENTER);
}

}  // namespace

void deskPlainEntry(Gtk::Entry* entry, const AppTextStyle& text) {
  plainEntry(entry, text);
}

namespace {

// Where a segmented control's thumb stands, in segments from the left, while it slides.
struct ThumbMotion {
  double place = 0;
  bool started = false;
  ui::Tween tween;
};

// The segments of a segmented control. Its segments' taps, their hover looks and the thumb's
// drawing hold the segment selected when it was built, so a patch keeps it only for a control
// built with the same segment selected (a key elsewhere in a form rebuilds the form around it);
// it then takes the fresh build's change handler. Another selection builds it anew, and the thumb
// slides from where it stood.
class SegmentTrack : public Gtk::Box, public ui::Patchable {
 public:
  using Changed = std::function<void(std::size_t)>;
  SegmentTrack(std::string shape, Changed onChanged)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL),
        shape_(std::move(shape)),
        onChanged_(std::make_shared<Changed>(std::move(onChanged))) {}
  const std::shared_ptr<Changed>& onChanged() const { return onChanged_; }
  void takeFrom(Gtk::Widget& fresh) override {
    if (auto* other = dynamic_cast<SegmentTrack*>(&fresh)) *onChanged_ = *other->onChanged_;
  }
  bool matches(Gtk::Widget& fresh) const override {
    auto* other = dynamic_cast<SegmentTrack*>(&fresh);
    return other != nullptr && other->shape_ == shape_;
  }

 private:
  std::string shape_;  // labels, selection and scale
  std::shared_ptr<Changed> onChanged_;
};

// A segment of that track: kept with its own tap, which reaches the track's current handler.
class SegmentSurface : public DeskHover, public ui::Patchable {
 public:
  using DeskHover::DeskHover;
  void takeFrom(Gtk::Widget&) override { ui::setLook(*this, lookClass()); }
};

// Paints the thumb of a segmented control under its segments (the box `segs`, `n` segments of
// one width): raised, in the menu surface colour with the kit's soft shadow. On its first frame
// it takes up a thumb handed over by the control it replaces and slides to `selected`.
void paintThumb(Gtk::Box* segs, const std::shared_ptr<ThumbMotion>& thumb, std::size_t selected,
                std::size_t n, double radius, const DeskPalette& p) {
  const std::string look = ui::StyleRegistry::instance().classFor(
      Desk::surface(p.raisedSurface(), Desk::shape(radius - 1.5), {}, Desk::shadow(p, 0.5)));
  ui::StyleRegistry::instance().bringRule(*segs, look);
  segs->signal_draw().connect(
      [segs, thumb, selected, n, look](const Cairo::RefPtr<Cairo::Context>& cr) {
        const double target = static_cast<double>(selected);
        if (!thumb->started) {
          thumb->started = true;
          const auto from = desk_motion::take(*segs, "segmented");
          if (from && *from != target) {
            thumb->place = *from;
            ThumbMotion* m = thumb.get();  // the tween lives in it: no callback after it is gone
            const double start = *from;
            m->tween.start(*segs, 220, Curve::linear, [m, segs, start, target](double t) {
              m->place = start + (target - start) * applyCurve(Curve::easeOutBack, t);
              segs->queue_draw();
            });
          }
        }
        const double w = static_cast<double>(segs->get_allocated_width()) / static_cast<double>(n);
        auto style = segs->get_style_context();
        style->context_save();
        style->add_class(look);
        style->render_background(cr, thumb->place * w, 0, w, segs->get_allocated_height());
        style->context_restore();
        return false;  // the segments draw over it
      },
      false);
}

// Shows `build(1)`, or, when it is offered less width than that needs, `build(s)` at the scale s
// that fits (never larger than 1). It asks for the unscaled width; the scale follows the width it
// is given, checked against what the scaled control really measures, so the control is never cut.
class ScaleToFit : public Gtk::Box, public ui::Patchable {
 public:
  using Build = std::function<Gtk::Widget*(double scale)>;
  explicit ScaleToFit(Build build) : build_(std::move(build)) {
    set_halign(Gtk::ALIGN_START);
    place(1);
    signal_size_allocate().connect([this](Gtk::Allocation& a) { fit(a.get_width()); });
    show();
  }
  // Patched (its control at the same scale), it builds at the next scale from the fresh values.
  void takeFrom(Gtk::Widget& fresh) override {
    if (auto* other = dynamic_cast<ScaleToFit*>(&fresh)) build_ = other->build_;
  }
  bool matches(Gtk::Widget& fresh) const override {
    auto* other = dynamic_cast<ScaleToFit*>(&fresh);
    return other != nullptr && other->scale_ == scale_;
  }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    // Measured from the control shown, so with its styles in place; a scaled one stands for
    // at least its unscaled width.
    const int shown = shownWidth();
    if (scale_ >= 1) {
      natural1_ = shown;
    } else if (scale_ > 0) {
      natural1_ = std::max(natural1_, static_cast<int>(std::ceil(shown / scale_)));
    }
    minimum = natural1_ / 2;  // never squeezed below half its size
    natural = natural1_;
  }

 private:
  int shownWidth() const {
    const std::vector<const Gtk::Widget*> kids = get_children();
    if (kids.empty()) return 0;
    int min = 0, nat = 0;
    kids.front()->get_preferred_width(min, nat);
    return std::max(min, nat);
  }
  // The scale for `width`: smaller in proportion when the shown control is wider than that
  // (again until it fits); back to 1, or nearer it, when the unscaled width has room.
  void fit(int width) {
    const int shown = shownWidth();
    if (width <= 0 || shown <= 0) return;
    double s = scale_;
    if (shown > width) {
      s = std::max(0.1, scale_ * width / shown - 0.005);
    } else if (scale_ < 1) {
      const double grown = natural1_ > 0 ? std::min(1.0, double(width) / natural1_) : 1.0;
      if (grown >= 1 || grown > scale_ + 0.05) s = grown;
    }
    if (s == scale_) return;
    pending_ = s;
    if (!scheduled_) {
      scheduled_ = true;
      // A member slot: dropped if the control goes before the idle runs.
      Glib::signal_idle().connect_once(sigc::mem_fun(*this, &ScaleToFit::placePending));
    }
  }
  void placePending() {
    scheduled_ = false;
    place(pending_);
  }
  void place(double s) {
    scale_ = s;
    ui::discardChildren(*this);
    pack_start(*build_(s), false, false);
  }
  Build build_;
  mutable int natural1_ = 0;
  double scale_ = 1;
  double pending_ = 1;
  bool scheduled_ = false;
};

}  // namespace

namespace desk_detail {

namespace {

DeskHoverOptions optionRowLook(const std::shared_ptr<std::function<void(std::size_t)>>& onSelect,
                               std::size_t i, bool selected, bool dense);

// What a row's content shows that can change in place: the colour dot's colour (read by its
// painting) and the label.
struct OptionRowParts {
  Gtk::Widget* dot = nullptr;
  std::shared_ptr<Color> dotColor;
  Gtk::Label* label = nullptr;
  Gtk::Label* count = nullptr;  // a number count's
};

// The option list: its rows' clicks call the list's current handler with the row's position, so
// rows that show other options pick the one shown.
class OptionListBox : public Gtk::Box, public ui::Patchable {
 public:
  OptionListBox() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {}
  // A patch carries the rows' content over; the handler and the selection come with it.
  void takeFrom(Gtk::Widget& fresh) override {
    auto* other = dynamic_cast<OptionListBox*>(&fresh);
    if (other == nullptr || other->rows.size() != rows.size()) return;
    *onSelect = *other->onSelect;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      select(i, other->selected[i]);
      // The shown dot now paints with the fresh one's colour.
      views[i] = other->views[i];
      parts[i].dotColor = other->parts[i].dotColor;
    }
  }
  void select(std::size_t i, bool on) {
    if (selected[i] == on) return;
    rows[i]->update(optionRowLook(onSelect, i, on, dense));
    selected[i] = on;
  }
  // Rows join or leave at the end for a new number of options; the new ones show theirs. False
  // when the rows are not as the list built them.
  bool resize(const std::vector<DeskOptionView>& options);
  std::shared_ptr<std::function<void(std::size_t)>> onSelect =
      std::make_shared<std::function<void(std::size_t)>>();
  std::vector<DeskHover*> rows;
  std::vector<bool> selected;
  std::vector<DeskOptionView> views;  // what each row shows
  std::vector<OptionRowParts> parts;
  bool dense = false;
};

Gtk::Widget* optionRowContent(const DeskOptionView& o, OptionRowParts* parts = nullptr) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children content;
  if (!o.icon.empty()) {
    content.push_back(ui::icon(
        o.icon, 15, o.color.value_or(o.selected ? DeskPalette::brandGreen : p.textSecondary)));
    content.push_back(ui::gap(10));
  } else if (o.color) {
    auto color = std::make_shared<Color>(*o.color);
    Gtk::Widget* dot = ui::paint(
        [color](const auto& cr, double w, double h) {
          const Color c = *color;
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
          cr->arc(w / 2, h / 2, 4, 0, 2 * M_PI);
          cr->fill();
        },
        {.width = 8, .height = 8});
    if (parts != nullptr) {
      parts->dot = dot;
      parts->dotColor = color;
    }
    content.push_back(dot);
    content.push_back(ui::gap(10));
  }
  Gtk::Widget* label = ui::text(
      o.label,
      DeskText::base(o.selected ? 600 : 500, o.selected ? p.text : p.textSecondary, 13, 1.4),
      {.maxLines = 1});
  if (parts != nullptr) parts->label = dynamic_cast<Gtk::Label*>(label);
  ui::Children texts{label};
  if (o.subtitle) {
    texts.push_back(
        ui::text(*o.subtitle, DeskText::base(500, p.textMuted, 11, 1.3), {.maxLines = 2}));
  }
  content.push_back(ui::expanded(ui::column(texts)));
  if (o.count) {
    if (const auto* n = std::get_if<long long>(&*o.count)) {
      Gtk::Widget* count = DeskCount{.count = *n, .emphasized = o.selected}.build();
      if (parts != nullptr) parts->count = dynamic_cast<Gtk::Label*>(count);
      content.push_back(count);
    }
  }
  return ui::row(content);
}

DeskHoverOptions optionRowLook(const std::shared_ptr<std::function<void(std::size_t)>>& onSelect,
                               std::size_t i, bool selected, bool dense) {
  const DeskPalette& p = DeskPalette::of();
  return {.onTap =
              [onSelect, i] {
                if (*onSelect) (*onSelect)(i);
              },
          .borderRadius = 7,
          .padding = Insets::symmetric(10, dense ? 5 : 7),
          .selected = selected,
          .selectedColor = p.neutralHover()};
}

// A row of the list: the list gives it its click and selection (a patch of the list too), so a
// patch of the row keeps the look of its own hover, focus and press.
class OptionRowHover : public DeskHover, public ui::Patchable {
 public:
  using DeskHover::DeskHover;
  void takeFrom(Gtk::Widget&) override { ui::setLook(*this, lookClass()); }
};

// One row of the list, for option `i`, and the gap under it.
DeskHover* addOptionRow(OptionListBox& list, Gtk::Box& column, const DeskOptionView& option,
                        std::size_t i) {
  OptionRowParts parts;
  auto* row = Gtk::make_managed<OptionRowHover>(
      optionRowContent(option, &parts),
      optionRowLook(list.onSelect, i, option.selected, list.dense));
  list.rows.push_back(row);
  list.selected.push_back(option.selected);
  list.views.push_back(option);
  list.parts.push_back(std::move(parts));
  column.pack_start(*row, false, true);
  Gtk::Widget* gap = ui::gap(2);
  gap->set_size_request(-1, 2);
  column.pack_start(*gap, false, true);
  return row;
}

bool OptionListBox::resize(const std::vector<DeskOptionView>& options) {
  if (rows.size() == options.size()) return true;
  const std::vector<Gtk::Widget*> kids = get_children();
  auto* column = kids.size() == 1 ? dynamic_cast<Gtk::Box*>(kids[0]) : nullptr;
  if (column == nullptr) return false;
  std::vector<Gtk::Widget*> shown = column->get_children();
  if (shown.size() != 2 * rows.size()) return false;
  while (rows.size() > options.size()) {
    ui::discard(shown.back());
    shown.pop_back();
    ui::discard(shown.back());
    shown.pop_back();
    rows.pop_back();
    selected.pop_back();
    views.pop_back();
    parts.pop_back();
  }
  while (rows.size() < options.size()) {
    addOptionRow(*this, *column, options[rows.size()], rows.size())->show_all();
  }
  return true;
}

OptionListBox* findOptionList(Gtk::Widget& w) {
  if (auto* list = dynamic_cast<OptionListBox*>(&w)) return list;
  auto* container = dynamic_cast<Gtk::Container*>(&w);
  if (container == nullptr) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (auto* list = findOptionList(*child)) return list;
  }
  return nullptr;
}

}  // namespace

Gtk::Widget* optionList(const std::vector<DeskOptionView>& options,
                        std::function<void(std::size_t)> onSelect, bool dense) {
  auto* list = Gtk::make_managed<OptionListBox>();
  *list->onSelect = std::move(onSelect);
  list->dense = dense;
  auto* column = dynamic_cast<Gtk::Box*>(ui::column({}));
  for (std::size_t i = 0; i < options.size(); ++i) addOptionRow(*list, *column, options[i], i);
  list->pack_start(*column, true, true);
  list->show();
  return list;
}

bool updateOptionList(Gtk::Widget& shown, const std::vector<DeskOptionView>& options,
                      std::function<void(std::size_t)> onSelect) {
  OptionListBox* list = findOptionList(shown);
  if (list == nullptr || !list->resize(options)) return false;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const DeskOptionView &was = list->views[i], &now = options[i];
    OptionRowParts& parts = list->parts[i];
    if (was.subtitle == now.subtitle && was.count == now.count && was.icon == now.icon &&
        was.selected == now.selected && was.label == now.label && was.color == now.color)
      continue;
    // A new colour of the dot, a new label or a new number count (a new order, new figures)
    // change in place; the rest is built off screen and carried over.
    const auto number = [](const DeskOptionView& o) {
      return o.count ? std::get_if<long long>(&*o.count) : nullptr;
    };
    const bool sameCount =
        was.count == now.count || (number(was) && number(now) && parts.count != nullptr);
    const bool sameRest = was.subtitle == now.subtitle && sameCount && was.icon == now.icon &&
                          was.selected == now.selected;
    const bool dotted = now.icon.empty() && parts.dot != nullptr && parts.dotColor;
    if (sameRest && was.color.has_value() == now.color.has_value() && (!now.color || dotted) &&
        parts.label != nullptr) {
      if (now.color && *parts.dotColor != *now.color) {
        *parts.dotColor = *now.color;
        parts.dot->queue_draw();
      }
      if (parts.label->get_text().raw() != now.label) parts.label->set_text(now.label);
      if (!(was.count == now.count)) parts.count->set_text(std::to_string(*number(now)));
    } else {
      DeskHover* row = list->rows[i];
      OptionRowParts fresh;
      Gtk::Widget* content = optionRowContent(now, &fresh);
      if (row->get_child() == nullptr || !ui::patchAndFree(*row->get_child(), content)) {
        ui::discardNow(content);
        return false;
      }
      // The shown dot paints with the fresh one's colour now.
      parts.dotColor = fresh.dotColor;
      list->select(i, now.selected);
    }
    list->views[i] = now;
  }
  *list->onSelect = std::move(onSelect);
  return true;
}

Gtk::Widget* chipWrap(const std::vector<DeskOptionView>& options,
                      std::function<void(std::size_t)> onToggle) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children chips;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const DeskOptionView& o = options[i];
    const Color tint = o.color.value_or(DeskPalette::brandGreen);
    const Color fg = o.selected ? tint : p.textSecondary;
    ui::Children parts;
    if (!o.icon.empty()) {
      parts.push_back(ui::icon(o.icon, 13, fg));
      parts.push_back(ui::gap(5));
    }
    parts.push_back(
        ui::text(o.label, DeskText::base(o.selected ? 600 : 500, fg, 12, 1.3), {.maxLines = 1}));
    if (o.count) {
      parts.push_back(ui::gap(5));
      parts.push_back(ui::text(countText(*o.count),
                               DeskText::base(500, p.textSecondary, 11, 1.25, {.tabular = true}),
                               {.maxLines = 1}));
    }
    // A chip's click reaches the value at its place: a wrap shown for new values takes them in
    // place.
    auto* chip = deskPatchableHover(
        ui::row(parts), {.onTap = [onToggle, i] { onToggle(i); },
                         .borderRadius = 999,
                         .padding = Insets::symmetric(11, 5),
                         .selected = o.selected,
                         .color = o.selected ? std::nullopt : std::optional(p.neutralFill()),
                         .hoverColor = p.neutralHover(),
                         .selectedColor = tint.withOpacityFactor(0.16),
                         .tooltip = o.subtitle.value_or("")});
    chips.push_back(chip);
  }
  return ui::wrap(chips, {.spacing = 6, .runSpacing = 6});
}

Gtk::Widget* dropdown(const std::vector<DeskOptionView>& options,
                      std::function<void(std::size_t)> onChanged, const std::string& icon,
                      bool expand) {
  const DeskPalette& p = DeskPalette::of();
  std::string current;
  for (const auto& o : options) {
    if (o.selected) current = o.label;
  }
  ui::Children parts;
  if (!icon.empty()) {
    parts.push_back(ui::icon(icon, 14, p.textMuted));
    parts.push_back(ui::gap(6));
  }
  auto* label = ui::text(current, DeskText::label(p).color(p.text).weight(600), {.maxLines = 1});
  parts.push_back(expand ? ui::expanded(label) : label);
  parts.push_back(ui::gap(6));
  parts.push_back(ui::icon(desk_icons::kDropdown, 13, p.textMuted));
  auto* content = ui::sized(ui::row(parts), -1, 30);

  auto popover = std::make_shared<Gtk::Popover*>(nullptr);
  auto* button = deskHover(content, {.borderRadius = 7,
                                     .padding = Insets::symmetric(10, 0),
                                     .color = p.neutralFill(),
                                     .hoverColor = p.neutralHover(),
                                     .name = "desk-dropdown"});
  button->set_halign(expand ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
  button->set_hexpand(expand);
  button->set_valign(Gtk::ALIGN_CENTER);

  // A menu whose button leaves the screen (its row hidden, its page or tab switched away) closes
  // at once. Left to itself the toolkit fades it out but keeps its grab, so every key, click and
  // crossing of the window would still go to the hidden menu.
  button->signal_unmap().connect([popover] {
    Gtk::Popover* pop = *popover;
    if (pop == nullptr) return;
    pop->hide();
    if (gtk_widget_has_grab(GTK_WIDGET(pop->gobj()))) gtk_grab_remove(GTK_WIDGET(pop->gobj()));
  });

  // The menu, built when it opens.
  auto open = [button, options, onChanged, popover] {
    const DeskPalette& p = DeskPalette::of();
    if (*popover != nullptr && (*popover)->get_visible()) {
      (*popover)->popdown();
      return;
    }
    // One menu per button, filled afresh each time it opens.
    Gtk::Popover* pop = *popover;
    if (pop == nullptr) {
      pop = Gtk::make_managed<Gtk::Popover>(*button);
      pop->set_position(Gtk::POS_BOTTOM);
      pop->set_name("desk-dropdown-menu");
      addCss(pop, boxDeclarations(Desk::surface(
                      p.raisedSurface(), Desk::shape(10, Border{1, p.border}), Insets::all(5))) +
                      "box-shadow: 0 4px 16px " + Color{0x000000, p.isDark ? 0.6 : 0.2}.css() +
                      "; margin: 0;");
    }
    ui::discard(pop->get_child());
    ui::Children items;
    for (std::size_t i = 0; i < options.size(); ++i) {
      const DeskOptionView& o = options[i];
      ui::Children parts;
      if (!o.icon.empty()) {
        parts.push_back(ui::icon(o.icon, 15, p.textSecondary));
        parts.push_back(ui::gap(8));
      }
      parts.push_back(ui::expanded(ui::text(
          o.label, DeskText::base(o.selected ? 600 : 500, p.text, 13, 1.4), {.maxLines = 1})));
      if (o.selected) {
        parts.push_back(ui::gap(8));
        parts.push_back(ui::icon(desk_icons::kCheck, 14, DeskPalette::brandGreen));
      }
      auto* row = ui::sized(ui::row(parts), 160, 30);
      items.push_back(
          deskHover(row, {.onTap =
                              [popover, onChanged, i] {
                                if (*popover != nullptr) (*popover)->popdown();
                                onChanged(i);
                              },
                          .borderRadius = 6,
                          .padding = Insets::symmetric(10, 0),
                          .hoverColor = DeskPalette::brandGreen.withOpacityFactor(0.16),
                          .pressedColor = DeskPalette::brandGreen.withOpacityFactor(0.16)}));
    }
    auto* list = ui::scroll(ui::column(items), {.maxHeight = 410});
    list->set_size_request(-1, -1);
    auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(list);
    if (sw != nullptr) {
      sw->set_propagate_natural_width(true);
      sw->set_max_content_width(350);
    }
    pop->add(*list);
    *popover = pop;
    pop->popup();
  };
  button->update({.onTap = open,
                  .borderRadius = 7,
                  .padding = Insets::symmetric(10, 0),
                  .color = p.neutralFill(),
                  .hoverColor = p.neutralHover(),
                  .name = "desk-dropdown"});
  return button;
}

Gtk::Widget* segmented(const std::vector<std::string>& labels, std::optional<std::size_t> selected,
                       std::function<void(std::size_t)> onChanged, bool dense, bool fullWidth) {
  const double r = dense ? 7 : 8;
  auto build = [labels, selected, onChanged, dense, r, fullWidth](double s) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    std::string shape = std::to_string(s) + (selected ? std::to_string(*selected) : "-");
    for (const auto& l : labels) shape += "\x1f" + l;
    auto* segs = Gtk::make_managed<SegmentTrack>(std::move(shape), onChanged);
    segs->set_homogeneous(true);
    const std::weak_ptr<SegmentTrack::Changed> changed = segs->onChanged();
    auto thumb = std::make_shared<ThumbMotion>();
    thumb->place = selected ? static_cast<double>(*selected) : 0.0;
    if (selected && !labels.empty()) paintThumb(segs, thumb, *selected, labels.size(), r, p);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const bool sel = selected == i;
      // The selected label, and any label under the pointer, takes the text colour.
      auto style = [p = &p, dense, s, sel](bool hovered) {
        return DeskText::label(*p)
            .size((dense ? 12 : 13) * s)
            .weight(sel ? 600 : 500)
            .color(sel || hovered ? p->text : p->textSecondary);
      };
      auto* label = ui::text(labels[i], style(false),
                             {.maxLines = 1, .ellipsis = false, .align = ui::TextAlign::center});
      label->set_halign(Gtk::ALIGN_CENTER);
      addCss(label, "transition: color 120ms ease-out;");
      // Stretched segments share the width and centre their labels: their own padding is only
      // the least room around a label, so that five of them fit a side pane.
      const double inset = fullWidth ? (dense ? 4 : 6) : (dense ? 11 : 15);
      DeskHoverOptions h{.borderRadius = r - 1.5,
                         .padding = Insets::symmetric(inset * s, (dense ? 4 : 6) * s),
                         .hoverColor = Color::transparent(),
                         .pressedColor = Color::transparent()};
      if (!sel) {
        h.onTap = [changed, i, segs, thumb, moves = selected.has_value()] {
          if (moves) desk_motion::leave(*segs, "segmented", thumb->place);
          // The handler may rebuild the control: it runs from a copy.
          if (auto fn = changed.lock(); fn && *fn) {
            const SegmentTrack::Changed run = *fn;
            run(i);
          }
        };
      }
      auto* seg = Gtk::make_managed<SegmentSurface>(label, std::move(h));
      if (!sel) {
        seg->signal_enter_notify_event().connect(
            [label, style](GdkEventCrossing*) {
              ui::setTextStyle(label, style(true));
              return false;
            },
            false);
        seg->signal_leave_notify_event().connect(
            [label, style](GdkEventCrossing*) {
              ui::setTextStyle(label, style(false));
              return false;
            },
            false);
      }
      segs->pack_start(*seg, true, true);
    }
    segs->show();
    auto* track = ui::box(segs, Desk::surface(p.neutralFill(), Desk::shape(r), Insets::all(2)));
    track->set_halign(fullWidth ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
    return track;
  };
  if (fullWidth) {
    // Stretched across the width offered: the segments share it and never scale down.
    Gtk::Widget* track = build(1.0);
    track->set_valign(Gtk::ALIGN_CENTER);
    return track;
  }
  auto* fit = Gtk::make_managed<ScaleToFit>(build);
  fit->set_valign(Gtk::ALIGN_CENTER);
  return fit;
}

}  // namespace desk_detail

namespace {

// A switch's knob (0 at the left end, 1 at the right) and how much of the "on" colour its track
// shows, while they move to a new value.
struct SwitchMotion {
  double knob = 0;
  double fill = 0;
  bool started = false;
  ui::Tween tween;
};

}  // namespace

Gtk::Widget* DeskSwitch::build() const {
  const bool on = value;
  const double target = on ? 1.0 : 0.0;
  const Color onColor = DeskPalette::brandGreen;
  const Color offColor = DeskPalette::of().neutralHover();
  auto motion = std::make_shared<SwitchMotion>();
  motion->knob = motion->fill = target;
  auto* area = ui::paint(
      [motion, onColor, offColor](const auto& cr, double w, double h) {
        auto rgba = [&](Color c) {
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
        };
        const double f = std::clamp(motion->fill, 0.0, 1.0);
        auto mix = [f](double a, double b) { return a + (b - a) * f; };
        const double tw = 36, th = 21;
        const double x = (w - tw) / 2, y = (h - th) / 2, r = th / 2;
        cr->set_source_rgba(mix(offColor.red(), onColor.red()) / 255.0,
                            mix(offColor.green(), onColor.green()) / 255.0,
                            mix(offColor.blue(), onColor.blue()) / 255.0,
                            mix(offColor.alpha, onColor.alpha));
        cr->begin_new_sub_path();
        cr->arc(x + tw - r, y + r, r, -M_PI / 2, M_PI / 2);
        cr->arc(x + r, y + r, r, M_PI / 2, 3 * M_PI / 2);
        cr->close_path();
        cr->fill();
        const double knob = 17;
        const double kx = x + 2 + knob / 2 + motion->knob * (tw - 4 - knob);
        const double ky = y + th / 2;
        rgba(Color{0x000000, 0.25});  // soft shadow, 1 px down
        cr->arc(kx, ky + 1, knob / 2 + 0.5, 0, 2 * M_PI);
        cr->fill();
        rgba(Color::hex(0xFFFFFF));
        cr->arc(kx, ky, knob / 2, 0, 2 * M_PI);
        cr->fill();
      },
      {.width = 36, .height = 21});
  // The switch built for the new value takes the knob over from this one and moves it there.
  area->signal_draw().connect(
      [area, motion, target](const Cairo::RefPtr<Cairo::Context>&) {
        if (motion->started) return false;
        motion->started = true;
        const auto from = desk_motion::take(*area, "switch");
        if (!from || *from == target) return false;
        const double start = std::clamp(*from, 0.0, 1.0);
        SwitchMotion* m = motion.get();  // the tween lives in it: no callback after it is gone
        m->knob = m->fill = start;
        m->tween.start(*area, 220, Curve::linear, [m, area, start, target](double t) {
          m->knob = start + (target - start) * applyCurve(Curve::easeOutBack, t);
          m->fill = start + (target - start) * applyCurve(Curve::easeOutCubic, t);
          area->queue_draw();
        });
        return false;
      },
      false);
  DeskHoverOptions h{.borderRadius = 999, .tooltip = tooltip, .name = "desk-switch"};
  if (onChanged) {
    // A patch hands this click to the switch shown, which may outlive this one's knob.
    auto knob = std::make_shared<ui::detail::ShownWidget<Gtk::Widget>>();
    knob->set(area);
    h.onTap = [fn = onChanged, on, knob, motion] {
      if (Gtk::Widget* shown = knob->get()) desk_motion::leave(*shown, "switch", motion->knob);
      fn(!on);
    };
  }
  auto* hover = deskPatchableHover(area, std::move(h));
  hover->set_halign(Gtk::ALIGN_START);
  hover->set_valign(Gtk::ALIGN_CENTER);
  return hover;
}

LifetimeToken deskFollowController(Gtk::Widget* input,
                                   const std::shared_ptr<TextController>& controller,
                                   std::function<void()> onChange) {
  struct Link {
    std::shared_ptr<TextController> controller;
    int id = 0;
    Lifetime lifetime;
    void drop() {
      if (controller) controller->removeListener(id);
      controller.reset();
      lifetime.end();
    }
  };
  auto* link = new Link{controller, controller->addListener(std::move(onChange)), Lifetime{}};
  const LifetimeToken token = link->lifetime.token();
  // "destroy" comes when the input is taken away, which may be long before it is freed.
  g_signal_connect_data(
      input->gobj(), "destroy",
      G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<Link*>(data)->drop(); }), link,
      +[](gpointer data, GClosure*) {
        auto* held = static_cast<Link*>(data);
        held->drop();
        delete held;
      },
      static_cast<GConnectFlags>(0));
  return token;
}

Gtk::Widget* DeskSearchField::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  plainEntry(entry, DeskText::body(p));
  entry->set_placeholder_text(hint);
  entry->set_editable(!readOnly);
  if (!name.empty()) entry->set_name(name);
  auto controller = this->controller ? this->controller : std::make_shared<TextController>();
  entry->set_text(controller->text());
  const LifetimeToken live = deskFollowController(entry, controller, [entry, controller] {
    if (entry->get_text() != controller->text()) entry->set_text(controller->text());
  });
  entry->signal_changed().connect([entry, controller, live, fn = onChanged] {
    if (!live.alive()) return;
    controller->setText(entry->get_text());
    if (fn) fn(entry->get_text());
  });
  entry->signal_activate().connect([entry, fn = onSubmitted] {
    if (fn) fn(entry->get_text());
  });
  if (autofocus) {
    ui::focusWhenShown(*entry, {.everyTime = true});
  }
  entry->show();
  ui::Children parts{ui::icon(desk_icons::kSearch, 14, p.textMuted), ui::gap(7),
                     ui::expanded(entry)};
  if (trailing != nullptr) parts.push_back(trailing);
  auto* box = ui::box(
      ui::row(parts),
      Desk::surface(p.neutralFill(), Desk::shape(height >= 34 ? 9 : 8), Insets::symmetric(9, 0)));
  box->set_size_request(-1, static_cast<int>(std::lround(height)));
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

namespace {

// Scrolls the nearest scroller around `w` just far enough that `w`'s foot is in view (a field
// near the foot of a pane, so the line under it shows whole above what stands under the pane).
Gtk::ScrolledWindow* scrollerAround(Gtk::Widget* w) {
  for (Gtk::Widget* p = w->get_parent(); p != nullptr; p = p->get_parent()) {
    if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(p)) return scroller;
  }
  return nullptr;
}

void revealFootOf(Gtk::Widget* w) {
  Gtk::ScrolledWindow* scroller = scrollerAround(w);
  if (scroller == nullptr || scroller->get_child() == nullptr) return;
  // The foot's place in the whole content, as the adjustment counts: a viewport's own place is of
  // its visible part, so the content inside it is asked.
  Gtk::Widget* content = scroller->get_child();
  if (auto* port = dynamic_cast<Gtk::Viewport*>(content); port != nullptr && port->get_child())
    content = port->get_child();
  int x = 0, foot = 0;
  if (!w->translate_coordinates(*content, 0, w->get_allocated_height(), x, foot)) return;
  auto adj = scroller->get_vadjustment();
  if (foot > adj->get_value() + adj->get_page_size())
    adj->set_value(std::min(static_cast<double>(foot) - adj->get_page_size(),
                            adj->get_upper() - adj->get_page_size()));
}

// When `entry` takes the focus, brings `column`'s foot into view (typing in a field at the foot
// of a scrolled pane, its line shows whole too); while it has the focus, keeps it in view of the
// scroller around it when that scroller's visible part changes: a bar that comes under a pane as a
// filter changes (its Reset) takes its room from the pane's foot, where the field's line may stand.
// It looks again over a few frames, since a rebuild of the pane holds its place through its first
// frames.
void keepFootInView(Gtk::Entry* entry, Gtk::Widget* column) {
  constexpr int kFrames = 8;
  auto held = std::make_shared<sigc::connection>();
  auto framesLeft = std::make_shared<int>(0);
  entry->signal_focus_in_event().connect(
      [entry, column, held, framesLeft](GdkEventFocus*) {
        held->disconnect();
        revealFootOf(column);
        Gtk::ScrolledWindow* scroller = scrollerAround(column);
        if (scroller == nullptr) return false;
        auto look = [entry, column, framesLeft](const Glib::RefPtr<Gdk::FrameClock>&) {
          if (entry->has_focus()) revealFootOf(column);
          return --*framesLeft > 0;
        };
        *held = scroller->get_vadjustment()->signal_changed().connect(sigc::track_obj(
            [column, framesLeft, look] {
              const bool looking = *framesLeft > 0;
              *framesLeft = kFrames;
              if (!looking) column->add_tick_callback(look);
            },
            *column));
        return false;
      },
      false);
  entry->signal_focus_out_event().connect(
      [held](GdkEventFocus*) {
        held->disconnect();
        return false;
      },
      false);
}

// A line of a field's note, wrapping in the field's width.
Gtk::Label* noteLine(const std::string& text) {
  auto* line =
      ui::text(text, DeskText::caption(DeskPalette::of()), {.ellipsis = false, .wrap = true});
  line->set_max_width_chars(1);  // wraps in the field's width, never widens it
  line->set_xalign(0);
  line->set_halign(Gtk::ALIGN_FILL);
  line->show();
  return line;
}

}  // namespace

DeskFieldNote deskFieldNote(const DeskNumberRule& rule, const std::string& name,
                            const std::vector<std::string>& more) {
  // A stack sized by all its lines: the shown one and, unseen, every line it may come to show.
  // Its shown line is always its first, so a live pane patches it like a box.
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  stack->set_homogeneous(true);
  stack->set_margin_top(3);
  g_object_set_data(G_OBJECT(stack->gobj()), ui::kPlainStackKey, GINT_TO_POINTER(1));
  Gtk::Label* line = noteLine("");
  if (!name.empty()) line->set_name(name + "-note");
  stack->add(*line);
  std::vector<std::string> lines = deskNumberLines(rule);
  lines.insert(lines.end(), more.begin(), more.end());
  for (const std::string& text : lines) {
    Gtk::Label* room = noteLine(text);
    room->set_opacity(0);
    stack->add(*room);
  }
  stack->set_visible_child(*line);
  stack->show();
  return {stack, line};
}

void deskShowFieldNote(Gtk::Label* line, const DeskNumberRead& read) {
  if (line == nullptr) return;
  const DeskPalette& p = DeskPalette::of();
  if (line->get_text() != read.message) line->set_text(read.message);
  ui::setTextStyle(line, DeskText::caption(p).color(read.valid ? p.warning : p.loss));
}

void deskShowFieldNote(Gtk::Label* line, const std::optional<std::string>& refusal) {
  deskShowFieldNote(line, DeskNumberRead{.valid = !refusal, .message = refusal.value_or("")});
}

namespace {

// A number field's input. A patch from the input built for a new value keeps this one, with its
// focus and caret; it takes the fresh one's report, rule and text state, and its text only when
// that was set elsewhere (a reset), not as typed here. What is typed stays as typed; the line
// under the field (`note`, patched in place with the field) names the rule while it is refused.
class NumberEntry : public Gtk::Entry, public ui::Patchable {
 public:
  NumberEntry(std::shared_ptr<DeskNumberFieldState> state, DeskNumberRule rule,
              std::function<void(std::optional<double>)> onChanged,
              std::function<void(const DeskNumberRead&)> onRead, Gtk::Label* note, bool emptyKeeps)
      : state_(std::move(state)),
        rule_(rule),
        onChanged_(std::move(onChanged)),
        onRead_(std::move(onRead)),
        note_(note),
        emptyKeeps_(emptyKeeps) {
    property_cursor_position().signal_changed().connect([this] { state_->caret = get_position(); });
    // After the focus has gone, and only while the input is still shown: one taken out with its
    // pane loses the focus too, and its text is no longer what the field shows.
    signal_focus_out_event().connect(
        [this](GdkEventFocus*) {
          if (emptyKeeps_) {
            Glib::signal_idle().connect_once(sigc::track_obj(
                [this] {
                  if (!has_focus() && get_toplevel() != nullptr &&
                      get_toplevel()->get_is_toplevel() && is_visible() && get_mapped())
                    showKeptValue();
                },
                *this));
          }
          return false;
        },
        false);
    signal_changed().connect([this] {
      const std::string typed = get_text();
      if (typed == state_->text) return;
      state_->text = typed;
      state_->read = deskNumberRead(typed, rule_);
      showNote(note_, state_->read);
      // The handlers may build the page again, which patches this input.
      const DeskNumberRead read = state_->read;
      auto onChanged = onChanged_;
      if (onRead_) onRead_(read);
      if (onChanged) onChanged(read.value);
    });
  }
  void takeFrom(Gtk::Widget& fresh) override {
    auto* other = dynamic_cast<NumberEntry*>(&fresh);
    if (other == nullptr) return;
    state_ = other->state_;
    rule_ = other->rule_;
    onChanged_ = other->onChanged_;
    onRead_ = other->onRead_;
    emptyKeeps_ = other->emptyKeeps_;
    set_input_purpose(other->get_input_purpose());
    if (get_placeholder_text() != other->get_placeholder_text())
      set_placeholder_text(other->get_placeholder_text());
    if (get_text() != other->get_text()) {
      set_text(other->get_text());
      if (has_focus()) set_position(-1);
    }
  }
  // Left empty where emptying changes nothing: the value in force shows again, as if set
  // elsewhere, so nothing is reported.
  void showKeptValue() {
    if (!emptyKeeps_ || !state_->value) return;
    if (get_text().find_first_not_of(" \t") != Glib::ustring::npos) return;
    state_->text = deskScanFieldText(state_->value, rule_.decimal);
    state_->read = deskNumberRead(state_->text, rule_);
    state_->caret = -1;
    set_text(state_->text);
    showNote(note_, state_->read);
  }
  // The line under a field for `read`: in the loss colour when the text is refused.
  static void showNote(Gtk::Label* note, const DeskNumberRead& read) {
    if (note == nullptr) return;
    deskShowFieldNote(note, read);
  }

 private:
  std::shared_ptr<DeskNumberFieldState> state_;
  DeskNumberRule rule_;
  std::function<void(std::optional<double>)> onChanged_;
  std::function<void(const DeskNumberRead&)> onRead_;
  Gtk::Label* note_ = nullptr;
  bool emptyKeeps_ = false;
};

}  // namespace

Gtk::Widget* DeskNumberField::build() const {
  const DeskPalette& p = DeskPalette::of();
  const DeskNumberRule rule = this->rule();
  auto state = this->state ? this->state : std::make_shared<DeskNumberFieldState>();
  if (!state->started) {
    state->text = deskNumberText(value, decimal);
    state->value = value;
    state->started = true;
  } else {
    const std::string typed = state->text;
    state->text = deskNumberSync(state->text, state->value, value, rule);
    state->value = value;
    if (state->text != typed) state->caret = -1;  // a value set elsewhere: after its text
  }
  state->read = deskNumberRead(state->text, rule);
  // The line under the box keeps the room of the longest line it can show, so nothing moves as
  // lines come and go, and wraps in the field's width, never cut.
  const DeskFieldNote fieldNote = deskFieldNote(rule, name);
  Gtk::Label* note = fieldNote.line;
  auto* entry = Gtk::make_managed<NumberEntry>(state, rule, onChanged, onRead, note, emptyKeeps);
  plainEntry(entry, DeskText::number(p));
  entry->set_input_purpose(decimal ? Gtk::INPUT_PURPOSE_NUMBER : Gtk::INPUT_PURPOSE_DIGITS);
  if (hint) entry->set_placeholder_text(*hint);
  if (!name.empty()) entry->set_name(name);
  const int caret = state->caret;
  entry->set_text(state->text);
  entry->set_position(caret);
  entry->show();
  ui::Children parts{ui::expanded(entry)};
  if (suffix) parts.push_back(ui::text(*suffix, DeskText::caption(p), {.maxLines = 1}));
  auto* box = ui::box(ui::row(parts, {.spacing = 6}),
                      Desk::surface(p.neutralFill(), Desk::shape(7), Insets::symmetric(10, 0)));
  box->set_size_request(-1, 32);
  ui::Children col;
  if (label) {
    col.push_back(ui::text(*label, DeskText::caption(p), {.maxLines = 1}));
    col.push_back(ui::gap(4));
  }
  col.push_back(box);
  col.push_back(fieldNote.widget);
  auto* column = ui::column(col);
  column->set_valign(Gtk::ALIGN_START);
  NumberEntry::showNote(note, state->read);
  keepFootInView(entry, column);
  return column;
}

}  // namespace veltaro
