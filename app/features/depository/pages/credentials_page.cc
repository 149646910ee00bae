#include "app/features/depository/pages/credentials_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/widget_lifetime.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/depository/widgets/credential_kit.h"
#include "app/features/depository/widgets/credential_sheets.h"

namespace veltaro {

namespace {

const Color kWhite = Color::hex(0xFFFFFF);

struct KindLook {
  const char* title;
  const char* description;
  Color accent;
  const char* icon;
};

KindLook lookOf(CredentialType type) {
  switch (type) {
    case CredentialType::boid:
      return {"BOID", "Your 16-digit Demat number \u2014 used to check IPO results.",
              Color::hex(0x009E72), "id-card"};
    case CredentialType::meroShare:
      return {"MeroShare", "Apply for IPOs and import your portfolio automatically.",
              Color::hex(0x8B5CF6), "briefcase"};
    case CredentialType::tms:
      break;
  }
  return {"TMS", "Your broker terminal sign-in for trading.", Color::hex(0x3B82F6), "monitor"};
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

Gtk::Widget* iconBox(const std::string& icon, Color accent, double opacity, int size = 40) {
  return ui::box(ui::center(ui::icon(icon, 20, accent)),
                 BoxStyle{.color = accent.withOpacityFactor(opacity),
                          .radius = 12,
                          .minWidth = static_cast<double>(size),
                          .minHeight = static_cast<double>(size)});
}

Gtk::Widget* addChip(const std::string& label, Color color, std::function<void()> onTap,
                     const std::string& name) {
  return ui::tap(ui::box(ui::row({ui::icon("plus", 15, color),
                                  ui::text(label, AppTextStyle::text12SemiBold().color(color))},
                                 {.spacing = 4}),
                         BoxStyle{.color = color.withOpacityFactor(0.10),
                                  .radius = 20,
                                  .padding = Insets::symmetric(10, 5)}),
                 [onTap] {
                   ui::Haptics::selectionClick();
                   onTap();
                 },
                 {.name = name});
}

Gtk::Widget* sectionLabel(const std::string& label, const std::string& icon, Color color,
                          std::optional<int> count, Gtk::Widget* trailing) {
  ui::Children row = {ui::icon(icon, 14, color),
                      ui::text(upper(label), AppTextStyle::text11Medium().color(color))};
  if (count) {
    row.push_back(
        ui::box(ui::text(std::to_string(*count), AppTextStyle::text11SemiBold().color(color)),
                BoxStyle{.color = color.withOpacityFactor(0.14),
                         .radius = 99,
                         .padding = Insets::symmetric(7, 1)}));
  }
  row.push_back(ui::spacer());
  row.push_back(trailing);
  return ui::row(row, {.spacing = 6, .cross = ui::CrossAxis::center});
}

Gtk::Widget* noticeCard(Color tint, double from, double to, double border, const std::string& icon,
                        const std::string& title, const std::string& text) {
  return ui::box(
      ui::row(
          {iconBox(icon, tint, 0.16, 36),
           ui::expanded(ui::column({ui::text(title, AppTextStyle::text14SemiBold().textPrimary()),
                                    ui::text(text, AppTextStyle::text12Regular().textSecondary())},
                                   {.spacing = 4}))},
          {.spacing = 12, .cross = ui::CrossAxis::start}),
      BoxStyle{
          .gradient = Gradient{{tint.withOpacityFactor(from), tint.withOpacityFactor(to)}, 135},
          .radius = 16,
          .padding = Insets::all(14),
          .border = Border{1, tint.withOpacityFactor(border)}});
}

}  // namespace

bool CredentialsPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(credentialsProvider).refresh();
  return true;
}

void CredentialsPage::openAdd(CredentialType type) {
  if (host() == nullptr || container_ == nullptr) return;
  switch (type) {
    case CredentialType::boid:
      return showBoidSheet(host(), *container_);
    case CredentialType::meroShare:
      return showMeroShareSheet(host(), *container_);
    case CredentialType::tms:
      return showTmsSheet(host(), *container_);
  }
}

void CredentialsPage::openTypePicker() {
  ui::Haptics::selectionClick();
  ui::OverlayLayer* overlay = overlayLayerOf(host());
  if (overlay == nullptr) return;
  ui::SheetOptions options;
  options.color = AppColors::background();
  options.radius = Corners::top(22);
  options.outline = true;
  options.barrierColor = Color::hex(0x000000).withOpacityFactor(0.55);
  options.onClosed = [this, alive = lifetime()](std::any result) {
    if (!alive.alive() || !mounted()) return;
    if (const auto* type = std::any_cast<CredentialType>(&result)) openAdd(*type);
  };
  overlay->showSheet(
      [](ui::ModalRef modal) -> Gtk::Widget* {
        ui::Children rows = {
            ui::text("Add a credential", AppTextStyle::text18SemiBold().textPrimary()), ui::gap(4)};
        for (CredentialType type :
             {CredentialType::boid, CredentialType::meroShare, CredentialType::tms}) {
          const KindLook look = lookOf(type);
          rows.push_back(pressableCard(
              ui::box(
                  ui::row({iconBox(look.icon, look.accent, 0.14),
                           ui::expanded(ui::column(
                               {ui::text(look.title, AppTextStyle::text15SemiBold().textPrimary()),
                                ui::text(look.description,
                                         AppTextStyle::text11Regular().textSecondary())},
                               {.spacing = 2})),
                           ui::icon("chevron-right", 18, AppColors::textTertiary())},
                          {.spacing = 12, .cross = ui::CrossAxis::center}),
                  BoxStyle{.color = AppColors::card(),
                           .radius = 14,
                           .padding = Insets::all(12),
                           .border = Border{1, AppColors::border()}}),
              [modal, type] { modal.close(type); }, {}, std::string("pick-") + look.title));
        }
        return ui::padding(ui::column(rows, {.spacing = 10}), Insets::only(4, 18, 24, 18));
      },
      options);
}

void CredentialsPage::edit(const CredentialIndexEntry& entry) {
  if (container_ == nullptr) return;
  ProviderContainer* c = container_;
  c->read(credentialsRepositoryProvider)
      ->get(entry.credId,
            [this, c, alive = lifetime()](Outcome<std::shared_ptr<StoredCredential>> got) {
              if (!alive.alive() || !mounted()) return;
              if (!got.ok()) {
                SnackBarExtension::showErrorSnackBar(
                    MessageAnchor(host()), "Could not open this login. Please try again.");
                return;
              }
              const auto& record = got.value();
              if (!record) return;
              if (auto b = std::dynamic_pointer_cast<BoidCredential>(record))
                return showBoidSheet(host(), *c, b);
              if (auto m = std::dynamic_pointer_cast<MeroShareCredential>(record))
                return showMeroShareSheet(host(), *c, m);
              if (auto t = std::dynamic_pointer_cast<TmsCredential>(record))
                return showTmsSheet(host(), *c, t);
            });
}

void CredentialsPage::remove(const CredentialIndexEntry& entry) {
  if (host() == nullptr || container_ == nullptr) return;
  ui::Haptics::selectionClick();
  ProviderContainer* c = container_;
  AppDialogs::showDeleteConfirmation(
      host(), "Delete \"" + entry.label + "\"? You will need to re-enter it to use it again.",
      "Delete credential?", [this, c, id = entry.credId, alive = lifetime()](bool yes) {
        if (!yes || !alive.alive()) return;
        c->notifier(credentialsProvider).deleteCredential(id, [this, alive](Outcome<void> done) {
          if (!alive.alive() || !mounted()) return;
          // A failed delete says so: the dialog has closed, and a login that stays in the
          // list would otherwise look like a tap that did nothing.
          if (!done.ok()) {
            ui::Haptics::heavyImpact();
            SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                                 "Could not delete. Please try again.");
            return;
          }
          kitHapticSuccess([this, alive] {
            if (alive.alive() && mounted())
              SnackBarExtension::showSuccessSnackBar(MessageAnchor(host()), "Credential deleted");
          });
        });
      });
}

Gtk::Widget* CredentialsPage::tile(const CredentialIndexEntry& entry) {
  const KindLook look = lookOf(entry.type);
  Gtk::Label* subtitle =
      ui::text("", AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1});
  subtitle->hide();
  subtitle->set_no_show_all(true);
  // Each build reads the record again; the subtitle shows once it is in.
  container_->read(credentialsRepositoryProvider)
      ->get(entry.credId, [subtitle, alive = widgetLifetime(subtitle)](
                              Outcome<std::shared_ptr<StoredCredential>> got) {
        if (!alive.alive() || !got.ok() || !got.value()) return;
        const std::string text = got.value()->maskedSubtitle();
        if (text.empty()) return;
        subtitle->set_text(text);
        subtitle->set_no_show_all(false);
        subtitle->show();
      });
  auto menuButton = ui::tap(ui::icon("ellipsis-vertical", 18, AppColors::textTertiary()), {},
                            {.tooltip = "More", .name = "menu-" + entry.credId});
  menuButton->signal_clicked().connect([this, entry, menuButton] {
    ui::OverlayLayer* overlay = overlayLayerOf(menuButton);
    if (overlay == nullptr) return;
    overlay->showMenu(menuButton,
                      {{.label = "Edit", .icon = "pencil"},
                       {.label = "Delete", .icon = "trash-2", .color = AppColors::danger()}},
                      [this, entry, alive = lifetime()](std::optional<std::size_t> chosen) {
                        if (!alive.alive() || !chosen) return;
                        if (*chosen == 0) edit(entry);
                        if (*chosen == 1) remove(entry);
                      });
  });
  Gtk::Widget* card =
      ui::box(ui::row({iconBox(look.icon, look.accent, 0.13),
                       ui::expanded(ui::column(
                           {ui::text(entry.label, AppTextStyle::text15SemiBold().textPrimary(),
                                     {.maxLines = 1}),
                            subtitle},
                           {.spacing = 2}))},
                      {.spacing = 12, .cross = ui::CrossAxis::center}),
              BoxStyle{.padding = Insets::only(12, 4, 12, 12)});
  return ui::box(
      ui::row({ui::expanded(pressableCard(
                   card, [this, entry] { edit(entry); }, [this, entry] { remove(entry); },
                   "tile-" + entry.credId)),
               ui::padding(menuButton, Insets::only(0, 8, 0, 0))},
              {.cross = ui::CrossAxis::center}),
      BoxStyle{.color = AppColors::card(), .radius = 16, .border = Border{1, AppColors::border()}});
}

Gtk::Widget* CredentialsPage::section(CredentialType type,
                                      const std::vector<CredentialIndexEntry>& all) {
  const KindLook look = lookOf(type);
  std::vector<CredentialIndexEntry> mine;
  for (const auto& e : all)
    if (e.type == type) mine.push_back(e);
  ui::Children col = {
      sectionLabel(look.title, look.icon, look.accent,
                   mine.empty() ? std::nullopt : std::optional<int>(static_cast<int>(mine.size())),
                   addChip(
                       "Add", look.accent, [this, type] { openAdd(type); },
                       std::string("add-") + look.title)),
      ui::gap(10)};
  if (mine.empty()) {
    col.push_back(pressableCard(
        ui::box(ui::row({ui::icon("plus", 18, look.accent),
                         ui::expanded(ui::text(look.description,
                                               AppTextStyle::text12Regular().textSecondary()))},
                        {.spacing = 10, .cross = ui::CrossAxis::center}),
                BoxStyle{.color = AppColors::card(),
                         .radius = 16,
                         .padding = Insets::all(16),
                         .border = Border{1, AppColors::border().withOpacityFactor(0.6)}}),
        [this, type] { openAdd(type); }, {}, std::string("empty-") + look.title));
  } else {
    for (const auto& e : mine) {
      col.push_back(tile(e));
      col.push_back(ui::gap(10));
    }
  }
  col.push_back(ui::gap(20));
  return ui::column(col);
}

Gtk::Widget* CredentialsPage::list(const std::vector<CredentialIndexEntry>& entries, bool lost) {
  ui::Children col;
  if (lost) {
    col.push_back(noticeCard(kKitAmber, 0.10, 0.10, 0.35, "triangle-alert",
                             "Please add your logins again",
                             "This update could not carry over the logins saved on this phone. "
                             "Nothing was shared and your account is safe. Add them once here and "
                             "everything works as before."));
    col.push_back(ui::gap(14));
  }
  // The intro says plainly where a saved login can go: a MeroShare login is sent to the backend
  // for the bank list, an application and a status refresh, so a promise that logins never leave
  // the device would mislead the user about their password, PIN and CRN.
  col.push_back(noticeCard(
      kKitGreen, 0.12, 0.03, 0.25, "shield-check", "Stored only on this device",
      "Your logins are kept in this device's keyring. They leave it only when needed: a MeroShare "
      "login goes through a secure Veltaro channel when you pick its bank, apply for an IPO or "
      "refresh an application's status, and a BOID when you check an IPO result."));
  col.push_back(ui::gap(20));
  for (CredentialType type : {CredentialType::boid, CredentialType::meroShare, CredentialType::tms})
    col.push_back(section(type, entries));
  col.push_back(ui::gap(96));  // room for the floating button
  return ui::refreshable(ui::scroll(ui::padding(ui::column(col), Insets::only(14, 16, 0, 16))),
                         [this](std::function<void()> done) {
                           ui::Haptics::mediumImpact();
                           container_->notifier(credentialsProvider).refresh([done](Outcome<void>) {
                             ui::Haptics::lightImpact();
                             done();
                           });
                         });
}

Gtk::Widget* CredentialsPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(credentialsProvider);
    const auto& lost = c.watch(credentialsWereLostProvider);
    if (const ApiError* error = state.errorValue()) {
      return ui::padding(
          ui::center(ui::box(
              ui::column(
                  {ui::center(ui::icon("circle-alert", 28, AppColors::loss())),
                   ui::text("Could not load credentials",
                            AppTextStyle::text14SemiBold().textPrimary(),
                            {.align = ui::TextAlign::center}),
                   ui::text(error->message, AppTextStyle::text12Regular().textSecondary(),
                            {.align = ui::TextAlign::center}),
                   ui::center(softButton(
                       "Try again", [this] { refresh(); }, "refresh-cw", AppColors::loss()))},
                  {.spacing = 10}),
              BoxStyle{.color = AppColors::loss().withOpacityFactor(0.08),
                       .radius = 16,
                       .padding = Insets::all(18),
                       .border = Border{1, AppColors::loss().withOpacityFactor(0.25)}})),
          Insets::all(16));
    }
    const auto* entries = state.data();
    if (entries == nullptr) return ui::center(ui::spinner(28, kKitGreen));
    const bool* wereLost = lost.data();
    return list(*entries, wereLost != nullptr && *wereLost);
  });
  Gtk::Widget* fab = ui::align(
      ui::padding(
          ui::tap(ui::box(ui::row({ui::icon("plus", 18, kWhite),
                                   ui::text("Add", AppTextStyle::text14SemiBold().color(kWhite))},
                                  {.spacing = 6}),
                          BoxStyle{.color = kKitGreen,
                                   .radius = 24,
                                   .padding = Insets::symmetric(18, 12),
                                   .shadows = {Shadow{Color::argb(0x33000000), 0, 2, 8, 0}}}),
                  [this] { openTypePicker(); }, {.name = "add-credential"}),
          Insets::all(16)),
      ui::Alignment::bottomRight);
  return ui::box(
      ui::column({customAppBar({.title = "Credentials"}), ui::expanded(ui::stack({body, fab}))}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
