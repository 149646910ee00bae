#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/page.h"
#include "app/features/portfolio_import/repositories/apply_status_repository.h"

namespace veltaro {

// The IPO apply history at /apply-history: for each saved MeroShare login, its recent share
// applications and where they stand, fetched again on opening and on refresh.
class ApplyHistoryPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  struct Account {
    std::string label;
    std::optional<std::vector<ApplyStatus>> applications;
    std::optional<std::string> error;
  };
  void load();

  ProviderContainer* container_ = nullptr;
  bool loading_ = true;
  std::optional<std::string> error_;
  std::vector<Account> accounts_;
  int generation_ = 0;
};

}  // namespace veltaro
