#include "app/features/profile/widgets/social_links_section.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/features/profile/widgets/profile_motion.h"

namespace veltaro {

const std::vector<SocialLink>& socialLinks() {
  // The maker's own pages (build settings).
  static const std::vector<SocialLink> links = {
      {"YouTube", "youtube", "https://www.youtube.com/@veltaro"},
      {"Instagram", "instagram", "https://www.instagram.com/veltaro"},
      {"TikTok", "music-2", "https://www.tiktok.com/@veltaro"},
      {"Facebook", "facebook", "https://www.facebook.com/veltaro"},
  };
  return links;
}

Gtk::Widget* socialLinksSection() {
  ui::Children tiles;
  for (const SocialLink& link : socialLinks()) {
    auto* tile = ui::box(
        ui::column({ui::center(ui::icon(link.icon, 26, kProfileBrandGreen)), ui::gap(6),
                    ui::text(link.label, AppTextStyle::text12Medium().textPrimary(),
                             {.maxLines = 1, .align = ui::TextAlign::center})}),
        BoxStyle{
            .color = AppColors::container(), .radius = 14, .padding = Insets::symmetric(4, 12)});
    const std::string url = link.url;
    if (!tiles.empty()) tiles.push_back(ui::gap(10));
    tiles.push_back(ui::expanded(pressableScale(
        tile, [url] { safeLaunchUrl(url, {}, {}, std::nullopt, LaunchMode::externalApplication); },
        link.label, true, 0.93)));
  }
  return ui::card(
      ui::column({profileSectionTitle("FOLLOW US"), ui::gap(12), ui::row(std::move(tiles))}),
      {.radius = 18,
       .color = AppColors::card(),
       .padding = Insets::all(14),
       .border = Border{1, AppColors::border()}});
}

}  // namespace veltaro
