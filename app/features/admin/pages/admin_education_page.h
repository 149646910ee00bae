#pragma once

// The education editor ("/admin/education"): every article, drafts included, live as the store
// changes, by display order; an article is written, edited, published or unpublished, dragged
// to a new place by its handle, and deleted after a question. A failed toggle, delete or reorder
// says so, and pressing again while one runs does nothing; a failed read is an error with Retry.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/admin/models/admin_education_editor.h"

namespace veltaro {

class AdminEducationPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  // Drops the card at `from` at `to` (what a drag of its handle does).
  void reorderArticles(std::size_t from, std::size_t to);

 private:
  struct Listing {
    bool loaded = false;
    std::optional<std::string> error;
    std::vector<EducationEntry> entries;
    bool operator==(const Listing&) const = default;
  };

  void listen();
  Gtk::Widget* listBody(ui::BuildContext& c);
  Gtk::Widget* articleCard(const EducationEntry& e, std::size_t index);
  void showArticleDialog(std::optional<EducationEntry> entry);
  void togglePublish(const EducationEntry& e);
  void deleteArticle(const EducationEntry& e);

  ProviderContainer* container_ = nullptr;
  ListenerRegistration registration_;
  ui::Observable<Listing> listing_;
  ui::Observable<int> busyVersion_{0};
  std::set<std::string> busy_;  // articles whose toggle or delete runs
  bool reordering_ = false;
};

}  // namespace veltaro
