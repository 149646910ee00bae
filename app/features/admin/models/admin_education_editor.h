#pragma once

// The education editor's decisions: the list's query, how a stored article reads on its card
// and in its form, the fields a save, a publish toggle and a reorder write.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"

namespace veltaro {

// "Basics", "Technical Analysis", ..., "General".
const std::vector<std::string>& educationCategories();
bool isEducationCategory(const std::string& category);

// Every article, drafts included, by `order`, then newest first.
Query educationEditorQuery();

// A stored article as the editor reads it: a missing title shows "Untitled" on the card, a
// missing category reads "General", a missing `isPublished` as published, a missing order 0.
struct EducationEntry {
  std::string id;
  std::string title;  // as stored ("" when missing)
  std::string content;
  std::string category;
  std::string imageUrl;
  std::int64_t order = 0;
  bool isPublished = true;

  bool operator==(const EducationEntry&) const = default;
  std::string cardTitle() const { return title.empty() ? "Untitled" : title; }
  static EducationEntry of(const DocumentSnapshot& doc);
};

// The sheet's fields as typed.
struct EducationForm {
  std::string title;
  std::string content;
  std::string category;
  std::string imageUrl;
  std::string order;
  bool published = true;
};

// The form of a stored article, or of a new one (order "0", published). The category text is
// the stored one even when it is none of the seven (the drop-down then shows no choice).
EducationForm educationFormOf(const std::optional<EducationEntry>& entry);
// "Please fill all required fields", or the image address that is not an http(s) address;
// none when the form may be saved. Every reader's screen fetches the image, so only a web
// address is stored there (a file or custom-scheme address would be opened on each device).
std::optional<std::string> educationFormProblem(const EducationForm& form);
// "Display Order" as a whole number; 0 when it does not read as one.
std::int64_t educationOrderOf(const std::string& text);
// The fields written: on creation also `createdAt` and `createdBy`.
CloudJson educationWrite(const EducationForm& form, bool create, const std::string& uid);
// The publish toggle's fields: the opposite of the shown state, and the time of the write.
CloudJson educationToggle(bool shownPublished);
// The order of each article once the card at `from` is dropped at `to`: positions from 0.
std::vector<std::pair<std::string, std::int64_t>> educationReorder(
    const std::vector<std::string>& ids, std::size_t from, std::size_t to);

}  // namespace veltaro
