// The real program, started as a user starts it (launcher, engine and app module as built), on a
// display of its own and in the test session's keyring, with its own data folder and a sample
// backend. The test looks at it through its window (a screenshot) and the window's description the
// program writes on request, and drives it with real input events (xdotool).
#pragma once

#include <sys/types.h>

typedef struct _XDisplay Display;

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro::test {

// One shown widget, as the program describes it.
struct ShownWidget {
  int depth = 0;
  std::string type;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;
  bool focused = false;
  std::string value;  // a text field's text ('*' a character where it is hidden)
  // The user's place it shows, as words: "scroll:N" (a scroller's vertical offset) with
  // "short-of:N" (a scroller that grows with its content shows N px less of it than it has room
  // for: it measured the content without its width), "selected",
  // "sort:ascending" or "sort:descending" (a table header's sorted column); a text field's
  // "caret:N", "purpose:P" (text, number, digits, phone, email, password, url, name) and
  // "readonly"; a label's "ellipsized" with "natural:W" (the width its whole text needs),
  // "ink:X,W" (where its text is drawn, from its left edge), "lines:N" (a text of several lines),
  // "halign:end" or "halign:center" (where it is set in its place) and, where a box around it that
  // does not scroll shows its text only in part, "boxed:W,H,TW,TH" (what shows of its text across
  // and down, against the whole) with "cut-by:D" (the depth of the widget that cuts it);
  // "shows-text" (a widget other than a label that draws one text, scaled down to its width:
  // read as a label, never cut); "table-row" (a
  // data row of a table), "layout:desktop" or "layout:phone" (a page's built layout), "modal"
  // (a sheet's, dialog's or menu's surface), "drag-handle" (a sheet's) and "pointer-held" (a
  // live list's area that has taken the pointer's arrival and holds its rows' order); asked for
  // (the request "least"), "least:W,H" on a widget given less room than it needs at least.
  std::string state;
  // A text the widget drew itself (a chart's figure, a tile's name), as the probe notes it: its
  // glyphs and the room it was meant to fit in (width 0: none), in the widget's coordinates, and
  // what is wrong with it ("past-edge", "past-room", "into:J" for text J of the same widget).
  struct Drawn {
    int x = 0, y = 0, width = 0, height = 0;
    int roomX = 0, roomY = 0, roomWidth = 0, roomHeight = 0;
    std::string faults;
    std::string text;
  };
  std::vector<Drawn> drawn;
  bool hasState(const std::string& word) const;
  // The text after "key:" among the words ("" when there is none).
  std::string stateValue(const std::string& key) const;
  bool isLabel() const { return type.find("Label") != std::string::npos || hasState("shows-text"); }
  // A scroller's vertical offset (-1: not a scroller).
  int scrollOffset() const;
  int centreX() const { return x + width / 2; }
  int centreY() const { return y + height / 2; }
};

// A data row of a table shown ("table-row"), with the text that names it: its first label that
// is more than a rank (a symbol, a name).
struct ShownRow {
  const ShownWidget* row = nullptr;
  std::string name;
};

// What the window shows at one moment.
struct WindowView {
  bool mapped = false;
  int width = 0, height = 0;
  std::vector<ShownWidget> widgets;
  std::map<std::string, long long> counts;
  // The page shown, as the program's router says: its location, "built" (its screen is written),
  // "holding" (a route without a screen), "not-found" or "direct" (a page without a route), and
  // the depth of the page stack and the path of each of its pages, bottom first.
  std::string location;
  std::string page;
  int depth = 0;
  std::vector<std::string> stack;

  const ShownWidget* withText(const std::string& text) const;
  // A shown widget whose text ends with `end`.
  const ShownWidget* withTextEndingWith(const std::string& end) const;
  const ShownWidget* named(const std::string& name) const;
  // The text field named `key`, with that placeholder, or nearest below a label with that text.
  const ShownWidget* field(const std::string& key) const;
  long long count(const std::string& name) const;
  // The data rows of the tables shown whose middle lies in the window (and inside the widget
  // named `within`, when one is named), top to bottom.
  std::vector<ShownRow> tableRows(const std::string& within = "") const;
  // Whether a live list has taken the pointer's arrival at (x, y) and holds its rows' order.
  bool pointerHeldAt(int x, int y) const;
  // The side rail's entries shown, by id ("live" of "rail-live"; the Trading Desk's tools that
  // are no destination have none), each with whether it is lit.
  std::vector<std::pair<std::string, bool>> railEntries() const;
};

struct RealAppOptions {
  std::vector<std::string> backendArgs;
  // Extra ASAN_OPTIONS for the program (e.g. a small quarantine for memory figures).
  std::string asanOptions;
  // Runs with the program's data folder before the program starts (to seed its cloud).
  std::function<void(const std::string& dataDir)> prepare;
  // Starts the display and the backend only; the program starts at start() (a benchmark times
  // the program's start from there).
  bool deferStart = false;
  // A command the program runs under, with its arguments (a profiler); the program's own command
  // follows them.
  std::vector<std::string> wrapper;
  // The program's time zone (its TZ); empty: the test's own.
  std::string timeZone;
};

class RealApp {
 public:
  explicit RealApp(RealAppOptions options = {});
  ~RealApp();
  RealApp(const RealApp&) = delete;
  RealApp& operator=(const RealApp&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // Starts the program (again, after stop(): same display, backend and data folder; also while
  // the backend is stopped).
  void start();
  // Ends the program as the desktop does (SIGTERM; SIGKILL after 5 s).
  void stop();
  // The program's X display (":N") and data folder.
  // Stops the sample backend while the program goes on (its connections drop at once).
  void stopBackend();
  // Starts the sample backend again, on the same port and trusting the same ID-token key.
  void startBackend();

  const std::string& display() const { return display_; }
  std::string dataDir() const { return dir_.path() + "/data"; }
  // The monotonic clock (CLOCK_MONOTONIC, us) when the program was last started.
  long long startedAtMicros() const { return startedAt_; }
  // How the program ended, as waitpid tells it (-1 while it runs).
  int exitStatus() const { return status_; }
  const std::string& logFile() const { return log_; }
  // What the program's log says went wrong: sanitizer reports, GLib and GTK criticals, fatal
  // errors; with the crash log's blocks and how the program ended, if it did. Empty when nothing
  // did.
  std::string problems();
  // The lines of the program's log that a sound run never writes (sanitizer reports, GLib and GTK
  // criticals, fatal errors), in the logs of every start of this object so far.
  std::string logFaults();
  // Called with those lines, if there are any, when the object goes (after the program's end).
  // The system tests fail the test there, whatever else it looked at: a fault on the way to what
  // a journey checks is still a fault.
  static std::function<void(const std::string& faults)>& onLogFaults();

  // The window's description now (empty when the program does not answer in time).
  WindowView view();
  // Asks for the description until `ok` holds or `timeoutMs` pass; returns the last one seen.
  bool waitFor(const std::function<bool(const WindowView&)>& ok, int timeoutMs,
               WindowView* last = nullptr);
  bool waitForText(const std::string& text, int timeoutMs);
  // Waits between two looks: `minMs`, then until the window has painted a frame since the last
  // look (it changed) or `maxMs` have passed.
  void pause(int minMs = 40, int maxMs = 150);

  // Waits until the window has painted twice after `seen` was described: what it names is then
  // on screen and takes input.
  bool waitForPaint(const WindowView& seen, int timeoutMs = 60000);

  // A request the program takes at the next description: "push LOCATION", "go LOCATION" or
  // "back" (test-only routing, which the program honours only under the probe), or "paint" (a
  // frame now, as waitForPaint asks).
  void request(const std::string& line);
  // Asks the X server to make the window `width` by `height`.
  void resize(int width, int height);

  // Input through the X server, in window coordinates.
  void click(int x, int y);
  // Moves the pointer there and leaves it resting, without a click.
  void pointTo(int x, int y);
  void typeText(const std::string& text);
  // Selects all of the focused field's text (Ctrl+A) and types `text` over it, in one go.
  void replaceText(const std::string& text);
  // Selects all of the focused field's text and deletes it.
  void clearText();
  // Puts `text` on the clipboard and presses Ctrl+V, serving the paste: the whole text arrives
  // at once (a location field that completes names as they are typed cannot interleave).
  void pasteText(const std::string& text);
  void key(const std::string& keysym);
  // Turns the mouse wheel over (x, y): `notches` down, or up when negative.
  void scroll(int x, int y, int notches);
  // Turns the wheel over the window until the widget named `name` lies wholly in it; false when
  // it is not there or stays out of view. `last` gets the view seen last.
  bool scrollIntoView(const std::string& name, WindowView* last = nullptr);
  // Waits for a shown text (a link at the foot of a dialog that slides in) and, once it stands
  // still, turns the wheel over its column until it lies above the window's bottom edge.
  bool scrollTextIntoView(const std::string& text, int timeoutMs, WindowView* last = nullptr);
  // Clicks the widget with that text (or name) until `ok` holds: a click while something moves
  // over it (a fading splash, a growing card) does not reach it, and a person clicks again.
  bool clickUntil(const std::string& textOrName, const std::function<bool(const WindowView&)>& ok,
                  int timeoutMs, WindowView* last = nullptr);
  // Scrolls the text into view and clicks it until `ok` holds; scrolls again when it has moved
  // out of view before the click (content above it still loading grows and pushes it down).
  bool scrollToAndClickUntil(const std::string& text,
                             const std::function<bool(const WindowView&)>& ok, int timeoutMs,
                             WindowView* last = nullptr);
  // Clicks a row of a table as a person does, until `ok` holds: `pick` names the row to click
  // among the rows shown ("" while there is none to click yet). The pointer rests on the row
  // until a live list has taken its arrival ("pointer-held": it keeps its rows' order then; a
  // list that never reorders does not say so), and the click lands where the page then reports
  // the row it names. `within` names the widget the rows are in, when there are other tables.
  bool clickRow(const std::function<std::string(const std::vector<ShownRow>&)>& pick,
                const std::function<bool(const WindowView&)>& ok, int timeoutMs,
                WindowView* last = nullptr, const std::string& within = "");
  // The row at `index` (0: the top one) among those shown.
  bool clickRow(std::size_t index, const std::function<bool(const WindowView&)>& ok, int timeoutMs,
                WindowView* last = nullptr, const std::string& within = "");
  // Clicks the field and types into it, then waits until it holds exactly the text; if it holds
  // something else, selects all and types again (three tries). On failure `problem` says what.
  bool fill(const WindowView& view, const std::string& field, const std::string& text,
            std::string* problem = nullptr);

  // Waits until a window of the program with that title (a file chooser, a dialog of the
  // toolkit's own) is shown and keeps the keyboard, giving it the keyboard as a window manager
  // would: keys typed then go to it. False after `timeoutMs`.
  bool waitForWindow(const std::string& title, int timeoutMs);

  // Sets the program's paper-trading clock `seconds` ahead of the real one (the program honours
  // this only in a test session with the window probe on).
  void setPaperClockAhead(long long seconds);

  // The window's pixels, saved as PNG under the test output folder; the number of distinct
  // colours in it (a blank window has one).
  int screenshot(const std::string& name);

  // Resident memory of the program, in KiB.
  long rssKiB();
  // The part of it the program owns (anonymous and shared memory), in KiB. The rest are pages of
  // its code and fonts, which the kernel maps in and takes back as other programs read the same
  // files or need memory: they come and go by hundreds of MB with nothing kept by the program.
  long ownedResidentKiB();
  // Asks a sanitizer build to write where its heap in use was allocated into its log.
  void heapProfile();
  // CPU time the program has used, in microseconds: all threads, or only the main (UI) thread.
  long long cpuMicros(bool mainThreadOnly = false);

  // Opens a tool as a person finds it: the tools hub from the rail, `query` typed into its
  // search, then the entry with that text clicked until `ok` holds. False (with `last`, the
  // window seen) when a step did not take.
  bool openTool(const std::string& query, const std::string& entry,
                const std::function<bool(const WindowView&)>& ok, int stepMs,
                WindowView* last = nullptr);

  // Signs a new person up through the window, from the sign-in page to the home.
  // Returns what went wrong, or an empty text. `waitMs` bounds each step.
  std::string signUp(const std::string& fullName, const std::string& email,
                     const std::string& password, int startMs, int stepMs);

  // Grants the account of `email` the operator claim with veltaro-cloud-admin, on the program's
  // own store; true when the tool did so.
  bool grantOperator(const std::string& email);

  // Signs a person with an account in through the window, from the sign-in page to the home
  // (where the rail names them `fullName`). Returns what went wrong, or an empty text.
  std::string signIn(const std::string& email, const std::string& password,
                     const std::string& fullName, int startMs, int stepMs);

  // A readable list of the named and labelled widgets of a description, for failure messages.
  static std::string describe(const WindowView& v);

 private:
  unsigned long windowId();
  int xdotool(const std::vector<std::string>& args, std::string* out = nullptr);

  void startDisplay();
  // The test's own connection to the program's display, for pointer events.
  Display* xDisplay();
  void pointerTo(int x, int y);
  void pressButton(unsigned button);
  // Reads away the notes of files landing in the test's folder (inotify) seen so far.
  void drainNotes();

  TempDir dir_;
  // The program's own X display (a private Xvfb): no other test's window lies over it.
  pid_t xvfb_ = -1;
  std::string display_;
  Display* x_ = nullptr;
  std::unique_ptr<SampleBackend> backend_;
  std::vector<std::string> backendArgs_;
  // Backends stopped by stopBackend(): the first holds the key file every later one trusts.
  std::vector<std::unique_ptr<SampleBackend>> stoppedBackends_;
  std::string probe_;
  // Notes of files renamed into the test's folder: the program's answers landing.
  int notes_ = -1;
  bool painted_ = false;  // a frame was painted since the last look
  std::string log_;
  // The faults of the logs of earlier starts (each start writes its log afresh).
  std::string earlierFaults_;
  std::string asan_;
  std::vector<std::string> wrapper_;
  std::string timeZone_;
  long long startedAt_ = 0;
  pid_t pid_ = -1;
  int status_ = -1;
  unsigned long window_ = 0;
};

}  // namespace veltaro::test
