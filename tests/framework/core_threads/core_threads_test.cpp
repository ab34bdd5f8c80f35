/*
 * Puts the option store and the logger under load from several threads at once. Readers of options
 * must see nothing but values that were really set, and log records must arrive complete and in
 * the order of their thread. In both tests an atomic flag keeps background threads busy until the
 * main work is done, and the results are examined after all threads have been joined.
 */
#include "framework/configfile.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace Vantorel
{

using TestSupport::parseTestOptions;

TEST(ConfigFileThreadTest, ReadsWhileAnotherThreadSets)
{
	ASSERT_FALSE(parseTestOptions());
	std::atomic<bool> stop = false;
	std::atomic<int> badReads = 0;
	std::vector<std::thread> readers;
	for (int i = 0; i < 4; i++)
	{
		readers.emplace_back(
		    [&]
		    {
			    while (!stop)
			    {
				    const UString mode = Options::screenModeOption.get();
				    // The writer switches between these two texts, so anything else is a damaged
				    // read. Mode and width are set separately and may be seen from different
				    // rounds, so they are checked independently.
				    if (mode != "windowed" && mode != "fullscreen")
					    badReads++;
				    const int width = config().getInt("Framework.Screen.Width");
				    if (width != 1280 && width != 640)
					    badReads++;
			    }
		    });
	}
	for (int i = 0; i < 2000; i++)
	{
		Options::screenModeOption.set(i % 2 ? "windowed" : "fullscreen");
		Options::screenWidthOption.set(i % 2 ? 1280 : 640);
	}
	stop = true;
	for (auto &reader : readers)
		reader.join();
	EXPECT_EQ(badReads, 0);
}

TEST(LoggerThreadTest, RecordsFromManyThreadsEachReachTheSinkWhole)
{
	constexpr int threads = 8;
	constexpr int recordsPerThread = 2000;
	TestSupport::LogCapture capture;
	std::atomic<bool> stop = false;
	// Another thread keeps asking for the current function meanwhile.
	std::thread getter(
	    [&]
	    {
		    while (!stop)
			    (void)getLogFunction();
	    });
	std::vector<std::thread> workers;
	for (int t = 0; t < threads; t++)
		workers.emplace_back(
		    [t]
		    {
			    for (int i = 0; i < recordsPerThread; i++)
				    LogInfo("thread {0} record {1}", t, i);
		    });
	for (auto &worker : workers)
		worker.join();
	stop = true;
	getter.join();

	const auto records = capture.records();
	ASSERT_EQ(records.size(), size_t(threads * recordsPerThread));
	// Holds the next record number due from each thread, however the threads interleave. Together
	// with the exact total of 8 * 2000 = 16000, this rules out lost and repeated records.
	std::vector<int> next(threads, 0);
	for (const auto &record : records)
	{
		int t = -1, i = -1;
		ASSERT_EQ(std::sscanf(record.text.c_str(), "thread %d record %d", &t, &i), 2) << record.text;
		ASSERT_TRUE(t >= 0 && t < threads);
		// Each thread's records arrive in the order it logged them.
		EXPECT_EQ(i, next[t]++);
	}
}

} // namespace Vantorel
