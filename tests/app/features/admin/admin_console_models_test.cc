// The console pages' decisions without a screen: the broadcast's tool and texts, the user
// search with overtaken replies, paging, feedback and review figures, the education editor's
// fields and reorder, the settings' web addresses.
#include <gtest/gtest.h>

#include "app/features/admin/models/admin_app_settings.h"
#include "app/features/admin/models/admin_broadcast.h"
#include "app/features/admin/models/admin_education_editor.h"
#include "app/features/admin/models/admin_feedback_queue.h"
#include "app/features/admin/models/admin_user_directory.h"

namespace veltaro {
namespace {

// Follows one decision through three functions: the effective key is resolved from the pick and
// the texts, the picker describes it, and the document sent carries it.
TEST(AdminBroadcast, TheEffectiveToolAndTheTextsSent) {
  struct Case {
    std::optional<std::string> picked;
    std::string title, message;
    std::optional<std::string> key;
    std::string picker;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "Hello", "No tool here", std::nullopt, "No button"},
      {std::nullopt, "See", "Open broker_dominance now", "broker_dominance",
       "Broker Dominance (from text)"},
      // A slug of a title is taken to the tool's own key; the first named tool wins.
      {std::nullopt, "paper_trading", "and broker_dominance", "paper_trading",
       "Paper Trading (from text)"},
      // A picked tool wins over the text; an unknown word names nothing.
      {"paper_trading", "x", "broker_dominance", "paper_trading", "Paper Trading"},
      {std::nullopt, "not_a_tool", "", std::nullopt, "No button"},
  };
  for (const auto& c : cases) {
    const auto key = effectiveToolKey(c.picked, c.title, c.message);
    EXPECT_EQ(key, c.key) << c.title << " / " << c.message;
    // The picker gets both the pick and the resolved key, since only the two together tell a
    // chosen tool from one found in the text, which is marked "(from text)".
    EXPECT_EQ(toolPickerText(c.picked, key), c.picker) << c.title;
  }

  // Both texts are trimmed, and a known key inside the message is replaced by its title, while
  // not_a_tool stays as typed. With nothing picked, the feature field comes from the message.
  BroadcastDraft draft{"  Market note ", " Try broker_dominance and not_a_tool ", std::nullopt,
                       false};
  CloudJson doc = broadcastDocument(draft, "ops-uid");
  EXPECT_EQ(doc["title"], "Market note");
  EXPECT_EQ(doc["body"], "Try Broker Dominance and not_a_tool");
  EXPECT_EQ(doc["feature"], "broker_dominance");
  EXPECT_EQ(doc["saveToDatabase"], false);
  EXPECT_EQ(doc["sentBy"], "ops-uid");
  // Only the kind of value is checked, so the test does not depend on a clock.
  EXPECT_TRUE(doc["createdAt"].is_object());
  // With no tool named, the feature field is left out entirely instead of being written as null or
  // empty.
  draft.message = "plain";
  EXPECT_FALSE(broadcastDocument(draft, "").contains("feature"));

  // The chooser: every tool without a search, by key or title with one.
  EXPECT_EQ(toolChoices("").size(), FeatureLinks::all().size());
  // The search text is trimmed and matched without regard to case, and part of a key is enough.
  const auto found = toolChoices("  BROKER_DOM ");
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front().key, "broker_dominance");
}

UserModel user(std::string name, std::string email) {
  UserModel u;
  // The name must be copied into uid before the next line moves it away.
  u.uid = name;
  u.fullName = std::move(name);
  u.email = std::move(email);
  return u;
}

TEST(AdminUsers, SearchKeepsOnlyTheNewestTextsReply) {
  const std::vector<UserModel> newest = {user("Asha Rai", "asha@example.com"),
                                         user("Bikash", "b.thapa@Mail.com"),
                                         user("", "anon@example.com")};
  // begin() hands out a ticket for each text, and a reply or failure counts only if it brings the
  // newest one. The users passed to arrived() are unfiltered; the search narrows them itself, here
  // from three to one.
  UserSearch s;
  const auto first = s.begin("A");
  const auto second = s.begin("THAPA@mail");
  ASSERT_TRUE(first && second);
  s.arrived(*second, newest);
  s.arrived(*first, newest);  // the older reply lands last and is dropped
  ASSERT_TRUE(s.results);
  ASSERT_EQ(s.results->size(), 1u);
  EXPECT_EQ(s.results->front().fullName, "Bikash");  // by its e-mail, whatever the case
  EXPECT_FALSE(s.searching);

  // A third search is now in flight, so the failure of the first must neither end it nor show an
  // error.
  const auto third = s.begin("mail.COM");
  s.failed(*first, "stale failure");
  EXPECT_TRUE(s.searching);
  EXPECT_FALSE(s.error);
  s.failed(*third, "offline");
  EXPECT_EQ(s.error, "offline");
  EXPECT_FALSE(s.begin(""));  // an empty field shows the paged list again
  EXPECT_FALSE(s.results);
  EXPECT_FALSE(s.active());

  // An address is trimmed before it is judged, and one without a web scheme gives no photo at all.
  EXPECT_EQ(usablePhoto(std::string(" https://cdn.example.com/a.png ")),
            "https://cdn.example.com/a.png");
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "cdn.example.com/a"})
    EXPECT_FALSE(usablePhoto(std::string(bad))) << bad;
  EXPECT_EQ(adminDateText(std::nullopt), "N/A");
  // 2025-01-05 06:00 UTC is 11:45 in Nepal, the same day.
  EXPECT_EQ(adminDateText(DateTime::fromMicros(1736056800LL * 1000000, true)), "Jan 5, 2025");
}

TEST(AdminLists, PagingEndsOnAShortPageAndAResetDropsThePageOnItsWay) {
  // begin() claims the single loading slot, and arrived() or failed() releases it. Both take the
  // generation the load started with, which is how a reply from before a reset is recognised.
  AdminPagedList<int> list;
  // Builds a snapshot of n documents with distinct ids, standing in for the page the items were
  // read from.
  auto docs = [](std::size_t n) {
    QuerySnapshot s;
    for (std::size_t i = 0; i < n; ++i)
      s.docs.push_back({"c/" + std::to_string(i), std::to_string(i)});
    return s;
  };
  ASSERT_TRUE(list.begin());
  EXPECT_FALSE(list.begin());  // one page at a time
  list.arrived(list.generation, std::vector<int>(20, 1), docs(20), 20);
  EXPECT_TRUE(list.hasMore);  // a full page asks for one more
  ASSERT_TRUE(list.begin());
  // A failed page keeps the 20 rows already loaded and frees the slot, so the same page can be
  // asked for again.
  list.failed(list.generation, "offline");
  EXPECT_EQ(list.error, "offline");
  EXPECT_EQ(list.items.size(), 20u);
  EXPECT_FALSE(list.showsEmpty());
  ASSERT_TRUE(list.begin());  // a retry
  // The generation is saved before reset() changes it, so the late page holding 7 can be delivered
  // under the old number. The reset also frees the slot, which lets the next begin() succeed.
  const auto old = list.generation;
  list.reset();
  list.arrived(old, {7}, docs(1), 20);  // the page of the list before the reset
  EXPECT_TRUE(list.items.empty());
  ASSERT_TRUE(list.begin());
  // Zero rows out of 20 is a short page, so paging ends with no cursor. Only now, with loading
  // finished, does the list show as empty.
  list.arrived(list.generation, {}, docs(0), 20);
  EXPECT_FALSE(list.hasMore);
  EXPECT_FALSE(list.cursor);
  EXPECT_TRUE(list.showsEmpty());
}

TEST(AdminFeedbackQueue, CountsRatingsAndOrigin) {
  // The tiles are open, done and total. Closed items count only in the total: 3 + 2 + 4 = 9.
  EXPECT_EQ(feedbackTiles({{UserFeedbackStatus::open, 3},
                           {UserFeedbackStatus::done, 2},
                           {UserFeedbackStatus::closed, 4}}),
            (FeedbackTiles{3, 2, 9}));
  EXPECT_EQ(feedbackTiles({}), (FeedbackTiles{0, 0, 0}));
  for (auto [rating, tone] : std::vector<std::pair<int, RatingTone>>{{1, RatingTone::loss},
                                                                     {2, RatingTone::loss},
                                                                     {3, RatingTone::amber},
                                                                     {4, RatingTone::gain},
                                                                     {5, RatingTone::gain}})
    EXPECT_EQ(ratingTone(rating), tone) << rating;

  // A fresh model has no origin to show, and its sender is the user name until an e-mail is set,
  // which then takes precedence.
  UserFeedbackModel r;
  r.userName = "Asha";
  EXPECT_FALSE(feedbackOriginLine(r));
  EXPECT_EQ(feedbackSender(r), "Asha");
  r.screen = "portfolio";
  EXPECT_EQ(feedbackOriginLine(r), "portfolio");
  // The separator appears only when both source and screen are present; either one alone stands
  // without it.
  r.source = FeedbackSource::shake;
  EXPECT_EQ(feedbackOriginLine(r), "Shake to report  \u00b7  portfolio");
  r.screen.reset();
  EXPECT_EQ(feedbackOriginLine(r), "Shake to report");
  r.userEmail = "asha@example.com";
  EXPECT_EQ(feedbackSender(r), "asha@example.com");
  EXPECT_EQ(feedbackMarkedText(UserFeedbackStatus::done), "Feedback marked Done.");

  ReviewStats stats;
  stats.total = 3;
  // 13 / 3 is 4.333..., shown with one decimal as 4.3.
  stats.average = 13.0 / 3;
  EXPECT_EQ(reviewAverageText(stats), "4.3");
  EXPECT_EQ(reviewAverageText(ReviewStats{}), "0.0");
  EXPECT_DOUBLE_EQ(distributionShare(1, 4), 0.25);
  // An empty total gives a share of 0 instead of the NaN that 0 / 0 would produce.
  EXPECT_DOUBLE_EQ(distributionShare(0, 0), 0.0);
  EXPECT_EQ(reviewFilterChips().size(), 6u);
  EXPECT_EQ(reviewsPageQuery(4, std::nullopt).filters.size(), 1u);
}

TEST(AdminEducation, FormFieldsToggleAndReorderPositions) {
  // The document has no title, published flag or order, so the entry must fill in defaults:
  // published, at position 0.
  DocumentSnapshot doc{"education/a1", "a1", true, {{"content", "Body"}, {"category", "Odd"}}};
  EducationEntry e = EducationEntry::of(doc);
  EXPECT_EQ(e.cardTitle(), "Untitled");
  EXPECT_TRUE(e.isPublished);
  EXPECT_EQ(e.order, 0);
  EducationForm f = educationFormOf(e);
  EXPECT_EQ(f.category, "Odd");  // kept when saved without a choice
  EXPECT_FALSE(isEducationCategory(f.category));
  // A missing category becomes General, unlike the unknown "Odd" above, which is kept.
  EXPECT_EQ(EducationEntry::of({"education/a2", "a2", true, {{"title", "T"}}}).category, "General");

  // "Untitled" is for display only. The form receives the empty title, so the required-field check
  // still catches it.
  EXPECT_EQ(educationFormProblem(f), "Please fill all required fields");  // no title
  f.title = "  ";
  EXPECT_FALSE(educationFormProblem(f));  // blanks count as filled
  // An empty image address passed just before, so the field is optional, but once filled it must
  // be a web address.
  f.imageUrl = "ftp://example.com/x.png";
  EXPECT_TRUE(educationFormProblem(f));
  f.imageUrl = "https://example.com/x.png";
  EXPECT_FALSE(educationFormProblem(f));

  // The whole trimmed text must be an integer; "2.5" gives 0, not 2.
  for (auto [text, order] : std::vector<std::pair<std::string, std::int64_t>>{
           {"3", 3}, {" 12 ", 12}, {"abc", 0}, {"2.5", 0}, {"", 0}})
    EXPECT_EQ(educationOrderOf(text), order) << text;
  EducationForm created = educationFormOf(std::nullopt);
  EXPECT_EQ(created.order, "0");
  EXPECT_TRUE(created.published);
  created.title = "New";
  CloudJson write = educationWrite(created, true, "ops-uid");
  EXPECT_EQ(write["createdBy"], "ops-uid");
  EXPECT_TRUE(write.contains("createdAt"));
  // The flag tells a creation from an edit. An edit leaves createdBy out, so saving does not
  // replace the original author.
  EXPECT_FALSE(educationWrite(created, false, "ops-uid").contains("createdBy"));
  // Takes the current state and writes its opposite. The write has just two fields, so the rest of
  // the article is not sent.
  CloudJson toggle = educationToggle(true);
  EXPECT_EQ(toggle.size(), 2u);
  EXPECT_EQ(toggle["isPublished"], false);

  const std::vector<std::string> ids = {"a", "b", "c", "d", "e"};
  using Orders = std::vector<std::pair<std::string, std::int64_t>>;
  // The arguments are the old index and the final one, counted after the item is lifted out.
  // Moving 0 to 4 therefore puts "a" last, and everything is renumbered from 0.
  EXPECT_EQ(educationReorder(ids, 2, 0),
            (Orders{{"c", 0}, {"a", 1}, {"b", 2}, {"d", 3}, {"e", 4}}));
  EXPECT_EQ(educationReorder(ids, 0, 4),
            (Orders{{"b", 0}, {"c", 1}, {"d", 2}, {"e", 3}, {"a", 4}}));
  // Dropping an item where it was still returns all five positions, not an empty list.
  EXPECT_EQ(educationReorder(ids, 1, 1),
            (Orders{{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}}));
}

TEST(AdminAppSettings, SavedTextsAreTrimmedAndAddressesAreWebOnly) {
  std::array<std::string, kSettingsFieldCount> texts;
  // Fields are matched by index: 0 is the app name and 5 the privacy policy address. Changing the
  // field order would save texts under the wrong setting.
  texts[0] = "  Veltaro ";
  texts[5] = " https://veltaro.app/privacy-policy ";
  AppConfigModel m = settingsFromFields(texts);
  EXPECT_EQ(m.appName, "Veltaro");
  EXPECT_EQ(m.privacyPolicyUrl, "https://veltaro.app/privacy-policy");
  EXPECT_EQ(m.contactEmail, "");
  for (const char* ok : {"", "  ", "http://example.com", "https://example.com/terms"})
    EXPECT_FALSE(settingsAddressCheck(ok)) << ok;
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "example.com", "https://"})
    EXPECT_TRUE(settingsAddressCheck(bad)) << bad;
}

}  // namespace
}  // namespace veltaro
