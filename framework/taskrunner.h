#pragma once

#include <functional>

namespace Vantorel
{

class ThreadPool;

// Runs tasks away from the caller's thread: the framework's thread pool in the game, a runner of
// their own in tests. Given a task it returns true when it took it (the task will run once, or be
// destroyed unrun should the runner shut down first) and false when it refuses it (the task is
// dropped unrun); it never throws. Code below the framework takes one of these instead of
// reaching for the framework's pool.
using TaskRunner = std::function<bool(std::function<void()>)>;

// A runner over the pool, refusing tasks once the pool is stopping. The pool must outlive it.
TaskRunner threadPoolRunner(ThreadPool &pool);

} // namespace Vantorel
