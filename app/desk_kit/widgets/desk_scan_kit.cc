/*
 * Builds the filter inputs, notes, table cells and meter of the scan pages. Colours handed in by a
 * caller pass through the palette's fromApp before use. Most functions are plain one-time builds,
 * but DeskScanNumberRow works on a state that can outlive it: texts, carets and last values carry
 * over from build to build, and a debounce stands between typing and onChanged. deskScanNumber and
 * deskScanChange return descriptions of a cell instead of a widget. The trading day selector opens
 * its picker through deskPickTradingDay and passes on only a day that was chosen.
 */
#include "app/desk_kit/widgets/desk_scan_kit.h"

#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/wrap_box.h"
#include "app/core/utils/scanner_kit_text.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"

namespace veltaro {

namespace {

Color brand(const DeskPalette& p) {
  return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
}

// Both fills are see-through tints, so the surface below shows: white at 8% on dark, and a dark
// blue at 0x0D of 0xFF, about 5%, on light.
Color neutralFill(const DeskPalette& p) {
  return p.isDark ? Color{0xFFFFFF, 0.08} : Color::argb(0x0D0F172A);
}

}  // namespace

Gtk::Widget* DeskScanTag::build() const {
  const DeskPalette& p = DeskPalette::of();
  // One mapped colour serves the icon, the text and, thinned to 16% or 11%, the fill, so they stay
  // matched in both themes.
  const Color c = p.fromApp(color);
  ui::Children parts;
  if (!icon.empty()) {
    parts.push_back(ui::icon(icon, 11, c));
    parts.push_back(ui::gap(4));
  }
  parts.push_back(
      ui::text(text, DeskText::caption(p).size(11.5).weight(600).color(c), {.maxLines = 1}));
  auto* tag = ui::box(ui::row(parts), BoxStyle{.color = c.withOpacityFactor(p.isDark ? 0.16 : 0.11),
                                               .radius = Corners(6),
                                               .padding = Insets::symmetric(7, 3)});
  // Aligned so that a wide cell does not stretch the tinted box past its text.
  return ui::align(tag, ui::Alignment::centerLeft);
}

Gtk::Widget* DeskScanCallout::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color c = color ? p.fromApp(*color) : brand(p);
  // An absent body and an empty one count alike: the icon and title are then centred on one line,
  // while a real body moves the icon to the top beside the title.
  const bool hasBody = body && !body->empty();
  auto* text = ui::column({ui::text(title, DeskText::body(p).weight(600).color(c)),
                           hasBody ? ui::padding(ui::text(*body, DeskText::label(p).height(1.4)),
                                                 Insets::only(2, 0, 0, 0))
                                   : nullptr});
  return ui::box(ui::row({ui::align(ui::icon(icon, 15, c),
                                    hasBody ? ui::Alignment::topLeft : ui::Alignment::center),
                          ui::gap(9), ui::expanded(text)},
                         {.cross = hasBody ? ui::CrossAxis::start : ui::CrossAxis::center}),
                 BoxStyle{.color = c.withOpacityFactor(p.isDark ? 0.12 : 0.08),
                          .radius = Corners(8),
                          .padding = Insets::all(12)});
}

Gtk::Widget* DeskScanWhy::build() const {
  ui::Children shown;
  // Nulls are taken out first so that they cannot count for the spacing: three children with one
  // null give a single 10 px gap.
  for (Gtk::Widget* child : children) {
    if (child != nullptr) shown.push_back(child);
  }
  return ui::column(shown, {.spacing = 10});
}

namespace {

// Lets each text input of a field take the share of the row it is given: the toolkit's least
// width for an input (150 px) would push two side by side past a narrow filter column.
void shareRowWidth(Gtk::Widget* w) {
  if (auto* entry = dynamic_cast<Gtk::Entry*>(w)) entry->set_width_chars(3);
  if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : box->get_children()) shareRowWidth(child);
  }
}

}  // namespace

// Each build first reconciles the kept state with the values passed in, then builds the inputs on
// that state. Typing reaches onRead at once and the debounce after it, which calls onChanged
// later; the page then builds the row again with the new value. Passing the same state each time
// is what keeps typed text and caret; without one, every build starts afresh.
Gtk::Widget* DeskScanNumberRow::build() const {
  auto s = state ? state : std::make_shared<DeskScanNumberRowState>();
  // The state only grows, and index i ties a field to its text, so the fields must keep their
  // order between builds that share a state.
  if (s->fields.size() < fields.size()) s->fields.resize(fields.size());
  ui::Children parts;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const DeskScanNumber& f = fields[i];
    auto& fs = s->fields[i];
    if (!fs) fs = std::make_shared<DeskNumberFieldState>();
    // A whole value shows without decimals; a changed value replaces the text.
    const DeskNumberRule rule{.decimal = f.decimal,
                              .negative = f.negative,
                              .min = f.min,
                              .max = f.max,
                              .clamp = f.clamp,
                              .required = f.required,
                              .above = f.above};
    // Say 4 was shown and the user typed "5.0". The report makes the page build again with 5; the
    // text already reads as 5, so it stays "5.0" instead of turning into "5" under the caret. Had
    // the page set 8, the text would be replaced.
    if (!fs->started || fs->value != f.value) {
      // A text that reads as the new value (a refused or emptied one as none) stays as typed.
      if (!fs->started || deskNumberRead(fs->text, rule).value != f.value) {
        fs->text = deskScanFieldText(f.value, f.decimal);
        // The old caret offset counted characters of the text just replaced, so it is not carried
        // over.
        fs->caret = -1;
      }
      // Recorded even when the text was left alone, so the next build with this value does not
      // take it for a change.
      fs->value = f.value;
      fs->started = true;
    } else if (!fs->read.valid) {
      // A text refused under the last rule that this one takes (another field moved the bound
      // it broke) is reported as if typed now.
      if (const DeskNumberRead now = deskNumberRead(fs->text, rule); now.valid) {
        s->debounce.changed(i, now.value, f.onChanged);
      }
    }
    if (i > 0) parts.push_back(ui::gap(8));
    // The callback holds the row's state weakly, so a field that lives longer does not keep the
    // row's waiting reports alive.
    std::weak_ptr<DeskScanNumberRowState> weak = s;
    parts.push_back(ui::expanded(DeskNumberField{
        .label = f.label,
        .hint = f.hint,
        .value = f.value,
        .decimal = f.decimal,
        .suffix = f.suffix,
        .state = fs,
        .name = name + "-" + std::to_string(i),
        .negative = f.negative,
        .min = f.min,
        .max = f.max,
        .clamp = f.clamp,
        .required = f.required,
        .above = f.above,
        // A refused text reports nothing, and drops the report of what it replaced.
        .onRead =
            [weak, i, report = f.onChanged, read = f.onRead](const DeskNumberRead& r) {
              // `read` hears every reading straight away, refused ones included; only `report`
              // goes through the debounce.
              if (read) read(r);
              auto row = weak.lock();
              if (!row) return;
              if (r.valid) {
                row->debounce.changed(i, r.value, report);
              } else {
                row->debounce.cancel(i);
              }
            },
        .emptyKeeps = f.emptyKeeps}
                                     .build()));
    // Has to follow the build, since it walks finished widgets. parts.back() is the field just
    // added, not the gap before it.
    shareRowWidth(parts.back());
  }
  // Aligned to the top, so the line under one field moves neither.
  Gtk::Widget* row = ui::row(parts, {.cross = ui::CrossAxis::start});
  if (!state) {
    // The row keeps its own reports: they end with it.
    g_object_set_data_full(G_OBJECT(row->gobj()), "veltaro-scan-number-row",
                           new std::shared_ptr<DeskScanNumberRowState>(s), [](gpointer data) {
                             delete static_cast<std::shared_ptr<DeskScanNumberRowState>*>(data);
                           });
  }
  return row;
}

Gtk::Widget* DeskScanSwitchRow::build() const {
  const DeskPalette& p = DeskPalette::of();
  // Its click reaches only the value: a row shown again for a new value takes it in place.
  auto* row = deskPatchableHover(
      ui::row({ui::expanded(ui::text(
                   label, DeskText::body(p).weight(500).color(value ? p.text : p.textSecondary))),
               ui::gap(10), DeskSwitch{.value = value, .onChanged = onChanged}.build()}),
      DeskHoverOptions{.onTap =
                           [fn = onChanged, v = value] {
                             if (fn) fn(!v);
                           },
                       .borderRadius = 7,
                       .padding = Insets::symmetric(8, 4),
                       .name = "scan-switch-" + label});
  return row;
}

Gtk::Widget* deskScanFilterSkeleton(int groups) {
  ui::Children sections;
  for (int count : {4, 4, 6}) {
    // At most three groups come out, with 4, 4 and 6 bars: asking for five still gives three, and
    // zero or less gives none.
    if (static_cast<int>(sections.size()) >= groups) break;
    ui::Children bars{DeskSkeleton{.width = 70, .height = 9}.build(), ui::gap(12)};
    for (int j = 0; j < count; ++j) {
      // The remainder varies the widths without chance, so each build looks the same: 120, 157,
      // 194, 141, 178 and 125 for the six bars of the last group.
      bars.push_back(DeskSkeleton{.width = 120.0 + (37 * j) % 90, .height = 12}.build());
      bars.push_back(ui::gap(12));
    }
    sections.push_back(ui::align(ui::column(bars), ui::Alignment::topLeft));
  }
  return ui::named(ui::column(sections, {.spacing = 8}), "scan-filter-skeleton");
}

Gtk::Widget* deskScanStockCell(const std::string& symbol, const std::string& name,
                               Gtk::Widget* trailing) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* head = ui::text(symbol, DeskText::title(p), {.maxLines = 1});
  // Must come before the next line, where head may become a row that holds the text instead of the
  // text itself.
  deskSymbolText(*head);
  if (trailing != nullptr) head = ui::row({head, ui::gap(6), trailing});
  return ui::row({DeskSymbolBadge{.symbol = symbol, .size = 26}.build(), ui::gap(10),
                  ui::expanded(ui::column({head, name.empty() ? nullptr
                                                              : ui::text(name, DeskText::caption(p),
                                                                         {.maxLines = 1})}))});
}

Gtk::Widget* deskScanNumberCell(const std::string& text, bool small, std::optional<Color> color) {
  const DeskPalette& p = DeskPalette::of();
  // No colour stays no colour, which leaves the choice to the text style.
  const std::optional<Color> c = color ? std::optional<Color>(p.fromApp(*color)) : std::nullopt;
  return ui::text(text, small ? DeskText::numberSmall(p, c) : DeskText::number(p, c),
                  {.maxLines = 1, .align = ui::TextAlign::end});
}

Gtk::Widget* deskScanChangeCell(std::optional<double> percent) {
  // Only a missing figure shows "-"; a change of exactly 0 is a figure and gets its pill.
  if (!percent) {
    return ui::text("-", DeskText::numberSmall(DeskPalette::of()),
                    {.maxLines = 1, .align = ui::TextAlign::end});
  }
  return ui::align(DeskChangePill{.value = percent, .showArrow = true, .compact = true}.build(),
                   ui::Alignment::centerRight);
}

// Picks its style as deskScanNumberCell does, so the two should change together or the same number
// will look different in different tables.
DeskFigureCell deskScanNumber(const std::string& text, bool small, std::optional<Color> color) {
  const DeskPalette& p = DeskPalette::of();
  const std::optional<Color> c = color ? std::optional<Color>(p.fromApp(*color)) : std::nullopt;
  return DeskFigureCell{.text = text,
                        .style = small ? DeskText::numberSmall(p, c) : DeskText::number(p, c),
                        .options = {.maxLines = 1, .align = ui::TextAlign::end, .wrap = false}};
}

// The two branches return different types, so a caller has to handle both a plain figure and a
// pill.
DeskScanChangeKind deskScanChange(std::optional<double> percent) {
  if (!percent) {
    return DeskFigureCell{.text = "-",
                          .style = DeskText::numberSmall(DeskPalette::of()),
                          .options = {.maxLines = 1, .align = ui::TextAlign::end, .wrap = false}};
  }
  return DeskChangePill{.value = percent, .showArrow = true, .compact = true};
}

Gtk::Widget* deskScanTextCell(const std::string& text) {
  return ui::text(text.empty() ? "-" : text, DeskText::label(DeskPalette::of()), {.maxLines = 1});
}

Gtk::Widget* DeskScanFacts::build() const {
  // No facts give a null pointer, not an empty frame, so the caller must be ready for null.
  if (facts.empty()) return nullptr;
  const DeskPalette& p = DeskPalette::of();
  ui::Children rows;
  for (std::size_t i = 0; i < facts.size(); ++i) {
    const DeskScanFact& f = facts[i];
    auto* label = ui::text(f.label, DeskText::label(p).size(12).weight(500).color(p.textSecondary),
                           {.maxLines = 1});
    auto* value = ui::text(
        f.value, DeskText::number(p, f.color ? p.fromApp(*f.color) : p.text).size(13).weight(600),
        {.maxLines = 1, .align = ui::TextAlign::end});
    // The label takes two fifths of the width and the value, 10 px further, the other three.
    auto* row = Gtk::make_managed<ui::ShareRow>(std::vector<int>{2, 3}, 10);
    row->append(*label);
    row->append(*value);
    row->show();
    auto* padded = ui::box(row, BoxStyle{.padding = Insets::symmetric(12, 0), .minHeight = 32});
    rows.push_back(padded);
    // Written as i + 1 so the last row gets no divider: three facts have two.
    if (i + 1 < facts.size()) rows.push_back(ui::divider({.color = p.hairline()}));
  }
  return ui::box(ui::column(rows), BoxStyle{.radius = Corners(8), .border = Border{1, p.border}});
}

Gtk::Widget* DeskScanSubLabel::build() const {
  const DeskPalette& p = DeskPalette::of();
  auto* label = ui::text(text, DeskText::label(p).weight(500).color(p.textSecondary));
  return ui::padding(trailing != nullptr ? ui::row({ui::expanded(label), trailing}) : label,
                     Insets::only(0, 0, 7, 0));
}

Gtk::Widget* DeskScanMeter::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color c = p.fromApp(color);
  const double at = deskScanMeterPosition(value, min, max);
  std::optional<std::pair<double, double>> span;
  if (band) {
    span = std::make_pair(deskScanMeterPosition(band->first, min, max),
                          deskScanMeterPosition(band->second, min, max));
  }
  const Color track = p.isDark ? Color{0xFFFFFF, 0.12} : Color::argb(0x170F172A);
  const Color bandColor = p.textMuted.withOpacityFactor(0.22);
  const Color surface = p.surface;
  // Drawing happens after build has returned, so the closure uses only locals, copied into it.
  // Naming a member in there would capture `this`, which may be gone by then.
  auto* meter = ui::paint(
      [=](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        auto fill = [&](Color col) {
          cr->set_source_rgba(col.red() / 255.0, col.green() / 255.0, col.blue() / 255.0,
                              col.alpha);
        };
        // The track is 4 px high and centred: at a height of 10 it runs from 3 to 7.
        const double y = h / 2 - 2;
        // The track's ends are rounded (radius 2).
        cr->begin_new_sub_path();
        cr->arc(2, y + 2, 2, M_PI / 2, 3 * M_PI / 2);
        cr->arc(w - 2, y + 2, 2, -M_PI / 2, M_PI / 2);
        cr->close_path();
        fill(track);
        cr->fill();
        if (span) {
          cr->rectangle(span->first * w, y, (span->second - span->first) * w, 4);
          fill(bandColor);
          cr->fill();
        }
        // The 8 px dot: its 1.5 px border in the surface colour lies inside it.
        const double x = (w - 8) * at + 4;
        cr->arc(x, h / 2, 4, 0, 2 * M_PI);
        fill(surface);
        cr->fill();
        cr->arc(x, h / 2, 2.5, 0, 2 * M_PI);
        fill(c);
        cr->fill();
      },
      {.width = static_cast<int>(width), .height = 10});
  // The label has a fixed 38 px, so meters stacked above each other line up whatever their labels
  // say.
  return ui::row(
      {meter, ui::gap(8),
       ui::sized(ui::text(label, DeskText::number(p, c), {.align = ui::TextAlign::end}), 38, -1)});
}

void deskPickTradingDay(Gtk::Widget* context, std::optional<CalendarDay> initial,
                        std::function<void(std::optional<CalendarDay>)> done) {
  // Read once, so the range and the starting day agree even if midnight passes between the two
  // calls.
  const CalendarDay today = CalendarDay::today();
  const TradingDayRange range = TradingDayRange::endingOn(today);
  showAppDatePicker(context, range.first, tradingDayPickerStart(initial, today), range.last,
                    std::move(done), "Trading day",
                    [range](const CalendarDay& day) { return range.selectable(day); });
}

Gtk::Widget* DeskScanTradingDay::build() const {
  const DeskPalette& p = DeskPalette::of();
  std::string text = "-";
  // The text goes by `date` first, while the colours go by `latest` alone; with neither set, "-"
  // appears in the brand colour.
  if (date) {
    text = DeskFormat::day(DeskFormat::localDate(date->year, date->month, date->day));
  } else if (latest) {
    text = "Latest session";
  }
  const Color accent = latest ? p.text : brand(p);
  auto* selector = Gtk::make_managed<DeskHover>(
      ui::row({ui::icon("calendar", 14, latest ? p.textMuted : brand(p)), ui::gap(7),
               ui::text(text, DeskText::label(p).weight(latest ? 500 : 600).color(accent)),
               ui::gap(6), ui::icon("chevron-down", 13, p.textMuted)}),
      DeskHoverOptions{.borderRadius = 7,
                       .padding = Insets::symmetric(10, 0),
                       .color = latest ? neutralFill(p) : p.selected(),
                       .name = "scan-trading-day"});
  selector->set_size_request(-1, 32);
  // The tap needs the selector itself as the picker's context, so the widget is made first and
  // gets its tap afterwards through update. The look is written out in both sets of options, so a
  // change to padding, radius or fill belongs in both.
  auto holder = std::make_shared<Gtk::Widget*>(selector);
  if (enabled) {
    selector->update(DeskHoverOptions{
        .onTap =
            [holder, current = date, fn = onPick] {
              deskPickTradingDay(*holder, current, [fn](std::optional<CalendarDay> day) {
                // A picker that ends without a day reports nothing, so the date shown stays.
                if (day && fn) fn(*day);
              });
            },
        .borderRadius = 7,
        .padding = Insets::symmetric(10, 0),
        .color = latest ? neutralFill(p) : p.selected(),
        .name = "scan-trading-day"});
  }
  if (latest) return selector;
  auto* back = Gtk::make_managed<DeskHover>(
      ui::text("Latest", DeskText::label(p).weight(600)),
      DeskHoverOptions{.onTap = enabled ? onClear : std::function<void()>(),
                       .borderRadius = 7,
                       .padding = Insets::symmetric(10, 0),
                       .color = neutralFill(p),
                       .tooltip = "Latest session",
                       .name = "scan-trading-day-latest"});
  back->set_size_request(-1, 32);
  return ui::row({selector, ui::gap(6), back});
}

}  // namespace veltaro
