#pragma once

// The archive writers' way of spreading independent pieces of work (rendering documents,
// deflating them, flushing files) over threads.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace Vantorel
{

// The most threads (the caller's included) one archive write renders and deflates on.
inline constexpr size_t maxArchiveWriteThreads = 8;

// The threads for work bound by the processor: the machine's cores, at most maxArchiveWriteThreads.
inline size_t archiveWriteThreads()
{
	return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, maxArchiveWriteThreads);
}

// Calls work(i) once for every i below count, on the calling thread and helper threads, at most
// threads in all and no more than count (fewer when a thread cannot be started). Items must not
// depend on each other: what each one produces is the same whichever thread runs it and in
// whatever order. True when every call returned true; a call that throws counts as false, and
// once one has failed the items not yet started are skipped.
template <typename Work> bool forEachInParallel(size_t count, size_t threads, Work &&work)
{
	std::atomic<size_t> next{0};
	std::atomic<bool> failed{false};
	auto run = [&]() noexcept {
		for (size_t i = next++; i < count && !failed; i = next++)
		{
			bool done = false;
			try
			{
				done = work(i);
			}
			catch (...)
			{
				done = false;
			}
			if (!done)
				failed = true;
		}
	};
	const size_t helpers = std::max<size_t>(std::min(count, threads), 1) - 1;
	std::vector<std::thread> started;
	try
	{
		started.reserve(helpers);
		for (size_t t = 0; t < helpers; t++)
			started.emplace_back(run);
	}
	catch (const std::exception &)
	{
		// Fewer helpers (or none): the calling thread does the rest.
	}
	run();
	for (auto &thread : started)
		thread.join();
	return !failed;
}

} // namespace Vantorel
