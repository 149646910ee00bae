/*
 * Holds the operator console's menu as one constant table of headings and tiles, with the look of
 * a tile and its route side by side. The table is built on the first call, and later calls hand
 * out the same one. Adding, moving or removing a tile is an edit to this table alone as far as
 * this code goes; the route it names has to exist elsewhere.
 */
#include "app/features/admin/models/admin_console.h"

namespace veltaro {

// The reference stays valid until the program exits, so a caller may keep it, or a pointer to a
// tile, without copying.
const std::vector<AdminConsoleSection>& adminConsoleSections() {
  // Tiles are filled by position: title, subtitle, icon, accent, path, name. All but the accent
  // are strings, so two swapped texts still compile and show up only on screen or as a wrong
  // route. Paths and names are written out in full because neither follows from the other:
  // "/admin/broadcast-notification" goes with "admin-tile-broadcast", and "/tradeable-stocks" has
  // no "/admin" in front. A section with a single tile still needs the inner braces of a list.
  static const std::vector<AdminConsoleSection> sections = {
      {"Premium Content Management",
       {
           {"Weekly Market Summary", "Add/Edit weekly NEPSE summaries", "calendar-range", 0x2563EB,
            "/admin/weekly-summary", "admin-tile-weekly-summary"},
           {"Stocks Near Support", "Stocks near strong support levels", "trending-down", 0x16A34A,
            "/admin/stocks-near-support", "admin-tile-stocks-near-support"},
           {"Breakable Resistance", "Stocks approaching resistance", "trending-up", 0xDC2626,
            "/admin/breakable-resistance", "admin-tile-breakable-resistance"},
           {"Strong Consolidation", "Consolidating stocks", "align-center-horizontal", 0x7C3AED,
            "/admin/strong-consolidation", "admin-tile-strong-consolidation"},
           {"Breakout Stock", "Stocks with breakout patterns", "rocket", 0xEA580C,
            "/admin/breakout-stock", "admin-tile-breakout-stock"},
           {"Weekly Trade Setups", "Weekly trade plans with levels", "target", 0x0891B2,
            "/admin/weekly-trade-setup", "admin-tile-weekly-trade-setup"},
           {"SIP Stocks", "SIP investment recommendations", "piggy-bank", 0x009E72,
            "/admin/sip-stocks", "admin-tile-sip-stocks"},
           {"Investment Stocks", "Long-term investment picks", "gem", 0xC98F0A,
            "/admin/investment-stocks", "admin-tile-investment-stocks"},
       }},
      {"Learn & Grow",
       {{"Education Articles", "Manage learning content", "graduation-cap", 0x2563EB,
         "/admin/education", "admin-tile-education"}}},
      {"User Management",
       {{"Users & Analytics", "See user accounts and analytics", "users", 0x7C3AED, "/admin/users",
         "admin-tile-users"}}},
      {"Data Management",
       {
           {"Promoter Unlock", "Manage promoter & mutual fund lock-in data", "lock-open", 0xDC2626,
            "/admin/promoter-unlock", "admin-tile-promoter-unlock"},
           {"IPO Pipeline", "Manage IPO, FPO, Right Share entries", "layers", 0x0891B2,
            "/admin/ipo-pipeline", "admin-tile-ipo-pipeline"},
           {"Holding Information", "Manage stock holding & share distribution", "pie-chart",
            0x16A34A, "/admin/holding-info", "admin-tile-holding-info"},
       }},
      {"Other Admin Features",
       {
           {"Tradable Stocks", "Manage tradable stocks list", "list-checks", 0x009E72,
            "/tradeable-stocks", "admin-tile-tradeable-stocks"},
           {"Brokers", "Add, edit, remove brokers", "building-2", 0x2563EB, "/admin/brokers",
            "admin-tile-brokers"},
           {"Broadcast Notification", "Send push notification to all users", "megaphone", 0xEA580C,
            "/admin/broadcast-notification", "admin-tile-broadcast"},
           {"App Reviews", "View user ratings & feedback", "star", 0xC98F0A, "/admin/reviews",
            "admin-tile-reviews"},
           {"Feedback Queue", "Review requests, mark done, or close", "inbox", 0x7C3AED,
            "/admin/feedback", "admin-tile-feedback"},
           {"App Settings", "Contact info, URLs, about content", "settings", 0x64748B,
            "/admin/app-settings", "admin-tile-app-settings"},
       }},
  };
  return sections;
}

}  // namespace veltaro
