#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

namespace rp {

// What a timed routine may wait for. Waits in seconds count game time, so a time scale of 0
// holds them.
struct WaitSeconds {
  float seconds;
};
struct NextFrame {};
struct EndOfFrame {};

// A timed routine: a coroutine that a component starts with StartRoutine and the engine resumes
// between frame steps.
class Routine {
 public:
  enum class Wait { None, Seconds, Frame, EndOfFrame };

  struct promise_type {
    Wait wait = Wait::None;
    float seconds = 0.0f;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitSeconds w) {
      wait = Wait::Seconds;
      seconds = w.seconds;
      return {};
    }
    std::suspend_always await_transform(NextFrame) {
      wait = Wait::Frame;
      return {};
    }
    std::suspend_always await_transform(EndOfFrame) {
      wait = Wait::EndOfFrame;
      return {};
    }
    template <class U>
    std::suspend_always await_transform(U&&) {
      static_assert(sizeof(U) == 0,
                    "a Routine can only co_await WaitSeconds{seconds}, NextFrame{} or EndOfFrame{}");
      return {};
    }

    // Routine frames come from a free list, so starting routines in play allocates nothing
    // once the list has warmed up.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  // Hands the coroutine to the runner, which then owns it.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Destroy() {
    if (handle_) handle_.destroy();
  }
  Handle handle_;
};

}  // namespace rp
