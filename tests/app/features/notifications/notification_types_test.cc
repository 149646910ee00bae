/*
 * Checks, with fixed tables, how a notification's type string decides its filter, phone look and
 * desktop label, colour and icon, and how its text and data turn into links. The first two tests
 * give types to plain lookup functions and to the list filter. The link tests follow one path:
 * parse finds the links, primaryLink settles on one or none, and quoteSymbol takes a stock from
 * the data or from that link. The tests share no state and need no window or server, so they run
 * in any order.
 */
#include "app/features/notifications/utils/notification_types.h"

#include <gtest/gtest.h>

#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/notification_views/utils/notification_links.h"
#include "app/features/services/feature_links.h"

namespace veltaro {
namespace {

using F = NotificationFilter;
using Tint = NotificationLook::Tint;

// Each row is one type, checked against all the lookups at once, so a new type needs one new row
// here.
TEST(NotificationTypesTest, EveryKnownTypeHasItsFilterLookAndDesktopLabel) {
  struct Row {
    const char* type;
    F filter;  // the one narrow filter that lets it through (all: none)
    const char* phoneIcon;
    Tint tint;
    // Compared for each tint: the fixed rows carry a full colour, while the secondaryText and gain
    // rows must hold 0.
    std::uint32_t argb;
    const char* deskLabel;
  };
  // Near-identical spellings differ on purpose: "tradeable_stock" belongs to the premium filter
  // and reads "Premium", while "tradable_stock" passes no narrow filter and reads "Tradeable
  // stocks".
  const Row rows[] = {
      {"news", F::all, "newspaper", Tint::fixed, 0xFF3F51B5, "News"},
      {"news_digest", F::all, "newspaper", Tint::fixed, 0xFF3F51B5, "News"},
      {"stock_detail", F::all, "bell", Tint::secondaryText, 0, "Stock"},
      {"watchlist_alert", F::all, "bell-ring", Tint::fixed, 0xFFF44336, "Watchlist alert"},
      {"target_alert", F::levelAlert, "crosshair", Tint::fixed, 0xFFFF9800, "Price alert"},
      {"watchlist", F::all, "bell", Tint::secondaryText, 0, "Watchlist"},
      {"weekly_watchlist", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"portfolio", F::all, "bell", Tint::secondaryText, 0, "Portfolio"},
      {"bulk_transaction", F::bulk, "arrow-left-right", Tint::fixed, 0xFFFF9800, "Bulk trade"},
      {"ipo_pipeline", F::ipo, "badge-plus", Tint::fixed, 0xFF4CAF50, "IPO"},
      {"ipo_alert", F::ipo, "megaphone", Tint::fixed, 0xFF009688, "IPO"},
      {"premium", F::all, "bell", Tint::secondaryText, 0, "Notification"},
      {"weekly_summary", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"nepse_news", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"breakout_alert", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"breakout_alerts", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"breakable_resistance", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"stocks_near_support", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"strong_consolidation", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"breakout_stock", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"weekly_trade_setup", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"sip_stocks", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"investment_stocks", F::premium, "star", Tint::fixed, 0xFF9C27B0, "Premium"},
      {"tradeable_stock", F::premium, "trending-up", Tint::gain, 0, "Premium"},
      {"tradable_stock", F::all, "trending-up", Tint::gain, 0, "Tradeable stocks"},
      {"tradable_stocks", F::all, "trending-up", Tint::gain, 0, "Tradeable stocks"},
      {"education_article", F::all, "graduation-cap", Tint::fixed, 0xFF009688, "Learning"},
      {"education_articles", F::all, "graduation-cap", Tint::fixed, 0xFF009688, "Learning"},
      {"broadcast", F::all, "megaphone", Tint::fixed, 0xFF009E72, "Announcement"},
      {"market_status", F::market, "store", Tint::fixed, 0xFF2196F3, "Market"},
      {"market_update", F::market, "chart-line", Tint::fixed, 0xFF2196F3, "Market"},
      {"market_daily_summary", F::market, "chart-column", Tint::fixed, 0xFF2196F3, "Market"},
      // Labelled "Market" but not let through by the market filter.
      {"nepse_affecting_news", F::all, "bell", Tint::secondaryText, 0, "Market"},
      // Types compare exactly; anything else gets the defaults.
      {"Watchlist_Alert", F::all, "bell", Tint::secondaryText, 0, "Notification"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    for (F filter : kNotificationFilters) {
      // A row marked F::all matches only the all filter, since both halves then ask the same
      // thing. "bulk_transaction" is accepted by all and bulk, and must be refused by every other
      // filter in the list.
      const bool expected = filter == F::all || filter == r.filter;
      EXPECT_EQ(notificationFilterAccepts(filter, r.type), expected)
          << notificationFilterLabel(filter);
    }
    EXPECT_EQ(notificationPhoneLook(r.type), (NotificationLook{r.phoneIcon, r.tint, r.argb}));
    EXPECT_STREQ(notificationDeskLabel(r.type), r.deskLabel);
    // The premium group takes the warning colour on the desktop.
    if (r.filter == F::premium) {
      // The group follows the filter column, not the phone look: "tradeable_stock" has a
      // trending-up icon in the gain tint on the phone, yet takes the warning colour and the
      // premium filter's icon here.
      EXPECT_EQ(notificationDeskColor(r.type, true), DeskPalette::dark().warning);
      EXPECT_STREQ(notificationDeskIcon(r.type), notificationFilterIcon(F::premium));
    }
  }
  // Shared desktop icons by group.
  EXPECT_STREQ(notificationDeskIcon("news_digest"), notificationDeskIcon("nepse_affecting_news"));
  // Sharing an icon does not mean sharing a label: these two read "IPO" and "Announcement".
  EXPECT_STREQ(notificationDeskIcon("ipo_alert"), notificationDeskIcon("broadcast"));
  EXPECT_STREQ(notificationDeskIcon("target_alert"), notificationFilterIcon(F::levelAlert));
  EXPECT_STREQ(notificationDeskIcon("unknown_type"), kNotificationDefaultIcon);
}

// Sets only what the filter test looks at: the type decides what is kept, the id shows which entry
// it was.
AppNotification make(std::string id, std::string type) {
  AppNotification n;
  n.id = std::move(id);
  n.type = std::move(type);
  return n;
}

TEST(NotificationTypesTest, FiltersKeepTheOrder) {
  const std::vector<AppNotification> items = {make("1", "ipo_alert"), make("2", "news"),
                                              make("3", "ipo_pipeline")};
  // The news entry sits between the two IPO ones, so the result must close the gap and still run
  // 1, 3.
  const auto ipo = applyNotificationFilter(F::ipo, items);
  ASSERT_EQ(ipo.size(), 2u);
  EXPECT_EQ(ipo[0].id, "1");
  EXPECT_EQ(ipo[1].id, "3");
  EXPECT_TRUE(applyNotificationFilter(F::bulk, items).empty());
}

std::vector<std::string> labels(const std::vector<NotificationLink>& links) {
  std::vector<std::string> out;
  // The parentheses matter: + binds tighter than ?:, so without them a tool link would come out as
  // "tool:" with its label lost.
  for (const auto& l : links) out.push_back((l.isFeature() ? "tool:" : "stock:") + l.label);
  return out;
}

TEST(NotificationLinksTest, ParserTable) {
  const std::set<std::string> listed = {"NABIL", "NICA", "HIDCL"};
  // An explicit empty object, because a default-constructed json value is null.
  const nlohmann::json none = nlohmann::json::object();
  struct Case {
    const char* text;
    nlohmann::json data;
    // Set per case, so a row can list its own odd words and show that their shape alone rules them
    // out, or pass an empty set for a list not yet loaded.
    std::set<std::string> listed;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"", none, listed, {}},
      {"NABIL rose", none, listed, {"stock:NABIL"}},
      // The data symbol in any case links the capitalised word; lower case never links.
      {"upper and UPPER", {{"symbol", " upper "}}, listed, {"stock:UPPER"}},
      // Right shape but neither listed nor the data's: plain.
      {"NEPSE fell", none, listed, {}},
      // One letter, or 16 characters, is never a symbol; a word glued to "_" is no word.
      {"A NABILNABILNABILX NABIL_X", none, {"A", "NABILNABILNABILX", "NABIL"}, {}},
      // Tool tokens show the tool's title; unknown tokens stay plain.
      {"try rsi_filter and foo_bar now", none, listed, {"tool:RSI Filter"}},
      // The data's tool is found by its title in any case.
      {"see the rsi filter for NICA",
       {{"feature", "rsi_filter"}},
       listed,
       {"tool:rsi filter", "stock:NICA"}},
      // Before the stock list has loaded, only the data symbol links.
      {"NABIL and NICA", {{"symbol", "nica"}}, {}, {"stock:NICA"}},
  };
  for (const Case& c : cases) {
    // Compares whole vectors, so a missing, extra or reordered link fails; links are expected in
    // the order they stand in the text.
    EXPECT_EQ(labels(NotificationLinkParser::parse(c.text, c.data, c.listed)), c.expected)
        << c.text;
  }
  // Offsets are those of the text.
  const auto links = NotificationLinkParser::parse("Buy NABIL", none, listed);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].start, 4u);
  // The end is exclusive: "Buy " fills 0 to 3, NABIL starts at 4, and 4 + 5 = 9.
  EXPECT_EQ(links[0].end, 9u);
}

TEST(NotificationLinksTest, OffsetsCountUtf16CodeUnits) {
  const std::set<std::string> listed = {"NABIL", "NICA"};
  // "₹" is three bytes and one unit; "📈" four bytes and two units.
  const std::string text = "\u20b9 NABIL \U0001F4C8 NICA";
  const auto links = NotificationLinkParser::parse(text, nlohmann::json::object(), listed);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].start, 2u);
  EXPECT_EQ(links[0].end, 7u);
  // The units run: rupee sign 0, space 1, NABIL 2 to 6, space 7, chart 8 and 9, space 10, so NICA
  // starts at 11.
  EXPECT_EQ(links[1].start, 11u);
  EXPECT_EQ(links[1].end, 15u);
  // Back to the UTF-8 text, the spans cut out the words.
  for (const auto& link : links) {
    // The unit offsets can't index the string directly: NABIL's 2 and 7 become bytes 4 and 9, and
    // NICA's 11 and 15 become 15 and 19.
    const std::size_t from = NotificationLinkParser::byteOffset(text, link.start);
    const std::size_t to = NotificationLinkParser::byteOffset(text, link.end);
    // Holds because both are stock links; a tool token's label is the tool's title, which differs
    // from the text it covers.
    EXPECT_EQ(text.substr(from, to - from), link.label);
  }
}

TEST(NotificationLinksTest, PrimaryLinkRule) {
  const std::set<std::string> listed = {"NABIL", "NICA"};
  const nlohmann::json none = nlohmann::json::object();
  // Found links carry a "tool:" or "stock:" prefix, so a bare "none" can only mean that no link
  // was chosen.
  auto primary = [&](const char* title, const char* body, nlohmann::json data) {
    auto link = NotificationLinkParser::primaryLink(title, body, data, listed);
    return link ? (link->isFeature() ? "tool:" : "stock:") + link->label : std::string("none");
  };
  // The data's tool counts even when the text names nothing.
  EXPECT_EQ(primary("Update", "Nothing named", {{"feature", "rsi_filter"}}), "tool:RSI Filter");
  // A tool in the body wins over a stock in the title.
  EXPECT_EQ(primary("NABIL", "see rsi_filter", none), "tool:RSI Filter");
  // The same stock named twice still counts as one.
  EXPECT_EQ(primary("NABIL up", "NABIL again", none), "stock:NABIL");
  // Two different stocks leave no single choice, so neither is picked.
  EXPECT_EQ(primary("NABIL up", "NICA down", none), "none");
  EXPECT_EQ(primary("Plain", "text", none), "none");
}

TEST(NotificationLinksTest, QuoteSymbolPrefersTheDataThenAStockLink) {
  const std::set<std::string> listed = {"NABIL", "NICA"};
  auto quote = [&](const char* body, nlohmann::json data) {
    auto link = NotificationLinkParser::primaryLink("", body, data, listed);
    return NotificationLinkParser::quoteSymbol(data, link).value_or("none");
  };
  // The data's symbol is trimmed and upper-cased, and wins over the stock in the text.
  EXPECT_EQ(quote("NICA up", {{"symbol", " nabil "}}), "NABIL");
  // A blank symbol counts as absent, and so does a number in the next check; both fall back to the
  // link.
  EXPECT_EQ(quote("NICA up", {{"symbol", "   "}}), "NICA");
  EXPECT_EQ(quote("NICA up", {{"symbol", 5}}), "NICA");
  // The tool is the primary link here, so NICA gets no quote although the text names it.
  EXPECT_EQ(quote("NICA, see rsi_filter", nlohmann::json::object()), "none");
  EXPECT_EQ(quote("NABIL and NICA", nlohmann::json::object()), "none");
}

}  // namespace
}  // namespace veltaro
