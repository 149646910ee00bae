#pragma once

// Holds the text of an input field, shared between the field and the code that reads or
// writes it (a picker writes the chosen date into it).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltaro {

class TextController {
 public:
  TextController() = default;
  explicit TextController(std::string text) : text_(std::move(text)) {}
  TextController(const TextController&) = delete;
  TextController& operator=(const TextController&) = delete;

  const std::string& text() const { return text_; }
  // Replaces the text; listeners (the field showing it) are told.
  void setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    auto copy = listeners_;
    for (auto& [id, fn] : copy) {
      if (listeners_.count(id)) fn();
    }
  }
  int addListener(std::function<void()> fn) {
    listeners_.emplace(next_, std::move(fn));
    return next_++;
  }
  void removeListener(int id) { listeners_.erase(id); }

 private:
  std::string text_;
  std::map<int, std::function<void()>> listeners_;
  int next_ = 1;
};

// A strip of tabs and the page index they drive.
class TabController {
 public:
  explicit TabController(int length, int initialIndex = 0)
      : length_(length < 1 ? 1 : length),
        index_(initialIndex < 0 ? 0 : (initialIndex >= length_ ? length_ - 1 : initialIndex)) {}
  TabController(const TabController&) = delete;
  TabController& operator=(const TabController&) = delete;

  int length() const { return length_; }
  int index() const { return index_; }
  // Moves to tab `i` (ignored outside the tabs) and reports the change.
  void animateTo(int i) {
    if (i < 0 || i >= length_ || i == index_) return;
    index_ = i;
    auto copy = listeners_;
    for (auto& [id, fn] : copy) {
      if (listeners_.count(id)) fn();
    }
  }
  int addListener(std::function<void()> fn) {
    listeners_.emplace(next_, std::move(fn));
    return next_++;
  }
  void removeListener(int id) { listeners_.erase(id); }

 private:
  int length_;
  int index_;
  std::map<int, std::function<void()>> listeners_;
  int next_ = 1;
};

// Removes every white-space character (what an e-mail field refuses).
std::string withoutWhitespace(const std::string& text);

// The minimum line count of a multi-line field: the whole part of `lines`, 3 when not given.
int multilineMinLines(std::optional<double> lines);

// Runs validators in order; the first message wins. None: valid.
std::optional<std::string> runValidators(
    const std::vector<std::function<std::optional<std::string>(const std::string&)>>& validators,
    const std::string& text);

// The underline width of a tab label: 8 per character, plus 18 with a star.
double tabUnderlineWidth(const std::string& label, bool starred);

}  // namespace veltaro
