#pragma once

#include <functional>
#include <memory>
#include <string>

#include <sigc++/connection.h>

#include "app/core/router/admin_access.h"
#include "app/core/ui/page.h"

namespace veltaro {

// Stands in for an operator page until the signed-in account's administrator claim is
// confirmed; only then is the operator page built, in the gate's place. Without the claim it
// says so and offers the way home; nothing of the operator page is built. Its views stand under
// an app bar with the operator page's own title and the back arrow.
class AdminGatePage : public ui::Page {
 public:
  AdminGatePage(std::function<std::unique_ptr<ui::Page>()> buildAllowed, AdminClaimCheck check,
                std::string title = "");
  ~AdminGatePage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;

  AdminAccess access() const { return access_; }
  bool checking() const { return checking_; }
  const std::string& title() const { return title_; }

 private:
  Gtk::Widget* body();
  void runCheck();
  void showAllowedWhenOnTop();

  std::function<std::unique_ptr<ui::Page>()> buildAllowed_;
  AdminClaimCheck check_;
  std::string title_;
  AdminAccess access_ = AdminAccess::denied;
  bool checking_ = true;
  sigc::connection waitForTop_;
};

}  // namespace veltaro
