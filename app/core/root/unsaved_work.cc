#include "app/core/root/unsaved_work.h"

#include <memory>
#include <utility>

namespace veltaro {

UnsavedWork::Entry& UnsavedWork::Entry::operator=(Entry&& other) noexcept {
  if (this != &other) {
    reset();
    owner_ = other.owner_;
    id_ = other.id_;
    other.owner_ = nullptr;
  }
  return *this;
}

void UnsavedWork::Entry::reset() {
  if (owner_ != nullptr) owner_->forms_.erase(id_);
  owner_ = nullptr;
}

UnsavedWork::Entry UnsavedWork::add(UnsavedForm form) {
  const std::uint64_t id = next_++;
  forms_.emplace(id, std::move(form));
  return Entry(this, id);
}

std::vector<UnsavedForm> UnsavedWork::dirtyForms() const {
  std::vector<UnsavedForm> out;
  for (const auto& [id, form] : forms_) {
    if (form.dirty && form.dirty()) out.push_back(form);
  }
  return out;
}

UnsavedWork& unsavedWork() {
  static UnsavedWork work;
  return work;
}

namespace {

void saveFrom(std::shared_ptr<std::vector<UnsavedForm>> forms, std::size_t at,
              std::function<void(bool)> done) {
  if (at >= forms->size()) return done(true);
  const UnsavedForm& form = (*forms)[at];
  if (!form.save) return done(false);
  form.save([forms, at, done](bool stored) {
    if (!stored) return done(false);
    saveFrom(forms, at + 1, done);
  });
}

}  // namespace

void saveUnsavedForms(std::vector<UnsavedForm> forms, std::function<void(bool)> done) {
  saveFrom(
      std::make_shared<std::vector<UnsavedForm>>(std::move(forms)), 0,
      done ? std::move(done) : [](bool) {});
}

}  // namespace veltaro
