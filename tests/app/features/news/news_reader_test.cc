/*
 * Covers the news reader's three decisions: the subtitle under its title, the state of a page
 * load, and what happens to a link that is followed. The subtitle and link checks are tables over
 * plain functions, while the load state is one object taken through a sequence of events where
 * order matters.
 */
#include "app/features/news/models/news_reader.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(NewsReaderSubtitle, OutletLabelElseTheAddresssHost) {
  struct Case {
    const char* url;
    std::optional<std::string> source;
    const char* subtitle;
  } cases[] = {
      {"https://www.sharesansar.com/news/1", "sharesansar", "ShareSansar"},
      {"https://www.sharesansar.com/news/1", "SHARESANSAR", "ShareSansar"},
      {"https://a.example/1", "xyz", "Xyz"},
      {"https://www.merolagani.com/news/1", std::nullopt, "merolagani.com"},
      {"https://merolagani.com/news/1", std::nullopt, "merolagani.com"},
      {"https://www.merolagani.com/news/1", "  ", "merolagani.com"},
      {"https://www.merolagani.com/news/1", "", "merolagani.com"},
      // Only a leading "www." goes; the host keeps any other.
      {"https://news.www.example.com/a", std::nullopt, "news.www.example.com"},
      {"https://awww.example/a", std::nullopt, "awww.example"},
      {"HTTPS://User:pw@WWW.Example.COM:8443/a?b#c", std::nullopt, "example.com"},
      {"http://[::1]:8080/a", std::nullopt, "::1"},
      {"http://127.0.0.1:9/a", std::nullopt, "127.0.0.1"},
      // No address: nothing to show.
      {"", std::nullopt, ""},
      {"not a link", std::nullopt, ""},
      {"merolagani.com/news/1", std::nullopt, ""},
      {"http://exa mple.com/", std::nullopt, ""},
      {"http://[::1/a", std::nullopt, ""},
      {"http://host:port/a", std::nullopt, ""},
      {"mailto:desk@example.com", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(newsReaderSubtitle(c.url, c.source), c.subtitle)
        << c.url << " / " << c.source.value_or("(none)");
  }
}

TEST(NewsReaderState, StartsLoadingAndAFailureLastsUntilARetry) {
  NewsReaderState s;
  EXPECT_EQ(s, (NewsReaderState{.progress = 0, .loading = true, .failed = false}));
  s.progressed(0.4);
  s.progressed(7);
  // Progress is clamped to 1, so 7 does not run past the end.
  EXPECT_EQ(s.progress, 1);
  s.started();
  s.progressed(0.3);
  s.failedToLoad();
  // Must leave the failure standing: were it taken as success, progress would jump from 0.3 to 1
  // and the error would vanish.
  s.finished();  // the engine ends a failed load too
  EXPECT_EQ(s, (NewsReaderState{.progress = 0.3, .loading = false, .failed = true}));
  s.retry();
  // A retry goes back to the initial state, progress included, so the finish that follows counts
  // again.
  EXPECT_EQ(s, NewsReaderState{});
  s.finished();
  EXPECT_EQ(s, (NewsReaderState{.progress = 1, .loading = false, .failed = false}));
}

TEST(NewsReaderLinks, OnlyWebAddressesLoadAndOnlyAskedForWindowsLeave) {
  struct Case {
    const char* url;
    bool newWindow, gesture;
    // The address is judged first: one that is not a web address is refused whatever the flags.
    // For a web address the gesture matters just when a new window is asked for; in the same
    // window it loads with or without one.
    NewsReaderLink action;
  } cases[] = {
      {"https://www.sharesansar.com/news/2", false, false, NewsReaderLink::load},
      {"http://example.com/", false, true, NewsReaderLink::load},
      {"https://example.com/", true, true, NewsReaderLink::openOutside},
      {"https://example.com/", true, false, NewsReaderLink::refuse},
      {"file:///etc/passwd", false, true, NewsReaderLink::refuse},
      {"javascript:alert(1)", false, true, NewsReaderLink::refuse},
      {"data:text/html,<b>x</b>", false, false, NewsReaderLink::refuse},
      {"mailto:a@example.com", true, true, NewsReaderLink::refuse},
      {"veltaro://portfolio", false, true, NewsReaderLink::refuse},
      {"", true, true, NewsReaderLink::refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(newsReaderLinkAction(c.url, c.newWindow, c.gesture), c.action)
        << c.url << " new window " << c.newWindow << " gesture " << c.gesture;
  }
}

}  // namespace
}  // namespace veltaro
