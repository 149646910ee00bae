#pragma once

// The smart-money hub (/smart-money-concepts): on a phone the seven concepts as tabs under a
// short introduction, each tab the concept's view; on a desktop the scanner frame with the
// concept picker and filters, the result table and the selected stock's signal inspector. The
// concepts' filters and results live in their notifiers, which outlive the page.

#include <array>
#include <optional>

#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/smc/models/smc_models.h"
#include "app/features/smc/widgets/smc_concept_view.h"

namespace veltaro {

class SmcHubPage : public ui::Page {
 public:
  SmcHubPage();
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  // The concept of the current tab.
  SmcConcept current() const { return kSmcConcepts[static_cast<std::size_t>(tab_)]; }
  // The concept the desktop page shows.
  std::optional<SmcConcept> deskConcept() const { return deskConcept_; }

 private:
  // A tap gives a selection click; a swipe none.
  void selectTab(int index, bool tapped);

  int tab_ = 0;
  std::optional<SmcConcept> deskConcept_;
  std::array<SmcConceptViewMemory, 7> views_;
  DeskScannerFrame<SmcRow> frame_;
  ProviderContainer* container_ = nullptr;
};

}  // namespace veltaro
