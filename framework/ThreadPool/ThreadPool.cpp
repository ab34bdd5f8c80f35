/*
 * Workers wait on one condition variable for tasks in a shared queue; queueMutex guards both the
 * queue and the stop flag. The destructor sets stop, wakes the workers and joins them.
 */
#include "framework/ThreadPool/ThreadPool.h"
#include "framework/logger.h"
#include <stdexcept>

namespace Vantorel
{

ThreadPool::ThreadPool(uint64_t threads)
{
	LogAssert(threads > 0);
	workers.reserve(threads);
	for (uint64_t i = 0; i < threads; i++)
	{
		workers.emplace_back([this] { workerLoop(); });
	}
}

ThreadPool::~ThreadPool()
{
	{
		// Set under the mutex, so that a worker between its check and its sleep cannot miss the
		// wake-up.
		std::lock_guard<std::mutex> lock(queueMutex);
		stop = true;
	}
	condition.notify_all();
	for (auto &worker : workers)
	{
		worker.join();
	}
}

void ThreadPool::enqueue(Task task)
{
	{
		std::lock_guard<std::mutex> lock(queueMutex);
		if (stop)
		{
			throw std::runtime_error("enqueue on stopped ThreadPool");
		}
		tasks.push_back(std::move(task));
	}
	condition.notify_one();
}

void ThreadPool::logTaskException(std::exception_ptr exception)
{
	try
	{
		std::rethrow_exception(exception);
	}
	catch (const std::exception &e)
	{
		LogError("Exception occurred in threadpool: {0}", e.what());
	}
	catch (...)
	{
		LogError("Exception occurred in threadpool: {0}", "unknown exception");
	}
}

void ThreadPool::workerLoop()
{
	for (;;)
	{
		Task task;
		{
			std::unique_lock<std::mutex> lock(queueMutex);
			condition.wait(lock, [this] { return stop || !tasks.empty(); });
			if (stop && tasks.empty())
			{
				return;
			}
			task = std::move(tasks.front());
			tasks.pop_front();
		}
		// The lock is released by now, so tasks run in parallel and may call enqueue themselves.
		// An exception leaving the thread would end the program.
		try
		{
			// An empty task throws std::bad_function_call, which is logged like any other.
			task();
		}
		catch (...)
		{
			logTaskException(std::current_exception());
		}
	}
}

} // namespace Vantorel
