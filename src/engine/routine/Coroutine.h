// Coroutine: the standard coroutine names the routines use, from whichever header the standard
// library has. The desktop's library has <coroutine>; the browser build's (an older libc++)
// has only <experimental/coroutine>, whose names are the same ones under std::experimental.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
