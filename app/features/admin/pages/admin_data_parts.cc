/*
 * Supplies the shared pieces of the admin data pages: list states, cards, menus, form fields, and
 * the steps around saving and deleting. The form pieces work on observables the caller owns; they
 * watch them to redraw and write the operator's choice back. Many handlers run long after the
 * function that made them has returned, so they carry a lifetime token, a sheet ref or a shared
 * owner and test or hold it before using what it guards. Saving runs from saveButton through the
 * caller's own request to the callback that afterSave makes.
 */
#include "app/features/admin/pages/admin_data_parts.h"

#include <memory>

#include "app/core/errors/message_exception.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/admin/models/admin_editor_frame.h"
#include "app/features/depository/models/ipo_pipeline_model.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/research/models/premium_fields.h"

namespace veltaro::admin_data {

// A radius of 28 on a 56 square makes a circle. With its margin of 16 on each side the button
// takes up 88, the padding the lists leave for it.
Gtk::Widget* addButton(std::function<void()> onTap) {
  return ui::padding(
      ui::tap(ui::sized(ui::box(ui::center(ui::icon("plus", 26, Color::hex(0xFFFFFF))),
                                BoxStyle{.color = kGreen, .radius = 28}),
                        56, 56),
              std::move(onTap), {.tooltip = "Add", .name = "admin-add"}),
      Insets::all(16));
}

Gtk::Widget* withAddButton(Gtk::Widget* body, std::function<void()> onTap) {
  // The body comes first in the stack, so the button lies over it.
  return ui::stack({body, ui::align(addButton(std::move(onTap)), ui::Alignment::bottomRight)});
}

Gtk::Widget* loadFailed(const std::string& message, bool retrying, std::function<void()> onRetry) {
  ui::Children parts = {ui::icon("circle-alert", 48, AppColors::loss()),
                        ui::text("Error: " + message, AppTextStyle::text14Regular().textPrimary(),
                                 {.align = ui::TextAlign::center})};
  // While a retry runs the spinner takes the button's place, so it cannot be pressed twice.
  if (retrying) {
    parts.push_back(ui::spinner(24, kGreen));
  } else {
    parts.push_back(
        customButton({.label = "Retry", .onPressed = std::move(onRetry), .name = "Retry"}));
  }
  return ui::center(ui::padding(ui::column(parts, {.spacing = 12, .cross = ui::CrossAxis::center}),
                                Insets::all(24)));
}

Gtk::Widget* emptyList(const std::string& icon, const std::string& title, const std::string& hint) {
  return ui::center(ui::column({ui::icon(icon, 56, AppColors::textTertiary()),
                                ui::text(title, AppTextStyle::text16SemiBold().textPrimary()),
                                ui::text(hint, AppTextStyle::text13Regular().textSecondary())},
                               {.spacing = 10, .cross = ui::CrossAxis::center}));
}

Gtk::Widget* centredSpinner() {
  return ui::center(ui::spinner(32, kGreen));
}

Gtk::Widget* sheetHeader(const std::string& title, ui::ModalRef ref, const std::string& chip) {
  ui::Children parts;
  // Without a chip text the title starts the row.
  if (!chip.empty()) {
    parts.push_back(
        ui::box(ui::text(chip, AppTextStyle::text12SemiBold().white()),
                BoxStyle{.color = kGreen, .radius = 6, .padding = Insets::symmetric(8, 3)}));
  }
  parts.push_back(ui::expanded(ui::text(title, AppTextStyle::text18SemiBold().textPrimary())));
  parts.push_back(
      ui::tap(ui::padding(ui::icon("x", 20, AppColors::textSecondary()), Insets::all(6)),
              [ref] { ref.close(); }, {.tooltip = "Close", .name = "admin-sheet-close"}));
  return ui::row(parts, {.spacing = 10});
}

std::string dayText(std::int64_t micros) {
  return ipoTableDate(DateTime::fromMicros(micros));
}

Gtk::Widget* dateBox(ui::BuildContext& ctx, DateBoxOptions o) {
  ui::PageHost* host = ctx.host();
  // Moved to shared ownership because the consumer, the tap handler and the picker's answer all
  // use the options after this function has returned. `micros` inside them remains the caller's
  // observable.
  auto options = std::make_shared<DateBoxOptions>(std::move(o));
  auto* box = ui::consumer(ctx, [host, options](ui::BuildContext& c) -> Gtk::Widget* {
    const std::optional<std::int64_t> micros = c.watch(*options->micros);
    ui::Children inner = {ui::icon("calendar", 18, AppColors::textSecondary())};
    if (micros) {
      inner.push_back(
          ui::expanded(ui::text(dayText(*micros), AppTextStyle::text14Regular().textPrimary())));
    } else {
      inner.push_back(ui::expanded(
          ui::text("Not set", AppTextStyle::text14Regular().color(AppColors::textTertiary()))));
    }
    // The clearing cross appears only when the date may be left out and one is set; otherwise the
    // row ends in a chevron.
    if (options->optional && micros) {
      inner.push_back(ui::tap(ui::icon("x", 18, AppColors::textSecondary()),
                              [options] {
                                // The value is set before onChange runs, so a handler that reads
                                // the observable sees the new state.
                                options->micros->set(std::nullopt);
                                if (options->onChange) options->onChange();
                              },
                              {.tooltip = "Remove date", .name = options->name + "-clear"}));
    } else {
      inner.push_back(ui::icon("chevron-right", 18, AppColors::textTertiary()));
    }
    return fieldBox(
        inner,
        [host, options] {
          // Read at the tap and not at the build. The calendar opens on the stored day, or on
          // today when no date is set.
          const auto current = options->micros->value();
          const CalendarDay initial =
              current ? premium_fields::calendarDay(DateTime::fromMicros(*current))
                      : CalendarDay::today();
          showAppDatePicker(
              host, options->first, initial, options->last,
              [options](std::optional<CalendarDay> day) {
                // A picker closed without a choice leaves the date as it was.
                if (!day) return;
                // The picked day is applied to the moment already stored, with the present moment
                // standing in when there is none.
                const DateTime was = DateTime::fromMicros(
                    options->micros->value().value_or(DateTime::now().microsecondsSinceEpoch));
                options->micros->set(withCalendarDay(was, *day).microsecondsSinceEpoch);
                if (options->onChange) options->onChange();
              });
        },
        options->name);
  });
  ui::Children label = {ui::text(options->label, AppTextStyle::text13Medium().textSecondary())};
  if (!options->note.empty()) {
    label.push_back(
        ui::text(options->note, AppTextStyle::text12Regular().color(AppColors::textTertiary())));
  }
  return ui::column({ui::row(label, {.spacing = 6}), box}, {.spacing = 6});
}

// `chosen` holds an index into `labels`. A value outside the list, such as -1, highlights no chip.
Gtk::Widget* choiceChips(ui::BuildContext& ctx, const std::vector<std::string>& labels,
                         ui::Observable<int>* chosen, bool equalWidths, const std::string& name) {
  return ui::consumer(ctx, [labels, chosen, equalWidths, name](ui::BuildContext& c) {
    const int picked = c.watch(*chosen);
    ui::Children chips;
    for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
      const bool on = i == picked;
      Gtk::Widget* chip = ui::tap(
          ui::box(
              ui::center(ui::text(labels[i], on ? AppTextStyle::text13SemiBold().color(kGreen)
                                                : AppTextStyle::text13Regular().textSecondary())),
              BoxStyle{.color = on ? kGreen.withOpacityFactor(0.12) : AppColors::container(),
                       .radius = 8,
                       .padding = Insets::symmetric(12, 8),
                       .border = Border{on ? 1.5 : 1.0, on ? kGreen : AppColors::border()}}),
          [chosen, i] { chosen->set(i); }, {.name = name + "-" + labels[i]});
      // Equal widths share a single row; otherwise each chip keeps its own width and the chips
      // wrap onto further lines.
      chips.push_back(equalWidths ? ui::expanded(chip) : chip);
    }
    return equalWidths ? ui::row(chips, {.spacing = 10})
                       : ui::wrap(chips, {.spacing = 8, .runSpacing = 8});
  });
}

Gtk::Widget* typeBadge(const std::string& label, Color color) {
  return ui::box(
      ui::text(label, AppTextStyle::text10Medium().semiBold().color(color)),
      BoxStyle{
          .color = color.withOpacityFactor(0.15), .radius = 4, .padding = Insets::symmetric(6, 2)});
}

Gtk::Widget* cardMenu(ui::PageHost* host, const std::string& name, LifetimeToken alive,
                      std::function<void()> onEdit, std::function<void()> onDelete) {
  // The handler needs the button to place the menu, but the button exists only once ui::tap has
  // returned. The shared holder is captured empty and filled afterwards.
  auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
  Gtk::Widget* button = ui::tap(
      ui::padding(ui::icon("ellipsis-vertical", 18, AppColors::textSecondary()), Insets::all(4)),
      [host, anchor, alive, onEdit, onDelete] {
        if (host == nullptr || *anchor == nullptr || !alive.alive()) return;
        // The order matters: the answer is an index, and 0 is taken as Edit and anything else as
        // Delete.
        std::vector<ui::MenuItem> items = {
            {.label = "Edit", .icon = "pencil"},
            {.label = "Delete", .icon = "trash-2", .color = AppColors::loss()}};
        host->overlay().showMenu(*anchor, items,
                                 [alive, onEdit, onDelete](std::optional<std::size_t> chosen) {
                                   // A menu dismissed without a choice gives no index. The
                                   // lifetime is tested again because the page may have gone while
                                   // the menu was open.
                                   if (!alive.alive() || !chosen) return;
                                   // After the menu is gone, so what opens lies over the page.
                                   postToMainLoop(alive, *chosen == 0 ? onEdit : onDelete);
                                 });
      },
      {.tooltip = "Actions", .name = name});
  *anchor = button;
  return button;
}

Gtk::Widget* filterAction(ui::PageHost* host, const std::vector<std::string>& labels,
                          LifetimeToken alive, std::function<void(int)> onPick) {
  // Filled after the button is made, as in cardMenu.
  auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
  Gtk::Widget* button =
      ui::tap(ui::padding(ui::icon("filter", 20, AppColors::textPrimary()), Insets::all(8)),
              [host, anchor, labels, alive, onPick] {
                if (host == nullptr || *anchor == nullptr || !alive.alive()) return;
                // "All" takes index 0 and moves each label one place down the menu.
                std::vector<ui::MenuItem> items = {{.label = "All"}};
                for (const auto& l : labels) items.push_back({.label = l});
                host->overlay().showMenu(*anchor, items,
                                         [alive, onPick](std::optional<std::size_t> chosen) {
                                           if (!alive.alive() || !chosen) return;
                                           // Undoes that shift: "All" arrives as -1, and the third
                                           // label, at menu index 3, arrives as 2.
                                           onPick(static_cast<int>(*chosen) - 1);
                                         });
              },
              {.tooltip = "Filter", .name = "admin-filter"});
  *anchor = button;
  return button;
}

// Makes the callback for a sheet's save request. `owner` is captured only to keep alive the object
// that `saving` points into, so it has to be the one holding that flag.
std::function<void(Outcome<void>)> afterSave(std::shared_ptr<void> owner,
                                             ui::Observable<bool>* saving, ui::ModalRef ref,
                                             const MessageAnchor& anchor,
                                             const std::string& success) {
  return [owner, saving, ref, anchor, success](Outcome<void> result) {
    // A sheet closed in the meantime gets no message, whether the save succeeded or not.
    if (!ref.isOpen()) return;
    // Cleared before the result is looked at, so after a failure the sheet stays open and its
    // button works again.
    saving->set(false);
    if (!result.ok()) {
      SnackBarExtension::showErrorSnackBar(anchor, "Error: " + errorTextForm(result.error()));
      return;
    }
    ref.close();
    SnackBarExtension::showSuccessSnackBar(anchor, success);
  };
}

Gtk::Widget* fieldBox(const std::vector<Gtk::Widget*>& inner, std::function<void()> onTap,
                      const std::string& name) {
  // Copied into the row's own list type; the tap covers the whole bordered box, not just its text.
  ui::Children row(inner.begin(), inner.end());
  return ui::tap(
      ui::box(ui::row(row, {.spacing = 10}), BoxStyle{.radius = 10,
                                                      .padding = Insets::all(12),
                                                      .border = Border{1, AppColors::border()}}),
      std::move(onTap), {.name = name});
}

Gtk::Widget* recordCard(const RecordCardParts& p) {
  ui::Children strip;
  for (const StripValue& v : p.strip) {
    // Each value gets an equal share of the strip and a single line, so a long one cannot push the
    // others aside.
    strip.push_back(ui::expanded(ui::column(
        {ui::text(v.label, AppTextStyle::text10Regular().color(AppColors::textTertiary())),
         ui::text(v.value,
                  AppTextStyle::text13SemiBold().color(v.color.value_or(AppColors::textPrimary())),
                  {.maxLines = 1, .wrap = false})},
        {.spacing = 2})));
  }
  ui::Children parts = {
      ui::row({ui::expanded(ui::column(
                   {ui::row({ui::text(p.symbol, AppTextStyle::text16Bold().textPrimary()), p.badge,
                             ui::spacer()},
                            {.spacing = 8}),
                    ui::text(p.name, AppTextStyle::text13Regular().textSecondary(),
                             {.maxLines = 1, .wrap = false})},
                   {.spacing = 3})),
               p.menu}),
      ui::box(ui::row(strip, {.spacing = 8}),
              BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)})};
  // Lines follow the strip in the given order; an empty list adds nothing.
  for (const auto& line : p.lines) {
    parts.push_back(ui::text(line, AppTextStyle::text12Regular().textSecondary(),
                             {.maxLines = 1, .wrap = false}));
  }
  // Stays empty unless the caller names a colour, so a border marks out only the records that ask
  // for one.
  std::optional<Border> border;
  if (p.border) border = Border{1, *p.border};
  return ui::card(
      ui::column(parts, {.spacing = 8}),
      {.radius = 12, .color = AppColors::card(), .padding = Insets::all(14), .border = border});
}

Gtk::Widget* recordList(const std::vector<Gtk::Widget*>& cards,
                        std::function<void(std::function<void()>)> refresh) {
  ui::Children column(cards.begin(), cards.end());
  // The 88 of padding lets the last card scroll clear of the add button.
  return ui::refreshable(
      ui::scroll(ui::padding(ui::column(column, {.spacing = 12}), Insets::only(16, 16, 88, 16))),
      std::move(refresh));
}

void showEditorSheet(ui::PageHost* host, LifetimeToken alive, double initial,
                     std::function<Gtk::Widget*(ui::ModalRef)> content) {
  if (host == nullptr) return;
  ui::SheetOptions options;
  // The caller chooses where the sheet starts; dragging then works between 0.5 and 0.95.
  options.drag = SheetDrag{.initial = initial, .min = 0.5, .max = 0.95};
  options.color = AppColors::background();
  options.showDragHandle = true;
  host->overlay().showSheet(
      [alive, content](ui::ModalRef ref) -> Gtk::Widget* {
        // `content` usually reaches into the page that opened the sheet, so it runs only while
        // that page lives.
        if (!alive.alive()) return ui::gap(1);
        return content(ref);
      },
      options);
}

Gtk::Widget* saveButton(ui::BuildContext& ctx, const std::string& label,
                        ui::Observable<bool>* saving, std::function<void()> onPressed,
                        const std::string& name) {
  // The button has a consumer of its own, so a change of `saving` rebuilds the button and not the
  // fields around it. The flag has to live as long as the button does.
  return ui::consumer(ctx, [label, saving, onPressed, name](ui::BuildContext& c) {
    return customButton({.label = label,
                         .onPressed = onPressed,
                         .height = 48,
                         .width = kFullWidth,
                         .labelStyle = AppTextStyle().text16().semiBold().white(),
                         .loading = c.watch(*saving),
                         .name = name});
  });
}

// `busy` holds the ids whose delete is running and belongs to the caller. It must live as long as
// the page, because the later callbacks reach it once the page's token proves alive.
void confirmDelete(ui::Page& page, std::set<std::string>* busy, const std::string& id,
                   const std::string& message,
                   std::function<void(std::function<void(Outcome<void>)>)> remove) {
  ui::PageHost* h = page.host();
  if (h == nullptr || busy->count(id) > 0) return;
  auto alive = page.lifetime();
  ui::Page* p = &page;
  AppDialogs::showDeleteConfirmation(
      h, message, "Delete Entry", [p, alive, busy, id, remove](bool yes) {
        // insert fails for an id already present, so of two dialogs confirmed for the same entry
        // only the first starts a delete.
        if (!yes || !alive.alive() || !busy->insert(id).second) return;
        MessageAnchor anchor(static_cast<const ui::Page&>(*p));
        remove([alive, anchor, busy, id](Outcome<void> result) {
          if (!alive.alive()) return;
          // The id is released whatever the result, which allows another try. Success shows no
          // message here; only a failure does.
          busy->erase(id);
          if (!result.ok()) {
            SnackBarExtension::showErrorSnackBar(anchor, "Error: " + errorTextForm(result.error()));
          }
        });
      });
}

// `symbol` and `name` are plain pointers into an object that `owner` keeps alive. The handlers
// hold `owner` too, so the pointers stay valid while the search sheet is open.
Gtk::Widget* stockPickerBox(ui::BuildContext& ctx, std::shared_ptr<void> owner,
                            ui::Observable<std::string>* symbol, ui::Observable<std::string>* name,
                            const std::string& widgetName) {
  ProviderContainer* container = &ctx.container();
  ui::PageHost* host = ctx.host();
  ui::Page* page = ctx.page();
  auto alive = ctx.lifetime();
  auto* box = ui::consumer(ctx, [=](ui::BuildContext& c) {
    const std::string& sym = c.watch(*symbol);
    const std::string& shown = c.watch(*name);
    ui::Children inner;
    // An empty symbol means that nothing has been chosen yet; the name alone does not count.
    if (sym.empty()) {
      inner = {ui::icon("search", 18, AppColors::textTertiary()),
               ui::expanded(ui::text("Tap to select stock", AppTextStyle::text14Regular().color(
                                                                AppColors::textTertiary())))};
    } else {
      inner = {ui::box(ui::text(sym, AppTextStyle::text12SemiBold().white()),
                       BoxStyle{.color = kGreen, .radius = 4, .padding = Insets::symmetric(8, 3)}),
               ui::expanded(ui::text(shown, AppTextStyle::text14Regular().textPrimary(),
                                     {.maxLines = 1, .wrap = false}))};
    }
    inner.push_back(ui::icon("chevron-right", 18, AppColors::textTertiary()));
    return fieldBox(
        inner,
        [=] {
          if (!alive.alive()) return;
          // A sheet over this sheet: a pushed picker page would open under the overlay layer.
          ui::BuildContext pick(container, host, page, nullptr);
          showStockSearchSheet(pick, [owner, symbol, name](std::optional<StockModel> stock) {
            // Closing the search without a choice keeps the earlier stock.
            if (!stock) return;
            symbol->set(stock->symbol);
            // A stock without a company name shows its symbol in both places, so the box is never
            // left with a blank text beside the badge.
            name->set(stock->companyName.empty() ? stock->symbol : stock->companyName);
          });
        },
        widgetName);
  });
  return ui::column({ui::text("Select Stock", AppTextStyle::text13Medium().textSecondary()), box},
                    {.spacing = 6});
}

}  // namespace veltaro::admin_data
