// Drops overtaken replies. A notifier whose loads can overlap stamps each request with a ticket;
// when the reply arrives it is used only while its ticket is still the latest one.
//
//   auto ticket = generation_.next();
//   client.get(url, [this, ticket](Outcome<Response> r) {
//     if (!ticket.current()) return;  // a newer request was started, or the notifier is gone
//     ...
//   });
#pragma once

#include <cstdint>
#include <memory>

namespace veltaro {

class RequestGeneration {
 public:
  class Ticket {
   public:
    // A ticket of no request: never current.
    Ticket() = default;
    // True while no newer request was started, nothing was cancelled and the helper still exists.
    bool current() const {
      auto latest = latest_.lock();
      return latest != nullptr && *latest == number_;
    }
    std::uint64_t number() const { return number_; }

   private:
    friend class RequestGeneration;
    Ticket(std::weak_ptr<const std::uint64_t> latest, std::uint64_t number)
        : latest_(std::move(latest)), number_(number) {}
    std::weak_ptr<const std::uint64_t> latest_;
    std::uint64_t number_ = 0;
  };

  RequestGeneration() : latest_(std::make_shared<std::uint64_t>(0)) {}
  RequestGeneration(const RequestGeneration&) = delete;
  RequestGeneration& operator=(const RequestGeneration&) = delete;

  // Starts a new request: every earlier ticket is overtaken.
  Ticket next() { return Ticket(latest_, ++*latest_); }
  // Overtakes every ticket handed out so far without starting a request.
  void cancelAll() { ++*latest_; }
  bool isCurrent(const Ticket& ticket) const { return ticket.current(); }

 private:
  std::shared_ptr<std::uint64_t> latest_;
};

}  // namespace veltaro
