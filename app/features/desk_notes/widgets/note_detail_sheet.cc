#include "app/features/desk_notes/widgets/note_detail_sheet.h"

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

void NoteDetailBottomSheet::show(Gtk::Widget* context, const NoteModel& note,
                                 std::function<void()> onEdit,
                                 std::function<void()> onToggleComplete) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) return;
  auto modal = std::make_shared<ui::ModalRef>();
  auto closeThen = [modal](std::function<void()> next) {
    return [modal, next] {
      modal->close();
      if (next) next();
    };
  };
  const bool done = note.isCompleted;
  auto dateRow = [](const std::string& label, const DateTime& when) {
    return ui::row({ui::text(label, AppTextStyle::text12Regular().textSecondary()), ui::spacer(),
                    ui::text(journalDate(when, JournalDatePattern::dayMonthYearTime12),
                             AppTextStyle::text12Medium().textPrimary())});
  };
  Gtk::Widget* content = ui::padding(
      ui::column(
          {ui::row(
               {ui::expanded(ui::text("Note Details", AppTextStyle::text18Bold().textPrimary())),
                ui::tap(ui::icon("pencil", 18, kBrandGreen), closeThen(onEdit),
                        {.tooltip = "Edit", .name = "note-edit"}),
                ui::tap(ui::icon("x", 18, AppColors::textSecondary()), closeThen({}),
                        {.tooltip = "Close", .name = "note-close"})},
               {.spacing = 10}),
           ui::gap(8), ui::divider(), ui::gap(12),
           ui::box(
               ui::row({ui::box(ui::center(
                                    ui::text(journalInitials(note.stockSymbol),
                                             AppTextStyle::text14Bold().color(AppColors::info()))),
                                BoxStyle{.color = AppColors::info().withOpacityFactor(0.2),
                                         .radius = 24,
                                         .minWidth = 48,
                                         .minHeight = 48}),
                        ui::column(
                            {ui::text(note.stockSymbol, AppTextStyle::text15Bold().textPrimary()),
                             ui::text(note.stockName,
                                      AppTextStyle::text12Regular().color(AppColors::info()))})},
                       {.spacing = 12}),
               BoxStyle{.color = AppColors::info().withOpacityFactor(0.1),
                        .radius = 12,
                        .padding = Insets::all(12)}),
           ui::gap(12),
           ui::align(
               ui::tap(
                   ui::box(ui::text(done ? "Completed" : "Active",
                                    AppTextStyle::text13SemiBold().color(
                                        done ? Color::hex(0xFFFFFF) : AppColors::textPrimary())),
                           BoxStyle{.color = done ? AppColors::gain() : AppColors::container(),
                                    .radius = 20,
                                    .padding = Insets::symmetric(16, 8)}),
                   closeThen(onToggleComplete), {.name = "note-toggle"}),
               ui::Alignment::centerLeft),
           ui::gap(14), ui::text("Title", AppTextStyle::text12Regular().textSecondary()),
           ui::text(note.title, AppTextStyle::text16Bold().textPrimary()), ui::gap(12),
           ui::text("Description", AppTextStyle::text12Regular().textSecondary()),
           ui::text(note.description, AppTextStyle::text14Regular().textPrimary(),
                    {.selectable = true}),
           ui::gap(14), ui::divider(), ui::gap(10), dateRow("Created", note.createdAt), ui::gap(6),
           dateRow("Last Updated", note.updatedAt)}),
      Insets::only(4, 18, 24, 18));
  ui::SheetOptions options;
  // Opens at 75 % of the height and is dragged between 50 % and 95 %.
  options.drag = SheetDrag{.initial = 0.75, .min = 0.5, .max = 0.95};
  options.color = AppColors::surface();
  options.radius = Corners::top(20);
  options.handleColor = AppColors::textTertiary();
  *modal = overlay->showSheet([content](ui::ModalRef) { return content; }, options);
}

}  // namespace veltaro
