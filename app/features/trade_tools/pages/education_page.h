#pragma once

// The education articles (`/education`), grouped by category; a card opens the whole article in
// a draggable sheet. A read that failed shows "Failed to load articles" with Retry.

#include "app/core/ui/page.h"

namespace veltaro {

class EducationPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
