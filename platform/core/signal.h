#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rp {

// A notification that handlers subscribe to and unsubscribe from by the token they got.
// Handlers added during a dispatch wait for the next one; handlers removed during a dispatch
// are skipped if they have not run yet.
template <class... Args>
class Signal {
 public:
  using Token = uint64_t;

  Token Subscribe(std::function<void(Args...)> handler) {
    handlers_.push_back({++lastToken_, std::move(handler)});
    return lastToken_;
  }

  void Unsubscribe(Token token) {
    for (auto& entry : handlers_) {
      if (entry.token == token) {
        entry.token = 0;
        unsubscribed_ = true;
      }
    }
    if (depth_ == 0) Compact();
  }

  void Raise(Args... args) {
    ++depth_;
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count; ++i) {
      if (handlers_[i].token != 0) handlers_[i].handler(args...);
    }
    if (--depth_ == 0) Compact();
  }

  size_t HandlerCount() const {
    size_t n = 0;
    for (const auto& entry : handlers_) n += entry.token != 0;
    return n;
  }

 private:
  struct Entry {
    Token token;
    std::function<void(Args...)> handler;
  };

  // Raised every frame by some, so the handlers are walked again only after an unsubscription.
  void Compact() {
    if (!std::exchange(unsubscribed_, false)) return;
    std::erase_if(handlers_, [](const Entry& e) { return e.token == 0; });
  }

  std::vector<Entry> handlers_;
  Token lastToken_ = 0;
  int depth_ = 0;
  bool unsubscribed_ = false;
};

}  // namespace rp
