#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include "draw_op.hpp"
#include "surface/runtime_error.hpp"
#include "surface/surface.hpp"

namespace handdraw {

// A figure command written as a coroutine that yields its drawing operations
// one at a time:
//
//   Figure sun() {
//     co_yield op::DrawWidth(33);
//     for (std::int16_t c : colourCycle(9, 1, 15)) { ... co_yield op::PSet(x, y, QBColor(c)); }
//   }
//
// The same figure code can be run straight through, a few operations at a
// time across screen frames, counted or traced: the driver decides what
// happens to each operation. A figure can also yield another figure, whose
// operations then follow in place, as if its body were written there.
//
// `co_yield op` evaluates to nothing, but raises the run-time error inside the
// figure when the surface answered with a negative status, so the error starts
// where the figure made the call and ends the figure there.
class Figure {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    DrawOp op{};
    Status status = kOk;
    std::exception_ptr error;
    promise_type* root = this;
    Handle leaf;                     // on the root: the innermost running figure
    std::coroutine_handle<> parent;  // on a nested figure: where to go on when it ends

    Figure get_return_object() { return Figure(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
      [[nodiscard]] bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle self) noexcept {
        promise_type& p = self.promise();
        if (p.parent) {
          p.root->leaf = Handle::from_address(p.parent.address());
          return p.parent;
        }
        return std::noop_coroutine();
      }
      void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    struct OpAwaiter {
      promise_type* self;
      [[nodiscard]] bool await_ready() const noexcept { return false; }
      void await_suspend(Handle /*unused*/) const noexcept {}
      void await_resume() const {
        if (self->status < 0) {
          throw RuntimeError::fromStatus(self->status);
        }
      }
    };
    OpAwaiter yield_value(const DrawOp& o) {
      op = o;
      status = kOk;
      return OpAwaiter{this};
    }

    struct NestedAwaiter {
      Handle nested;
      [[nodiscard]] bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle /*unused*/) const noexcept { return nested; }
      void await_resume() const {
        if (nested.promise().error) {
          std::rethrow_exception(nested.promise().error);
        }
      }
    };
    // The nested figure is a temporary of the co_yield expression, so it
    // lives until the parent goes on after it.
    NestedAwaiter yield_value(Figure&& nested) {
      promise_type& n = nested.handle_.promise();
      n.root = root;
      n.parent = Handle::from_promise(*this);
      root->leaf = nested.handle_;
      return NestedAwaiter{nested.handle_};
    }
  };

  Figure(Figure&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Figure& operator=(Figure&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Figure(const Figure&) = delete;
  Figure& operator=(const Figure&) = delete;
  ~Figure() { destroy(); }

  // Runs the figure up to its next operation and hands that to the surface.
  // Returns false once the figure has returned. A run-time error raised by
  // the figure (a failing operation, an arithmetic fault) comes out of here,
  // after which the figure is over.
  bool step(Surface& surface);

  // Runs at most `limit` operations; returns how many ran.
  std::int64_t run(Surface& surface,
                   std::int64_t limit = std::numeric_limits<std::int64_t>::max());

  [[nodiscard]] bool finished() const { return !handle_ || handle_.done(); }
  // Operations handed to a surface so far.
  [[nodiscard]] std::int64_t operations() const { return operations_; }

  // For fault tests: raise these floating-point flags just before the figure
  // computes its Nth operation (counting from 1), as if its own arithmetic had
  // faulted there. The figure's next float-status check sees them.
  void injectFloatFault(std::int64_t beforeOperation, int flags) {
    faultAt_ = beforeOperation;
    faultFlags_ = flags;
  }

 private:
  explicit Figure(Handle h) : handle_(h) { h.promise().leaf = h; }
  void resumeLeaf();
  void destroy();

  Handle handle_;
  std::int64_t operations_ = 0;
  std::int64_t faultAt_ = 0;
  int faultFlags_ = 0;
};

}  // namespace handdraw
