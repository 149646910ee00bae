/*
 * Shows three modal pickers, for a day, a time of day and a time span, on the overlay layer found
 * from the caller's widget. Each picker turns the modal's closing result into an optional: a value
 * of the expected type is the choice, and anything else, such as an empty result, becomes nothing.
 * The day picker keeps its model outside the widgets, so a tap changes the model first and then
 * builds the whole body again from it. The time picker likewise keeps its value in a shared object
 * that outlives one build of the dialog. Without an overlay layer the callback runs at once with
 * nothing.
 */
#include "app/core/widgets/date_picker_sheet.h"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/spinbutton.h>

#include <cstdio>
#include <map>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/overlay_access.h"

namespace veltaro {
namespace {

// The tint is a share of the text colour, 5 % on hover and 10 % when pressed, so it contrasts with
// the surface in a light and in a dark theme. The colour is read when this is called.
InteractiveStyle tapLook(const BoxStyle& box) {
  return InteractiveStyle{.box = box,
                          .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.05),
                          .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.1)};
}

// Sizes are phone design units (exactly 1 on the desktop); font sizes are not scaled.
Gtk::Widget* handle(Color color, double radius) {
  auto* h = ui::box(nullptr, BoxStyle{.color = color,
                                      .radius = scaled(radius),
                                      .minWidth = scaledPx(40),
                                      .minHeight = scaledPx(4)});
  // Without centring, the column could stretch the 40 unit bar over the full width of the sheet.
  h->set_halign(Gtk::ALIGN_CENTER);
  h->set_name("sheet-handle");
  return h;
}

// The picker sheet: rebuilt from its model on every change.
struct PickerSheet {
  // The one source of truth for the chosen day and the month on view. The widgets only picture it,
  // so a change goes to the model first and rebuild() follows.
  DatePickerModel model;
  std::string title;
  // Taken once when the picker opens, so the ring around today and the quick choices agree with
  // each other even when midnight passes meanwhile.
  CalendarDay today;
  // Set by the build function before the first rebuild, since the two buttons at the bottom close
  // through it.
  ui::ModalRef modal;
  // Belongs to the open modal, not to this struct. The build function sets it and closing sets it
  // back to null; rebuild() needs it to be set.
  Gtk::Box* body = nullptr;
  bool dragHandle = true;  // a bottom sheet's; a dialog has none
  // Each chip's and day's share of its chosen look, kept across the rebuilds so that a pick moves
  // the looks over 160 ms.
  std::map<std::string, std::shared_ptr<ui::CarriedTween>> shares;

  // Finds the tween kept under a key or makes it on first use. The curve counts only on that first
  // call: a later call with the same key and another curve still gets the first tween.
  std::shared_ptr<ui::CarriedTween> shareOf(const std::string& key, Curve curve) {
    auto& share = shares[key];
    if (!share) share = std::make_shared<ui::CarriedTween>(160, curve);
    return share;
  }

  PickerSheet(DatePickerModel m, std::string t, CalendarDay td)
      : model(std::move(m)), title(std::move(t)), today(td) {}

  // Drops every widget in the body and packs a new tree made from the model. No pointer to a chip,
  // cell or arrow may be kept across this call; only the tweens in the shares map carry on.
  void rebuild() {
    ui::discardChildren(*body);
    body->pack_start(*content(), true, true);
  }

  // Acts only when the model accepts the day, so a refused pick gives no haptic and no rebuild.
  // The reference usually points into the callback of a cell that rebuild() discards, so the day
  // is not read after that call.
  void pick(const CalendarDay& d) {
    if (!model.pick(d)) return;
    ui::Haptics::selectionClick();
    rebuild();
  }

  // Moves the month on view by delta months, -1 or 1 from the arrows. When the model refuses, the
  // sheet stays exactly as it is.
  void shift(int delta) {
    if (!model.shiftMonth(delta)) return;
    ui::Haptics::selectionClick();
    rebuild();
  }

  Gtk::Widget* chip(const QuickChoice& q) {
    const bool on = q.day == model.selected();
    // Both looks are built each time and lookFade moves between them. The widget that showed the
    // former look is gone after a rebuild, so the new one must hold both ends of the fade.
    auto look = [&](bool chosen) {
      return ui::box(
          ui::text(
              q.label,
              AppTextStyle::text12Medium().color(chosen ? kBrandGreen : AppColors::textPrimary()),
              {.maxLines = 1}),
          BoxStyle{.color = chosen ? kBrandGreen.withOpacityFactor(0.16) : AppColors::surface(),
                   .radius = scaled(16),
                   .padding = Insets::symmetric(scaled(12), 0),
                   .border = Border{1, chosen ? kBrandGreen.withOpacityFactor(0.65)
                                              : AppColors::border()},
                   .minHeight = scaledPx(34)});
    };
    // The callback keeps its own copy of the day, because q refers to an element of a list that is
    // local to content() and is gone before a tap can come.
    CalendarDay day = q.day;
    // The tween key is the label with a prefix that keeps it apart from the day keys. Two chips
    // with the same label would therefore share one tween.
    return ui::tap(ui::lookFade(look(false), look(true), on,
                                {.share = shareOf("chip:" + q.label, Curve::linear)}),
                   [this, day] { pick(day); },
                   {.style = tapLook(BoxStyle{.radius = scaled(16)}), .name = q.label});
  }

  // A disabled arrow stays in the row with its icon at 40 % opacity, so the month name between the
  // two arrows does not move at either end of the range.
  Gtk::Widget* arrow(const std::string& icon, bool enabled, int delta, const std::string& name) {
    auto* b = ui::tap(ui::icon(icon, scaledPx(18),
                               enabled ? AppColors::textPrimary()
                                       : AppColors::textTertiary().withOpacityFactor(0.4)),
                      [this, delta] { shift(delta); },
                      {.style = tapLook(BoxStyle{.color = AppColors::surface(),
                                                 .radius = scaled(12),
                                                 .border = Border{1, AppColors::border()},
                                                 .minWidth = scaledPx(36),
                                                 .minHeight = scaledPx(36)}),
                       .enabled = enabled,
                       .name = name});
    return b;
  }

  // Builds one day of the month on view as a round button. A day that the filter or the range
  // excludes is still drawn, only dimmed and not tappable, so the grid keeps its shape.
  Gtk::Widget* dayCell(const CalendarDay& d) {
    const bool selected = d == model.selected();
    const bool isToday = d == today;
    const bool selectable = model.isSelectable(d);
    const int side = scaledPx(36);
    auto look = [&](bool chosen) {
      // Chosen is tested before selectable, so the chosen day has white text on green even if it
      // would not be selectable now.
      const Color text = chosen       ? Color::hex(0xFFFFFF)
                         : selectable ? AppColors::textPrimary()
                                      : AppColors::textTertiary().withOpacityFactor(0.35);
      BoxStyle box{.color = chosen ? kBrandGreen : Color::transparent(),
                   .radius = side / 2.0,
                   .minWidth = side,
                   .minHeight = side};
      // The ring marks today only in the look that is not chosen; the filled green circle already
      // stands out. When today is picked, the ring fades out as the fill comes in.
      if (isToday && !chosen) box.border = Border{1, kBrandGreen.withOpacityFactor(0.55)};
      return ui::box(ui::text(std::to_string(d.day),
                              AppTextStyle::text13Medium().weight(chosen ? 700 : 500).color(text),
                              {.maxLines = 1, .align = ui::TextAlign::center}),
                     box);
    };
    CalendarDay day = d;
    char key[16];
    // The key holds the full date, so 5 March and 5 April have separate tweens and changing the
    // month does not start a fade between them. With a four-digit year, as in day:2024-03-05, it
    // takes 14 characters and the closing zero, which fits the 16 bytes.
    std::snprintf(key, sizeof key, "day:%04d-%02d-%02d", d.year, d.month, d.day);
    auto* cell = ui::tap(ui::lookFade(look(false), look(true), selected,
                                      {.share = shareOf(key, Curve::easeOutCubic)}),
                         [this, day] { pick(day); },
                         {.style = tapLook(BoxStyle{.radius = side / 2.0}),
                          .enabled = selectable,
                          .name = "day:" + std::to_string(d.day)});
    cell->set_halign(Gtk::ALIGN_CENTER);
    return cell;
  }

  // Builds the sheet from top to bottom: handle, title with the chosen day, quick choices, month
  // bar, day grid and buttons. It reads the model and changes nothing in it, so it can run after
  // every change.
  Gtk::Widget* content() {
    ui::Children kids;
    if (dragHandle) {
      kids.push_back(handle(AppColors::textTertiary().withOpacityFactor(0.4), 3));
      kids.push_back(ui::gap(scaledPx(12)));
    }
    kids.push_back(
        ui::row({ui::expanded(ui::text(title, AppTextStyle::text16SemiBold().textPrimary(),
                                       {.maxLines = 1})),
                 ui::text(formatWeekdayDayMonth(model.selected()),
                          AppTextStyle::text12Medium().primary(), {.maxLines = 1})}));
    auto quick = model.quickChoices(today);
    // Without quick choices the gap above them is left out too, so no double space appears under
    // the title.
    if (!quick.empty()) {
      ui::Children chips;
      for (const auto& q : quick) chips.push_back(chip(q));
      kids.push_back(ui::gap(scaledPx(12)));
      kids.push_back(ui::scroll(ui::row(chips, {.spacing = scaledPx(8)}),
                                {.vertical = false, .horizontal = true}));
    }
    kids.push_back(ui::gap(scaledPx(12)));
    kids.push_back(ui::divider({.color = AppColors::border()}));
    kids.push_back(ui::gap(scaledPx(12)));
    kids.push_back(ui::row({arrow("chevron-left", model.canShowPrevious(), -1, "Previous month"),
                            ui::expanded(ui::text(formatMonthYear(model.month()),
                                                  AppTextStyle().size(14).semiBold().textPrimary(),
                                                  {.maxLines = 1, .align = ui::TextAlign::center})),
                            arrow("chevron-right", model.canShowNext(), 1, "Next month")}));
    kids.push_back(ui::gap(scaledPx(8)));
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    // Equal columns keep the weekday letters above their days, whatever the width of the single
    // numbers.
    grid->set_column_homogeneous(true);
    grid->set_row_spacing(scaledPx(4));
    const char* letters[] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int c = 0; c < 7; ++c) {
      grid->attach(*ui::text(letters[c], AppTextStyle().size(11).medium().textTertiary(),
                             {.align = ui::TextAlign::center}),
                   c, 0);
    }
    // Cells count row by row from Sunday, and row 0 holds the letters. With 3 leading blanks, i =
    // 3 is day 1 in column 3 of row 1, and i = 10 is day 8 in column 3 of row 2. Blank cells are
    // skipped and stay empty.
    MonthGrid mg = monthGrid(model.month());
    for (int i = 0; i < mg.cells(); ++i) {
      int col = i % 7, row = i / 7 + 1;
      if (i < mg.leadingBlanks) continue;
      CalendarDay d{model.month().year, model.month().month, i - mg.leadingBlanks + 1};
      grid->attach(*dayCell(d), col, row);
    }
    grid->show();
    kids.push_back(grid);
    kids.push_back(ui::gap(scaledPx(16)));
    // The border is drawn for both kinds, in the fill colour when filled, so the two buttons have
    // the same outer size.
    auto button = [](const std::string& label, bool filled, std::function<void()> fn) {
      BoxStyle look{.color = filled ? kBrandGreen : AppColors::surface(),
                    .radius = scaled(14),
                    .border = Border{1, filled ? kBrandGreen : AppColors::border()},
                    .minHeight = scaledPx(46)};
      return ui::tap(
          ui::center(ui::text(label,
                              AppTextStyle().size(14).semiBold().color(
                                  filled ? Color::hex(0xFFFFFF) : AppColors::textPrimary()),
                              {.maxLines = 1})),
          std::move(fn), {.style = tapLook(look), .name = label});
    };
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, scaledPx(12));
    buttons->set_homogeneous(true);
    // Closing without a value leaves the result empty, which the closing callback reports as no
    // day.
    buttons->pack_start(*button("Cancel", false, [this] { modal.close(); }));
    // The model is read at the moment of the tap, so the result is the latest pick and not the day
    // that was chosen when the button was built.
    buttons->pack_start(*button("Use this date", true, [this] {
      ui::Haptics::lightImpact();
      modal.close(model.selected());
    }));
    buttons->show();
    kids.push_back(buttons);
    return ui::padding(ui::column(kids),
                       Insets::only(scaled(10), scaled(16), scaled(16), scaled(16)));
  }
};

}  // namespace

void showAppDatePicker(Gtk::Widget* context, CalendarDay firstDate, CalendarDay initialDate,
                       CalendarDay lastDate, std::function<void(std::optional<CalendarDay>)> onDone,
                       const std::string& title, DayFilter isDayEnabled, bool asDialog) {
  ui::OverlayLayer* layer = overlayLayerOf(context);
  if (!layer) {
    if (onDone) onDone(std::nullopt);
    return;
  }
  // Shared by the build function and the closing callback. The widgets' callbacks hold only a
  // plain pointer to it, so these two owners keep it alive while the modal is open.
  auto sheet = std::make_shared<PickerSheet>(
      DatePickerModel(initialDate, firstDate, lastDate, std::move(isDayEnabled)), title,
      CalendarDay::today());
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.maxHeightFactor = 0.85;
  options.showDragHandle = false;
  options.color = AppColors::card();
  options.radius = Corners::top(scaled(22));
  options.outline = true;
  // The cast gives null unless the result holds exactly a CalendarDay, so cancelling and
  // dismissing both end as an empty optional. The body pointer is cleared because its widget goes
  // away with the modal.
  options.onClosed = [sheet, onDone](std::any result) {
    std::optional<CalendarDay> day;
    if (auto* d = std::any_cast<CalendarDay>(&result)) day = *d;
    sheet->body = nullptr;
    if (onDone) onDone(day);
  };
  // May run more than once for one picker, as a dialog that follows the theme is built again. Each
  // run stores the new modal and body before rebuild() uses them, while the model keeps the pick
  // and the month.
  auto build = [sheet](ui::ModalRef ref) -> Gtk::Widget* {
    sheet->modal = ref;
    sheet->body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    sheet->body->set_name("AppDatePickerSheet");
    sheet->body->show();
    sheet->rebuild();
    return sheet->body;
  };
  // Over a desktop dialog, and anywhere in the desktop layout, the picker is a dialog.
  if (asDialog || layer->desktop()) {
    // Must come before showDialog gets the build function, because content() reads the flag during
    // the first rebuild.
    sheet->dragHandle = false;
    sheet->modal = layer->showDialog(build, {.barrierLabel = title,
                                             .maxWidth = 420,
                                             .onClosed = options.onClosed,
                                             .barrierColor = Color::argb(0x59000000),
                                             .followTheme = true});
    return;
  }
  sheet->modal = layer->showSheet(build, options);
}

std::string formatTimeOfDay(TimeOfDay t) {
  // The remainder 0 stands for both midnight and noon and is shown as 12: hour 0 gives 12 AM, 12
  // gives 12 PM and 15 with minute 7 gives 3:07 PM.
  int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", h12, t.minute, t.hour < 12 ? "AM" : "PM");
  return buf;
}

void showAppTimePicker(Gtk::Widget* context, TimeOfDay initial,
                       std::function<void(std::optional<TimeOfDay>)> onDone) {
  ui::OverlayLayer* layer = overlayLayerOf(context);
  if (!layer) {
    if (onDone) onDone(std::nullopt);
    return;
  }
  // The time as set so far, which the dialog built again on a theme switch shows again.
  auto chosen = std::make_shared<TimeOfDay>(initial);
  layer->showDialog(
      [chosen](ui::ModalRef ref) -> Gtk::Widget* {
        // Starts from the shared time and not from the initial one, so a second build shows what
        // the user has set. The handlers below write each change back.
        auto* hours = Gtk::make_managed<Gtk::SpinButton>(
            Gtk::Adjustment::create(chosen->hour, 0, 23, 1, 1), 1, 0);
        auto* minutes = Gtk::make_managed<Gtk::SpinButton>(
            Gtk::Adjustment::create(chosen->minute, 0, 59, 1, 5), 1, 0);
        hours->signal_value_changed().connect(
            [hours, chosen] { chosen->hour = hours->get_value_as_int(); });
        minutes->signal_value_changed().connect(
            [minutes, chosen] { chosen->minute = minutes->get_value_as_int(); });
        // Past the end the value starts again, 23 to 0 and 59 to 0. The two fields are
        // independent: minutes going from 59 to 0 leave the hour alone.
        hours->set_wrap(true);
        minutes->set_wrap(true);
        hours->set_name("hour");
        minutes->set_name("minute");
        hours->show();
        minutes->show();
        auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        buttons->set_homogeneous(true);
        auto look = [](bool filled) {
          return InteractiveStyle{
              .box = BoxStyle{.color = filled ? kBrandGreen : AppColors::surface(),
                              .radius = 12,
                              .border = Border{1, filled ? kBrandGreen : AppColors::border()},
                              .minHeight = 40},
              .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.05),
              .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.1)};
        };
        buttons->pack_start(*ui::tap(
            ui::center(ui::text("Cancel", AppTextStyle().size(14).semiBold().textPrimary())),
            [ref] { ref.close(); }, {.style = look(false), .name = "Cancel"}));
        buttons->pack_start(
            *ui::tap(ui::center(ui::text("OK", AppTextStyle().size(14).semiBold().white())),
                     [ref, hours, minutes] {
                       ref.close(TimeOfDay{hours->get_value_as_int(), minutes->get_value_as_int()});
                     },
                     {.style = look(true), .name = "OK"}));
        buttons->show();
        return ui::padding(
            ui::column({ui::text("Select time", AppTextStyle::text16SemiBold().textPrimary()),
                        ui::gap(16),
                        ui::row({hours, ui::gap(8),
                                 ui::text(":", AppTextStyle::text20Bold().textPrimary()),
                                 ui::gap(8), minutes},
                                {.main = ui::MainAxis::center}),
                        ui::gap(20), buttons}),
            Insets::all(24));
      },
      {.maxWidth = 320,
       .onClosed =
           [onDone](std::any result) {
             // Cancel closes without a value, so the cast finds no TimeOfDay and the caller gets
             // an empty optional.
             std::optional<TimeOfDay> t;
             if (auto* v = std::any_cast<TimeOfDay>(&result)) t = *v;
             if (onDone) onDone(t);
           },
       .followTheme = true});
}

void TimespanSelectionSheet::show(Gtk::Widget* context, AccDistTimeframe current,
                                  std::function<void(std::optional<AccDistTimeframe>)> onDone,
                                  std::optional<std::vector<AccDistTimeframe>> options) {
  ui::OverlayLayer* layer = overlayLayerOf(context);
  if (!layer) {
    if (onDone) onDone(std::nullopt);
    return;
  }
  // Only a missing list falls back to the supported spans. A list that is given but empty is used
  // as it is and shows just the heading.
  std::vector<AccDistTimeframe> list =
      options ? *options
              : std::vector<AccDistTimeframe>(kAccDistTimeframeApiSupported.begin(),
                                              kAccDistTimeframeApiSupported.end());
  ui::SheetOptions sheet;
  sheet.scrollControlled = true;
  sheet.showDragHandle = false;
  sheet.color = AppColors::background();
  sheet.radius = Corners::top(16);
  sheet.onClosed = [onDone](std::any result) {
    std::optional<AccDistTimeframe> t;
    if (auto* v = std::any_cast<AccDistTimeframe>(&result)) t = *v;
    if (onDone) onDone(t);
  };
  // On the desktop layout the sheet has no drag handle; the close button and the rows work the
  // same in both layouts.
  const bool drawHandle = !layer->desktop();
  layer->showSheet(
      [list, current, drawHandle](ui::ModalRef ref) -> Gtk::Widget* {
        ui::Children kids;
        if (drawHandle) {
          kids.push_back(handle(kSoftGray.withOpacityFactor(0.3), 2));
          kids.push_back(ui::gap(scaledPx(8)));
        }
        kids.push_back(ui::padding(
            ui::row({ui::expanded(
                         ui::text("Select Timespan", AppTextStyle::text16Bold().textPrimary())),
                     ui::tap(ui::padding(ui::icon("x", scaledPx(20), AppColors::textSecondary()),
                                         Insets::all(scaled(8))),
                             [ref] { ref.close(); }, {.tooltip = "Close", .name = "Close"})}),
            Insets::symmetric(scaled(16), 0)));
        kids.push_back(ui::divider({.color = kSoftGray.withOpacityFactor(0.2)}));
        for (auto t : list) {
          // The current span is marked by colour and a check icon but stays tappable, so tapping
          // it reports it like any other choice.
          const bool on = t == current;
          ui::Children row = {ui::expanded(ui::text(
              std::string(accDistTimeframeLabel(t)),
              AppTextStyle::text14Medium().color(on ? kBrandGreen : AppColors::textPrimary())))};
          if (on) row.push_back(ui::icon("circle-check", scaledPx(20), kBrandGreen));
          kids.push_back(ui::tap(
              ui::row(row),
              [ref, t] {
                ui::Haptics::selectionClick();
                ref.close(t);
              },
              {.style = tapLook(BoxStyle{.padding = Insets::symmetric(scaled(16), scaled(14))}),
               .name = std::string(accDistTimeframeLabel(t))}));
        }
        kids.push_back(ui::gap(scaledPx(16)));
        return ui::padding(ui::column(kids), Insets::only(scaled(10), 0, 0, 0));
      },
      sheet);
}

}  // namespace veltaro
