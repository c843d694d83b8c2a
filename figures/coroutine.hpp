#pragma once

// The coroutine library under one name. Every toolchain the program is built
// with has the C++20 header, except the WebAssembly one: its libc++ still
// keeps the same library under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace handdraw::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace handdraw::co
#else
#include <experimental/coroutine>
namespace handdraw::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace handdraw::co
#endif
