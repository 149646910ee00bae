// The saved-logins page under Xvfb against the sample backend: adding a MeroShare login and
// picking its bank, a BOID with its duplicate check, editing without retyping secrets, and a
// failed delete.
#include "app/features/depository/pages/credentials_page.h"

#include <gtest/gtest.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/services/app_logger.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/press_scale.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/depository/widgets/credential_kit.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/app/features/depository/pages/depository_page_env.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class CredentialsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLogger::setSinkForTesting(lines);
    ASSERT_TRUE(env.cloud.signUp("logins@example.com").ok());
  }
  void TearDown() override { AppLogger::setSinkForTesting(nullptr); }

  std::vector<Override> overrides() { return test::depositoryOverrides(env, backend); }

  std::vector<CredentialIndexEntry> entries(test::UiTester& t) {
    const auto* list = t.container().read(credentialsProvider).data();
    return list ? *list : std::vector<CredentialIndexEntry>{};
  }
  std::shared_ptr<StoredCredential> record(test::UiTester& t, const std::string& id) {
    return test::awaitOutcome<std::shared_ptr<StoredCredential>>(
               [&](auto done) { t.container().read(credentialsRepositoryProvider)->get(id, done); })
        .value();
  }
  bool snack(test::UiTester& t, const std::string& text) {
    if (t.pumpUntil([&] { return AppSnackBar::currentMessage() == text; }, 10000)) return true;
    std::string shown;
    for (const auto& s : t.texts()) shown += s + " | ";
    ADD_FAILURE() << "no snack bar \"" << text << "\"; shown: " << shown
                  << " snack: " << AppSnackBar::currentMessage().value_or("none");
    return false;
  }
  void shots(test::UiTester& t, const std::string& name) { test::themedShots(t, name); }

  test::AuthTestEnv env;
  test::SampleBackend backend{{"--market", "closed"}};
  std::shared_ptr<test::LogText> lines = std::make_shared<test::LogText>();
};

TEST_F(CredentialsPageTest, AddsAMeroShareLoginAndPicksItsBank) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<CredentialsPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stored only on this device"); }, 20000));
  EXPECT_TRUE(t.hasText("Your 16-digit Demat number \u2014 used to check IPO results."));
  EXPECT_TRUE(t.hasText("MEROSHARE"));
  EXPECT_FALSE(t.hasText("Please add your logins again"));
  shots(t, "credentials-empty");

  ASSERT_TRUE(t.tap("add-MeroShare"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add MeroShare") && t.find("mero-label"); }));
  ASSERT_TRUE(t.enter("mero-label", "Mine"));
  ASSERT_TRUE(t.enter("mero-dpId", "13700"));
  ASSERT_TRUE(t.enter("mero-boid", "1301 0000 0001 2345"));
  // Choosing a bank needs the whole login first.
  ASSERT_TRUE(t.tap("bank-row"));
  ASSERT_TRUE(snack(t,
                    "Please add your username, password, Transaction PIN and CRN first, then "
                    "pick your bank."));
  ASSERT_TRUE(t.enter("mero-username", "ram"));
  ASSERT_TRUE(t.enter("mero-password", "wrong-password"));
  ASSERT_TRUE(t.enter("mero-pin", "43219"));  // four digits at most
  ASSERT_TRUE(t.enter("mero-crn", "CRN-778899"));
  // A refused login shows the functions error's whole text form.
  ASSERT_TRUE(t.tap("bank-row"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Could not load banks"); }, 20000));
  EXPECT_TRUE(
      t.hasText("[firebase_functions/unauthenticated] MeroShare login failed: invalid "
                "username or password"));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Could not load banks"); }));
  ASSERT_TRUE(t.enter("mero-password", "Secr3t-pass"));
  shots(t, "credentials-meroshare-sheet");
  ASSERT_TRUE(t.tap("bank-row"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Choose bank") && t.hasText("Bank 77"); }, 20000));
  EXPECT_TRUE(t.hasText("Bank ID 77"));
  shots(t, "credentials-bank-picker");
  ASSERT_TRUE(t.tap("bank-77"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Choose bank") && t.hasText("Bank 77"); }));
  EXPECT_TRUE(t.hasText("Tap to change"));
  {
    // The close button ends the card itself, at its right edge, not beside it.
    t.settle();
    Gtk::Widget* card = t.find("bank-row");
    Gtk::Widget* clear = t.find("bank-auto");
    ASSERT_TRUE(card && clear);
    int x = 0, y = 0;
    clear->translate_coordinates(*card, 0, 0, x, y);
    EXPECT_GT(x, card->get_allocated_width() / 2);
    EXPECT_LE(x + clear->get_allocated_width(), card->get_allocated_width());
    EXPECT_GE(y, 0);
    EXPECT_LE(y + clear->get_allocated_height(), card->get_allocated_height());
  }
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(snack(t, "MeroShare saved"));
  ASSERT_TRUE(t.pumpUntil([&] { return entries(t).size() == 1; }));
  auto saved = std::dynamic_pointer_cast<MeroShareCredential>(record(t, entries(t)[0].credId));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->boid, "1301000000012345");
  EXPECT_EQ(saved->transactionPin, "4321");
  EXPECT_EQ(saved->bankId, 77);
  EXPECT_EQ(saved->bankName, std::optional<std::string>("Bank 77"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("DP 13700 \u00B7 ram \u00B7 BOID \u20262345 \u00B7 Bank 77"); }));
  shots(t, "credentials-one-login");

  // Editing keeps the stored secrets unless "Replace" is pressed; the bank goes back to auto.
  ASSERT_TRUE(t.tap("tile-" + saved->credId));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit MeroShare"); }));
  EXPECT_TRUE(t.find("mero-password-replace") != nullptr);
  ASSERT_TRUE(t.tap("bank-auto"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Auto \u2014 first linked bank"); }));
  ASSERT_TRUE(t.tap("mero-crn-replace"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("mero-crn") != nullptr; }));
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter the new crn or cancel"); }));
  ASSERT_TRUE(t.tap("mero-crn-cancel"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("mero-crn-replace") != nullptr; }));
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(snack(t, "MeroShare updated"));
  auto edited = std::dynamic_pointer_cast<MeroShareCredential>(record(t, saved->credId));
  EXPECT_EQ(edited->password, "Secr3t-pass");
  EXPECT_EQ(edited->crn, "CRN-778899");
  EXPECT_EQ(edited->bankId, std::nullopt);
  EXPECT_EQ(edited->bankName, std::optional<std::string>(""));

  for (const char* secret : {"Secr3t-pass", "4321", "CRN-778899", "1301000000012345"})
    EXPECT_FALSE(lines->shows(secret)) << "a secret was logged";
}

// On a phone the login sheets open at 90 % of the height with their edge drawn, are dragged
// between 50 % and 95 %, and keep their title in view while the form scrolls under it.
TEST_F(CredentialsPageTest, PhoneLoginSheetsAreDraggedWithTheirTitleInView) {
  test::UiTester t({.width = 900, .height = 800, .dark = true});
  t.mountPage(std::make_unique<CredentialsPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stored only on this device"); }, 20000));
  for (const auto& [opener, title] :
       {std::pair{"add-MeroShare", "Add MeroShare"}, std::pair{"add-TMS", "Add TMS Login"}}) {
    SCOPED_TRACE(title);
    ASSERT_TRUE(t.tap(opener));
    ASSERT_TRUE(t.pumpUntil([&] { return t.host()->overlay().hasModal() && t.hasText(title); }));
    t.settle();
    test::expectSheetOutline(t, true);
    test::expectSheetDrags(t, 0.9, 0.5, 0.95);
    t.settle();
    test::expectSheetHeaderInView(t, title, 0.5, 0.95);
    t.screenshot(std::string("credentials-phone-sheet-") + opener);
    ASSERT_TRUE(t.tap("sheet-close"));
    ASSERT_TRUE(t.pumpUntil([&] { return !t.host()->overlay().hasModal(); }));
  }
  ASSERT_TRUE(t.tap("add-BOID"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("boid-number") != nullptr; }));
  t.settle();
  // The BOID sheet is compact: as high as its content, with no drawn edge.
  test::expectSheetOutline(t, false);
  EXPECT_LT(t.host()->overlay().topModal().surface()->get_allocated_height(), 800 * 0.6);
  t.screenshot("credentials-phone-sheet-add-BOID");
}

TEST_F(CredentialsPageTest, BoidSheetRefusesADuplicateAndAFailedDeleteSaysSo) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<CredentialsPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stored only on this device"); }, 20000));

  ASSERT_TRUE(t.tap("add-credential"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add a credential"); }));
  ASSERT_TRUE(t.tap("pick-BOID"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("boid-number") != nullptr; }));
  t.settle();
  // The BOID is limited to 16 digits without a counter.
  EXPECT_FALSE(t.hasText("0/16"));
  t.screenshot("credentials-boid-sheet-1280-light");
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter your BOID"); }));
  EXPECT_TRUE(t.hasText("Give this account a name"));
  ASSERT_TRUE(t.enter("boid-label", "Dad"));
  ASSERT_TRUE(t.enter("boid-number", "1201000000012345"));
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Must be 16 digits starting with 130"); }));
  ASSERT_TRUE(t.enter("boid-number", "1301000000054321"));
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(snack(t, "Account added"));
  ASSERT_TRUE(t.pumpUntil([&] { return entries(t).size() == 1; }));

  // The same number again, pasted with blanks, is refused.
  ASSERT_TRUE(t.tap("add-BOID"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("boid-number") != nullptr; }));
  ASSERT_TRUE(t.enter("boid-label", "Mum"));
  ASSERT_TRUE(t.enter("boid-number", "1301 0000 0005 4321"));
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(snack(t, "This BOID is already saved."));
  EXPECT_EQ(entries(t).size(), 1u);
  ASSERT_TRUE(t.tap("sheet-close"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("boid-number") == nullptr; }));

  // A delete the keyring refuses shows an error and keeps the login.
  const std::string id = entries(t)[0].credId;
  const std::string key = CredentialsRepository::recordKey(env.cloud.auth().currentUser()->uid, id);
  env.vault->failingKeys.insert(key);
  ASSERT_TRUE(t.tap("menu-" + id));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete credential?"); }));
  EXPECT_TRUE(t.hasText("Delete \"Dad\"? You will need to re-enter it to use it again."));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(snack(t, "Could not delete. Please try again."));
  env.vault->failingKeys.erase(key);
  EXPECT_EQ(entries(t).size(), 1u);
}

// The TMS sheet: Enter walks the fields in order, the address takes a web keyboard and is kept
// without its blanks, and editing only the nickname keeps the stored password.
TEST_F(CredentialsPageTest, TmsLoginWalksItsFieldsAndKeepsThePasswordOnEdit) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<CredentialsPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Stored only on this device"); }, 20000));
  ASSERT_TRUE(t.tap("add-TMS"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("tms-label") != nullptr; }));
  t.settle();
  auto* url = dynamic_cast<Gtk::Entry*>(t.find("tms-url"));
  ASSERT_TRUE(url);
  EXPECT_EQ(url->get_input_purpose(), Gtk::INPUT_PURPOSE_URL);
  auto focused = [&] {
    auto* w = dynamic_cast<Gtk::Window*>(url->get_toplevel());
    Gtk::Widget* f = w ? w->get_focus() : nullptr;
    return f ? std::string(f->get_name()) : std::string();
  };
  ASSERT_TRUE(t.pumpUntil([&] { return focused() == "tms-label"; }));
  ASSERT_TRUE(t.enter("tms-label", "  Broker A "));
  t.key(GDK_KEY_Return);
  EXPECT_EQ(focused(), "tms-url");
  ASSERT_TRUE(t.enter("tms-url", "  tms58.nepsetms.com.np  "));
  t.key(GDK_KEY_Return);
  EXPECT_EQ(focused(), "tms-username");
  ASSERT_TRUE(t.enter("tms-username", "ram"));
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Required"); }));
  ASSERT_TRUE(t.enter("tms-password", " pass word "));
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(snack(t, "TMS login saved"));
  ASSERT_TRUE(t.pumpUntil([&] { return entries(t).size() == 1; }));
  const std::string id = entries(t)[0].credId;
  auto saved = std::dynamic_pointer_cast<TmsCredential>(record(t, id));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->label, "Broker A");
  EXPECT_EQ(saved->tmsUrl, "tms58.nepsetms.com.np");
  EXPECT_EQ(saved->password, " pass word ");

  ASSERT_TRUE(t.tap("tile-" + id));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit TMS Login"); }));
  EXPECT_TRUE(t.hasText("\u2022\u2022\u2022\u2022\u2022\u2022\u2022  Saved"));
  ASSERT_TRUE(t.enter("tms-label", "Broker B"));
  ASSERT_TRUE(t.tap("sheet-cta"));
  ASSERT_TRUE(snack(t, "TMS login updated"));
  auto edited = std::dynamic_pointer_cast<TmsCredential>(record(t, id));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->label, "Broker B");
  EXPECT_EQ(edited->password, " pass word ");
  EXPECT_FALSE(lines->shows(" pass word ")) << "a secret was logged";
}

// The call-to-action is 54 design units high (taller on a larger scale). Pressing down on it
// draws it at 98 %, a card at 97 %, over 120 ms; a button that takes no presses (saving, or
// without an action) stays at full size.
TEST_F(CredentialsPageTest, KitButtonsAreScaledAndShrinkWhileHeld) {
  test::UiTester t({.width = 900, .height = 1000});
  test::ManualAnimations time(t);
  // A bare mount has no page host to set the scale from the window: the test sets one.
  const double scale = ScreenScale::factor();
  ScreenScale::set(1.25);
  Gtk::Widget* cta = bigCtaButton({.label = "Save", .onPressed = [] {}, .name = "cta"});
  Gtk::Widget* saving =
      bigCtaButton({.label = "Save", .onPressed = [] {}, .loading = true, .name = "saving"});
  Gtk::Widget* idle = bigCtaButton({.label = "Save", .name = "idle"});
  Gtk::Widget* card = pressableCard(
      ui::text("Card"), [] {}, nullptr, "card");
  t.mount(ui::column({cta, saving, idle, card}));
  t.settle();
  EXPECT_EQ(cta->get_allocated_height(), scaledPx(54));
  auto holdDown = [](Gtk::Widget* w) {
    GdkEvent* e = gdk_event_new(GDK_BUTTON_PRESS);
    e->button.window = GDK_WINDOW(g_object_ref(w->get_window()->gobj()));
    e->button.send_event = TRUE;
    e->button.button = 1;
    e->button.x = e->button.y = 5;
    gtk_widget_event(w->gobj(), e);
    gdk_event_free(e);
  };
  for (Gtk::Widget* w : {cta, saving, idle, card}) holdDown(w);
  time.advance(0);
  time.advance(200);
  EXPECT_DOUBLE_EQ(drawnPressScale(cta), 0.98);
  EXPECT_DOUBLE_EQ(drawnPressScale(card), 0.97);
  EXPECT_DOUBLE_EQ(drawnPressScale(saving), 1);
  EXPECT_DOUBLE_EQ(drawnPressScale(idle), 1);
  ScreenScale::set(scale);
}

}  // namespace
}  // namespace veltaro
