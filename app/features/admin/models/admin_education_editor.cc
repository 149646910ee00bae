/*
 * Carries an article from its stored document to the edit form and back to the fields of a write.
 * EducationEntry::of reads leniently, educationFormOf fills the form, educationFormProblem judges
 * it and educationWrite turns it into a document. The last two are independent: educationWrite
 * stores what it is given, so the check has to come first. Toggles and reorders bypass the form.
 */
#include "app/features/admin/models/admin_education_editor.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/text.h"
#include "app/features/admin/models/admin_editor_frame.h"

namespace veltaro {

namespace {

// A field of another type reads like a missing one, so a badly stored article still opens in the
// editor.
std::string educationTextIn(const CloudJson& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const std::vector<std::string>& educationCategories() {
  static const std::vector<std::string> categories = {
      "Basics",  "Technical Analysis", "Fundamental Analysis",
      "Trading", "Investment",         "Risk Management",
      "General"};
  return categories;
}

bool isEducationCategory(const std::string& category) {
  const auto& all = educationCategories();
  return std::find(all.begin(), all.end(), category) != all.end();
}

Query educationEditorQuery() {
  // The flag makes the second key descending; it decides between articles that share an order.
  return Query::collection("education").orderBy("order").orderBy("createdAt", true);
}

EducationEntry EducationEntry::of(const DocumentSnapshot& doc) {
  EducationEntry e;
  e.id = doc.id;
  const CloudJson& d = doc.data;
  e.title = educationTextIn(d, "title");
  e.content = educationTextIn(d, "content");
  // The presence test comes first because a const map may be indexed only by a key it has. A
  // stored empty category stays empty; only a missing one or one of another type becomes
  // "General".
  e.category = d.contains("category") && d["category"].is_string() ? educationTextIn(d, "category")
                                                                   : std::string("General");
  e.imageUrl = educationTextIn(d, "imageUrl");
  if (auto it = d.find("order"); it != d.end() && it->is_number()) {
    const double v = it->get<double>();
    // NaN and infinity have no integer value and become 0; a fraction is cut, so 2.7 reads as 2.
    e.order = std::isfinite(v) ? static_cast<std::int64_t>(v) : 0;
  }
  if (auto it = d.find("isPublished"); it != d.end() && it->is_boolean()) {
    e.isPublished = it->get<bool>();
  }
  return e;
}

EducationForm educationFormOf(const std::optional<EducationEntry>& entry) {
  EducationForm f;
  // A new form has no category yet, so educationFormProblem refuses it until one is chosen.
  if (!entry) {
    f.order = "0";
    return f;
  }
  f.title = entry->title;
  f.content = entry->content;
  f.category = entry->category;  // the drop-down shows it only when it is one of the seven
  f.imageUrl = entry->imageUrl;
  f.order = std::to_string(entry->order);
  f.published = entry->isPublished;
  return f;
}

std::optional<std::string> educationFormProblem(const EducationForm& form) {
  if (form.title.empty() || form.content.empty() || form.category.empty()) {
    return "Please fill all required fields";
  }
  // The image is optional: a blank address passes, and educationWrite then stores it as an empty
  // text.
  if (!trimmed(form.imageUrl).empty() && !isWebLink(form.imageUrl)) {
    return "Image URL must be an http or https address";
  }
  return std::nullopt;
}

std::int64_t educationOrderOf(const std::string& text) {
  return readWhole(text).value_or(0);
}

CloudJson educationWrite(const EducationForm& form, bool create, const std::string& uid) {
  CloudJson d = CloudJson::object();
  d["title"] = form.title;
  d["content"] = form.content;
  d["category"] = form.category;
  d["imageUrl"] = trimmed(form.imageUrl);
  d["order"] = educationOrderOf(form.order);
  d["isPublished"] = form.published;
  d["updatedAt"] = FieldValue::serverTimestamp();
  // An edit leaves both fields out of the map, so it carries no new creation time or author.
  if (create) {
    d["createdAt"] = FieldValue::serverTimestamp();
    d["createdBy"] = uid;
  }
  return d;
}

CloudJson educationToggle(bool shownPublished) {
  // Negates the state the operator saw, which need not be what is stored by then.
  return CloudJson{{"isPublished", !shownPublished}, {"updatedAt", FieldValue::serverTimestamp()}};
}

std::vector<std::pair<std::string, std::int64_t>> educationReorder(
    const std::vector<std::string>& ids, std::size_t from, std::size_t to) {
  std::vector<std::string> order = ids;
  // A start position past the end moves nothing, yet the list is still numbered below.
  if (from < order.size()) {
    std::string moved = order[from];
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(from));
    // The target counts in the list without the moved card, hence the clamp after the erase. With
    // a, b, c, d, moving 0 to 2 gives b, c, a, d; moving 0 to 9 puts a last.
    to = std::min(to, order.size());
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), moved);
  }
  std::vector<std::pair<std::string, std::int64_t>> out;
  // Articles that did not move are numbered too, so gaps and duplicates in the stored orders
  // disappear.
  for (std::size_t i = 0; i < order.size(); ++i)
    out.emplace_back(order[i], static_cast<std::int64_t>(i));
  return out;
}

}  // namespace veltaro
