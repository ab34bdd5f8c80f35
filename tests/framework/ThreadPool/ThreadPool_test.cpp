/*
 * Checks a worker pool from outside: task order, real concurrency, shutdown, failing tasks and
 * futures. Several tests close a scope around the pool, since its destructor finishes the queue
 * and joins the workers; only then do they read the plain variables that tasks wrote. Latches hold
 * tasks at known points where timing alone would leave the outcome to chance.
 */
#include "framework/ThreadPool/ThreadPool.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <string>

namespace Vantorel
{

using TestSupport::LogCapture;
using namespace std::chrono_literals;

TEST(ThreadPoolTest, OneWorkerRunsTasksInQueueOrder)
{
	std::vector<int> order;
	{
		ThreadPool pool(1);
		for (int i = 0; i < 50; i++)
		{
			// The vector needs no lock: a single worker does all the pushing, and the test reads
			// it after the pool is gone.
			pool.enqueue([&order, i] { order.push_back(i); });
		}
	}
	ASSERT_EQ(order.size(), 50u);
	for (int i = 0; i < 50; i++)
	{
		EXPECT_EQ(order[i], i);
	}
}

TEST(ThreadPoolTest, ThreeWorkersRunThreeTasksAtOnce)
{
	ThreadPool pool(3);
	EXPECT_EQ(pool.size(), 3u);
	// Each task waits for the other two: only three concurrent workers let them all finish.
	std::latch together(3);
	std::vector<std::shared_future<void>> futures;
	for (int i = 0; i < 3; i++)
	{
		futures.push_back(pool.enqueueWithFuture([&together] { together.arrive_and_wait(); }));
	}
	for (auto &future : futures)
	{
		ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
	}
}

TEST(ThreadPoolTest, DestructionRunsEveryQueuedTask)
{
	std::atomic<int> done = 0;
	std::latch started(1);
	std::latch release(1);
	{
		ThreadPool pool(2);
		pool.enqueue(
		    [&]
		    {
			    started.count_down();
			    release.wait();
		    });
		// From here one worker is held in the first task, so at most one is left to drain the 200
		// increments while they are queued.
		started.wait();
		for (int i = 0; i < 200; i++)
		{
			pool.enqueue([&done] { done++; });
		}
		// Must come before the scope ends, because the destructor waits for the blocked task.
		release.count_down();
	}
	EXPECT_EQ(done.load(), 200);
}

// A throwing or empty task is logged and the same worker goes on with the next task.
TEST(ThreadPoolTest, FailingTasksAreLoggedAndTheWorkerGoesOn)
{
	struct Case
	{
		const char *name;
		ThreadPool::Task task;
		std::string logged;
	};
	const std::vector<Case> cases = {
	    {"runtime error", [] { throw std::runtime_error("broken task"); },
	     "Exception occurred in threadpool: broken task"},
	    {"not a std::exception", [] { throw 42; }, "Exception occurred in threadpool: unknown exception"},
	    {"empty task", ThreadPool::Task{}, "Exception occurred in threadpool: "},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A fresh capture for each case keeps earlier errors out of the count of one below.
		LogCapture capture;
		std::thread::id firstOn, nextOn;
		{
			ThreadPool pool(1);
			pool.enqueue(
			    [&firstOn]
			    {
				    firstOn = std::this_thread::get_id();
			    });
			pool.enqueue(c.task);
			pool.enqueue([&nextOn] { nextOn = std::this_thread::get_id(); });
		}
		EXPECT_TRUE(capture.contains(LogLevel::Error, c.logged));
		EXPECT_EQ(capture.count(LogLevel::Error), 1u);
		// Two default ids compare equal, so without this check the next one would also pass if
		// neither recording task had run.
		EXPECT_NE(nextOn, std::thread::id{});
		EXPECT_EQ(firstOn, nextOn);
	}
}

TEST(ThreadPoolTest, FutureCarriesResultOrException)
{
	LogCapture capture;
	ThreadPool pool(2);
	auto value = pool.enqueueWithFuture([] { return 7; });
	auto failed = pool.enqueueWithFuture([]() -> void { throw std::runtime_error("no game"); });
	EXPECT_EQ(value.get(), 7);
	try
	{
		failed.get();
		ADD_FAILURE() << "the stored exception was not thrown";
	}
	catch (const std::runtime_error &e)
	{
		EXPECT_STREQ(e.what(), "no game");
	}
	// A shared future hands the stored exception to every reader.
	EXPECT_THROW(failed.get(), std::runtime_error);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "Exception occurred in threadpool: no game"));
	EXPECT_EQ(capture.count(LogLevel::Error), 1u);
}

TEST(ThreadPoolTest, EnqueueWhileStoppingThrows)
{
	std::string message;
	std::latch running(1);
	auto pool = std::make_unique<ThreadPool>(1);
	// reset() clears the unique_ptr before it deletes the pool, so the task goes through this
	// plain pointer while the destructor waits for it.
	ThreadPool *raw = pool.get();
	raw->enqueue(
	    [&]
	    {
		    running.count_down();
		    // Keep queueing until the destructor has stopped the pool (bounded in time).
		    auto until = std::chrono::steady_clock::now() + 10s;
		    while (std::chrono::steady_clock::now() < until)
		    {
			    try
			    {
				    raw->enqueue([] {});
			    }
			    catch (const std::runtime_error &e)
			    {
				    message = e.what();
				    return;
			    }
			    std::this_thread::sleep_for(1ms);
		    }
	    });
	running.wait();
	pool.reset();
	// Stays empty if the ten seconds ran out without a refusal, which fails the comparison.
	EXPECT_EQ(message, "enqueue on stopped ThreadPool");
}

TEST(ThreadPoolDeathTest, NoThreadsIsFatal)
{
	// The pool is built in a child process, so its exit with code 1 leaves the test run alive.
	EXPECT_EXIT(ThreadPool(0), ::testing::ExitedWithCode(1), "Assertion failed threads > 0");
}

} // namespace Vantorel
