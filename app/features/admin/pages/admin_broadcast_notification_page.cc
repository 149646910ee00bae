/*
 * Composes a push notification and sends it by adding one document to the broadcast collection.
 * The text lives twice: the controllers `title_` and `message_` hold what the fields show and what
 * `send` reads, while `titleText_` and `messageText_` mirror it as observables for the picker card
 * and the preview. Both of those pass the explicit pick in `picked_` and the two texts to
 * `effectiveToolKey`, so they agree on the feature shown. Each part watches only the state it
 * draws, so typing does not rebuild the fields.
 */
#include "app/features/admin/pages/admin_broadcast_notification_page.h"

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/admin/models/admin_broadcast.h"
#include "app/features/admin/widgets/admin_console_widgets.h"
#include "app/features/notification_views/widgets/notification_widgets.h"

namespace veltaro {

namespace {

Gtk::Widget* broadcastLabel(const std::string& text) {
  return ui::text(text, AppTextStyle::text14SemiBold().textPrimary());
}

// Text of spaces alone counts as missing: "   " trims to nothing and returns the message, while "
// Hi " passes. An empty optional means the field is valid.
std::optional<std::string> broadcastRequired(const std::string& text, const char* message) {
  if (trimmed(text).empty()) return std::string(message);
  return std::nullopt;
}

}  // namespace

Gtk::Widget* AdminBroadcastNotificationPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Every build creates new fields, so the form starts empty again and validates only those. The
  // typed text survives because the controllers belong to the page.
  form_ = AppForm();
  CustomFormFieldOptions title;
  title.hint = "Notification title";
  title.controller = title_;
  title.name = "broadcast-title";
  title.validators = {
      [](const std::string& t) { return broadcastRequired(t, "Title is required"); }};
  // Copies each edit into the observable; without it the picker card and the preview would not
  // follow the typing.
  title.onChanged = [this](const std::string& t) { titleText_.set(t); };
  // An empty title is reported on sending, not while the operator is still typing.
  title.checkWhileTyping = false;
  auto titleField = CustomFormField::create(title);
  form_.add(titleField);
  CustomFormFieldOptions message;
  message.hint = "Notification message";
  message.controller = message_;
  message.type = CustomFieldType::multiline;
  message.lines = 5;
  message.name = "broadcast-message";
  message.validators = {
      [](const std::string& t) { return broadcastRequired(t, "Message is required"); }};
  message.onChanged = [this](const std::string& t) { messageText_.set(t); };
  message.checkWhileTyping = false;
  auto messageField = CustomFormField::create(message);
  form_.add(messageField);

  // The tap handler captures the value drawn. Each change rebuilds the switch with a new handler,
  // so off goes to on at the first tap and back to off at the next.
  auto* saveSwitch = ui::consumer(ctx, [this](ui::BuildContext& c) {
    const bool on = c.watch(saveToCentre_);
    return ui::tap(ui::card(ui::row({ui::expanded(ui::column(
                                         {ui::text("Save to Notifications",
                                                   AppTextStyle::text14SemiBold().textPrimary()),
                                          ui::text("Also show in the in-app notification center",
                                                   AppTextStyle::text12Regular().textSecondary())},
                                         {.spacing = 2})),
                                     consoleSwitchTrack(on)},
                                    {.spacing = 12}),
                            {.radius = 12,
                             .color = AppColors::card(),
                             .padding = Insets::all(14),
                             .border = Border{1, AppColors::border()}}),
                   [this, on] { saveToCentre_.set(!on); }, {.name = "broadcast-save-to-centre"});
  });
  // Watches `sending_` by itself, so starting or ending a send redraws this button and leaves the
  // form alone.
  auto* sendButton = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return customButton({.label = "Send Notification",
                         .onPressed = [this] { send(); },
                         .icon = "send",
                         .height = 50,
                         .width = kFullWidth,
                         .labelStyle = AppTextStyle().text16().semiBold().white(),
                         .loading = c.watch(sending_),
                         .name = "broadcast-send"});
  });

  ui::Children parts = {
      ui::text("Send Push Notification", AppTextStyle::text18SemiBold().textPrimary()),
      ui::text("This will send a notification to all users who have notifications enabled.",
               AppTextStyle::text13Regular().textSecondary(), {.wrap = true}),
      ui::gap(4),
      broadcastLabel("Title"),
      titleField->widget(),
      broadcastLabel("Message"),
      messageField->widget(),
      ui::text("Stock symbols in capitals (NABIL) become tappable. Type a feature key like "
               "broker_dominance to show it as a tappable name.",
               AppTextStyle::text12Regular().color(AppColors::textTertiary()), {.wrap = true}),
      // A key in the title or message shows in the card and preview shown (their taps reach the
      // page alone, whatever they show).
      ui::patchingRegion(
          ctx, [this](ui::BuildContext& c) { return pickerCard(c); }, ui::PatchScope::shaped),
      ui::patchingRegion(ctx, [this](ui::BuildContext& c) { return preview(c); }),
      saveSwitch,
      ui::gap(4),
      sendButton,
  };
  return ui::box(ui::column({customAppBar({.title = "Broadcast Notification"}),
                             ui::expanded(ui::scroll(ui::padding(ui::column(parts, {.spacing = 12}),
                                                                 Insets::only(16, 16, 32, 16))))}),
                 BoxStyle{.color = AppColors::background()});
}

// Draws the feature the notification's button will open. All three inputs are watched, because an
// edit to either text can change the result as much as a pick can. When the key resolves to no
// feature, `tool` is null and the card falls back to the pointer icon in the dim colour.
Gtk::Widget* AdminBroadcastNotificationPage::pickerCard(ui::BuildContext& c) {
  const auto& picked = c.watch(picked_);
  const auto effective = effectiveToolKey(picked, c.watch(titleText_), c.watch(messageText_));
  const ServiceItem* tool = FeatureLinks::resolve(effective);
  Gtk::Widget* end = nullptr;
  // The clear button appears only for an explicit pick, as it has nothing else to reset. A feature
  // that comes from a key in the text goes away by editing the text, so the card then shows the
  // plain chevron.
  if (picked) {
    end = ui::tap(ui::padding(ui::icon("x", 16, AppColors::textSecondary()), Insets::all(4)),
                  [this] { picked_.set(std::nullopt); },
                  {.tooltip = "Remove", .name = "broadcast-tool-clear"});
  } else {
    end = ui::icon("chevron-right", 18, AppColors::textTertiary());
  }
  auto* card =
      ui::tap(ui::box(ui::row({ui::icon(tool ? tool->icon.iconName : "mouse-pointer-click", 18,
                                        tool ? kConsoleGreen : AppColors::textTertiary()),
                               ui::expanded(ui::text(toolPickerText(picked, effective),
                                                     AppTextStyle::text14Regular().textPrimary(),
                                                     {.maxLines = 1})),
                               end},
                              {.spacing = 10}),
                      BoxStyle{.color = AppColors::card(),
                               .radius = 10,
                               .padding = Insets::all(12),
                               .border = Border{1, AppColors::border()}}),
              [this] { openChooser(); }, {.name = "broadcast-tool"});
  return ui::column({ui::row({broadcastLabel("Button opens"),
                              ui::text("  optional", AppTextStyle::text12Regular().color(
                                                         AppColors::textTertiary()))}),
                     card},
                    {.spacing = 8});
}

// Shows the title, the body and, when a feature resolves, a label for its button. The label is a
// plain box without a tap handler.
Gtk::Widget* AdminBroadcastNotificationPage::preview(ui::BuildContext& c) {
  const std::string title = broadcastText(c.watch(titleText_));
  const std::string body = broadcastText(c.watch(messageText_));
  // Either text is enough to show the preview; only when both are empty does it shrink to nothing.
  // A pick alone therefore shows in the card above but not here.
  if (title.empty() && body.empty()) return ui::gap(0);
  // The two texts are already watched above, so their plain values suffice here. `picked_` is
  // first watched at this point, which loses nothing: without text a pick would not change the
  // preview, and the first typed text runs this method again.
  const auto effective =
      effectiveToolKey(c.watch(picked_), titleText_.value(), messageText_.value());
  const CloudJson data = broadcastPreviewData(effective);
  ui::Children parts = {
      ui::text("PREVIEW", AppTextStyle::text10Medium().semiBold().color(AppColors::textTertiary())),
      // Drawn as recipients will see them; the preview itself follows no link.
      linkedNotificationText(c, title, AppTextStyle::text14SemiBold().textPrimary(), data,
                             {.followLinks = false}),
      linkedNotificationText(c, body, AppTextStyle::text13Regular().textSecondary(), data,
                             {.followLinks = false})};
  if (const ServiceItem* tool = FeatureLinks::resolve(effective)) {
    parts.push_back(ui::align(
        ui::box(
            ui::text("Open " + tool->title, AppTextStyle::text12SemiBold().white()),
            BoxStyle{.color = kConsoleGreen, .radius = 14, .padding = Insets::symmetric(12, 5)}),
        ui::Alignment::centerLeft));
  }
  return ui::card(ui::column(parts, {.spacing = 6}), {.radius = 12,
                                                      .color = AppColors::container(),
                                                      .padding = Insets::all(14),
                                                      .border = Border{1, AppColors::border()}});
}

// Opens the sheet that lists the features and stores the chosen key in `picked_`. The search text
// and its controller are created anew for each opening, so every sheet starts unfiltered.
void AdminBroadcastNotificationPage::openChooser() {
  ui::PageHost* h = host();
  if (h == nullptr || container_ == nullptr) return;
  // Shared pointers, because the sheet's builder and handlers use both after this method has
  // returned.
  auto search = std::make_shared<ui::Observable<std::string>>();
  auto controller = std::make_shared<TextController>("");
  auto alive = lifetime();
  ui::SheetOptions options;
  // The sheet opens at its largest size, 0.75, so dragging can only make it smaller, down to 0.5.
  options.drag = SheetDrag{.initial = 0.75, .min = 0.5, .max = 0.75};
  options.color = AppColors::background();
  h->overlay().showSheet(
      [this, alive, search, controller](ui::ModalRef ref) -> Gtk::Widget* {
        // The builder runs on the sheet's behalf and may be called once the page is gone, so this
        // test comes before any use of the page's members.
        if (!alive.alive()) return ui::gap(1);
        // The sheet is built outside `buildPhone`, so it makes its own context from the page's
        // container and host.
        ui::BuildContext ctx(container_, host(), this, nullptr);
        auto* field = customSearch({.hint = "Search features",
                                    .onChanged = [search](const std::string& t) { search->set(t); },
                                    .controller = controller});
        // Only the rows watch the search text. The search field sits outside this consumer, so
        // typing filters the list without replacing the field being typed in.
        auto* rows = ui::consumer(ctx, [this, alive, search, ref](ui::BuildContext& c) {
          ui::Children list;
          for (const auto& link : toolChoices(c.watch(*search))) {
            // Copied for the tap handler, since `link` refers into a temporary list that is gone
            // when the loop ends.
            const std::string key = link.key;
            list.push_back(ui::tap(
                ui::padding(ui::row({ui::icon(link.service->icon.iconName, 20, kConsoleGreen),
                                     ui::expanded(ui::column(
                                         {ui::text(link.service->title,
                                                   AppTextStyle::text14Medium().textPrimary()),
                                          ui::text(key, AppTextStyle::text12Regular().color(
                                                            AppColors::textTertiary()))},
                                         {.spacing = 2}))},
                                    {.spacing = 12}),
                            Insets::symmetric(4, 8)),
                [this, alive, ref, key] {
                  // Closing needs only the sheet's reference, so it happens in any case; storing
                  // the pick touches the page and needs it alive. Setting `picked_` then redraws
                  // the picker card and the preview.
                  ref.close();
                  if (alive.alive()) picked_.set(key);
                },
                {.name = "broadcast-choice-" + key}));
          }
          return ui::column(list, {.spacing = 2});
        });
        return ui::padding(ui::column({field, ui::expanded(ui::scroll(rows))}, {.spacing = 12}),
                           Insets::only(4, 16, 16, 16));
      },
      options);
}

// Validates, takes a snapshot of the draft and adds it as one document. The early returns all come
// before `sending_` is set, so none of them leaves the button loading.
void AdminBroadcastNotificationPage::send() {
  if (sending_.value() || container_ == nullptr) return;
  if (!form_.validate()) return;
  const CloudServices services = container_->read(cloudServicesProvider);
  if (!services.documents) return;
  // Stays empty when there is no auth service or nobody is signed in; the document is built with
  // whatever this holds.
  std::string uid;
  if (services.auth) {
    if (auto user = services.auth->currentUser()) uid = user->uid;
  }
  // Reads the controllers, the same source the fields edit, and copies the values, so edits made
  // during the send do not change the document.
  const BroadcastDraft draft{title_->text(), message_->text(), picked_.value(),
                             saveToCentre_.value()};
  // Set before the write, so that the callback, however soon it comes, is the last to change it.
  sending_.set(true);
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  auto alive = lifetime();
  services.documents->add(
      kBroadcastCollection, broadcastDocument(draft, uid),
      [this, alive, anchor](CloudResult<std::string> r) {
        if (!alive.alive()) return;
        sending_.set(false);
        // A failure returns before the clearing below, so the texts and the pick stay for another
        // attempt.
        if (!r.ok()) {
          SnackBarExtension::showErrorSnackBar(anchor, "Failed to send: " + r.error().message);
          return;
        }
        SnackBarExtension::showSuccessSnackBar(anchor, "Notification sent successfully!");
        // Controllers and mirrors are cleared separately, so the preview empties without relying
        // on `setText` to trigger `onChanged`. With both texts and the pick gone, the preview
        // collapses and the card returns to its unpicked look. The save switch is left as it was
        // for the next notification.
        title_->setText("");
        message_->setText("");
        titleText_.set("");
        messageText_.set("");
        picked_.set(std::nullopt);
      });
}

}  // namespace veltaro
