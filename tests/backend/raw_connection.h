#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace veltaro::test {

// A plain TCP connection to the backend, for requests an HTTP client would not send: bodies
// announced but never sent, many open streams, a chosen local address.
class RawConnection {
 public:
  // Connects from `localAddress` (any 127.x.y.z address reaches the backend on 127.0.0.1).
  RawConnection(const std::string& host, int port, const std::string& localAddress = "") {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    if (!localAddress.empty()) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      inet_pton(AF_INET, localAddress.c_str(), &local.sin_addr);
      if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) closeNow();
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &remote.sin_addr);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
      closeNow();
    }
  }
  ~RawConnection() { closeNow(); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& received() const { return received_; }
  bool peerClosed() const { return peerClosed_; }

  bool send(const std::string& bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return fd_ >= 0;
  }

  // Reads what has arrived without waiting; false once the peer has closed or on an error.
  bool readAvailable() {
    char chunk[65536];
    while (fd_ >= 0 && !peerClosed_) {
      const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        received_.append(chunk, static_cast<size_t>(n));
      } else if (n == 0) {
        peerClosed_ = true;
      } else {
        return errno == EAGAIN || errno == EWOULDBLOCK;
      }
    }
    return !peerClosed_;
  }

  // Reads until `done(received())` or the peer closes; false when neither happens in
  // `timeoutMs` (a generous bound that only matters when the backend is stuck).
  template <typename Done>
  bool readUntil(Done done, int timeoutMs = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fd_ >= 0 && !done(received_) && !peerClosed_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) < 0) return false;
      if (!readAvailable() && !peerClosed_) return false;
    }
    return fd_ >= 0 && (done(received_) || peerClosed_);
  }

  void closeNow() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  std::string received_;
  bool peerClosed_ = false;
};

}  // namespace veltaro::test
