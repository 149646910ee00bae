#include "app/features/stock/repositories/stock_snapshot_queues.h"

#include "app/core/state/main_loop.h"

namespace veltaro {

StockSnapshotDecodeQueue::StockSnapshotDecodeQueue(Decoder decoder)
    : state_(std::make_shared<State>()) {
  state_->decoder = std::move(decoder);
}

void StockSnapshotDecodeQueue::decode(std::string text, DecodeCallback done) {
  auto& s = *state_;
  if (s.closed) {
    postToMainLoop([done = std::move(done)] { done(DecodeResult::success(std::nullopt)); });
    return;
  }
  Pending item{std::move(text), std::move(done)};
  if (s.running) {
    if (s.pending) {
      auto superseded = std::move(s.pending->done);
      s.pending = std::move(item);
      superseded(DecodeResult::success(std::nullopt));
    } else {
      s.pending = std::move(item);
    }
    return;
  }
  s.running = true;
  run(state_, std::move(item));
}

void StockSnapshotDecodeQueue::run(const std::shared_ptr<State>& state, Pending item) {
  auto done = std::make_shared<DecodeCallback>(std::move(item.done));
  state->decoder(std::move(item.payload), [state, done](DecodeResult result) {
    (*done)(std::move(result));
    std::optional<Pending> next = std::move(state->pending);
    state->pending.reset();
    if (!next || state->closed) {
      state->running = false;
      if (next) next->done(DecodeResult::success(std::nullopt));
      return;
    }
    run(state, std::move(*next));
  });
}

void StockSnapshotDecodeQueue::close() {
  auto& s = *state_;
  if (s.closed) return;
  s.closed = true;
  if (s.pending) {
    auto done = std::move(s.pending->done);
    s.pending.reset();
    done(DecodeResult::success(std::nullopt));
  }
}

}  // namespace veltaro
