#pragma once

#include "app/core/ui/page.h"
#include "app/features/depository/models/ipo_pipeline_table.h"

namespace veltaro {

// The issues in the pipeline that are not listed yet, one tab per kind of issue, as a table
// sortable by its columns.
class IpoPipelinePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  void selectTab(int index);
  void sortBy(IpoSortColumn column);
  Gtk::Widget* table(const std::vector<IpoPipelineModel>& rows);

  ProviderContainer* container_ = nullptr;
  int tab_ = 0;
  IpoSortColumn sortColumn_ = IpoSortColumn::none;
  IpoSortOrder sortOrder_ = IpoSortOrder::descending;
};

}  // namespace veltaro
