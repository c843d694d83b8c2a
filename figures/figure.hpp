#pragma once

#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include "draw_op.hpp"
#include "numeric.hpp"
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

  // What the driver lends a figure for one run: where its operations go and
  // how many it may make before it has to stop.
  struct RunContext {
    Surface* surface = nullptr;
    // Operations the figure may make before the driver has to step in: at
    // the end of the run, or earlier at a fault test's point. Counting down
    // to zero is the only bookkeeping an operation pays for.
    std::int64_t budget = 0;
    std::int64_t granted = 0;    // what the budget was last set to
    std::int64_t counted = 0;    // operations made before that
    std::int64_t remaining = 0;  // what the run allows past the current budget
    std::int64_t faultAt = 0;    // fault tests: raise faults before this operation
    int faultFlags = 0;

    // Operations handed to a surface so far.
    [[nodiscard]] std::int64_t operations() const { return counted + (granted - budget); }
  };

  // What a co_yield of an operation waits on: nothing, unless the run's
  // budget ran out and the operation is left for the next run. Only the
  // status lives in it, so a point costs the figure one store here.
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
    // The operation the figure stopped at when its run's budget ran out, and
    // where its status goes: the awaiter of the suspended co_yield. Set only
    // while the figure waits there.
    DrawOp pendingOp{};
    Status* pendingStatus = nullptr;
    std::exception_ptr error;
    promise_type* root = this;
    Handle leaf;                     // on the root: the innermost running figure
    std::coroutine_handle<> parent;  // on a nested figure: where to go on when it ends
    RunContext context;              // on the root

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

    // Makes the operation at once while the run's budget lasts, so a figure
    // run straight through never suspends; once the budget is spent the
    // figure stops here and the operation is made when the next run starts.
    [[gnu::always_inline]] OpAwaiter yield_value(const DrawOp& o) { return submit(o); }
    [[gnu::always_inline]] OpAwaiter yield_value(const PointOp& o) { return submit(o); }

    // Runs once per point: kept in the figure's own loop.
    //
    // The static analyzer does not model a coroutine's promise, so it takes
    // its members for uninitialised.
    // NOLINTBEGIN(clang-analyzer-core.NullDereference,clang-analyzer-core.uninitialized.*)
    template <typename Op>
    [[gnu::always_inline]] OpAwaiter submit(const Op& o) {
      RunContext& run = root->context;
      if (run.budget == 0) {
        pendingOp = o;
        return OpAwaiter{OpAwaiter::kStopped};
      }
      return OpAwaiter{execute(run, o)};
    }
    // NOLINTEND(clang-analyzer-core.NullDereference,clang-analyzer-core.uninitialized.*)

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
    return handle_ ? handle_.promise().context.operations() : 0;
  }

  // For fault tests: raise these floating-point faults just before the
  // figure computes its Nth operation (counting from 1), as if its own
  // arithmetic had faulted there. The figure's next float-status check sees
  // them.
  void injectFloatFault(std::int64_t beforeOperation, int flags) {
    handle_.promise().context.faultAt = beforeOperation;
    handle_.promise().context.faultFlags = flags;
  }

 private:
  explicit Figure(Handle h) : handle_(h) { h.promise().leaf = h; }
  // Hands one operation to the surface and readies the floating-point status
  // for the figure's next computation. Inline: it runs once per point.
  [[gnu::always_inline]] static Status execute(RunContext& run, const DrawOp& o) {
    return afterOperation(run, apply(*run.surface, o));
  }
  [[gnu::always_inline]] static Status execute(RunContext& run, const PointOp& p) {
    return afterOperation(run, run.surface->PSet(kFlagsColourAbsolute, p.x, p.y, p.colour));
  }
  [[gnu::always_inline]] static Status afterOperation(RunContext& run, Status status) {
    // The float-status check must see only the figure's own arithmetic,
    // never what ran between two of its operations (the surface, the window).
    clearFloatFaults();
    if (--run.budget == 0) [[unlikely]] {
      budgetSpent(run);
    }
    // A status above 0 is no failure either; it is kept apart from kStopped.
    return std::min(status, kOk);
  }
  // Fault tests: raises the faults when the figure is about to compute the
  // operation they were set for.
  static void raiseDueFaults(const RunContext& run);
  // The budget ran out: raise a fault test's faults when this is its point,
  // and go on with what is left of the run.
  static void budgetSpent(RunContext& run);
  // Sets the next budget: the rest of the run, or up to a fault test's point.
  static void grantNext(RunContext& run);
  void destroy();

  Handle handle_;
};

}  // namespace handdraw
