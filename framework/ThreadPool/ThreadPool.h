#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace Vantorel
{

// A fixed set of worker threads running queued tasks in the order they were queued.
// Destroying the pool lets the workers finish every task already queued, then joins them.
class ThreadPool
{
  public:
	using Task = std::function<void()>;

	explicit ThreadPool(uint64_t threads);
	~ThreadPool();
	ThreadPool(const ThreadPool &) = delete;
	ThreadPool &operator=(const ThreadPool &) = delete;

	// Queues a task. Throws std::runtime_error("enqueue on stopped ThreadPool") once the
	// pool is stopping. An exception thrown by the task is logged by the worker.
	void enqueue(Task task);

	// Queues a callable and returns a shared future of its result. An exception thrown by
	// the callable is logged at Error and also stored in the future.
	template <typename F> auto enqueueWithFuture(F &&callable)
	{
		using Result = std::invoke_result_t<std::decay_t<F>>;
		auto task = std::make_shared<std::packaged_task<Result()>>(
		    [fn = std::forward<F>(callable)]() mutable -> Result
		    {
			    try
			    {
				    return fn();
			    }
			    catch (...)
			    {
				    logTaskException(std::current_exception());
				    throw;
			    }
		    });
		std::shared_future<Result> future = task->get_future().share();
		enqueue([task]() { (*task)(); });
		return future;
	}

	size_t size() const { return workers.size(); }

	// Logs "Exception occurred in threadpool: {0}" with the exception's text.
	static void logTaskException(std::exception_ptr exception);

  private:
	void workerLoop();

	std::vector<std::thread> workers;
	std::deque<Task> tasks;
	std::mutex queueMutex;
	std::condition_variable condition;
	bool stop = false;
};

} // namespace Vantorel
