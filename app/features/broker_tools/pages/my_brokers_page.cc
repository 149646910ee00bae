/*
 * Shows the broker list as cards and opens a sheet with one broker's details, from which a call or
 * a web link can be started. buildPhone() stores the container, asks brokerHousesProvider to load
 * and watches brokersProvider, whose state picks the error, loading, empty or list view. A tap on
 * a card leads to showDetails(), and calls and links go through launchUrl, which reports back in a
 * callback. refresh() and the pull on the list both use the stored container, so buildPhone() has
 * to run first.
 */
#include "app/features/broker_tools/pages/my_brokers_page.h"

#include <gtkmm/clipboard.h>

#include "app/core/errors/app_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/features/brokers/models/broker_house.h"
#include "app/features/brokers/models/broker_links.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"

namespace veltaro {

namespace {

const Color kViolet = Color::hex(0x7C3AED);

// Treats a missing value and an empty one alike. The optional contact fields below are
// dereferenced only behind this check, so new uses need it too.
bool has(const std::optional<std::string>& v) {
  return v && !v->empty();
}

// Puts `value` on the clipboard and says so near `anchor`.
void copyValue(Gtk::Widget* anchor, const std::string& label, const std::string& value) {
  Gtk::Clipboard::get()->set_text(value);
  SnackBarExtension::showSnackBar(MessageAnchor(anchor), label + " copied to clipboard");
}

// Where the desktop has no handler for phone calls, `noDialer` runs (while its page lives). A
// failing opener is only logged.
void call(const std::string& number, std::function<void()> noDialer = {}) {
  // The result comes in a callback, so the number and `noDialer` are captured by value. There are
  // three outcomes: opened needs nothing more, an error is logged and ends there, and neither of
  // the two means no app took the number.
  launchUrl(brokerDialUri(number), [number, noDialer](const LaunchResult& r) {
    if (r.opened) return;
    if (r.error) {
      AppLogger::d("Error launching phone call: " + describeError(r.error));
      return;
    }
    AppLogger::d("Could not launch phone call to " + number);
    // Empty by default, and calling an empty std::function would throw.
    if (noDialer) noDialer();
  });
}

// The brand-green button of the sheets, an icon before its label.
Gtk::Widget* brandButton(const std::string& icon, const std::string& label,
                         std::function<void()> onTap) {
  const Color white = Color::hex(0xFFFFFF);
  return ui::card(
      ui::center(ui::row({ui::icon(icon, 16, white), ui::gap(8),
                          ui::text(label, AppTextStyle::text14SemiBold().color(white))})),
      {.radius = 10,
       .padding = Insets::symmetric(14, 12),
       .gradient = Gradient{{kBrandGreen, Color::hex(0x00C48C)}, 135},
       .onTap = std::move(onTap)});
}

// A sheet with the number as stored, to copy and dial elsewhere.
void offerNumber(ui::OverlayLayer& overlay, const std::string& name, const std::string& number) {
  // The sheet's builder owns copies of both strings, so it doesn't depend on the caller's
  // arguments staying alive.
  overlay.showSheet([name, number](ui::ModalRef modal) -> Gtk::Widget* {
    Gtk::Widget* copy = ui::named(brandButton("copy", "Copy number",
                                              [modal, number] {
                                                // Copies before closing, since the close may tear
                                                // down the button whose handler holds `number`.
                                                Gtk::Clipboard::get()->set_text(number);
                                                modal.close();
                                              }),
                                  "broker-copy-number");
    return ui::padding(
        ui::column({ui::text(name, AppTextStyle::text16Bold().textPrimary()), ui::gap(8),
                    ui::text("This computer has no app for phone calls. Copy the number to call "
                             "it from your phone.",
                             AppTextStyle::text13Regular().textSecondary()),
                    ui::gap(12),
                    ui::named(ui::text(number, AppTextStyle::text16Bold().textPrimary(),
                                       {.selectable = true}),
                              "broker-number"),
                    ui::gap(16), copy}),
        Insets::symmetric(20, 8));
  });
}

// Opened in the browser; a link nothing opens is let be, a failing opener only logged.
void openLink(const std::string& link) {
  launchUrl(brokerWebUrl(link), [](const LaunchResult& r) {
    if (r.error) AppLogger::d("Error launching URL: " + describeError(r.error));
  });
}

// `size` sets both sides of the square, 44 in the list and 64 in the sheet, while the text style
// stays the same. The padding is given as empty so the card adds nothing around that square.
Gtk::Widget* numberBadge(std::int64_t number, int size) {
  return ui::card(ui::sized(ui::center(ui::text(std::to_string(number),
                                                AppTextStyle::text14Bold().color(kBrandGreen),
                                                {.align = ui::TextAlign::center})),
                            size, size),
                  {.radius = 10, .color = kBrandGreen.withOpacityFactor(0.1), .padding = Insets()});
}

// An empty `onTap` makes a row that only informs: it has no chevron and a tap does nothing, but
// its value can still be copied.
Gtk::Widget* detailRow(const std::string& icon, const std::string& label, const std::string& value,
                       std::function<void()> onTap, const std::string& name) {
  Gtk::Widget* content =
      ui::row({ui::icon(icon, 18, AppColors::textSecondary()), ui::gap(12),
               ui::expanded(ui::column(
                   {ui::text(label, AppTextStyle::text11Regular().color(AppColors::textTertiary())),
                    ui::text(value, AppTextStyle::text14Medium().textPrimary(), {.maxLines = 2})})),
               onTap ? ui::icon("chevron-right", 16, AppColors::textTertiary()) : nullptr});
  content = ui::padding(content, Insets::symmetric(4, 10));
  // `onTap` is moved from here, so the chevron above has to be decided first; a moved-from
  // std::function can't be relied on to tell whether it was set. The row stays a button even
  // without an action, because the copy gesture below is attached to it.
  Gtk::Button* row = ui::tap(content, onTap ? std::move(onTap) : [] {}, {.name = name});
  // A long press (or a right click) copies the value as shown.
  onSecondaryAction(row, [row, label, value] { copyValue(row, label, value); });
  return row;
}

}  // namespace

// Tells whether a refresh could be asked for, not whether it has finished or succeeded. Before the
// first buildPhone() there is no container and the answer is false.
bool MyBrokersPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(brokerHousesProvider).refresh();
  return true;
}

// The sheet's builder takes a copy of `broker`, so the sheet keeps showing the record it was
// opened with even if the list behind it is rebuilt.
void MyBrokersPage::showDetails(ui::BuildContext& ctx, const BrokerModel& broker) {
  ui::OverlayLayer* overlay = &ctx.overlay();
  // Goes with the raw overlay pointer: the dial result may arrive after the page is gone, and the
  // token is what tells.
  const LifetimeToken page = ctx.lifetime();
  // The fallback for a missing number is not put on show, because only the Call Now button passes
  // this function on and that button requires a number.
  auto noDialer = [overlay, page, name = broker.name, number = broker.contactNumber.value_or("")] {
    // The check must come before the overlay is touched, as the pointer may no longer be valid
    // once the page has ended.
    if (page.alive()) offerNumber(*overlay, name, number);
  };
  ctx.overlay().showSheet(
      [broker, noDialer](ui::ModalRef modal) -> Gtk::Widget* {
        ui::Children rows = {
            ui::center(numberBadge(broker.memberCode, 64)),
            ui::gap(12),
            ui::center(ui::text(broker.name, AppTextStyle::text16Bold().textPrimary(),
                                {.align = ui::TextAlign::center})),
            ui::gap(6),
            ui::center(ui::pill("Broker #" + std::to_string(broker.memberCode),
                                AppTextStyle::text11Medium().color(kViolet),
                                {.color = kViolet.withOpacityFactor(0.1)})),
            ui::gap(16)};
        // The empty braces are the missing tap action, so this row has no chevron and serves for
        // reading and copying.
        if (has(broker.contactPerson)) {
          rows.push_back(detailRow("user", "Contact Person", *broker.contactPerson, {},
                                   "broker-contact-person"));
        }
        // These two flags decide the phone row, both buttons and the gap between them, so the
        // parts can't disagree about what the broker has.
        const bool phone = has(broker.contactNumber);
        const bool tms = has(broker.tmsLink);
        if (phone) {
          // A local copy for the handler to capture, which keeps it independent of the `broker`
          // held by the builder.
          const std::string number = *broker.contactNumber;
          rows.push_back(detailRow(
              "phone", "Phone", number, [number] { call(number); }, "broker-phone"));
        }
        // Each button is expanded, so a broker with only a phone gets one button over the full
        // width, and one with both a phone and a link gets two that share it.
        ui::Children buttons;
        if (phone) {
          const std::string number = *broker.contactNumber;
          buttons.push_back(ui::expanded(ui::named(brandButton("phone", "Call Now",
                                                               [modal, number, noDialer] {
                                                                 // This sheet is asked to close before the call is
                                                                 // tried, so a number sheet opened by `noDialer`
                                                                 // follows it instead of covering it.
                                                                 modal.close();
                                                                 call(number, noDialer);
                                                               }),
                                                   "broker-call-now")));
        }
        // The gap belongs between two buttons; with just one it would only push that button off
        // the edge.
        if (phone && tms) buttons.push_back(ui::gap(12));
        if (tms) {
          const std::string link = *broker.tmsLink;
          buttons.push_back(
              ui::expanded(
                  ui::named(
                      ui::card(
                          ui::center(ui::text(
                              "TMS", AppTextStyle::text14SemiBold().color(AppColors::info()))),
                          {.radius = 10,
                           .color = AppColors::info().withOpacityFactor(0.1),
                           .padding = Insets::symmetric(14, 12),
                           .border = Border{1, AppColors::info()},
                           .onTap =
                               [modal, link] {
                                 modal.close();
                                 openLink(link);
                               }}),
                      "broker-tms")));
        }
        // A broker with neither a number nor a link gets no button row and no extra gap.
        if (!buttons.empty()) {
          rows.push_back(ui::gap(16));
          rows.push_back(ui::row(std::move(buttons)));
        }
        rows.push_back(ui::gap(8));
        return ui::padding(ui::column(std::move(rows)), Insets::symmetric(20, 8));
      },
      {.color = AppColors::background()});
}

Gtk::Widget* MyBrokersPage::buildPhone(ui::BuildContext& ctx) {
  // Kept because refresh() and the pull handler below run outside a build and have no context of
  // their own. The container must therefore outlive their use of it.
  container_ = &ctx.container();
  // The load is asked of brokerHousesProvider, while the list below watches brokersProvider.
  ctx.container().notifier(brokerHousesProvider).ensureLoaded();
  // A copy, because `ctx` is a reference from the caller and the handlers below run after this
  // method has returned.
  ui::BuildContext page = ctx;
  Gtk::Widget* body = ui::consumer(ctx, [this, page](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(brokersProvider);
    // Checked before the value, so an error replaces the list even if the state still holds
    // brokers.
    if (state.hasError()) return errorStateWidget(safeErrorMessage(state.error()));
    // No value means the answer is still awaited, which is different from the empty list handled
    // below.
    if (state.value() == nullptr) return listLoadingWidget(8);
    const std::vector<BrokerModel>& brokers = *state.value();
    if (brokers.empty()) {
      return emptyStateWidget("No brokers available",
                              "Broker information will appear here when available.", "users");
    }
    ui::Children cards;
    for (const BrokerModel& b : brokers) {
      // Names the widgets of one card by member code: code 12 gives "broker-12" for the details
      // area and "broker-12-call" for the phone button.
      const std::string tag = "broker-" + std::to_string(b.memberCode);
      // Stays null for a broker without a number, and the row below then drops the gap together
      // with the button.
      Gtk::Widget* call_ = nullptr;
      if (has(b.contactNumber)) {
        const std::string number = *b.contactNumber;
        call_ = ui::named(ui::card(ui::icon("phone", 18, Color::hex(0xFFFFFF)),
                                   {.radius = 10,
                                    .padding = Insets::all(10),
                                    .gradient = Gradient{{kBrandGreen, Color::hex(0x00C48C)}, 135},
                                    .onTap = [number] { call(number); }}),
                          tag + "-call");
      }
      // The tap area covers the badge and the texts only. Its handler holds its own copy of the
      // broker, since `b` refers into the provider's list, and it is mutable because showDetails()
      // takes a non-const context. That context is the page's and not the consumer's `c`, so the
      // sheet's lifetime check follows the page.
      Gtk::Widget* info = ui::tap(
          ui::row(
              {numberBadge(b.memberCode, 44), ui::gap(12),
               ui::expanded(ui::column(
                   {ui::text(b.name, AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1}),
                    has(b.contactPerson)
                        ? ui::row(
                              {ui::icon("user", 12, AppColors::textTertiary()), ui::gap(4),
                               ui::expanded(ui::text(*b.contactPerson,
                                                     AppTextStyle::text12Regular().textSecondary(),
                                                     {.maxLines = 1}))})
                        : nullptr},
                   {.spacing = 4}))}),
          [this, page, b]() mutable { showDetails(page, b); }, {.name = tag});
      // The call button sits beside the tap area, not inside it, so calling from the list doesn't
      // open the details as well.
      cards.push_back(ui::card(ui::row({ui::expanded(info), call_ ? ui::gap(8) : nullptr, call_}),
                               {.padding = Insets::all(12)}));
    }
    Gtk::Widget* scroller =
        ui::scroll(ui::padding(ui::column(std::move(cards), {.spacing = 10}), Insets::all(16)));
    // `done` is handed on to the notifier, which then has the task of reporting the end of the
    // pull; dropping it here would leave nobody to do so.
    return ui::refreshable(scroller, [this](std::function<void()> done) {
      container_->notifier(brokerHousesProvider).refresh(std::move(done));
    });
  });
  // The bar stands outside the consumer, so it stays in place while the body changes between
  // loading, error and list.
  return ui::column({customAppBar({.title = "Brokers"}), ui::expanded(body)});
}

}  // namespace veltaro
