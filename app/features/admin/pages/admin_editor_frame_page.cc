/*
 * Builds the two tappable boxes an editor sheet uses to pick a stock and a day. The stock box
 * watches the shared `StockChoice`, and the search's callback writes into that same object, so a
 * pick redraws the box without further wiring. The date box keeps no state: it shows the `content`
 * it is given and hands the day to `picked`, leaving the caller to store it and rebuild.
 */
#include "app/features/admin/pages/admin_editor_frame_page.h"

namespace veltaro::admin_editor {

Gtk::Widget* stockPickerField(ui::BuildContext& ctx, ui::Page& page, ProviderContainer* container,
                              std::shared_ptr<StockChoice> choice, bool withLabel) {
  auto alive = page.lifetime();
  ui::Page* owner = &page;
  auto* box = ui::consumer(ctx, [owner, container, alive, choice](ui::BuildContext& c) {
    const std::string& symbol = c.watch(choice->symbol);
    const std::string& name = c.watch(choice->name);
    ui::Children inner;
    if (symbol.empty()) {
      inner = {ui::icon("search", 18, AppColors::textTertiary()),
               ui::expanded(ui::text("Tap to select stock", AppTextStyle::text14Regular().color(
                                                                AppColors::textTertiary())))};
    } else {
      inner = {
          ui::box(ui::text(symbol, AppTextStyle::text12SemiBold().white()),
                  BoxStyle{.color = kEditorGreen, .radius = 4, .padding = Insets::symmetric(8, 3)}),
          ui::expanded(
              ui::text(name, AppTextStyle::text14Regular().textPrimary(), {.maxLines = 1}))};
    }
    inner.push_back(ui::icon("chevron-right", 18, AppColors::textTertiary()));
    return ui::tap(
        ui::box(ui::row(inner, {.spacing = 10}),
                BoxStyle{.radius = 10,
                         .padding = Insets::all(12),
                         .border = Border{1, AppColors::border()}}),
        [owner, container, alive, choice] {
          // The order matters: `owner` is a raw pointer, so the lifetime token is tested before it
          // is dereferenced.
          if (!alive.alive() || owner->host() == nullptr) return;
          ui::BuildContext pick(container, owner->host(), owner, nullptr);
          showStockSearchSheet(pick, [choice](std::optional<StockModel> stock) {
            // No stock returned keeps the earlier choice.
            if (!stock) return;
            choice->symbol.set(upperText(stock->symbol));
            // The fallback is the symbol as received, not upper-cased: "abc" without a company
            // name gives the chip "ABC" and the name "abc".
            choice->name.set(stock->companyName.empty() ? stock->symbol : stock->companyName);
          });
        },
        {.name = "admin-stock"});
  });
  if (!withLabel) return box;
  return ui::column({ui::text("Select Stock", AppTextStyle::text13Medium().textSecondary()), box},
                    {.spacing = 6});
}

Gtk::Widget* dateBox(ui::BuildContext& ctx, Gtk::Widget* content, CalendarDay first,
                     CalendarDay initial, CalendarDay last,
                     std::function<void(const CalendarDay&)> picked, const std::string& name) {
  ui::PageHost* h = ctx.host();
  // A stored day outside the range opens the picker at the nearest allowed day.
  if (initial.serial() < first.serial()) initial = first;
  // Only the picker's opening day moves; with a `last` of 2030-01-01, a stored 2031-05-10 opens at
  // 2030-01-01, and `picked` hears nothing until a day is chosen.
  if (initial.serial() > last.serial()) initial = last;
  return ui::tap(ui::box(content, BoxStyle{.radius = 10,
                                           .padding = Insets::all(12),
                                           .border = Border{1, AppColors::border()}}),
                 [h, first, initial, last, picked] {
                   // The host was read when the box was built and may have been null then.
                   if (h == nullptr) return;
                   showAppDatePicker(h, first, initial, last,
                                     [picked](std::optional<CalendarDay> day) {
                                       if (day) picked(*day);
                                     });
                 },
                 {.name = name});
}

}  // namespace veltaro::admin_editor
