// The console pages over an embedded cloud: an operator works each page (settings saved, a
// broadcast sent after its question, the directory searched, feedback moved, reviews filtered,
// an article created, published, reordered and deleted); a plain account sees "Access Denied"
// on every one and starts no read. Screenshots in both themes at 1280 and 900 px.
#include <gtest/gtest.h>

#include <array>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/router/ui/admin_gate_page.h"
#include "app/core/ui/network_image.h"
#include "app/features/admin/pages/admin_app_settings_page.h"
#include "app/features/admin/pages/admin_broadcast_notification_page.h"
#include "app/features/admin/pages/admin_education_page.h"
#include "app/features/admin/pages/admin_feedback_page.h"
#include "app/features/admin/pages/admin_reviews_page.h"
#include "app/features/admin/pages/admin_users_page.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/local_http_server.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The store, counting the reads that reach it.
class CountingDocuments : public CloudDocuments {
 public:
  // Passes each operation on to the real store, so a page behaves as usual over it. Reads are
  // counted where they start: get, query, count and listen. Writes pass uncounted.
  explicit CountingDocuments(std::shared_ptr<CloudDocuments> inner) : inner_(std::move(inner)) {}
  // Raised before the call is forwarded, so a read the store refuses counts as well. It is never
  // reset, so it adds up over every page that shares this object.
  int reads = 0;
  std::string newDocumentId() const override { return inner_->newDocumentId(); }
  void get(const std::string& p, CloudCallback<DocumentSnapshot> d) override {
    ++reads;
    inner_->get(p, d);
  }
  void set(const std::string& p, CloudJson data, bool merge, CloudStatusCallback d) override {
    inner_->set(p, data, merge, d);
  }
  void update(const std::string& p, CloudJson f, CloudStatusCallback d) override {
    inner_->update(p, f, d);
  }
  void remove(const std::string& p, CloudStatusCallback d) override { inner_->remove(p, d); }
  void add(const std::string& c, CloudJson data, CloudCallback<std::string> d) override {
    inner_->add(c, data, d);
  }
  void query(const Query& q, CloudCallback<QuerySnapshot> d) override {
    ++reads;
    inner_->query(q, d);
  }
  void count(const Query& q, CloudCallback<std::int64_t> d) override {
    ++reads;
    inner_->count(q, d);
  }
  void commit(const WriteBatch& b, CloudStatusCallback d) override { inner_->commit(b, d); }
  void runTransaction(TransactionBody b, CloudCallback<CloudJson> d) override {
    inner_->runTransaction(b, d);
  }
  ListenerRegistration listen(const Query& q,
                              std::function<void(CloudResult<QuerySnapshot>)> f) override {
    // One listener counts once, however many snapshots it delivers later.
    ++reads;
    return inner_->listen(q, f);
  }

 private:
  std::shared_ptr<CloudDocuments> inner_;
};

class AdminConsolePagesTest : public ::testing::Test {
 protected:
  // An account with its own documents written as itself (only the owner writes them).
  std::string person(const std::string& email, const std::string& name, std::int64_t joinedSecs) {
    // Signing up also signs in, so the document below is written as this account, and each call
    // changes who is signed in. Tests therefore call operatorIn() after the last person().
    auto user = env.cloud.signUp(email);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns a string.
    EXPECT_TRUE(user.ok());
    const std::string uid = user.value().uid;
    EXPECT_TRUE(
        env.cloud
            .set("users/" + uid, {{"uid", uid},
                                  {"email", email},
                                  {"fullName", name},
                                  {"isEmailVerified", true},
                                  {"phoneNumber", "+977 9800000001"},
                                  {"createdAt", Timestamp::fromSeconds(joinedSecs).toJson()}})
            .ok());
    return uid;
  }
  // Signs up an account, then gives it the claim in the database file. The token made at sign-up
  // lacks the claim, so another is asked for and checked before a page is mounted. As the last
  // sign-up it leaves the operator signed in.
  void operatorIn() {
    ASSERT_TRUE(env.cloud.signUp("ops@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  // Reads the store directly, past the page, so a test sees what was really saved. It takes the
  // value without checking for an error, so the signed-in account must be allowed to read the
  // path.
  CloudJson stored(const std::string& path) { return env.cloud.get(path).value().data; }
  // Takes both themes at both widths and ends where the tests start, at 1280 by 900 in light, so
  // the steps after it meet the same layout as those before.
  static void shots(test::UiTester& t, const std::string& name) {
    t.resize(1280, 900);
    t.setDark(false);
    t.screenshot(name + "-light-1280");
    t.resize(900, 900);
    t.screenshot(name + "-light-900");
    t.setDark(true);
    t.screenshot(name + "-dark-900");
    t.resize(1280, 900);
    t.screenshot(name + "-dark-1280");
    t.setDark(false);
  }
  // Replaces the whole text through the view's buffer, then pumps so that the page's handlers see
  // the change. A missing view ends this helper only; the test goes on after the recorded failure.
  static void typeInto(test::UiTester& t, const std::string& name, const std::string& text) {
    auto* view = dynamic_cast<Gtk::TextView*>(t.find(name));
    ASSERT_NE(view, nullptr) << name;
    view->get_buffer()->set_text(text);
    t.pump();
  }

  // GoogleTest builds a new fixture for each test, so accounts and documents do not carry over
  // from one to the next.
  test::AuthTestEnv env;
};

TEST_F(AdminConsolePagesTest, SettingsOpenWithTheStoredValuesAndSaveOnlyWebAddresses) {
  operatorIn();
  // "legacyKey" has no field in the form. It is here to show at the end that a save keeps keys the
  // form does not know.
  ASSERT_TRUE(env.cloud
                  .set("app_config/settings", {{"appName", "Veltaro"},
                                               {"contactEmail", "help@veltaro.app"},
                                               {"legacyKey", "kept"}})
                  .ok());
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminAppSettingsPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Save Settings"); }, 30000));
  auto* email = dynamic_cast<Gtk::Entry*>(t.find("settings-Contact Email"));
  ASSERT_NE(email, nullptr);
  EXPECT_EQ(email->get_text(), "help@veltaro.app");

  // An address with another scheme and a version with spaces around it go into the same save: the
  // address must stop the save, while the version is checked after the later one.
  ASSERT_TRUE(t.enter("settings-Privacy Policy URL", "javascript:alert(1)"));
  ASSERT_TRUE(t.enter("settings-App Version", "  2.1.0 "));
  ASSERT_TRUE(t.tap("settings-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter an http or https address"); }));
  // The message alone would not prove it: the store must not have received the address either.
  EXPECT_FALSE(stored("app_config/settings").contains("privacyPolicyUrl"));
  shots(t, "admin-settings");

  ASSERT_TRUE(t.enter("settings-Privacy Policy URL", "https://veltaro.app/privacy-policy"));
  // Looked up again right before the save, so the comparison below covers the save and nothing the
  // earlier steps did to the form.
  email = dynamic_cast<Gtk::Entry*>(t.find("settings-Contact Email"));
  ASSERT_TRUE(t.tap("settings-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Settings saved successfully"); }, 30000));
  // The save kept the form's widgets: a field is the one typed into, not a new one.
  EXPECT_EQ(t.find("settings-Contact Email"), email);
  CloudJson doc = stored("app_config/settings");
  // Typed as "  2.1.0 " and stored without the spaces around it.
  EXPECT_EQ(doc["appVersion"], "2.1.0");
  EXPECT_EQ(doc["privacyPolicyUrl"], "https://veltaro.app/privacy-policy");
  EXPECT_EQ(doc["appName"], "Veltaro");
  EXPECT_EQ(doc["legacyKey"], "kept");
}

TEST_F(AdminConsolePagesTest, ABroadcastGoesOutInTheOperatorsNameAtOnePress) {
  operatorIn();
  // Kept to compare with the sender recorded in the document.
  const std::string uid = env.cloud.auth().currentUser()->uid;
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminBroadcastNotificationPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Send Notification"); }));
  EXPECT_TRUE(t.hasText("No button"));
  // Sent with an empty form: the title is asked for first.
  ASSERT_TRUE(t.tap("broadcast-send"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Title is required"); }));

  ASSERT_TRUE(t.enter("broadcast-title", "Market note"));
  // The message contains the key of a feature. The page finds it and offers the matching button by
  // itself, which is why "(from text)" follows the name.
  typeInto(t, "broadcast-message", "Banks lead today: open broker_dominance");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Broker Dominance (from text)"); }));
  EXPECT_TRUE(t.hasText("PREVIEW"));
  EXPECT_TRUE(t.hasText("Open Broker Dominance"));
  shots(t, "admin-broadcast");

  // One press sends one document, with no step between.
  auto sent = [&] {
    // Reads the whole collection, so a second document from the same press would show up in the
    // count.
    return env.cloud.query(Query::collection("broadcast_notifications")).value().docs;
  };
  ASSERT_TRUE(t.tap("broadcast-send"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Notification sent successfully!"); }, 30000));
  const auto docs = sent();
  ASSERT_EQ(docs.size(), 1u);
  // The key typed in the message is stored as the feature's readable name, while `feature` keeps
  // the key itself.
  EXPECT_EQ(docs[0].data["body"], "Banks lead today: open Broker Dominance");
  EXPECT_EQ(docs[0].data["feature"], "broker_dominance");
  EXPECT_EQ(docs[0].data["sentBy"], uid);
  EXPECT_EQ(docs[0].data["saveToDatabase"], true);
  // After sending, the choice of button is back to what it was when the page opened.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("No button"); }));
}

TEST_F(AdminConsolePagesTest, TheDirectoryCountsSearchesAndShowsAnAccount) {
  // Microseconds to whole seconds, the unit person() takes.
  const std::int64_t now = Timestamp::now().micros / 1000000;
  // One hour ago against 30 days (2,592,000 s) ago: one account inside the last week and one well
  // outside it, so the weekly figure must be 1.
  person("asha@example.com", "Asha Rai", now - 3600);
  person("bikash@mail.com", "Bikash Thapa", now - 30 * 86400);
  // Signed up without person(), so the operator has an account but no users document and stays out
  // of the directory's count of 2.
  operatorIn();
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminUsersPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Asha Rai") && t.hasText("Total"); }, 30000));
  EXPECT_TRUE(t.hasText("Bikash Thapa"));
  EXPECT_TRUE(t.hasText("+1"));  // only Asha joined this week (the operator has no document)
  EXPECT_TRUE(t.hasText("2"));
  shots(t, "admin-users");

  // A search keeps the card of every account it still finds: the same widgets, not new ones.
  Gtk::Label* bikash = t.findText("Bikash Thapa");
  ASSERT_NE(bikash, nullptr);
  ASSERT_TRUE(t.enter("search", "MAIL.C"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Asha Rai") && t.hasText("Bikash Thapa"); }));
  // Compares the pointer, not the text: a card built again would show the same name in another
  // label.
  EXPECT_EQ(t.findText("Bikash Thapa"), bikash);
  // In no name and no address, so the list must say that it is empty rather than keep old cards.
  ASSERT_TRUE(t.enter("search", "zz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No users found"); }));
  // An empty search brings the full list back.
  ASSERT_TRUE(t.enter("search", ""));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Asha Rai"); }));
  ASSERT_TRUE(t.tap("Asha Rai"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("User Details"); }));
  EXPECT_TRUE(t.hasText("Yes"));
  EXPECT_TRUE(t.hasText("+977 9800000001"));
  t.screenshot("admin-users-details-light-1280");
}

TEST_F(AdminConsolePagesTest, FeedbackMovesBetweenOpenAndDone) {
  // A screenshot larger than the thumbnails' 512 px.
  test::LocalHttpServer pictures;
  const std::string shot = [] {
    // 1200 by 2400 pixels with alpha: both sides exceed 512, and the 1:2 shape makes the decoded
    // size below easy to work out.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1200, 2400);
    // A new pixbuf's pixels are not cleared, so they are filled to give the picture a defined
    // content.
    gdk_pixbuf_fill(pixbuf, 0x3366ccff);
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
    // Built with its length, because PNG data contains zero bytes that would cut a C string short.
    // The buffer and the pixbuf belong to this code and are released once the bytes are copied.
    std::string bytes(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
  }();
  pictures.routes().Get("/shot.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(shot, "image/png");
  });
  // Started after the route is in place, so the first request already finds the picture.
  pictures.start();
  // Leaves Asha signed in, so both pieces of feedback are written by their owner before the
  // operator takes over.
  const std::string uid = person("asha@example.com", "Asha Rai", 1700000000);
  // The open one: its picture is an address the page must not load, and its source and screen feed
  // the "Shake to report" line.
  ASSERT_TRUE(env.cloud
                  .set("feedback/f1", {{"userId", uid},
                                       {"userEmail", "asha@example.com"},
                                       {"title", "Charts are slow"},
                                       {"message", "The chart takes a while."},
                                       {"type", "feedback"},
                                       {"status", "open"},
                                       {"rating", 2},
                                       {"source", "shake"},
                                       {"screen", "stock"},
                                       {"imageUrl", "file:///etc/passwd"},
                                       {"createdAt", Timestamp::now().toJson()}})
                  .ok());
  // The closed one: it has no message, which the page must say, and its picture comes from the
  // local server, so it can be opened and zoomed.
  ASSERT_TRUE(env.cloud
                  .set("feedback/f2", {{"userId", uid},
                                       {"userName", "Asha"},
                                       {"title", "Dark mode for the heatmap"},
                                       {"type", "featureRequest"},
                                       {"status", "closed"},
                                       {"imageUrl", pictures.url("/shot.png")},
                                       {"createdAt", Timestamp::now().toJson()}})
                  .ok());
  operatorIn();
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminFeedbackPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Charts are slow"); }, 30000));
  EXPECT_TRUE(t.hasText("Shake to report  \u00b7  stock"));
  EXPECT_NE(t.find("feedback-shot-refused-f1"), nullptr);  // a file outside the store's
  EXPECT_TRUE(t.hasText("Feature Request"));
  EXPECT_TRUE(t.hasText("No message"));
  shots(t, "admin-feedback");
  // The thumbnail is 100 by 160 on the desktop and a quarter larger on a phone scale of 1.25.
  for (const auto& [width, height, w, h] :
       {std::array{1280, 900, 100, 160}, std::array{480, 1015, 125, 200}}) {
    SCOPED_TRACE(width);
    t.resize(width, height);
    t.settle();
    // Looked up after each resize, since the page may lay itself out anew and replace the widget.
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("feedback-shot-refused-f1") != nullptr; }));
    Gtk::Widget* thumb = t.find("feedback-shot-refused-f1");
    int requestedW = 0, requestedH = 0;
    // The requested size is compared rather than the allocated one, which also depends on the
    // space around the widget.
    thumb->get_size_request(requestedW, requestedH);
    EXPECT_EQ(requestedW, w);
    EXPECT_EQ(requestedH, h);
  }
  // Back to the desktop layout for the steps that follow.
  t.resize(1280, 900);
  t.settle();

  ASSERT_TRUE(t.tap("feedback-Mark Done-f1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Feedback marked Done."); }, 30000));
  // The button says "Done" and the stored status is "done"; the time of the resolution is written
  // with it.
  EXPECT_EQ(stored("feedback/f1")["status"], "done");
  EXPECT_FALSE(stored("feedback/f1")["resolvedAt"].is_null());
  // Nothing is open any more: f1 was just marked done and f2 was stored as closed.
  ASSERT_TRUE(t.tap("filter-Open"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No feedback found"); }, 30000));
  ASSERT_TRUE(t.tap("filter-Closed"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Dark mode for the heatmap"); }, 30000));

  // The screenshot opens fitted; Ctrl with the wheel zooms it between 1 and 4 times, the wheel
  // alone does not, and a tap on it closes it.
  ASSERT_TRUE(t.tap("feedback-shot-f2"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("feedback-shot-zoom") != nullptr; }));
  // Builds a wheel event by hand and gives it straight to the zoom view, so no real pointer is
  // needed. The view is looked up at each call and must be open.
  auto wheel = [&](GdkScrollDirection direction, bool ctrl) {
    Gtk::Widget* view = t.find("feedback-shot-zoom");
    GdkEvent* e = gdk_event_new(GDK_SCROLL);
    // gdk_event_free drops a reference to the event's window, so the event needs one of its own;
    // without it the widget would lose its window's reference.
    e->scroll.window = GDK_WINDOW(g_object_ref(view->get_window()->gobj()));
    e->scroll.send_event = TRUE;
    e->scroll.direction = direction;
    // Ctrl is read from the event's state, not from the keyboard.
    e->scroll.state = ctrl ? GDK_CONTROL_MASK : 0;
    e->scroll.x = 10;
    e->scroll.y = 10;
    gtk_widget_event(view->gobj(), e);
    gdk_event_free(e);
    t.pump();
  };
  auto shown = [&] {
    int w = 0, h = 0;
    // The close button wraps the picture, so the size it asks for is the zoomed size.
    t.find("feedback-shot-close")->get_size_request(w, h);
    return std::pair{w, h};
  };
  EXPECT_EQ(shown(), (std::pair{420, 720}));
  // Decoded for the most zoom (four times the fitted 720 px, within the largest size), not at
  // the thumbnails' 512 px.
  auto decoded = [&] {
    Gtk::Widget* zoom = t.find("feedback-shot-zoom");
    // The thumbnails behind the view are network images too, so the one inside the zoom view is
    // picked by its ancestor. Without one the answer is 0 by 0, which the wait below takes as not
    // decoded yet.
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return ui::networkImageShown(w); })) {
      if (w->is_ancestor(*zoom)) return ui::networkImagePictureSize(w);
    }
    return std::pair{0, 0};
  };
  ASSERT_TRUE(t.pumpUntil([&] { return decoded().first > 0; }));
  // Four times 720 is 2880, more than the largest side allowed, so that side sets the height; the
  // shot's 1:2 shape then gives 1024 for the width.
  EXPECT_EQ(decoded(), (std::pair{1024, ui::kNetworkImageLargestSide}));
  // The fitted size is the smallest, so a step out from there changes nothing.
  wheel(GDK_SCROLL_DOWN, true);
  EXPECT_EQ(shown(), (std::pair{420, 720}));
  // One step is a factor of 1.25: 420 by 720 becomes 525 by 900.
  wheel(GDK_SCROLL_UP, true);
  EXPECT_EQ(shown(), (std::pair{525, 900}));
  wheel(GDK_SCROLL_UP, false);
  EXPECT_EQ(shown(), (std::pair{525, 900}));
  // Eleven steps in all would be about 11.6 times (1.25 to the 11th), so the zoom has to stop at
  // 4: 420 * 4 = 1680 and 720 * 4 = 2880.
  for (int i = 0; i < 10; ++i) wheel(GDK_SCROLL_UP, true);
  EXPECT_EQ(shown(), (std::pair{1680, 2880}));
  ASSERT_TRUE(t.tap("feedback-shot-close"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("feedback-shot-zoom") == nullptr; }));

  // The Closed filter is still on, so f2 is the card in view. Reopening it must also drop the time
  // of the resolution.
  ASSERT_TRUE(t.tap("feedback-Reopen-f2"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Feedback marked Open."); }, 30000));
  EXPECT_TRUE(stored("feedback/f2")["resolvedAt"].is_null());
}

TEST_F(AdminConsolePagesTest, ReviewsShowTheirFiguresAndFilterByStars) {
  const std::string uid = person("asha@example.com", "Asha Rai", 1700000000);
  // Writes a review as Asha, so it has to run before operatorIn(). A null `feedback` leaves the
  // key out of the document instead of storing an empty text.
  auto review = [&](const std::string& id, int rating, const char* feedback) {
    CloudJson d = {{"userId", uid},
                   {"userEmail", "asha@example.com"},
                   {"rating", rating},
                   {"appVersion", "2.0.1"},
                   {"platform", "linux"},
                   {"tags", {"Charts"}},
                   {"createdAt", Timestamp::now().toJson()}};
    if (feedback) d["feedback"] = feedback;
    ASSERT_TRUE(env.cloud.set("app_reviews/" + id, d).ok());
  };
  review("r1", 4, "Good tools");
  // Stars without words, so the list also has to cope with a review that has no feedback.
  review("r2", 5, nullptr);
  operatorIn();
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminReviewsPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("Rating Distribution") && t.hasText("Good tools"); }, 30000));
  // The mean of 4 and 5 stars.
  EXPECT_TRUE(t.hasText("4.5"));
  EXPECT_TRUE(t.hasText("v2.0.1"));
  shots(t, "admin-reviews");
  // No review has one star, so the list is empty while the figures above it stay.
  ASSERT_TRUE(t.tap("filter-1 Star"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Try selecting a different filter"); }, 30000));
  EXPECT_TRUE(t.hasText("4.5"));  // the figures still cover every review
}

// A press, moves and a release of button 1 on `widget`, `dy` down.
void dragBy(test::UiTester& t, Gtk::Widget* widget, double dy) {
  // A widget has a window only once it is realized, so it must be on screen before it can be
  // dragged.
  auto window = widget->get_window();
  ASSERT_TRUE(window);
  auto send = [&](GdkEventType type, double y) {
    GdkEvent* e = gdk_event_new(type);
    if (type == GDK_MOTION_NOTIFY) {
      // Freeing the event releases its window, so it takes a reference of its own here and in the
      // other branch.
      e->motion.window = GDK_WINDOW(g_object_ref(window->gobj()));
      e->motion.send_event = TRUE;
      // The root coordinates get the same value as the local ones, so a handler that measures by
      // either sees the same movement.
      e->motion.x = e->motion.x_root = 5;
      e->motion.y = e->motion.y_root = y;
      // Tells the handler that the button is still held, which makes the motion a drag.
      e->motion.state = GDK_BUTTON1_MASK;
    } else {
      e->button.window = GDK_WINDOW(g_object_ref(window->gobj()));
      e->button.send_event = TRUE;
      e->button.button = 1;
      e->button.x = e->button.x_root = 5;
      e->button.y = e->button.y_root = y;
    }
    gtk_widget_event(widget->gobj(), e);
    gdk_event_free(e);
  };
  send(GDK_BUTTON_PRESS, 5);
  // Ten equal moves instead of one jump. With dy = 100 they end at 15, 25 and so on up to 105, and
  // the release comes at that same point.
  for (int i = 1; i <= 10; ++i) send(GDK_MOTION_NOTIFY, 5 + dy * i / 10);
  send(GDK_BUTTON_RELEASE, 5 + dy);
  t.pump();
}

TEST_F(AdminConsolePagesTest, AnArticleIsCreatedPublishedReorderedAndDeleted) {
  operatorIn();
  const std::string uid = env.cloud.auth().currentUser()->uid;
  // Created at a fixed time in the past and at order 0, so it counts as older than the article
  // made below, which also gets order 0.
  ASSERT_TRUE(env.cloud
                  .set("education/a1", {{"title", "Candles"},
                                        {"content", "c"},
                                        {"category", "Basics"},
                                        {"order", 0},
                                        {"isPublished", true},
                                        {"createdAt", Timestamp::fromSeconds(1700000000).toJson()}})
                  .ok());
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<AdminEducationPage>(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Candles"); }, 30000));

  t.resize(1280, 800);
  ASSERT_TRUE(t.tap("education-add"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New Article"); }));
  {  // In an 800 px window the whole form, its button included, stays inside the window.
    // Measured once the sheet has come to rest, since a position taken while it moves would say
    // nothing about the final one.
    t.settle();
    Gtk::Widget* save = t.find("education-save");
    ASSERT_NE(save, nullptr);
    int x = 0, y = 0;
    // Turns the button's top-left corner into window coordinates. Its top must not be above 0 and
    // its bottom, y plus its height, not below 800.
    ASSERT_TRUE(save->translate_coordinates(*save->get_toplevel(), 0, 0, x, y));
    EXPECT_GE(y, 0);
    EXPECT_LE(y + save->get_allocated_height(), 800);
    t.screenshot("admin-education-sheet-light-800");
  }
  t.resize(1280, 900);
  ASSERT_TRUE(t.tap("education-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Please fill all required fields"); }));
  ASSERT_TRUE(t.enter("education-title", "Risk first"));
  // The content is a text view rather than an entry, so it is filled through its buffer.
  typeInto(t, "education-content", "Size positions by the stop.");
  ASSERT_TRUE(t.tap("Select an option"));  // the category drop-down
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Risk Management"); }));
  ASSERT_TRUE(t.tap("Risk Management"));
  ASSERT_TRUE(t.enter("education-order", "x1"));
  // The form starts as published, so one tap turns that off.
  ASSERT_TRUE(t.tap("education-published"));  // saved as a draft
  ASSERT_TRUE(t.tap("education-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Article created successfully"); }, 30000));
  // Waits for the list as well: the article's own buttons are used next.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Draft"); }, 30000));
  // The store chose the id, so the article is found by its title; exactly one hit also shows that
  // the refused save had written nothing under it.
  auto all = env.cloud.query(Query::collection("education").whereEqualTo("title", "Risk first"));
  ASSERT_EQ(all.value().size(), 1u);
  const std::string id = all.value().docs[0].id;
  CloudJson doc = stored("education/" + id);
  EXPECT_EQ(doc["order"], 0);  // letters read as 0
  EXPECT_EQ(doc["isPublished"], false);
  EXPECT_EQ(doc["createdBy"], uid);
  shots(t, "admin-education");

  // Publish: only the publication and the time change.
  ASSERT_TRUE(t.tap("education-toggle-" + id));
  // Publishing is awaited in the store itself, then the badge's disappearance shows that the list
  // has followed.
  ASSERT_TRUE(t.pumpUntil([&] { return stored("education/" + id)["isPublished"] == true; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Draft"); }, 30000));

  // Both at order 0: the newer is listed first; dragged down one place, it goes second.
  Gtk::Widget* handle = t.find("education-handle-" + id);
  ASSERT_NE(handle, nullptr);
  Gtk::Widget* card = t.find("education-card-" + id);
  ASSERT_NE(card, nullptr);
  // A little more than the card's own height, enough to pass the next place and no further one.
  dragBy(t, handle, card->get_allocated_height() + 10);
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        // Both orders are checked: the dragged article must be 1 and the other 0, no longer equal.
        return stored("education/" + id)["order"] == 1 && stored("education/a1")["order"] == 0;
      },
      30000));

  ASSERT_TRUE(t.tap("education-delete-a1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete Article"); }));
  // Cancelling comes first, and the store is read after the page has settled, so a deletion
  // started in spite of it would show.
  ASSERT_TRUE(t.tap("Cancel"));
  t.settle();
  EXPECT_TRUE(env.cloud.get("education/a1").value().exists);
  ASSERT_TRUE(t.tap("education-delete-a1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete Article"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Article deleted"); }, 30000));
  EXPECT_FALSE(env.cloud.get("education/a1").value().exists);
}

TEST_F(AdminConsolePagesTest, APlainAccountIsDeniedEveryPageAndStartsNoRead) {
  ASSERT_TRUE(env.cloud.signUp("plain@example.com").ok());
  // Wraps the environment's own store, so a page that did get through would read real data and
  // raise the count.
  auto counting = std::make_shared<CountingDocuments>(env.cloud.services.documents);
  CloudServices services = env.cloud.services;
  services.documents = counting;
  std::vector<Override> overrides = env.overrides();
  // Replaces the first entry, so this depends on the environment listing its cloud services
  // override first.
  overrides[0] = cloudServicesProvider.overrideWithValue(services);  // the store, counted
  // Factories instead of finished pages, so the gate decides whether a page is built at all, and
  // the test can count it.
  const std::vector<std::function<std::unique_ptr<ui::Page>()>> pages = {
      [] { return std::make_unique<AdminUsersPage>(); },
      [] { return std::make_unique<AdminAppSettingsPage>(); },
      [] { return std::make_unique<AdminBroadcastNotificationPage>(); },
      [] { return std::make_unique<AdminFeedbackPage>(); },
      [] { return std::make_unique<AdminReviewsPage>(); },
      [] { return std::make_unique<AdminEducationPage>(); }};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    int built = 0;
    // Alternates the theme, light for the even pages and dark for the odd ones.
    test::UiTester t({.width = 1280, .height = 900, .dark = i % 2 == 1});
    t.mountPage(std::make_unique<AdminGatePage>(
                    [&] {
                      // Counts each time the gate asks for the page behind it; for a refused
                      // account that must never happen.
                      ++built;
                      return pages[i]();
                    },
                    checkAdminClaim),
                overrides);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Access Denied"); }, 30000)) << i;
    // Gives a read that starts late the time to do so; without the wait the zero below could come
    // too early.
    t.settle();
    EXPECT_EQ(built, 0) << i;
    // The counter runs on over all pages, so zero here covers those before as well.
    EXPECT_EQ(counting->reads, 0) << i;
    if (i == 0) t.screenshot("admin-denied-light-1280");
  }
}

}  // namespace
}  // namespace veltaro
