// GET /api/news and its pictures: market news of the sample market, written from the sessions'
// movers and the index, spread over the outlets the app knows (and one it does not).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

namespace {

using nlohmann::json;

// Story::outlet is a position in the table below. The name goes out as a story's source and is
// what the source filter is matched against; the site is the start of the story's link.
struct Outlet {
  const char* name;  // as the backend names it
  const char* site;
};

// Names stay in lower case, because news() lowers the requested source before it compares. The
// order counts too: storiesOf picks outlets by position, so moving a row hands existing stories to
// other outlets.
const Outlet kOutlets[] = {
    {"nepse", "https://www.nepalstock.example"},
    {"sharesansar", "https://www.sharesansar.example"},
    {"merolagani", "https://merolagani.example"},
    {"arthasansar", "https://www.arthasansar.example"},
    {"nepalipaisa", "https://www.nepalipaisa.example"},
    {"kchakhabar", "https://kchakhabar.example"},
    {"bajarkochirfar", "https://bajarkochirfar.example"},
    {"bizpati", "https://www.bizpati.example"},  // an outlet the app does not know
};
// Taken from the array itself, so a new outlet joins the rotation in storiesOf without a second
// edit.
constexpr int kOutletCount = sizeof kOutlets / sizeof kOutlets[0];

// One generated story; `ageMinutes` before now.
struct Story {
  // Built from the bar number and a suffix, such as "n41-index", "n41-ABC" or "n41-agm-ABC". It
  // doubles as the paging cursor, so it has to be unique in the list and come out the same on the
  // next request.
  std::string id;
  std::string title;
  std::string body;
  // Empty for a story about the index, which is sent as null.
  std::string symbol;
  int outlet = 0;
  int ageMinutes = 0;
  bool link = true;
  int picture = -1;  // the picture's number, or none
};

// The sign is dropped because the sentence around it says the direction: -3.25 gives "3.25%" after
// "fell".
std::string percentText(double pct) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f%%", std::fabs(pct));
  return buf;
}

// Unsigned for the same reason as percentText; it formats both the index level and its change.
std::string pointsText(double points) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", std::fabs(points));
  return buf;
}

// The stories of the last few sessions, newest first.
std::vector<Story> storiesOf(const MarketView& view) {
  const MarketData& data = view.data();
  std::vector<Story> stories;
  const int last = data.sessions - 1;
  // A story compares a session with the one before, so bar 0 gets none. With 3 sessions, last is 2
  // and bars 2 and 1 are told; with 0 or 1 sessions the list stays empty.
  for (int back = 0; back < 4 && last - back >= 1; ++back) {
    const int bar = last - back;
    // One session back counts as 1440 minutes, whatever the calendar gap between the two sessions
    // was.
    const int dayAge = back * 24 * 60;
    // The market-wide index.
    if (!data.indices.empty()) {
      const double close = view.indexBar(0, bar).bar.close;
      const double prev = view.indexBar(0, bar - 1).bar.close;
      // An unchanged close counts as a gain of 0.00, since the wording tests for >= 0.
      const double change = close - prev;
      Story s;
      s.id = "n" + std::to_string(bar) + "-index";
      s.title = std::string("NEPSE ") + (change >= 0 ? "gains " : "loses ") + pointsText(change) +
                " points as turnover " + (change >= 0 ? "rises" : "thins");
      s.body = "The benchmark index closed at " + pointsText(close) + ", " +
               (change >= 0 ? "up " : "down ") + pointsText(change) +
               " points from the previous session.";
      // Steps of three over eight outlets give 0, 3, 6 and 1, so the four index stories come from
      // different outlets.
      s.outlet = (back * 3) % kOutletCount;
      // The smallest age within a session, which puts the index story ahead of that session's
      // movers (55 and up) and its notice (190).
      s.ageMinutes = dayAge + 40;
      // Stays within 0 to 3, the pictures newsImage can draw.
      s.picture = back % 4;
      stories.push_back(std::move(s));
    }
    // The session's biggest movers.
    std::vector<std::pair<double, size_t>> moves;
    for (size_t c = 0; c < data.companies.size(); ++c) {
      const double close = view.stockBar(c, bar).bar.close;
      const double prev = view.stockBar(c, bar - 1).bar.close;
      // A missing price would divide by zero or show up as a fall of 100%, so such a stock takes
      // no part in the ranking.
      if (prev <= 0 || close <= 0) continue;
      moves.push_back({(close - prev) / prev * 100, c});
    }
    // Losers end up at the front and gainers at the back. Equal moves are ordered by company
    // position, which keeps the stories the same from one request to the next.
    std::sort(moves.begin(), moves.end());
    const size_t n = moves.size();
    // Up to three from each end; k < n keeps both moves[k] and moves[n - 1 - k] in range when few
    // stocks have prices.
    for (size_t k = 0; k < 3 && k < n; ++k) {
      for (bool gain : {true, false}) {
        const auto& [pct, company] = gain ? moves[n - 1 - k] : moves[k];
        // With few stocks both ends can reach the same company. The sign test lets it through on
        // one side at most, so its id is not used twice; a flat stock gives no story.
        if (gain ? pct <= 0 : pct >= 0) continue;
        const Company& c = data.companies[company];
        Story s;
        s.id = "n" + std::to_string(bar) + "-" + c.symbol;
        s.symbol = c.symbol;
        s.title = c.companyName + (gain ? " shares jump " : " shares slide ") + percentText(pct) +
                  (gain ? " on strong buying" : " as sellers take profit");
        // The third mover of each side has a headline without text, which newsNotifications
        // replaces with a prompt.
        s.body = k == 2 ? ""
                        : c.symbol + " " + (gain ? "rose " : "fell ") + percentText(pct) +
                              " in the session, " + (gain ? "leading" : "trailing") + " the " +
                              c.sectorName + " sector.";
        // Spreads stories by company, session and rank: company 5, one session back, rank 2 gives
        // 8 % 8, outlet 0.
        s.outlet = static_cast<int>((company + static_cast<size_t>(back) + k) % kOutletCount);
        // Gainers get 55, 90 and 125 minutes, losers 15 more (70, 105, 140), so the two sides
        // alternate once sorted by age.
        s.ageMinutes = dayAge + 55 + static_cast<int>(k) * 35 + (gain ? 0 : 15);
        s.link = k != 1;  // some stories are notices without a full article
        s.picture = k == 0 ? static_cast<int>((company + back) % 4) : -1;
        stories.push_back(std::move(s));
      }
    }
    // A sector round-up and a company notice.
    if (n > 0) {
      // The middle of the ranking, valid from n = 1 on. That company may also be a mover, and the
      // "-agm-" in the id keeps its two stories apart.
      const Company& c = data.companies[moves[n / 2].second];
      Story s;
      s.id = "n" + std::to_string(bar) + "-agm-" + c.symbol;
      s.symbol = c.symbol;
      s.title = c.companyName + " calls its annual general meeting";
      s.body =
          "The board has called the annual general meeting to approve the audited accounts "
          "and the proposed dividend.";
      s.outlet = (back + 6) % kOutletCount;
      s.ageMinutes = dayAge + 190;
      s.link = back % 2 == 0;
      stories.push_back(std::move(s));
    }
  }
  // Ages within one session stay under 1440, so sessions do not mix. Paging relies on this order
  // being the same on each request for the same market state.
  std::stable_sort(stories.begin(), stories.end(),
                   [](const Story& a, const Story& b) { return a.ageMinutes < b.ageMinutes; });
  return stories;
}

// Runs of other characters become one hyphen, with none at either end: "ABC Ltd. shares jump
// 3.25%" gives "abc-ltd-shares-jump-3-25". The casts to unsigned char are needed because isalnum
// and tolower are undefined for negative values.
std::string slug(const std::string& title) {
  std::string out;
  for (char ch : title) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// The id in the path keeps links distinct even where two headlines give the same slug.
std::string urlOf(const Story& s) {
  return std::string(kOutlets[s.outlet].site) + "/news/" + s.id + "/" + slug(s.title);
}

// The time is in seconds, so the age is multiplied by 60, widened first to 64 bits. Absent values
// are sent as null instead of being left out.
json storyJson(const Story& s, int64_t nowUtc, const std::string& origin) {
  return {{"id", s.id},
          {"title", s.title},
          {"body", s.body},
          {"publishedAt", utcTimestamp(nowUtc - int64_t{s.ageMinutes} * 60)},
          {"symbol", s.symbol.empty() ? json(nullptr) : json(s.symbol)},
          {"url", s.link ? json(urlOf(s)) : json(nullptr)},
          {"imageUrl", s.picture >= 0
                           ? json(origin + "/news/images/" + std::to_string(s.picture) + ".svg")
                           : json(nullptr)},
          {"source", kOutlets[s.outlet].name},
          {"author", s.outlet % 3 == 0 ? json("Market desk") : json(nullptr)}};
}

// Shortens a headline for a digest line, the way a push message cuts it.
std::string cut(const std::string& title, size_t keep) {
  // From here on title[keep] is a valid position, which the search for a space starts from.
  if (title.size() <= keep) return title;
  // Walks back to a space so that no word is split: "Market opens higher" with keep 10 starts
  // inside "opens" and becomes "Market" plus the ellipsis. A first word longer than keep leaves
  // the ellipsis alone.
  size_t end = keep;
  while (end > 0 && title[end] != ' ') --end;
  return title.substr(0, end) + "\u2026";
}

// A missing limit means 20, while an empty one is refused like other text that is not a number.
int64_t limitOf(const httplib::Request& req) {
  if (!req.has_param("limit")) return 20;
  const std::string text = req.get_param_value("limit");
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text such as "20x", which from_chars by itself would read as
  // 20.
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 100) {
    throw HttpError{400, "Invalid limit: expected a whole number from 1 to 100"};
  }
  return value;
}

}  // namespace

// Filters first and pages afterwards, so a cursor is a place in the filtered list and the next
// request has to repeat the same symbol and source.
void Backend::news(const Request& req, Response& res) const {
  const int64_t limit = limitOf(req);
  const MarketView view = viewNow();
  const std::string symbol = req.has_param("symbol") ? req.get_param_value("symbol") : "";
  std::string source = req.has_param("source") ? req.get_param_value("source") : "";
  // The source matches in either case, the symbol exactly as sent. An unknown source is no error
  // and gives an empty list.
  std::transform(source.begin(), source.end(), source.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  std::vector<Story> stories;
  for (Story& s : storiesOf(view)) {
    if (!symbol.empty() && s.symbol != symbol) continue;
    if (!source.empty() && source != kOutlets[s.outlet].name) continue;
    stories.push_back(std::move(s));
  }
  size_t first = 0;
  if (req.has_param("cursor")) {
    const std::string cursor = req.get_param_value("cursor");
    auto it = std::find_if(stories.begin(), stories.end(),
                           [&](const Story& s) { return s.id == cursor; });
    // Also reached when the story has aged out of the list or the filters changed since the cursor
    // was handed out.
    if (it == stories.end()) throw HttpError{400, "Invalid cursor"};
    // The cursor names the last story already sent, so the page starts one after it.
    first = static_cast<size_t>(it - stories.begin()) + 1;
  }
  // Picture links lead back to the host name the client itself used.
  const std::string origin = "http://" + req.get_header_value("Host");
  json items = json::array();
  // With 45 stories, limit 20 and the cursor on position 19, the page runs from 20 up to but not
  // including 40.
  const size_t end = std::min(stories.size(), first + static_cast<size_t>(limit));
  for (size_t i = first; i < end; ++i) {
    items.push_back(storyJson(stories[i], view.session().nowUtc, origin));
  }
  // Null on the last page. The limit is at least 1, so end is at least 1 whenever stories remain
  // and end - 1 is valid.
  const json next = end < stories.size() ? json(stories[end - 1].id) : json(nullptr);
  res.status = 200;
  res.set_content(json{{"items", std::move(items)}, {"nextCursor", next}}.dump(),
                  "application/json");
}

// A news picture: a calm gradient with a chart line, in one of four colourings.
void Backend::newsImage(const Request& req, Response& res) const {
  static const char* kColours[][2] = {{"#0f766e", "#14b8a6"},
                                      {"#1e3a8a", "#3b82f6"},
                                      {"#7c2d12", "#f97316"},
                                      {"#581c87", "#a855f7"}};
  // Just the first character counts: "2" picks colouring 2, "7" is held to 3, and an empty match
  // gives 0.
  const int n = std::clamp(req.matches[1].str().empty() ? 0 : req.matches[1].str()[0] - '0', 0, 3);
  std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='640' height='360' viewBox='0 0 640 360'>"
      "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'>"
      "<stop offset='0' stop-color='" +
      std::string(kColours[n][0]) +
      "'/>"
      "<stop offset='1' stop-color='" +
      kColours[n][1] +
      "'/></linearGradient></defs>"
      "<rect width='640' height='360' fill='url(#g)'/>"
      "<g stroke='white' stroke-opacity='0.12'>"
      "<line x1='0' y1='90' x2='640' y2='90'/><line x1='0' y1='180' x2='640' y2='180'/>"
      "<line x1='0' y1='270' x2='640' y2='270'/></g>"
      "<polyline fill='none' stroke='white' stroke-width='6' stroke-linejoin='round' points='" +
      std::string(n % 2 == 0 ? "20,290 110,250 190,270 280,180 360,200 450,120 530,140 620,60"
                             : "20,80 110,120 190,100 280,190 360,170 450,240 530,220 620,300") +
      "'/></svg>";
  res.status = 200;
  res.set_content(svg, "image/svg+xml");
}

// Uses the same stories as news(), so ids and times agree with the feed. Gives the digest, then at
// most one single story, or nothing when there are no stories.
std::vector<NotificationRow> Backend::newsNotifications(const MarketView& view) const {
  std::vector<Story> stories = storiesOf(view);
  std::vector<NotificationRow> rows;
  if (stories.empty()) return rows;
  const int64_t now = view.session().nowUtc;
  // The morning digest: numbered headlines, some cut short, and one the feed does not carry.
  NotificationRow digest;
  // Tied to the session's day, so repeated calls within that day give the same id.
  digest.id = "digest-" + std::to_string(view.session().day);
  digest.title = "Today's top market stories";
  digest.type = "news_digest";
  int line = 1;
  for (size_t i = 0; i < stories.size() && line <= 6; ++i, ++line) {
    if (line == 4) {
      digest.body += "4. Regulator reviews margin lending limits for brokers\n";
      ++line;
    }
    const bool shorten = i % 3 == 1;
    digest.body += std::to_string(line) + ". " +
                   (shorten ? cut(stories[i].title, 28) : stories[i].title) + "\n";
  }
  digest.body += "Open the app for the full stories.";
  // Keeps the digest from looking older than the newest story it lists.
  digest.ageMinutes = std::min(stories.front().ageMinutes, 30);
  rows.push_back(std::move(digest));
  // One story as its own notification, read in the browser.
  const Story* linked = nullptr;
  // Newest first, so this finds the latest story with both an article and a stock; index stories
  // have a link but no symbol.
  for (const Story& s : stories) {
    if (s.link && !s.symbol.empty()) {
      linked = &s;
      break;
    }
  }
  if (linked) {
    NotificationRow n;
    n.id = "news-" + linked->id;
    n.title = linked->title;
    n.body = linked->body.empty() ? "Tap to read the story." : linked->body;
    n.type = "news";
    // The time is worked out as in storyJson, so it equals the feed's publishedAt for this story.
    // The url is real because the search above required a link.
    n.data = {{"news_id", linked->id},
              {"published_at", utcTimestamp(now - int64_t{linked->ageMinutes} * 60)},
              {"route", "webview"},
              {"source", kOutlets[linked->outlet].name},
              {"url", urlOf(*linked)},
              {"symbol", linked->symbol}};
    n.ageMinutes = linked->ageMinutes;
    rows.push_back(std::move(n));
  }
  return rows;
}

}  // namespace veltaro::backend
