#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include "figures/coroutine.hpp"
#include "figures/draw_op.hpp"
#include "figures/numeric.hpp"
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
  using Handle = co::coroutine_handle<promise_type>;

  // What the driver lends a figure for one run: where its operations go and
  // when it has to stop.
  struct RunContext {
    Surface* surface = nullptr;
    std::int64_t made = 0;  // operations handed to a surface so far
    std::int64_t end = 0;   // where this run ends
  };

  // What a co_yield of an operation waits on: nothing, unless the run has
  // ended and the operation is left for the next run.
  struct OpAwaiter {
    // Never a status: operations answer with 0 or a negative error.
    static constexpr Status kStopped = 1;
    Status status;

    [[nodiscard]] bool await_ready() const noexcept { return status != kStopped; }
    void await_suspend(Handle figure) noexcept { figure.promise().pendingStatus = &status; }
    void await_resume() const {
      if (status < 0) {
        throw RuntimeError::fromStatus(status);
      }
    }
  };

  struct promise_type {
    // The operation the figure stopped at when its run ended, and where its
    // status goes: the awaiter of the suspended co_yield. Set only while the
    // figure waits there.
    DrawOp pendingOp{};
    Status* pendingStatus = nullptr;
    std::exception_ptr error;
    promise_type* root = this;
    Handle leaf;                    // on the root: the innermost running figure
    co::coroutine_handle<> parent;  // on a nested figure: where to go on when it ends
    RunContext context;             // on the root

    Figure get_return_object() { return Figure(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
      [[nodiscard]] bool await_ready() const noexcept { return false; }
      co::coroutine_handle<> await_suspend(Handle self) noexcept {
        promise_type& p = self.promise();
        if (p.parent) {
          p.root->leaf = Handle::from_address(p.parent.address());
          return p.parent;
        }
        return co::noop_coroutine();
      }
      void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Makes the operation at once while the run lasts, so a figure run
    // straight through never suspends; once the run has ended the figure
    // stops here, and the operation is made when the next run starts.
    OpAwaiter yield_value(const DrawOp& o) {
      // The static analyzer does not model a coroutine's promise and takes
      // its members for uninitialised.
      // NOLINTNEXTLINE(clang-analyzer-core.uninitialized.Assign)
      RunContext& run = root->context;
      if (run.made == run.end) {
        pendingOp = o;
        return OpAwaiter{OpAwaiter::kStopped};
      }
      return OpAwaiter{execute(run, o)};
    }

    struct NestedAwaiter {
      Handle nested;
      [[nodiscard]] bool await_ready() const noexcept { return false; }
      co::coroutine_handle<> await_suspend(Handle /*unused*/) const noexcept { return nested; }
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

  // Runs the figure until it has handed `limit` operations to the surface or
  // has returned; returns how many operations ran. A run-time error raised by
  // the figure (a failing operation, an arithmetic fault) comes out of here,
  // after which the figure is over.
  std::int64_t run(Surface& surface, std::int64_t limit = std::numeric_limits<std::int64_t>::max());

  // One operation; false once the figure has returned.
  bool step(Surface& surface) { return run(surface, 1) == 1; }

  [[nodiscard]] bool finished() const { return !handle_ || handle_.done(); }
  // Operations handed to a surface so far.
  [[nodiscard]] std::int64_t operations() const {
    return handle_ ? handle_.promise().context.made : 0;
  }

 private:
  explicit Figure(Handle h) : handle_(h) { h.promise().leaf = h; }
  // Hands one operation to the surface and readies the floating-point status
  // for the figure's next computation.
  static Status execute(RunContext& run, const DrawOp& o) {
    const Status status = apply(*run.surface, o);
    // The float-status check must see only the figure's own arithmetic,
    // never what ran between two of its operations (the surface, the window).
    clearFloatFaults();
    ++run.made;
    // A status above 0 is no failure either; it is kept apart from kStopped.
    return std::min(status, kOk);
  }
  void destroy();

  Handle handle_;
};

}  // namespace handdraw
