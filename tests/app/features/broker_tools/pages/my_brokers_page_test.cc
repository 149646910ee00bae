// The broker directory: active houses only, call buttons only with a phone, the details sheet's
// rows and buttons, and the failed read.
#include "app/features/broker_tools/pages/my_brokers_page.h"

#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>

#include <tuple>

#include "app/core/platform/platform_channel.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "tests/support/ui/ui_tester.h"
#include "veltaro/engine/messenger.h"

namespace veltaro {
namespace {

// Tests the broker directory page against a fake repository holding three houses, whose read can
// be switched to fail. The first test covers the list and the details sheet, the second a failed
// read followed by a fresh page, and the third copying and launching. Launch requests travel over
// a messenger pair to a handler that records each URL and answers with "false" or an error. The
// messenger and the snack bar queue are shared by the whole process, so the last test sets them up
// before mounting and detaches the messenger at the end.
class FakeHouses : public BrokerHousesRepository {
 public:
  FakeHouses() : BrokerHousesRepository(nullptr) {}
  void fetchAll(LifetimeToken,
                std::function<void(Outcome<std::vector<BrokerHouse>>)> done) override {
    // Counted before the outcome is chosen, so failed reads count too.
    ++reads;
    if (fail) {
      done(Outcome<std::vector<BrokerHouse>>::failure(
          std::make_exception_ptr(std::runtime_error("broker-houses fetch failed: status=500"))));
      // Without this return the callback would run a second time, with a success.
      return;
    }
    // The house with a phone, a web host and a contact person, so its sheet can show all the
    // optional rows. The host is stored without a scheme.
    BrokerHouse full{58,
                     "Fifty Eight Securities Limited",
                     "FES",
                     {},
                     {},
                     "01-4412345",
                     "tms58.example.np",
                     "Sita Shrestha",
                     true};
    // The contact person is an empty string, not an absent value, so the sheet has to treat empty
    // text as nothing to show.
    BrokerHouse bare{17, "Seventeen Capital Limited", {}, {}, {}, {}, {}, "", true};
    // Has a phone but is inactive, so only the last flag can be what keeps it out of the list.
    BrokerHouse closed{34, "Closed Brokerage Limited", {}, {}, {}, "01-1", {}, {}, false};
    // Delivered as 58, 34, 17, so the ascending order on screen can't simply be the order
    // received.
    done(Outcome<std::vector<BrokerHouse>>::success({full, closed, bare}));
  }
  bool fail = false;
  int reads = 0;
};

TEST(MyBrokersPage, ListsActiveHousesAndOpensTheirDetails) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 1280, .height = 800, .dark = dark});
    auto houses = std::make_shared<FakeHouses>();
    t.mountPage(std::make_unique<MyBrokersPage>(),
                {brokerHousesRepositoryProvider.overrideWithValue(
                    std::shared_ptr<BrokerHousesRepository>(houses))});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fifty Eight Securities Limited"); }));
    EXPECT_TRUE(t.hasText("Seventeen Capital Limited"));
    EXPECT_FALSE(t.hasText("Closed Brokerage Limited"));
    EXPECT_TRUE(t.hasText("Sita Shrestha"));
    EXPECT_NE(t.find("broker-58-call"), nullptr);
    EXPECT_EQ(t.find("broker-17-call"), nullptr);
    // Sorted by broker number.
    const auto texts = t.texts();
    const auto first = std::find(texts.begin(), texts.end(), "Seventeen Capital Limited");
    const auto second = std::find(texts.begin(), texts.end(), "Fifty Eight Securities Limited");
    // Compares positions in the list of shown texts. A missing second name would give end() and
    // still pass, but the wait above has already found it.
    EXPECT_LT(first, second);
    t.screenshot(std::string("my-brokers-1280-") + (dark ? "dark" : "light"));

    ASSERT_TRUE(t.tap("broker-58"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Broker #58"); }));
    t.settle();
    EXPECT_NE(t.find("broker-contact-person"), nullptr);
    EXPECT_NE(t.find("broker-phone"), nullptr);
    EXPECT_NE(t.find("broker-call-now"), nullptr);
    EXPECT_NE(t.find("broker-tms"), nullptr);
    t.screenshot(std::string("my-brokers-sheet-") + (dark ? "dark" : "light"));
    t.key(GDK_KEY_Escape);
    // The sheet must be gone before the next row is tapped, or the checks for absent rows could
    // find the first broker's widgets.
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Broker #58"); }));
    t.settle();

    // Without a phone: no phone row, no call button; no contact person row for an empty one.
    ASSERT_TRUE(t.tap("broker-17"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Broker #17"); }));
    t.settle();
    EXPECT_EQ(t.find("broker-phone"), nullptr);
    EXPECT_EQ(t.find("broker-call-now"), nullptr);
    EXPECT_EQ(t.find("broker-contact-person"), nullptr);
    EXPECT_EQ(t.find("broker-tms"), nullptr);
    t.key(GDK_KEY_Escape);
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Broker #17"); }));
    t.settle();

    t.resize(900, 800);
    t.screenshot(std::string("my-brokers-900-") + (dark ? "dark" : "light"));
  }
}

TEST(MyBrokersPage, AFailedReadShowsItsTextAndIsTriedAgainOnOpening) {
  test::UiTester t({.width = 900, .height = 700});
  auto houses = std::make_shared<FakeHouses>();
  houses->fail = true;
  t.mountPage(std::make_unique<MyBrokersPage>(),
              {brokerHousesRepositoryProvider.overrideWithValue(
                  std::shared_ptr<BrokerHousesRepository>(houses))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Something went wrong"); }));
  houses->fail = false;
  // A second page is pushed over the failed one, so the retry comes from opening a page and not
  // from a button.
  t.host()->push(std::make_unique<MyBrokersPage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fifty Eight Securities Limited"); }));
  // One failed read and one good one: the failure isn't reused, and neither page reads twice.
  EXPECT_EQ(houses->reads, 2);
}

// A long press on a detail row copies its value as stored; "Call Now" on a computer without a
// handler for phone calls offers the number to copy instead of doing nothing. An opener that
// fails shows nothing: no offer, no message.
TEST(MyBrokersPage, RowsCopyTheirValueAndCallNowOffersTheNumberWithoutADialer) {
  VeltaroMessenger* app = veltaro_messenger_pair_new();
  // The handler below is passed as a plain C function pointer, so its lambda can't capture locals;
  // static variables are how it shares state with the test.
  static std::vector<std::string> launched;
  static bool failing = false;
  // Statics keep their values when the test is repeated in one process, so both are reset here.
  launched.clear();
  failing = false;
  veltaro_messenger_set_method_handler(
      veltaro_messenger_get_peer(app), "veltaro/url_launcher",
      [](VeltaroMethodCall* call, gpointer) {
        // Recorded before the answer is chosen, so failed launches are listed as well.
        launched.push_back(nlohmann::json::parse(veltaro_method_call_get_args_json(call))["url"]);
        if (failing) {
          veltaro_method_call_respond_error(call, "failed", "no launcher", "null");
        } else {
          // The call succeeds with the value false, meaning nothing opened the URL. That leads to
          // the offer to copy, while the error answer above must lead to nothing.
          veltaro_method_call_respond_success(call, "false");
        }
      },
      nullptr, nullptr);
  setAppMessenger(app);
  AppSnackBar::clearQueue();
  {
    // The inner scope destroys the tester and its page before the messenger they use is detached
    // and released.
    test::UiTester t({.width = 1280, .height = 800});
    auto houses = std::make_shared<FakeHouses>();
    t.mountPage(std::make_unique<MyBrokersPage>(),
                {brokerHousesRepositoryProvider.overrideWithValue(
                    std::shared_ptr<BrokerHousesRepository>(houses))});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fifty Eight Securities Limited"); }));
    ASSERT_TRUE(t.tap("broker-58"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("broker-phone") != nullptr; }));
    t.settle();
    for (auto [row, label, value] :
         {std::tuple{"broker-phone", "Phone", "01-4412345"},
          std::tuple{"broker-contact-person", "Contact Person", "Sita Shrestha"}}) {
      SCOPED_TRACE(row);
      gboolean handled = FALSE;
      // Emits GTK's context menu signal directly in place of a timed press. The flag starts as
      // FALSE, so it stays FALSE if no handler claims the signal.
      g_signal_emit_by_name(t.find(row)->gobj(), "popup-menu", &handled);
      EXPECT_TRUE(handled);
      EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), value);
      EXPECT_EQ(AppSnackBar::currentMessage(), std::string(label) + " copied to clipboard");
    }
    // Copying a value must not also start a call.
    EXPECT_TRUE(launched.empty());

    ASSERT_TRUE(t.tap("broker-call-now"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("broker-copy-number") != nullptr; }));
    // The hyphen is dropped for the tel: URL, while the offer and the copied text keep the number
    // as stored.
    EXPECT_EQ(launched, (std::vector<std::string>{"tel:014412345"}));
    EXPECT_TRUE(t.hasText("01-4412345"));
    t.screenshot("my-brokers-no-dialer");
    // Emptied first, so the text read back can only come from the button.
    Gtk::Clipboard::get()->set_text("");
    ASSERT_TRUE(t.tap("broker-copy-number"));
    EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), "01-4412345");
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("broker-copy-number") == nullptr; }));
    // Removes any message left by the copying, since the checks below expect none at all.
    AppSnackBar::clearQueue();

    failing = true;
    for (const char* button : {"broker-tms", "broker-call-now"}) {
      SCOPED_TRACE(button);
      // The list keeps growing across the test, so each round waits for exactly one entry beyond
      // this count.
      const std::size_t before = launched.size();
      ASSERT_TRUE(t.tap("broker-58"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.find(button) != nullptr; }));
      t.settle();
      ASSERT_TRUE(t.tap(button));
      ASSERT_TRUE(t.pumpUntil([&] { return launched.size() == before + 1; }));
      // Gives a late message or offer time to appear; checking at once could pass too early.
      t.settle();
      EXPECT_EQ(t.find("broker-copy-number"), nullptr);
      EXPECT_EQ(AppSnackBar::currentMessage(), std::nullopt);
    }
    EXPECT_EQ(launched.back(), "tel:014412345");
    // The loop taps the web button first and the call button second, so the web address is next to
    // last. It gains an https scheme that the stored host lacks.
    EXPECT_EQ(launched[launched.size() - 2], "https://tms58.example.np");
  }
  // Detached before the release below, so the app isn't left using a messenger this test has given
  // up.
  setAppMessenger(nullptr);
  veltaro_messenger_unref(app);
}

}  // namespace
}  // namespace veltaro
