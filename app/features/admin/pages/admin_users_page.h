#pragma once

// The user directory ("/admin/users"): how many accounts there are and how many joined this
// week, every account newest first, 20 at a time as the list scrolls, a search by name or
// e-mail over the 100 newest (the cards shown stay until its matches land, and those of the
// accounts it still finds stay then), and a details sheet per account. It only reads `users`; a
// failed read is an error with Retry.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/keyed_rows.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/admin/models/admin_user_directory.h"

namespace veltaro {

class AdminUsersPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  // The users the list shows as cards (null: it shows a message instead).
  const std::vector<UserModel>* shownUsers() const;
  Gtk::Widget* listStatus();
  Gtk::Widget* listCards(ui::BuildContext& c);
  Gtk::Widget* listEnd();
  Gtk::Widget* accountCard(const UserModel& user);
  void loadCounts(std::function<void()> done = {});
  void loadPage();
  void search(const std::string& typed);
  void reload(std::function<void()> done);
  void nearEnd();
  void openDetails(const UserModel& user);
  void changed() { version_.set(version_.value() + 1); }

  ProviderContainer* container_ = nullptr;
  AdminPagedList<UserModel> accounts_;
  UserSearch search_;
  std::optional<UserCounts> counts_;
  ui::HeldRows cards_;
  ui::Observable<int> version_{0};
  ui::Observable<int> countsVersion_{0};
  std::shared_ptr<TextController> query_ = std::make_shared<TextController>("");
};

}  // namespace veltaro
