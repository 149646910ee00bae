#pragma once

// The broadcast composer ("/admin/broadcast-notification"): a title, a message, the tool the
// notification's button opens (picked, or named by a key in the text), a preview as recipients
// will read it and "Save to Notifications". "Send Notification" adds one document to
// `broadcast_notifications` in the operator's own name; the store refuses it from anyone else.

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"

namespace veltaro {

class AdminBroadcastNotificationPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

 private:
  Gtk::Widget* pickerCard(ui::BuildContext& c);
  Gtk::Widget* preview(ui::BuildContext& c);
  void openChooser();
  void send();

  ProviderContainer* container_ = nullptr;
  std::shared_ptr<TextController> title_ = std::make_shared<TextController>("");
  std::shared_ptr<TextController> message_ = std::make_shared<TextController>("");
  ui::Observable<std::string> titleText_;
  ui::Observable<std::string> messageText_;
  ui::Observable<std::optional<std::string>> picked_;
  ui::Observable<bool> saveToCentre_{true};
  ui::Observable<bool> sending_{false};
  AppForm form_;
};

}  // namespace veltaro
