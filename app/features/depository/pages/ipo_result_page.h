#pragma once

#include <map>
#include <optional>
#include <vector>

#include "app/core/ui/page.h"
#include "app/features/depository/models/ipo_result.h"

namespace veltaro {

// Checks, for one issue, whether each saved BOID got an allotment, through the backend's result
// service, and shares the finished results as a branded card.
class IpoResultPage : public ui::Page {
 public:
  // `loadingWebview` is the start: the issue list is being fetched.
  enum class BootState { loadingWebview, ready, failed };

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

  // What the share offers (for tests).
  std::vector<IpoShareEntry> finishedEntries() const;
  const IpoCdscCompany* selectedCompany() const;

 private:
  void loadSavedBoids();
  void loadCompanies();
  void openBoidSheet(std::optional<IpoBoidModel> existing);
  void checkAll();
  void checkNext(std::size_t index, int generation);
  Gtk::Widget* companyPicker();
  Gtk::Widget* boidRow(const IpoBoidModel& boid);

  ProviderContainer* container_ = nullptr;
  BootState boot_ = BootState::loadingWebview;
  std::string companiesError_;
  std::vector<IpoCdscCompany> companies_;
  std::optional<int> selectedId_;
  std::vector<IpoBoidModel> savedBoids_;
  bool loadingSavedBoids_ = true;
  std::map<std::string, IpoCheckResult> results_;
  bool checking_ = false;
  int checkGeneration_ = 0;
};

}  // namespace veltaro
