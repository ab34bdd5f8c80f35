// Four threads queue 100,000 events in all while the main thread drains them; prints the
// cost per event of the framework's queue and of a bare std::deque + std::mutex baseline.
#include "framework/event.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using namespace Vantorel;

namespace
{

constexpr int Producers = 4;
// Must divide evenly by Producers: four threads push 25,000 each. With three, only 99,999 would
// arrive and the drain loop would wait for ever.
constexpr int TotalEvents = 100000;
constexpr int Rounds = 7;

// runOnce() needs just a default constructor, push(), and a pop() that returns false on empty, so
// this can stand in for EventQueue.
struct BaselineQueue
{
	std::mutex mutex;
	std::deque<std::unique_ptr<Event>> events;
	void push(std::unique_ptr<Event> e)
	{
		std::lock_guard<std::mutex> lock(mutex);
		events.push_back(std::move(e));
	}
	bool pop(std::unique_ptr<Event> &e)
	{
		std::lock_guard<std::mutex> lock(mutex);
		if (events.empty())
			return false;
		e = std::move(events.front());
		events.pop_front();
		return true;
	}
};

// The time covers starting the threads, allocating, queueing and destroying the events, and
// joining, divided by the event count.
template <typename Queue> double runOnce()
{
	Queue queue;
	auto start = std::chrono::steady_clock::now();
	std::vector<std::thread> producers;
	for (int t = 0; t < Producers; t++)
	{
		producers.emplace_back(
		    [&queue]
		    {
			    for (int i = 0; i < TotalEvents / Producers; i++)
			    {
				    queue.push(std::make_unique<MouseEvent>(EventType::MouseMove));
			    }
		    });
	}
	int drained = 0;
	std::unique_ptr<Event> e;
	// The main thread spins rather than sleeps while the queue is empty; a pop() that returns
	// false does not count as an event.
	while (drained < TotalEvents)
	{
		if (queue.pop(e))
		{
			drained++;
			e.reset();
		}
	}
	for (auto &p : producers)
	{
		p.join();
	}
	auto elapsed = std::chrono::steady_clock::now() - start;
	return std::chrono::duration<double, std::nano>(elapsed).count() / TotalEvents;
}

template <typename Queue> double median()
{
	std::vector<double> samples;
	for (int r = 0; r < Rounds; r++)
	{
		samples.push_back(runOnce<Queue>());
	}
	std::sort(samples.begin(), samples.end());
	// With seven rounds this is index 3, the middle one; an odd count keeps it a true median.
	return samples[samples.size() / 2];
}

} // namespace

int main()
{
	double queue = median<EventQueue>();
	double baseline = median<BaselineQueue>();
	std::printf("event queue: %d producer threads, %d events, median of %d rounds\n", Producers,
	            TotalEvents, Rounds);
	std::printf("  EventQueue               %8.1f ns/event\n", queue);
	std::printf("  std::deque + std::mutex  %8.1f ns/event\n", baseline);
	// Below 1 means EventQueue was the faster.
	std::printf("  ratio                    %8.2f (aim: at most 2.00)\n", queue / baseline);
	return 0;
}
