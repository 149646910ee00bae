#pragma once

// Forms that hold typing not stored yet. A form adds itself while it is shown; quitting the
// program (Ctrl+Q, the window's close button) asks about the ones that are dirty before anything
// typed is lost.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace veltaro {

struct UnsavedForm {
  // What is not stored, in the form's own words ("This note is not saved.").
  std::string what;
  // Whether the form holds typing that is not stored now.
  std::function<bool()> dirty;
  // Stores it: `done(true)` once stored, `done(false)` when the form refused or the store failed
  // (the form then says why itself). Empty: the form cannot be stored from outside, only kept or
  // dropped.
  std::function<void(std::function<void(bool)>)> save;
};

class UnsavedWork {
 public:
  // Keeps a form on the list while it lives; moving it hands the place on.
  class Entry {
   public:
    Entry() = default;
    ~Entry() { reset(); }
    Entry(Entry&& other) noexcept : owner_(other.owner_), id_(other.id_) { other.owner_ = nullptr; }
    Entry& operator=(Entry&& other) noexcept;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    void reset();

   private:
    friend class UnsavedWork;
    Entry(UnsavedWork* owner, std::uint64_t id) : owner_(owner), id_(id) {}
    UnsavedWork* owner_ = nullptr;
    std::uint64_t id_ = 0;
  };

  Entry add(UnsavedForm form);
  // The forms that are dirty now, in the order they were added.
  std::vector<UnsavedForm> dirtyForms() const;

 private:
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, UnsavedForm> forms_;
};

// The program's one list.
UnsavedWork& unsavedWork();

// Stores the forms one after another and stops at the first that does not store; `done(true)`
// once every one is stored. A form that cannot be stored from outside counts as not stored.
void saveUnsavedForms(std::vector<UnsavedForm> forms, std::function<void(bool)> done);

}  // namespace veltaro
