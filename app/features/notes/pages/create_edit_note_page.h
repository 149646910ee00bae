#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/core/models/note_model.h"
#include "app/core/models/stock_model.h"
#include "app/core/root/unsaved_work.h"
#include "app/core/services/analytics_service.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/sheet_body.h"
#include "app/core/widgets_logic/text_controller.h"

namespace veltaro {

class CustomFormField;

// The editor of one trade note (none: a new note). The phone form and the desktop form read
// and write the same state, so a half-typed note is the same in both.
class CreateEditNotePage : public ui::Page, ScreenshotAnalyticsMixin {
 public:
  explicit CreateEditNotePage(std::shared_ptr<const NoteModel> note);
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void dispose() override;

  // `stored` (when given) hears whether the note was stored.
  void save(std::function<void(bool)> stored = {});
  void setStock(models::StockModel stock);
  void setCompleted(bool completed);
  std::shared_ptr<TextController> titleController() const { return title_; }
  std::shared_ptr<TextController> descriptionController() const { return description_; }

 private:
  void chooseStock();
  bool validate();
  Gtk::Widget* phoneForm();
  Gtk::Widget* desktopForm();
  Gtk::Widget* stockChoice();
  Gtk::Widget* completedSwitch(const std::string& caption);

  std::shared_ptr<const NoteModel> note_;
  std::shared_ptr<TextController> title_;
  std::shared_ptr<TextController> description_;
  std::optional<models::StockModel> stock_;
  bool completed_ = false;
  bool saving_ = false;
  bool desktop_ = false;
  std::shared_ptr<CustomFormField> titleField_;
  std::shared_ptr<CustomFormField> descriptionField_;
  // The desktop form's messages after a refused save.
  std::optional<std::string> titleError_;
  std::optional<std::string> descriptionError_;
  SheetBody body_;
  ProviderContainer* container_ = nullptr;
  // Quitting asks about what was typed here.
  UnsavedWork::Entry unsaved_;
};

}  // namespace veltaro
