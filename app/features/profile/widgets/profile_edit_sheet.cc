#include "app/features/profile/widgets/profile_edit_sheet.h"

#include <algorithm>
#include <cmath>

#include <gdkmm/pixbuf.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/window.h>

#include "app/core/gen/assets.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/features/auth/repositories/profile_photo_repository.h"
#include "app/features/auth/widgets/image_file_chooser.h"
#include "app/features/profile/widgets/profile_motion.h"

namespace veltaro {

Gtk::Widget* profileAvatar(const UserModel* user, int size, const ProfilePicture& picked);

ProfilePicture decodeProfilePicture(const std::vector<std::uint8_t>& bytes, int side) {
  if (bytes.empty() || side <= 0) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  // Scaled while decoding so the shorter side is `side`: a 5 MB photo never lives at full size.
  g_signal_connect(loader, "size-prepared",
                   G_CALLBACK(+[](GdkPixbufLoader* l, gint width, gint height, gpointer data) {
                     const int target = GPOINTER_TO_INT(data);
                     if (width <= 0 || height <= 0) return;
                     const double scale = static_cast<double>(target) / std::min(width, height);
                     if (scale >= 1) return;
                     gdk_pixbuf_loader_set_size(
                         l, std::max(target, static_cast<int>(std::lround(width * scale))),
                         std::max(target, static_cast<int>(std::lround(height * scale))));
                   }),
                   GINT_TO_POINTER(side));
  const bool read = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* full = read && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  ProfilePicture out;
  if (full != nullptr) {
    const int w = gdk_pixbuf_get_width(full), h = gdk_pixbuf_get_height(full);
    const int crop = std::min(w, h);
    // The centred square, then to `side` (a small picture is enlarged, never stretched).
    GdkPixbuf* square = gdk_pixbuf_new_subpixbuf(full, (w - crop) / 2, (h - crop) / 2, crop, crop);
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(square, side, side, GDK_INTERP_BILINEAR);
    g_object_unref(square);
    if (scaled != nullptr) out = ProfilePicture(scaled, g_object_unref);
  }
  g_object_unref(loader);
  return out;
}

std::optional<std::string> profileNameError(const std::string& name) {
  std::string trimmed = name;
  const auto first = trimmed.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "Enter your name";
  trimmed = trimmed.substr(first, trimmed.find_last_not_of(" \t\r\n") - first + 1);
  if (Glib::ustring(trimmed).size() < 2) return "Name is too short";
  return std::nullopt;
}

std::optional<std::string> profilePhoneError(const std::string& phone) {
  if (phone.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  int digits = 0;
  for (char c : phone) digits += (c >= '0' && c <= '9') ? 1 : 0;
  if (digits < 7) return "Enter a valid phone number";
  return std::nullopt;
}

namespace {

// The side of the picked photo in the 62 px avatar (inside its 3 px ring).
constexpr int kAvatarPictureSide = 56;

Gtk::Widget* window(Gtk::Widget* w) {
  return w ? w->get_toplevel() : nullptr;
}

// The sheet's state: lives from opening to closing.
struct EditState {
  UserModel user;
  std::optional<std::string> photoUrl;
  std::optional<UserLevel> level;
  std::optional<PickedProfilePhoto> picked;
  // The picked photo decoded for the avatar (none until its worker is done).
  ProfilePicture pickedPicture;
  bool saving = false;
  bool picking = false;
  // Shown in a desktop dialog, which has no drag handle above the content.
  bool inDialog = false;
  std::string name;
  std::string phone;
  std::optional<std::string> nameError;
  std::optional<std::string> phoneError;
  std::shared_ptr<ProfilePhotoRepository> photos;
  ProviderContainer* container = nullptr;
  ui::ModalRef ref;
  Gtk::Box* body = nullptr;
  Lifetime lifetime;
  std::function<void()> rebuild;
};

Gtk::Entry* entry(const std::string& value, const std::string& name) {
  auto* e = Gtk::make_managed<Gtk::Entry>();
  // The field's box draws the frame; the entry inside it has none of its own.
  e->set_has_frame(false);
  stylePlainInput(e, AppTextStyle::text14Medium().textPrimary());
  e->set_text(value);
  e->set_name(name);
  e->show();
  return e;
}

Gtk::Widget* field(const std::string& label, const std::string& icon, Gtk::Entry* input,
                   const std::optional<std::string>& error, const std::string& note, bool muted) {
  // The border is the loss colour under an error, brand green while the field has the focus.
  const bool failed = error.has_value();
  auto look = [muted, failed](bool focused) {
    Border border{1, AppColors::border()};
    if (failed) {
      border = Border{1, AppColors::loss()};
    } else if (focused) {
      border = Border{1.5, kProfileBrandGreen};
    }
    return BoxStyle{.color = muted ? AppColors::muted() : AppColors::container(),
                    .radius = 12,
                    .padding = Insets::symmetric(12, 8),
                    .border = border};
  };
  auto* frame =
      ui::box(ui::row({ui::icon(icon, 18, kProfileBrandGreen), ui::gap(10), ui::expanded(input)}),
              look(false));
  if (!muted) {
    input->signal_focus_in_event().connect([frame, look](GdkEventFocus*) {
      ui::restyled(frame, look(true));
      return false;
    });
    input->signal_focus_out_event().connect([frame, look](GdkEventFocus*) {
      ui::restyled(frame, look(false));
      return false;
    });
  }
  ui::Children children{ui::text(label, AppTextStyle::text13Medium().textSecondary()), ui::gap(6),
                        frame};
  if (error) {
    children.push_back(ui::gap(4));
    children.push_back(ui::text(*error, AppTextStyle::text12Regular().loss()));
  }
  if (!note.empty()) {
    children.push_back(ui::gap(4));
    children.push_back(
        ui::text(note, AppTextStyle::text12Regular().textTertiary(), {.maxLines = 2}));
  }
  return ui::column(std::move(children));
}

void pickPhoto(const std::shared_ptr<EditState>& s);
void save(const std::shared_ptr<EditState>& s);

Gtk::Widget* content(const std::shared_ptr<EditState>& s) {
  std::weak_ptr<EditState> weak = s;
  UserModel shown = s->user;
  shown.photoUrl = s->photoUrl;
  Gtk::Widget* picking = nullptr;
  if (s->picking) {
    // A dark veil with a white spinner fades in over the photo while a pick runs.
    picking = ui::box(ui::center(ui::spinner(20, Color::hex(0xFFFFFF))),
                      BoxStyle{.color = Color::hex(0x000000).withOpacityFactor(0.35),
                               .radius = 31,
                               .minWidth = 62,
                               .minHeight = 62});
    picking->set_name("profile-photo-picking");
    ui::fadeInOnMap(*picking, 160);
  }
  auto* avatar = ui::stack(
      {profileAvatar(&shown, 62, s->pickedPicture), picking,
       ui::align(
           ui::box(ui::icon("camera", 12, Color::hex(0xFFFFFF)),
                   BoxStyle{.color = kProfileBrandGreen, .radius = 10, .padding = Insets::all(4)}),
           ui::Alignment::bottomLeft)});
  auto* avatarTap = pressableScale(
      avatar,
      [weak] {
        if (auto st = weak.lock()) pickPhoto(st);
      },
      "Change photo", !s->picking);
  auto* hint = s->picked ? ui::text("New photo ready — tap Save to apply it.",
                                    AppTextStyle::text12Medium().color(kProfileBrandGreen))
                         : ui::text("Tap the photo to choose a new one.",
                                    AppTextStyle::text12Regular().textTertiary());

  auto* nameEntry = entry(s->name, "Name");
  nameEntry->signal_changed().connect([weak, nameEntry] {
    if (auto st = weak.lock()) st->name = nameEntry->get_text();
  });
  auto* emailEntry = entry(s->user.email, "Email");
  emailEntry->set_editable(false);
  emailEntry->set_can_focus(false);
  auto* phoneEntry = entry(s->phone, "Phone number");
  phoneEntry->set_max_length(18);
  phoneEntry->set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  // Only digits, "+" and spaces go in: the other characters of a typed or pasted text are
  // dropped, the allowed ones kept.
  phoneEntry->signal_insert_text().connect(
      [phoneEntry](const Glib::ustring& text, int* position) {
        Glib::ustring kept;
        for (gunichar c : text) {
          if ((c >= '0' && c <= '9') || c == '+' || c == ' ') kept += c;
        }
        if (kept.size() == text.size()) return;
        phoneEntry->signal_insert_text().emission_stop();
        if (!kept.empty()) phoneEntry->insert_text(kept, kept.bytes(), *position);
      },
      false);
  // Enter in the name field moves on to the phone number (the e-mail cannot be edited).
  nameEntry->signal_activate().connect([phoneEntry] { phoneEntry->grab_focus(); });
  phoneEntry->signal_changed().connect([weak, phoneEntry] {
    if (auto st = weak.lock()) st->phone = phoneEntry->get_text();
  });

  ui::Children chips;
  for (UserLevel level : {UserLevel::beginner, UserLevel::intermediate, UserLevel::pro}) {
    const bool selected = s->level == level;
    auto* chip = ui::box(
        ui::row({selected ? static_cast<Gtk::Widget*>(ui::icon("check", 14, kProfileBrandGreen))
                          : nullptr,
                 selected ? ui::gap(4) : nullptr,
                 ui::text(userLevelLabel(level),
                          selected ? AppTextStyle::text13SemiBold().color(kProfileBrandGreen)
                                   : AppTextStyle::text13Medium().textSecondary())}),
        BoxStyle{
            .color = selected ? kProfileBrandGreen.withOpacityFactor(0.12) : AppColors::container(),
            .radius = 18,
            .padding = Insets::symmetric(14, 8),
            .border = Border{1, selected ? kProfileBrandGreen : AppColors::border()}});
    chips.push_back(pressableScale(
        chip,
        [weak, level] {
          auto st = weak.lock();
          if (!st || st->saving) return;
          st->level = st->level == level ? std::nullopt : std::optional<UserLevel>(level);
          st->rebuild();
        },
        userLevelLabel(level)));
  }

  auto* cancel = ui::tap(
      ui::box(
          ui::center(ui::text("Cancel", AppTextStyle::text14SemiBold().textSecondary())),
          BoxStyle{
              .color = AppColors::container(), .radius = 12, .padding = Insets::symmetric(12, 12)}),
      [weak] {
        if (auto st = weak.lock()) st->ref.close(false);
      },
      {.enabled = !s->saving, .name = "Cancel"});
  // While saving a small spinner stands in the label's place (the hidden label keeps the size).
  auto* saveLabel = ui::text("Save", AppTextStyle::text14SemiBold().color(Color::hex(0xFFFFFF)));
  Gtk::Widget* saveContent = ui::center(saveLabel);
  if (s->saving) {
    saveLabel->set_opacity(0);
    saveContent = ui::stack({saveContent, ui::center(ui::spinner(16, Color::hex(0xFFFFFF)))});
  }
  auto* saveButton = ui::tap(ui::box(saveContent, BoxStyle{.color = kProfileBrandGreen,
                                                           .radius = 12,
                                                           .padding = Insets::symmetric(12, 12)}),
                             [weak] {
                               if (auto st = weak.lock()) save(st);
                             },
                             {.enabled = !s->saving, .name = "Save"});

  return ui::padding(
      ui::column(
          {ui::row({avatarTap, ui::gap(14),
                    ui::expanded(ui::column(
                        {ui::text("Edit profile", AppTextStyle::text18SemiBold().textPrimary()),
                         ui::gap(4), hint}))}),
           ui::gap(20), field("Name", "user", nameEntry, s->nameError, {}, false), ui::gap(14),
           field("Email", "mail", emailEntry, std::nullopt, "Email cannot be changed here.", true),
           ui::gap(14), field("Phone number", "phone", phoneEntry, s->phoneError, {}, false),
           ui::gap(18), ui::text("Experience level", AppTextStyle::text14SemiBold().textPrimary()),
           ui::gap(8), ui::wrap(std::move(chips), {.spacing = 8, .runSpacing = 8}), ui::gap(22),
           ui::row({ui::expanded(cancel), ui::gap(12), ui::expanded(saveButton)},
                   {.cross = ui::CrossAxis::stretch})}),
      // Under the sheet's drag handle, or the dialog's top edge.
      Insets::only(s->inDialog ? 20 : 4, 20, 20, 20));
}

// Decodes the picked photo once, on a worker; the avatar shows it when it is ready. A newer
// pick wins over an older decode still running.
void decodePicked(const std::shared_ptr<EditState>& s) {
  if (!s->picked) return;
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(s->picked->bytes);
  std::weak_ptr<EditState> weak = s;
  runAsync(
      s->lifetime.token(), [bytes] { return decodeProfilePicture(*bytes, kAvatarPictureSide); },
      [weak, bytes](Outcome<ProfilePicture> picture) {
        auto st = weak.lock();
        if (!st || !st->picked || st->picked->bytes != *bytes) return;
        st->pickedPicture = picture.ok() ? picture.value() : nullptr;
        st->rebuild();
      });
}

void pickPhoto(const std::shared_ptr<EditState>& s) {
  if (s->picking || s->saving) return;
  s->picking = true;
  s->rebuild();
  std::weak_ptr<EditState> weak = s;
  auto token = s->lifetime.token();
  Gtk::Widget* anchor = window(s->body);
  s->photos->pickProfilePhoto([weak, token, anchor](Outcome<std::optional<PickedProfilePhoto>> r) {
    auto st = weak.lock();
    if (!st || !token.alive()) return;
    st->picking = false;
    if (r.ok()) {
      if (r.value()) {
        st->picked = *r.value();
        decodePicked(st);
      }
    } else {
      try {
        std::rethrow_exception(r.error());
      } catch (const ProfilePhotoException& e) {
        SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), e.what());
      } catch (...) {
        SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor),
                                             "Could not open that photo. Try again.");
      }
    }
    st->rebuild();
  });
}

void save(const std::shared_ptr<EditState>& s) {
  if (s->saving) return;
  s->nameError = profileNameError(s->name);
  s->phoneError = profilePhoneError(s->phone);
  if (s->nameError || s->phoneError) {
    s->rebuild();
    return;
  }
  s->saving = true;
  s->rebuild();
  const std::string name = s->name;
  const std::string phone = s->phone;
  const std::optional<UserLevel> level = s->level;
  std::weak_ptr<EditState> weak = s;
  auto token = s->lifetime.token();
  Gtk::Widget* anchor = window(s->body);

  auto write = [weak, token, anchor, name, phone, level](std::optional<std::string> photoUrl) {
    auto st = weak.lock();
    if (!st || !token.alive()) return;
    st->container->notifier(userProvider)
        .updateUserProfile(
            phone, name, photoUrl, level, true, [weak, token, anchor](Outcome<void> result) {
              auto st2 = weak.lock();
              if (!st2 || !token.alive()) return;
              if (result.ok()) {
                st2->ref.close(true);
                return;
              }
              try {
                std::rethrow_exception(result.error());
              } catch (const ProfilePhotoException& e) {
                SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), e.what());
              } catch (...) {
                AppLogger::e("Error saving profile from edit sheet", result.error());
                SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor),
                                                     "Could not save your profile. Try again.");
              }
              st2->saving = false;
              st2->rebuild();
            });
  };
  if (!s->picked) {
    write(s->photoUrl);
    return;
  }
  s->photos->uploadProfilePhoto(
      *s->picked, s->user.uid, [weak, token, anchor, write](Outcome<std::string> url) {
        auto st = weak.lock();
        if (!st || !token.alive()) return;
        if (!url.ok()) {
          AppLogger::e("Profile photo upload failed", url.error(), currentStackTrace());
          SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor),
                                               "Could not upload your photo. Check your connection "
                                               "and try again.");
          st->saving = false;
          st->rebuild();
          return;
        }
        // A new photo may be stored under the address of the old one.
        ui::forgetNetworkImage(url.value());
        write(url.value());
      });
}

}  // namespace

void showProfileEditSheet(ui::OverlayLayer& overlay, ProviderContainer& container,
                          const UserModel& user, std::function<void(bool saved)> done,
                          ProfileEditPresentation presentation) {
  auto s = std::make_shared<EditState>();
  s->user = user;
  s->photoUrl = user.photoUrl;
  s->level = user.userLevel;
  s->name = user.fullName;
  s->phone = user.phoneNumber.value_or("");
  s->inDialog = presentation == ProfileEditPresentation::deskDialog;
  s->container = &container;
  auto files = container.read(cloudServicesProvider).files;
  s->photos = std::make_shared<ProfilePhotoRepository>(files, [](auto doneFn) {
    Gtk::Widget* anchor = nullptr;
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w->get_visible() && w->is_active()) anchor = w;
    }
    chooseImageFile(anchor, ProfilePhotoRepository::kMaxBytes, std::move(doneFn));
  });
  std::weak_ptr<EditState> weak = s;
  s->rebuild = [weak] {
    auto st = weak.lock();
    if (!st || st->body == nullptr) return;
    ui::discardChildren(*st->body);
    st->body->pack_start(*content(st), Gtk::PACK_SHRINK);
  };
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.color = AppColors::card();
  options.onClosed = [s, done](std::any result) {
    s->lifetime.end();
    s->ref = ui::ModalRef();
    s->body = nullptr;
    const bool* saved = std::any_cast<bool>(&result);
    if (done) done(saved != nullptr && *saved);
  };
  auto build = [s](ui::ModalRef) {
    s->body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    s->body->show();
    s->body->pack_start(*content(s), Gtk::PACK_SHRINK);
    return static_cast<Gtk::Widget*>(s->body);
  };
  if (presentation == ProfileEditPresentation::deskDialog) {
    s->ref = showDeskSheetDialog(overlay, build,
                                 {.maxWidth = 520,
                                  .onClosed = std::move(options.onClosed),
                                  // Built again from the form's state, which keeps what was typed.
                                  .followTheme = true});
    return;
  }
  s->ref = overlay.showSheet(build, std::move(options));
}

// The profile photo of a user: the picked photo, the photo at its address, or a person icon.
Gtk::Widget* profileAvatar(const UserModel* user, int size, const ProfilePicture& picked) {
  Gtk::Widget* inner = nullptr;
  if (picked) {
    auto* image = Gtk::make_managed<Gtk::Image>(Glib::wrap(picked.get(), true));
    image->show();
    inner = image;
  }
  auto personIcon = [size] {
    return ui::center(ui::icon("user", static_cast<int>(size * 0.42), kProfileBrandGreen));
  };
  if (inner == nullptr && user != nullptr && user->photoUrl && !user->photoUrl->empty()) {
    // The stored photo; the person icon while it loads, the stand-in picture when it cannot be.
    const int side = size - 6;
    inner = ui::center(
        ui::networkImage(*user->photoUrl, personIcon(),
                         {.width = side, .height = side, .radius = side / 2.0, .failed = [side] {
                            return ui::center(Assets::images.profile.image(
                                {.width = side, .height = side, .fit = ImageFit::cover}));
                          }}));
  }
  if (inner == nullptr) inner = personIcon();
  return ui::sized(
      ui::box(inner, BoxStyle{.color = kProfileBrandGreen.withOpacityFactor(0.10),
                              .radius = size / 2.0,
                              .border = Border{2, kProfileBrandGreen},
                              .shadows = {Shadow{kProfileBrandGreen.withOpacityFactor(0.25), 0, 0,
                                                 10, 0}}}),
      size, size);
}

}  // namespace veltaro
