/*
 * Wraps a thread pool as a task runner, turning a standard exception from enqueue into a plain
 * refusal.
 */
#include "framework/taskrunner.h"
#include "framework/ThreadPool/ThreadPool.h"
#include <exception>
#include <utility>

namespace Vantorel
{

TaskRunner threadPoolRunner(ThreadPool &pool)
{
	return [&pool](std::function<void()> task) {
		try
		{
			pool.enqueue(std::move(task));
			return true;
		}
		catch (const std::exception &)
		{
			return false;
		}
	};
}

} // namespace Vantorel
