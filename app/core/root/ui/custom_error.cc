#include "app/core/root/ui/custom_error.h"

#include <gtkmm/widget.h>

#include "app/core/services/app_logger.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

namespace {
// The toolkit's standard red.
constexpr Color kErrorRed = Color::hex(0xF44336);
}  // namespace

Gtk::Widget* CustomError::build() {
  Gtk::Widget* card = ui::card(ui::text(kMessage, AppTextStyle().bold().white()),
                               {.radius = 12, .color = kErrorRed, .padding = Insets::all(8)});
  card->set_direction(Gtk::TEXT_DIR_LTR);
  return card;
}

Gtk::Widget* CustomError::forError(std::exception_ptr error) {
  AppLogger::e("Toolkit error", error);
  return build();
}

}  // namespace veltaro
