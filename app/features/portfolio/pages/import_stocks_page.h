#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/features/portfolio/models/portfolio_import_models.h"

namespace veltaro {

// The three-step import of a depository or broker export into one classic portfolio: a guide,
// the upload (the file is read off the main loop) and the check of prices and conflicts before
// the import, where any stock can be left out and a file that would add nothing says so in place
// of the button. Pops with true after an import; a failed import leaves the portfolio as it was.
class ImportStocksPage : public ui::Page {
 public:
  explicit ImportStocksPage(Portfolio portfolio) : portfolio_(std::move(portfolio)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

  using Choices = std::map<std::string, PortfolioImportConflictResolution>;
  // "Confirm & Import (N)": the entries kept with a price or a typed price.
  static std::string confirmLabel(const PortfolioImportPreview& preview,
                                  const std::map<std::string, std::string>& priceTexts,
                                  const Choices& choices);
  // Whether `symbol` is left out of the import (unticked, or a conflict set to "Skip Stock").
  static bool isLeftOut(const Choices& choices, const std::string& symbol);

 private:
  Gtk::Widget* stepper();
  Gtk::Widget* guideStep();
  Gtk::Widget* uploadStep();
  Gtk::Widget* verifyStep();
  Gtk::Widget* bottomButton(ui::BuildContext& ctx);
  void goToStep(int step);
  void pickFile(ui::BuildContext& ctx);
  void setManualWacc(bool manual);
  void toggleKept(const std::string& symbol);
  void confirmImport(ui::BuildContext& ctx);
  void runImport(ui::BuildContext& ctx, const PortfolioImportPlan& plan);

  Portfolio portfolio_;
  int step_ = 0;
  bool isPicking_ = false;
  bool isImporting_ = false;
  bool manualWacc_ = false;
  std::optional<PortfolioImportPreview> preview_;
  std::map<std::string, PortfolioImportConflictResolution> resolutions_;
  std::map<std::string, std::string> priceTexts_;
  // Counts the edits of the price fields: the bottom button follows them (its number counts
  // typed prices) without rebuilding the fields being typed in.
  ui::Observable<int> priceEdits_{0};
  std::shared_ptr<ui::ScrollPlace> verifyScroll_ = std::make_shared<ui::ScrollPlace>();
};

}  // namespace veltaro
