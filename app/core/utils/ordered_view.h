#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace veltaro {

// A shared list read in an order of its own: `order` holds positions into `list`; without one the
// list reads as it stands. Reads the list's own records (never copies them) and keeps both the
// list and the order alive. Without a list it reads as empty.
template <typename T>
class OrderedView {
 public:
  using List = std::shared_ptr<const std::vector<T>>;
  using Order = std::shared_ptr<const std::vector<std::uint32_t>>;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    Iterator() = default;
    Iterator(const OrderedView* view, std::size_t at) : view_(view), at_(at) {}
    const T& operator*() const { return (*view_)[at_]; }
    const T* operator->() const { return &(*view_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const OrderedView* view_ = nullptr;
    std::size_t at_ = 0;
  };

  OrderedView() = default;
  // Every position in `order` must be below the list's size.
  OrderedView(List list, Order order = nullptr)  // NOLINT: a list reads as itself
      : list_(std::move(list)), order_(list_ ? std::move(order) : nullptr) {}

  std::size_t size() const { return order_ ? order_->size() : (list_ ? list_->size() : 0); }
  bool empty() const { return size() == 0; }
  const T& operator[](std::size_t i) const { return order_ ? (*list_)[(*order_)[i]] : (*list_)[i]; }
  const T& front() const { return (*this)[0]; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }
  explicit operator bool() const { return static_cast<bool>(list_); }

  // The records in this order, copied.
  std::vector<T> toVector() const {
    std::vector<T> out;
    out.reserve(size());
    for (const T& row : *this) out.push_back(row);
    return out;
  }
  // The same list in the same order: equal without a look at the records.
  bool sameAs(const OrderedView& other) const {
    return list_ == other.list_ && order_ == other.order_;
  }
  // The same records in the same order.
  bool sameRecords(const OrderedView& other) const {
    if (sameAs(other)) return true;
    if (size() != other.size()) return false;
    for (std::size_t i = 0; i < size(); ++i) {
      if (!((*this)[i] == other[i])) return false;
    }
    return true;
  }

  const List& list() const { return list_; }
  const Order& order() const { return order_; }

 private:
  List list_;
  Order order_;
};

}  // namespace veltaro
