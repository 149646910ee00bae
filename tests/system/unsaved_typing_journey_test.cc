// Quitting with a half-written note, market open: Ctrl+Q asks first; Cancel keeps every word
// typed, Save stores the note and quits, and the next start finds it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

const char* const kSymbol = "PAMC";
const char* const kTitle = "Half-written thesis";
const char* const kBody = "Wait for the dip";

bool holds(const WindowView& v, const std::string& field, const std::string& text) {
  const ShownWidget* f = v.field(field);
  if (f == nullptr) f = v.named(field);
  return f != nullptr && f->value == text;
}

// Some widget shows the text, as a field's text or a label's.
bool shows(const WindowView& v, const std::string& text) {
  for (const ShownWidget& w : v.widgets) {
    if (w.value == text || w.text.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(UnsavedTypingJourney, QuitAsksBeforeATypedNoteIsLost) {
  RealApp app({.backendArgs = {"--market", "open"}});
  WindowView v;
  const std::string failure =
      app.signUp("Maya Gurung", "maya@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  ASSERT_TRUE(app.clickUntil(
      "rail-notes", [](const WindowView& v) { return v.withText("New note") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "notes-new", [](const WindowView& v) { return v.named("note-stock") != nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "note-stock", [](const WindowView& v) { return v.field("picker-search") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  std::string problem;
  ASSERT_TRUE(app.fill(v, "picker-search", kSymbol, &problem)) << problem;
  ASSERT_TRUE(app.clickUntil(
      std::string("picker-") + kSymbol,
      [](const WindowView& v) { return v.field("picker-search") == nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.fill(v, "note-title", kTitle, &problem)) << problem;
  // Enter in the title goes on to the note.
  app.key("Return");
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) {
        const ShownWidget* body = v.named("note-body");
        return body != nullptr && body->focused;
      },
      kStepMs, &v))
      << RealApp::describe(v);
  app.typeText(kBody);
  app.pause(200, 1000);

  // Ctrl+Q asks; Cancel keeps the program and the typing.
  app.key("ctrl+q");
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("quit-cancel") != nullptr; },
                          kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_NE(v.named("quit-save"), nullptr) << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "quit-cancel", [](const WindowView& v) { return v.named("quit-cancel") == nullptr; }, kStepMs,
      &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.running());
  EXPECT_TRUE(holds(v, "note-title", kTitle)) << RealApp::describe(v);
  EXPECT_TRUE(shows(v, kBody)) << RealApp::describe(v);

  // Ctrl+Q again, Save: the note is stored and the program ends by itself.
  app.key("ctrl+q");
  ASSERT_TRUE(
      app.waitFor([](const WindowView& v) { return v.named("quit-save") != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.clickUntil(
      "quit-save",
      [&app](const WindowView& v) { return !app.running() || v.named("quit-save") == nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  bool ended = false;
  for (int waited = 0; waited < kStepMs && !ended; waited += 100) {
    ended = !app.running();
    if (!ended) app.pause(100, 100);
  }
  ASSERT_TRUE(ended) << "the program did not quit after Save\n" << app.problems();
  EXPECT_TRUE(WIFEXITED(app.exitStatus()) && WEXITSTATUS(app.exitStatus()) == 0) << app.problems();

  // The next start is still signed in and lists the note.
  app.start();
  ASSERT_TRUE(app.waitFor([](const WindowView& v) { return v.named("rail-notes") != nullptr; },
                          kStartMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.clickUntil(
      "rail-notes", [](const WindowView& v) { return v.withText(kTitle) != nullptr; }, kStepMs, &v))
      << RealApp::describe(v);
  // Every word typed was kept: the body too.
  ASSERT_TRUE(shows(v, kBody) ||
              app.clickUntil(
                  kTitle, [](const WindowView& v) { return shows(v, kBody); }, kStepMs, &v))
      << RealApp::describe(v);
}

}  // namespace
}  // namespace veltaro::test
