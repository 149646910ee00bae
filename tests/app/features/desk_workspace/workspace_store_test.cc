/*
 * Runs the workspace store on in-memory preferences and a fake clock, and checks the models that
 * turn its book into JSON text and back. A change made through the notifier shows in the book at
 * once and is written as one text 400 ms after the last change, under a key that ends in the
 * account id. A store test therefore seeds saved text, calls ensureLoaded, makes its changes and
 * advances the clock before it looks at the preferences. Seeding must come before ensureLoaded,
 * because that call does the reading.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/features/desk_workspace/models/workspace_models.h"
#include "app/features/desk_workspace/notifiers/desk_workspace_notifier.h"
#include "app/features/notifications/repositories/desk_prefs.h"
#include "tests/support/fake_clock.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Preferences that count writes and can hold a read back until the test lets it answer.
class TestPrefs : public DeskPrefs {
 public:
  // The value is looked up when the answer runs, not when the read is asked for, so a held read
  // sees whatever is stored at release. A missing key answers with nullopt.
  void read(const std::string& key, std::function<void(std::optional<json>)> done) override {
    auto answer = [this, key, done] {
      auto it = values.find(key);
      done(it == values.end() ? std::nullopt : std::optional<json>(*it));
    };
    if (holdReads) {
      held.push_back(answer);
    } else {
      answer();
    }
  }
  // The key is noted in call order, so a test can tell which of two writes came first. onDisk runs
  // before write returns, so the caller sees the write as finished at once.
  void write(const std::string& key, json value, std::function<void()> onDisk = {}) override {
    writes.push_back(key);
    values[key] = std::move(value);
    if (onDisk) onDisk();
  }
  void release() {
    // The list is moved out before the answers run, because an answer may start another read; with
    // holdReads still set, that read would append to the vector being looped over.
    auto h = std::move(held);
    held.clear();
    for (auto& a : h) a();
  }
  json values = json::object();
  std::vector<std::string> writes;
  bool holdReads = false;
  std::vector<std::function<void()>> held;
};

// Gives a test its own preferences, account id and clock around one provider container, so nothing
// saved in one test reaches another.
struct Store {
  // The id callback holds the shared string itself, so assigning to *uid later changes the account
  // without a new container. It captures this->uid because the parameter of the same name has
  // already been moved from.
  explicit Store(std::string uid = "u1")
      : uid(std::make_shared<std::string>(std::move(uid))),
        container({deskPrefsProvider.overrideWithValue(std::shared_ptr<DeskPrefs>(prefs)),
                   deskWorkspaceUidProvider.overrideWithValue(
                       std::function<std::string()>([u = this->uid] { return *u; }))}) {}
  DeskWorkspaceNotifier& store() { return container.notifier(deskWorkspaceProvider); }
  const WsBook& book() { return container.read(deskWorkspaceProvider); }
  // Puts the text in place without going through write, so seeding leaves the list of writes
  // empty.
  void save(const std::string& text, const std::string& key = "desk_workspaces_v1_u1") {
    prefs->values[key] = text;
  }
  // The book is stored as a string that holds JSON, so it is parsed once more here. A key that was
  // not written makes at throw.
  json saved(const std::string& key = "desk_workspaces_v1_u1") {
    return json::parse(prefs->values.at(key).get<std::string>());
  }
  // Order matters here: members are built from top to bottom, and the container's setup needs
  // prefs and uid. It is also destroyed first, so a write made on disposal still finds the
  // preferences and the clock.
  test::AppFakeClock clock;
  std::shared_ptr<TestPrefs> prefs = std::make_shared<TestPrefs>();
  std::shared_ptr<std::string> uid;
  ProviderContainer container;
};

// A pane without a location or title, which is how an empty page pane looks when saved.
json paneJson(const std::string& id, const std::string& kind = "page") {
  return {{"id", id},       {"kind", kind},      {"symbol", "NEPSE"},
          {"tf", "oneDay"}, {"style", "candle"}, {"link", "none"}};
}

// The layout and the number of panes are given separately, so a test can build a workspace whose
// stored panes do not match its layout.
json workspaceJson(const std::string& id, const std::string& layout, int panes) {
  json list = json::array();
  for (int i = 0; i < panes; ++i) list.push_back(paneJson(id + "p" + std::to_string(i)));
  return {{"id", id},      {"name", "W " + id}, {"layout", layout}, {"ratios", json::object()},
          {"panes", list}, {"linked", true}};
}

TEST(WorkspaceModels, LayoutsAndLinksCarryTheirLabelsCountsAndColours) {
  struct Row {
    WsLayout layout;
    const char* name;
    const char* label;
    int panes;
    int columns;
  };
  const Row rows[] = {
      {WsLayout::single, "single", "1", 1, 1},       {WsLayout::cols2, "cols2", "2 columns", 2, 2},
      {WsLayout::rows2, "rows2", "2 rows", 2, 1},    {WsLayout::cols3, "cols3", "3 columns", 3, 3},
      {WsLayout::bigLeft, "bigLeft", "1 + 2", 3, 2}, {WsLayout::grid4, "grid4", "2 × 2", 4, 2},
      {WsLayout::grid6, "grid6", "2 × 3", 6, 3},
  };
  for (const auto& r : rows) {
    EXPECT_STREQ(name(r.layout), r.name);
    EXPECT_STREQ(label(r.layout), r.label);
    EXPECT_EQ(paneCount(r.layout), r.panes);
    EXPECT_EQ(columns(r.layout), r.columns);
    EXPECT_EQ(wsLayoutFromName(json(r.name)), r.layout);
  }
  // Names must match exactly. Another spelling or another JSON type falls back instead of failing:
  // layouts to grid4, links to none and pane kinds to page.
  EXPECT_EQ(wsLayoutFromName(json("Grid6")), WsLayout::grid4);
  EXPECT_EQ(wsLayoutFromName(json(3)), WsLayout::grid4);
  EXPECT_EQ(color(WsLink::none), 0x00000000u);
  EXPECT_EQ(color(WsLink::orange), 0xFFF59E0Bu);
  EXPECT_STREQ(label(WsLink::purple), "Purple");
  EXPECT_EQ(wsLinkFromName(json("blue")), WsLink::blue);
  EXPECT_EQ(wsLinkFromName(json("Blue")), WsLink::none);
  EXPECT_EQ(wsPaneKindFromName(json("CHART")), WsPaneKind::page);
  EXPECT_EQ(wsPaneKindFromName(json(nullptr)), WsPaneKind::page);
}

// The store finds panes and workspaces by id, so two ids made right after each other must differ.
TEST(WorkspaceModels, IdsAreUniqueAndPrefixed) {
  const std::string a = wsNewId("p"), b = wsNewId("p");
  EXPECT_NE(a, b);
  EXPECT_EQ(a[0], 'p');
  EXPECT_EQ(wsNewId("w")[0], 'w');
}

TEST(WorkspaceModels, CopyWithClearsLocationOnlyWhenAsked) {
  WsPane p = WsPane::page("/news", "News", WsLink::blue);
  EXPECT_EQ(p.copyWith({.symbol = "NABIL"}).location, "/news");
  // The two fields look alike but mean different things. An empty optional<string> is a value that
  // clears the location, while a plain nullopt means the field was not given, so the title stays.
  auto cleared = p.copyWith({.location = std::optional<std::string>(), .title = std::nullopt});
  EXPECT_FALSE(cleared.location.has_value());
  EXPECT_EQ(cleared.title, "News");
  EXPECT_EQ(cleared.id, p.id);
}

TEST(WorkspaceModels, ReadingRepairsEachField) {
  json ws = workspaceJson("a", "grid4", 1);
  // Of three entries one survives: "x" is dropped from the first, leaving 1.0 and 0.5, while an
  // empty list and a bare number remove the other two entirely.
  ws["ratios"] = {{"grid4/r", {1, "x", 0.5}}, {"cols2/r", json::array()}, {"rows2/r", 3}};
  // Each field here is of the right type but has a value that cannot be used, and each falls back
  // on its own: the symbol to NEPSE, the timeframe to one day, the style to candle because "Line"
  // has a capital, and the link to none.
  ws["panes"][0] = {{"id", "p1"},      {"kind", "chart"}, {"symbol", ""},
                    {"tf", "twoDays"}, {"style", "Line"}, {"link", "teal"}};
  // A missing linked flag reads as true; a flag of the wrong type is an error, as the loop further
  // down shows.
  ws.erase("linked");
  ws["name"] = "  Mine  ";
  Workspace w = Workspace::fromJson(ws);
  EXPECT_EQ(w.name, "Mine");
  EXPECT_TRUE(w.linked);
  ASSERT_EQ(w.ratios.size(), 1u);
  EXPECT_EQ(w.ratios.at("grid4/r"), (std::vector<double>{1.0, 0.5}));
  ASSERT_EQ(w.panes.size(), 4u);  // padded to grid4
  EXPECT_EQ(w.panes[0].kind, WsPaneKind::chart);
  EXPECT_EQ(w.panes[0].symbol, "NEPSE");
  EXPECT_EQ(w.panes[0].timeframe, ChartTimeframe::oneDay);
  EXPECT_EQ(w.panes[0].style, ChartStyle::candle);
  EXPECT_EQ(w.panes[0].link, WsLink::none);
  EXPECT_EQ(w.panes[1].kind, WsPaneKind::page);

  struct Case {
    const char* layout;
    int panes;
    std::size_t stored;
    std::size_t visible;
  };
  // Panes are added up to what the layout needs but are not cut: grid6 with 2 becomes 6, while
  // single with 3 keeps all 3 and shows 1. An unknown layout reads as grid4 and so gets 4.
  for (const Case& c : {Case{"grid6", 2, 6, 6}, Case{"single", 3, 3, 1}, Case{"nope", 0, 4, 4}}) {
    json j = workspaceJson("b", c.layout, c.panes);
    if (c.panes == 0) j.erase("panes");
    Workspace r = Workspace::fromJson(j);
    EXPECT_EQ(r.panes.size(), c.stored) << c.layout;
    EXPECT_EQ(r.visiblePanes().size(), c.visible) << c.layout;
  }

  // A wrong type in these fields throws instead of being repaired. The book reader relies on this
  // to drop one broken workspace and keep the others.
  for (const char* key : {"name", "id", "linked"}) {
    json bad = workspaceJson("c", "cols2", 2);
    bad[key] = 5;
    EXPECT_THROW(Workspace::fromJson(bad), WsReadError) << key;
  }
  json badPane = paneJson("x");
  badPane["symbol"] = 7;
  EXPECT_THROW(WsPane::fromJson(badPane), WsReadError);
}

TEST(WorkspaceModels, WritesKeysInOrderAndLeavesOutEmptyLocation) {
  WsPane p = WsPane::chart("NABIL", WsLink::green);
  const std::string text = p.toJson().dump();
  EXPECT_EQ(text.find("\"loc\""), std::string::npos);
  EXPECT_EQ(text.find("\"title\""), std::string::npos);
  EXPECT_LT(text.find("\"id\""), text.find("\"kind\""));
  // By the alphabet "style" would come before "tf", so this holds only if the JSON type keeps the
  // order of insertion. The default nlohmann object sorts its keys.
  EXPECT_LT(text.find("\"tf\""), text.find("\"style\""));
  WsPane back = WsPane::fromJson(json::parse(text));
  EXPECT_EQ(back, p);

  WsBook book = WsBook::initial();
  const std::string bookText = wsEncodeBook(book);
  // Searching backwards from position 0 can only match at the very start, so this says the text
  // begins with the active id.
  EXPECT_EQ(bookText.rfind("{\"active\"", 0), 0u);
  WsBookRead read = wsReadBook(bookText);
  ASSERT_EQ(read.items.size(), 1u);
  EXPECT_EQ(read.items[0], book.items[0]);
  EXPECT_EQ(read.active, book.activeId);
  EXPECT_FALSE(read.damaged);
}

// Each row loads one saved text, then makes a change to see what is written. Text that cannot be
// read in full still gives a usable book, and its original is kept under the backup key; text that
// is absent or merely points to an unknown workspace needs no backup.
TEST(WorkspaceStore, LoadingTable) {
  struct Case {
    const char* what;
    std::optional<std::string> text;
    std::vector<std::string> names;  // workspaces after the load
    std::string active;              // name of the active one
    bool backedUp;
  };
  json two = {{"active", "b"},
              {"items", {workspaceJson("a", "cols2", 2), workspaceJson("b", "grid4", 4)}}};
  json oneBad = {{"items", {workspaceJson("a", "cols2", 2), workspaceJson("b", "cols2", 2)}}};
  // A number as the name makes only the second workspace unreadable; the first is kept, and the
  // book still counts as damaged.
  oneBad["items"][1]["name"] = 5;
  json activeNumber = two;
  // An active value of the wrong type marks the book as damaged, while the unknown id "zz" below
  // does not. In both cases the first workspace becomes active.
  activeNumber["active"] = 3;
  json activeGone = two;
  activeGone["active"] = "zz";
  const Case cases[] = {
      {"nothing saved", std::nullopt, {"Market"}, "Market", false},
      {"not json", "{oops", {"Market"}, "Market", true},
      {"not an object", "[1,2]", {"Market"}, "Market", true},
      {"two workspaces", two.dump(), {"W a", "W b"}, "W b", false},
      {"one malformed workspace drops only itself", oneBad.dump(), {"W a"}, "W a", true},
      {"active of another type", activeNumber.dump(), {"W a", "W b"}, "W a", true},
      {"active that names none", activeGone.dump(), {"W a", "W b"}, "W a", false},
      {"items not an array", R"({"items":{}})", {"Market"}, "Market", false},
  };
  for (const Case& c : cases) {
    Store s;
    if (c.text) s.save(*c.text);
    // The book can be read before loading, but loaded stays false until the saved text has been
    // answered.
    EXPECT_FALSE(s.book().loaded);
    s.store().ensureLoaded();
    const WsBook& book = s.book();
    EXPECT_TRUE(book.loaded) << c.what;
    std::vector<std::string> names;
    for (const auto& w : book.items) names.push_back(w.name);
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(book.active().name, c.active) << c.what;
    // Reading never writes.
    s.clock->advance(1000ms);
    EXPECT_TRUE(s.prefs->writes.empty()) << c.what;
    // The first change keeps unreadable text under the backup key before replacing it.
    s.store().add();
    s.clock->advance(400ms);
    const bool backedUp = s.prefs->values.contains("desk_workspaces_v1_u1_backup");
    EXPECT_EQ(backedUp, c.backedUp) << c.what;
    if (backedUp) {
      EXPECT_EQ(s.prefs->values["desk_workspaces_v1_u1_backup"].get<std::string>(), *c.text);
      // The backup has to be the first write: once the main key is replaced, the old text is gone.
      EXPECT_EQ(s.prefs->writes.front(), "desk_workspaces_v1_u1_backup") << c.what;
    }
    // The added workspace comes on top of those that were loaded, so a book with two names is
    // saved with three items.
    EXPECT_EQ(s.saved()["items"].size(), names.size() + 1) << c.what;
  }
}

// PublishTable builds on this starter: it counts on pane 0 being a green chart and on four panes
// being present.
TEST(WorkspaceStore, StarterWorkspace) {
  Store s;
  s.store().ensureLoaded();
  const Workspace& w = s.book().active();
  EXPECT_EQ(w.layout, WsLayout::grid4);
  EXPECT_TRUE(w.linked);
  ASSERT_EQ(w.panes.size(), 4u);
  EXPECT_EQ(w.panes[0].kind, WsPaneKind::chart);
  EXPECT_EQ(w.panes[0].link, WsLink::green);
  EXPECT_EQ(w.panes[1].location, "/watchlist");
  EXPECT_EQ(w.panes[2].title, "Live NEPSE");
  EXPECT_EQ(w.panes[3].location, "/market-heatmap");
  EXPECT_EQ(w.panes[3].link, WsLink::none);
}

// Each change restarts the wait. They come at 0, 100 and 200 ms, so nothing is written at 599 ms
// and a single write with the last state follows at 600 ms.
TEST(WorkspaceStore, WritesOnce400msAfterTheLastChangeUnderTheAccountKey) {
  Store s;
  s.store().ensureLoaded();
  s.store().setLinked(false);
  s.clock->advance(100ms);
  s.store().setLinked(true);
  s.clock->advance(100ms);
  s.store().setLayout(WsLayout::cols2);
  s.clock->advance(399ms);
  EXPECT_TRUE(s.prefs->writes.empty());
  s.clock->advance(1ms);
  ASSERT_EQ(s.prefs->writes.size(), 1u);
  EXPECT_EQ(s.saved()["items"][0]["layout"], "cols2");

  Store local("");
  local.store().ensureLoaded();
  local.store().add();
  local.clock->advance(400ms);
  EXPECT_TRUE(local.prefs->values.contains("desk_workspaces_v1_local"));
}

TEST(WorkspaceStore, DisposalWritesWhatWaits) {
  Store s;
  s.store().ensureLoaded();
  s.store().add();
  // The clock is not advanced, so the write seen below comes from disposing the notifier and not
  // from its timer. Without it the added workspace would be lost.
  s.container.invalidate(deskWorkspaceProvider);
  ASSERT_EQ(s.prefs->writes.size(), 1u);
  EXPECT_EQ(s.saved()["items"].size(), 2u);
}

TEST(WorkspaceStore, AChangeDuringTheLoadIsKeptAndNothingIsWrittenBeforeIt) {
  Store s;
  s.save(json{{"items", {workspaceJson("a", "cols2", 2)}}}.dump());
  // From here the read stays open, so ensureLoaded returns while the book is still the starter.
  s.prefs->holdReads = true;
  s.store().ensureLoaded();
  s.store().add();
  s.clock->advance(1000ms);
  EXPECT_TRUE(s.prefs->writes.empty());  // the saved book is not overwritten by the starter
  s.prefs->release();
  const WsBook& book = s.book();
  // The saved workspace comes first and the one added meanwhile follows it, still active. The
  // starter "Market" was only a placeholder and is not carried over, but it did count for the
  // name: 1 + 1 gave "Workspace 2".
  ASSERT_EQ(book.items.size(), 2u);
  EXPECT_EQ(book.items[0].name, "W a");
  EXPECT_EQ(book.items[1].name, "Workspace 2");
  EXPECT_EQ(book.active().name, "Workspace 2");
  // The change made during the load is still waiting to be saved, and it reaches the preferences
  // once the load is done and the delay has passed.
  s.clock->advance(400ms);
  EXPECT_EQ(s.saved()["items"].size(), 2u);
}

TEST(WorkspaceStore, AnotherAccountReadsItsOwnBook) {
  Store s;
  s.save(json{{"items", {workspaceJson("a", "cols2", 2)}}}.dump());
  s.save(json{{"items", {workspaceJson("b", "cols2", 2)}}}.dump(), "desk_workspaces_v1_u2");
  s.store().ensureLoaded();
  EXPECT_EQ(s.book().active().name, "W a");
  *s.uid = "u2";
  // The notifier is the same as before. ensureLoaded sees that the id has changed and reads the
  // book under the key of the new account.
  s.store().ensureLoaded();
  EXPECT_EQ(s.book().active().name, "W b");
  s.store().rename(s.book().active().id, "Second");
  s.clock->advance(400ms);
  EXPECT_EQ(s.saved("desk_workspaces_v1_u2")["items"][0]["name"], "Second");
  // The rename was written under the second account's key alone, so the first account's text is as
  // it was seeded.
  EXPECT_EQ(s.saved()["items"][0]["name"], "W a");
}

TEST(WorkspaceStore, NamingRenameAndDuplicate) {
  Store s;
  s.store().ensureLoaded();
  const std::string first = s.book().active().id;
  // With one workspace the next number would be 1 + 1 = 2. This rename takes that name, so add has
  // to go on to 3.
  s.store().rename(first, "Workspace 2");
  s.store().add();  // three workspaces would be named 2: taken
  EXPECT_EQ(s.book().active().name, "Workspace 3");
  s.store().rename(first, "Market");
  s.store().add();
  EXPECT_EQ(s.book().active().name, "Workspace 4");  // three exist: 3 + 1, then not taken

  // A name of blanks is ignored and the old one stays, while other names are trimmed before they
  // are stored.
  s.store().rename(first, "   ");
  EXPECT_EQ(s.book().items[0].name, "Market");
  s.store().rename(first, "  Desk  ");
  EXPECT_EQ(s.book().items[0].name, "Desk");

  s.store().duplicate(first);
  const WsBook& book = s.book();
  ASSERT_EQ(book.items.size(), 4u);
  // The copy is placed right after its original, not at the end of the four, and becomes the
  // active one.
  const Workspace& copy = book.items[1];
  EXPECT_EQ(copy.name, "Desk copy");
  EXPECT_EQ(book.activeId, copy.id);
  EXPECT_NE(copy.id, book.items[0].id);
  ASSERT_EQ(copy.panes.size(), book.items[0].panes.size());
  for (std::size_t i = 0; i < copy.panes.size(); ++i) {
    // The panes need fresh ids too, since updatePane, clearPane and publish results are followed
    // by pane; only their content is the same.
    EXPECT_NE(copy.panes[i].id, book.items[0].panes[i].id);
    EXPECT_EQ(copy.panes[i].location, book.items[0].panes[i].location);
  }
}

// Closing the active workspace moves to the one before it, or to the new first when there is none
// before.
TEST(WorkspaceStore, CloseTable) {
  struct Case {
    int count;
    int closed;
    int activeBefore;
    int activeAfter;  // position in the original list
  };
  const Case cases[] = {
      {1, 0, 0, 0},  // the only one stays
      {3, 0, 0, 1},  // the active first: the new first
      {3, 2, 2, 1},  // the active third: the second
      {3, 1, 0, 0},  // an inactive one: the active stays
  };
  for (const Case& c : cases) {
    Store s;
    s.store().ensureLoaded();
    for (int i = 1; i < c.count; ++i) s.store().add();
    // The ids are collected before closing, so activeAfter can name a position in the original
    // order even though the list has become shorter.
    std::vector<std::string> ids;
    for (const auto& w : s.book().items) ids.push_back(w.id);
    s.store().select(ids[c.activeBefore]);
    s.store().close(ids[c.closed]);
    // With one workspace, close does nothing and the count stays at 1; otherwise it drops by one.
    EXPECT_EQ(s.book().items.size(), static_cast<std::size_t>(std::max(1, c.count - 1)));
    EXPECT_EQ(s.book().activeId, ids[c.activeAfter]) << c.count << " " << c.closed;
  }
}

TEST(WorkspaceStore, LayoutRatiosAndPanes) {
  Store s;
  s.store().ensureLoaded();
  s.store().setLayout(WsLayout::grid6);
  EXPECT_EQ(s.book().active().panes.size(), 6u);
  s.store().setLayout(WsLayout::single);
  EXPECT_EQ(s.book().active().panes.size(), 6u);  // hidden panes stay
  EXPECT_EQ(s.book().active().visiblePanes().size(), 1u);
  s.store().setRatios("grid4/r", {0.3, 0.7});
  s.store().setRatios("grid4/r.0", {0.5, 0.5});
  // Only the exact key is removed. The nested split's key begins with the same text, yet its
  // ratios stay.
  s.store().resetRatios("grid4/r");
  EXPECT_EQ(s.book().active().ratios, (WsRatios{{"grid4/r.0", {0.5, 0.5}}}));

  // Taken as a copy, so the link and id from before can still be compared after the pane has been
  // replaced.
  const WsPane page = s.book().active().panes[1];
  s.store().openChartIn(page.id, "NABIL");
  const WsPane chart = s.book().active().panes[1];
  EXPECT_EQ(chart.kind, WsPaneKind::chart);
  EXPECT_EQ(chart.symbol, "NABIL");
  EXPECT_EQ(chart.link, page.link);
  EXPECT_NE(chart.id, page.id);
  // Opening a chart gave the pane a new id, so the calls from here on use chart.id; the id in page
  // no longer names a pane.
  s.store().updatePane(chart.id,
                       [](const WsPane& p) { return p.copyWith({.style = ChartStyle::line}); });
  EXPECT_EQ(s.book().active().panes[1].style, ChartStyle::line);
  // Clearing turns the pane into an empty page but keeps its link colour, so it stays in its group
  // for whatever is opened next.
  s.store().clearPane(chart.id);
  const WsPane cleared = s.book().active().panes[1];
  EXPECT_EQ(cleared.kind, WsPaneKind::page);
  EXPECT_FALSE(cleared.location.has_value());
  EXPECT_EQ(cleared.link, page.link);
}

TEST(WorkspaceStore, PublishTable) {
  Store s;
  s.store().ensureLoaded();
  s.store().setLayout(WsLayout::single);  // panes 1-3 hidden
  const Workspace w = s.book().active();
  // A hidden green chart pane and a blue one.
  s.store().openChartIn(w.panes[2].id, "NEPSE");
  WsPane blue = WsPane::chart("NEPSE", WsLink::blue);
  // The new pane takes over the id of the one it replaces, so the same id can be used for both
  // arguments.
  blue.id = w.panes[3].id;
  s.store().replacePane(blue.id, blue);
  // Reads the book anew on each call, so it shows the state after the latest change.
  auto symbols = [&s] {
    std::vector<std::string> out;
    for (const auto& p : s.book().active().panes) out.push_back(p.symbol);
    return out;
  };
  s.store().setLinked(false);
  // With linking off, publish changes nothing, not even the green chart in pane 0.
  s.store().publish(WsLink::green, "NABIL");
  EXPECT_EQ(symbols(), (std::vector<std::string>{"NEPSE", "NEPSE", "NEPSE", "NEPSE"}));
  s.store().setLinked(true);
  // none means that a pane belongs to no group, so publishing to it reaches nobody, even with
  // linking on.
  s.store().publish(WsLink::none, "NABIL");
  EXPECT_EQ(symbols(), (std::vector<std::string>{"NEPSE", "NEPSE", "NEPSE", "NEPSE"}));
  s.store().publish(WsLink::green, "NABIL");
  // Both green chart panes, the hidden one too; not the green page pane nor the blue chart.
  EXPECT_EQ(symbols(), (std::vector<std::string>{"NABIL", "NEPSE", "NABIL", "NEPSE"}));
  EXPECT_EQ(s.book().active().panes[1].kind, WsPaneKind::page);
}

}  // namespace
}  // namespace veltaro
