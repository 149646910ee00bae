// The IPO result page under Xvfb against the sample backend: the issues fetched and cached, the
// saved BOIDs checked one by one (allotted, not allotted, a failed check), the share with its
// caption, adding a BOID, and the share card drawn in both themes.
#include "app/features/depository/pages/ipo_result_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/services/app_logger.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/features/depository/services/ipo_company_cache.h"
#include "app/features/depository/widgets/ipo_share_card.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/app/features/depository/pages/depository_page_env.h"

namespace veltaro {
namespace {

// Runs the result page from fetching the issues to sharing the checked results, then draws the
// share card on its own. The fixture collects log output in a shared buffer and signs up an
// account; the page gets the embedded cloud and the sample backend through provider overrides. The
// first BOIDs are saved through the credentials repository, and the page lists them after a
// refresh. The long test is one chain: the checks need saved BOIDs and a chosen issue, sharing
// needs finished checks, and the last step searches the log gathered on the way for BOID numbers.
class IpoResultPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLogger::setSinkForTesting(lines);
    ASSERT_TRUE(env.cloud.signUp("results@example.com").ok());
  }
  void TearDown() override { AppLogger::setSinkForTesting(nullptr); }
  // Saves through the repository rather than the page's own sheet, so the test calls refresh()
  // before it looks for the row. The id returned names that row's widget and is part of the vault
  // key; a failed save returns an empty string.
  std::string addBoid(test::UiTester& t, const std::string& label, const std::string& boid) {
    auto added = test::awaitOutcome<std::shared_ptr<StoredCredential>>([&](auto done) {
      t.container()
          .read(credentialsRepositoryProvider)
          ->add(label, CredentialType::boid, {{"boid", boid}}, done);
    });
    // EXPECT, since a gtest ASSERT returns without a value and can't be used in a function that
    // returns one.
    EXPECT_TRUE(added.ok());
    return added.ok() ? added.value()->credId : "";
  }

  test::AuthTestEnv env;
  test::SampleBackend backend{{"--market", "closed"}};
  std::shared_ptr<test::LogText> lines = std::make_shared<test::LogText>();
};

TEST_F(IpoResultPageTest, ChecksEverySavedBoidAndSharesTheResults) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  auto page = std::make_unique<IpoResultPage>();
  // Kept because the ownership moves to mountPage below; the test still calls the page through it.
  IpoResultPage* p = page.get();
  t.mountPage(std::move(page), test::depositoryOverrides(env, backend));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No BOIDs saved yet"); }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("company-402") != nullptr; }, 20000));
  EXPECT_FALSE(t.find("Share"));  // nothing checked yet
  const auto cached = IpoCompanyCache::read();
  ASSERT_TRUE(cached && !cached->empty());  // the list fetched is kept for the next visit
  // With nothing tapped yet, the first issue of the list is the chosen one.
  EXPECT_EQ(p->selectedCompany()->id, cached->front().id);

  const std::string a = addBoid(t, "Mine", "1301000000000011");
  const std::string b = addBoid(t, "Dad", "1301000000000012");
  const std::string c = addBoid(t, "Mum", "1301000000009999");
  p->refresh();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("boid-" + c) != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("company-402"));
  ASSERT_TRUE(t.pumpUntil([&] { return p->selectedCompany() && p->selectedCompany()->id == 402; }));
  ASSERT_TRUE(t.tap("check-results"));
  // Waits for the failed check as well as the allotted one: one BOID that fails must not stop the
  // others.
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("Couldn't check") && t.hasText("Allotted 10 units"); }, 30000));
  EXPECT_TRUE(t.hasText("Not allotted"));
  EXPECT_TRUE(t.hasText("The result service did not answer"));
  // A failed check counts as finished too, hence three entries.
  const auto finished = p->finishedEntries();
  ASSERT_EQ(finished.size(), 3u);
  EXPECT_EQ(finished[0].outcome, IpoCheckOutcome::allotted);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("Share") != nullptr; }));
  test::themedShots(t, "ipo-result-checked");

  std::string sharedText;
  // Takes the place of the real share step. It copies the card image before it calls done() and
  // writes the caption to a local of this test, so it has to be taken out again before that local
  // goes.
  BrandedShareScope::setPresenterForTesting([&](Gtk::Widget*, const std::string& file,
                                                const std::string&, const std::string& text,
                                                std::function<void()> done) {
    std::filesystem::copy_file(file, test::outputDir() + "/screenshots/ipo-share-card-shared.png",
                               std::filesystem::copy_options::overwrite_existing);
    sharedText = text;
    done();
  });
  ASSERT_TRUE(t.tap("Share"));
  // A failure prints the last 3000 characters of the log. A shorter log is printed from 0, as the
  // unsigned subtraction would wrap and substr would throw.
  ASSERT_TRUE(t.pumpUntil([&] { return !sharedText.empty(); }, 30000))
      << lines->all.substr(lines->all.size() > 3000 ? lines->all.size() - 3000 : 0);
  BrandedShareScope::setPresenterForTesting({});
  EXPECT_EQ(sharedText,
            "My HPC IPO results \U0001F389 Check yours free on Veltaro \U0001F449 "
            "https://veltaro.app");

  // Adding a BOID lists it at once, without the results of the others going.
  ASSERT_TRUE(t.tap("add-account"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("boid-label") != nullptr; }));
  ASSERT_TRUE(t.enter("boid-label", "Sis"));
  ASSERT_TRUE(t.enter("boid-number", "1301000000000031"));
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sis"); }, 20000));
  EXPECT_TRUE(t.hasText("Allotted 10 units"));

  // A vault read that fails keeps the list shown and says so.
  env.vault->failingKeys.insert(
      CredentialsRepository::recordKey(env.cloud.auth().currentUser()->uid, b));
  p->refresh();
  ASSERT_TRUE(t.pumpUntil(
      [&] { return AppSnackBar::currentMessage() == "Couldn't load your saved accounts."; }));
  // The record that can't be read is this one, and its row stays.
  EXPECT_TRUE(t.find("boid-" + b) != nullptr);
  EXPECT_NE(lines->all.find("Failed to load saved BOIDs"), std::string::npos);

  AppLogger::setSinkForTesting(nullptr);
  // Comes last, so the log searched covers saving, checking, sharing and the failed read.
  for (const std::string boid : {"1301000000000011", "1301000000000012", "1301000000009999"})
    EXPECT_EQ(lines->all.find(boid), std::string::npos) << "a BOID was logged";
}

TEST(IpoShareCardTest, DrawsTheBatchInBothThemes) {
  std::vector<IpoShareEntry> entries;
  for (int i = 0; i < 8; ++i) {
    // Accounts 3 and 6 are allotted and account 8 failed; the other five are not allotted.
    const auto outcome = i == 2 || i == 5 ? IpoCheckOutcome::allotted
                         : i == 7         ? IpoCheckOutcome::checkFailed
                                          : IpoCheckOutcome::notAllotted;
    entries.push_back(
        {"Account " + std::to_string(i + 1), "130100000000001" + std::to_string(i), outcome,
         outcome == IpoCheckOutcome::allotted ? std::optional<int>(10) : std::nullopt});
  }
  for (bool dark : {false, true}) {
    test::UiTester t({.width = 900, .height = 800, .dark = dark});
    t.mount(ipoShareCardBatch("Sagarmatha Hydropower Ltd.", entries, "HPC"));
    t.settle();
    // Six of the eight accounts get a row: 8 - 6 = 2.
    EXPECT_TRUE(t.hasText("+ 2 more accounts"));
    EXPECT_TRUE(t.hasText("of 8 allotted"));
    // Account 3 ends in 0012; the card shows those four digits behind dots and not the full
    // number.
    EXPECT_TRUE(t.hasText("\u2022\u2022\u2022\u2022 0012"));
    EXPECT_FALSE(t.hasText("1301000000000012"));
    // Six rows and the more line do not fit the room between the brand line and the footer:
    // the body is drawn smaller and the card keeps its 4 : 5 size.
    Gtk::Widget* body = t.find("ipo-share-body");
    ASSERT_NE(body, nullptr);
    Gtk::Widget* card = t.find("ipo-share-frame");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->get_allocated_width(), kIpoShareCardWidth);
    EXPECT_EQ(card->get_allocated_height(), kIpoShareCardWidth * 5 / 4);
    int bodyMin = 0, bodyNatural = 0;
    gtk_widget_get_preferred_height_for_width(gtk_bin_get_child(GTK_BIN(body->gobj())),
                                              body->get_allocated_width(), &bodyMin, &bodyNatural);
    // The content's natural height at this width is more than the height the body got, which shows
    // that it had to be scaled down and did not simply fit.
    EXPECT_GT(bodyNatural, body->get_allocated_height());
    t.screenshot(std::string("ipo-share-card-") + (dark ? "dark" : "light"));
    // The first entry is not allotted, and with an empty last argument the card shows IPO instead.
    t.mount(ipoShareCardBatch("Nothing Ltd.", {entries[0]}, ""));
    t.settle();
    EXPECT_TRUE(t.hasText("IPO"));
    EXPECT_TRUE(t.hasText("Not allotted"));
    t.screenshot(std::string("ipo-share-card-none-") + (dark ? "dark" : "light"));
  }
}

}  // namespace
}  // namespace veltaro
