#pragma once

// The pages that open one research item by its id: a weekly summary, a curated news item and a
// breakout alert. Each reads its item once when it opens: a spinner meanwhile, the error view
// with Retry when the read failed, "... not found" for a missing item and for one that is not
// published, else the item in full. One layout on every window (the desktop shows it framed).

#include <functional>
#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"
#include "app/features/research/models/breakout_alert_model.h"
#include "app/features/research/models/nepse_news_model.h"
#include "app/features/research/models/weekly_summary_model.h"

namespace veltaro {

template <typename T>
class PremiumDetailPage : public ui::Page {
 public:
  enum class Phase { loading, failed, missing, shown };

  PremiumDetailPage(std::string id, std::string title, std::string missingText)
      : id_(std::move(id)), title_(std::move(title)), missingText_(std::move(missingText)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;

  Phase phase() const { return phase_; }
  const std::optional<T>& item() const { return item_; }

 protected:
  virtual Gtk::Widget* content(const T& item) = 0;

 private:
  void load();

  std::string id_;
  std::string title_;
  std::string missingText_;
  Phase phase_ = Phase::loading;
  bool retrying_ = false;
  std::optional<T> item_;
  ProviderContainer* container_ = nullptr;
};

class WeeklySummaryDetailPage : public PremiumDetailPage<WeeklySummaryModel> {
 public:
  explicit WeeklySummaryDetailPage(std::string id);

 protected:
  Gtk::Widget* content(const WeeklySummaryModel& s) override;
};

class NepseNewsDetailPage : public PremiumDetailPage<NepseNewsModel> {
 public:
  // `open` opens a source link (the system's browser unless a test gives its own).
  explicit NepseNewsDetailPage(std::string id, std::function<void(const std::string&)> open = {});

 protected:
  Gtk::Widget* content(const NepseNewsModel& n) override;

 private:
  std::function<void(const std::string&)> open_;
};

class BreakoutAlertDetailPage : public PremiumDetailPage<BreakoutAlertModel> {
 public:
  explicit BreakoutAlertDetailPage(std::string alertId);

 protected:
  Gtk::Widget* content(const BreakoutAlertModel& a) override;
};

}  // namespace veltaro
