#pragma once

// The archive writers' way of spreading independent pieces of work (rendering documents,
// deflating them) over the cores.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace Vantorel
{

// The most threads (the caller's included) one archive write works on.
inline constexpr unsigned maxArchiveWriteThreads = 8;

// Calls work(i) once for every i below count, on the calling thread and as many helper threads
// as the machine's cores, count and maxArchiveWriteThreads allow (none when a thread cannot be
// started). Items must not depend on each other: what each one produces is the same whichever
// thread runs it and in whatever order. True when every call returned true; a call that throws
// counts as false, and once one has failed the items not yet started are skipped.
template <typename Work> bool forEachInParallel(size_t count, Work &&work)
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
			catch (const std::exception &)
			{
				done = false;
			}
			if (!done)
				failed = true;
		}
	};
	const size_t cores = std::max(1u, std::thread::hardware_concurrency());
	const size_t helpers = count < 2 ? 0 : std::min({count, cores, size_t{maxArchiveWriteThreads}}) - 1;
	std::vector<std::thread> threads;
	try
	{
		threads.reserve(helpers);
		for (size_t t = 0; t < helpers; t++)
			threads.emplace_back(run);
	}
	catch (const std::exception &)
	{
		// Fewer helpers (or none): the calling thread does the rest.
	}
	run();
	for (auto &thread : threads)
		thread.join();
	return !failed;
}

} // namespace Vantorel
