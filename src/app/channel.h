#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace app {

// An unbounded first-in first-out channel with one sender and one receiver.
// Either side notices when the other is gone.
template <typename T>
class Channel {
  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    bool sender_alive = true;
    // Read without the lock too: the poller asks every tick.
    std::atomic<bool> receiver_alive{true};
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    Sender(Sender&&) = default;
    Sender& operator=(Sender&&) = default;
    ~Sender() {
      if (!shared_) return;
      std::lock_guard lock(shared_->mutex);
      shared_->sender_alive = false;
      shared_->ready.notify_all();
    }
    bool receiver_alive() const { return shared_->receiver_alive.load(); }
    // Never blocks; false once the receiver is gone.
    bool send(T value) {
      std::lock_guard lock(shared_->mutex);
      if (!shared_->receiver_alive) return false;
      shared_->queue.push_back(std::move(value));
      shared_->ready.notify_one();
      return true;
    }

   private:
    std::shared_ptr<Shared> shared_;
  };

  class Receiver {
   public:
    explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    Receiver(Receiver&&) = default;
    Receiver& operator=(Receiver&&) = default;
    ~Receiver() {
      if (!shared_) return;
      std::lock_guard lock(shared_->mutex);
      shared_->receiver_alive = false;
      shared_->queue.clear();
    }
    size_t waiting() const {
      std::lock_guard lock(shared_->mutex);
      return shared_->queue.size();
    }
    // Blocks for the next value, then takes every value already waiting and
    // answers the newest; nothing once the sender is gone and the queue empty.
    std::optional<T> receive_newest() {
      std::unique_lock lock(shared_->mutex);
      shared_->ready.wait(lock, [&] { return !shared_->queue.empty() || !shared_->sender_alive; });
      if (shared_->queue.empty()) return std::nullopt;
      T newest = std::move(shared_->queue.back());
      shared_->queue.clear();
      return newest;
    }

   private:
    std::shared_ptr<Shared> shared_;
  };

  static std::pair<Sender, Receiver> make() {
    auto shared = std::make_shared<Shared>();
    return {Sender(shared), Receiver(shared)};
  }
};

}  // namespace app
