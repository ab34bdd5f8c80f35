/*
 * Checks the event types and the queue that carries them between threads. The first two tests look
 * at single events: how a button mask is read, and which type and zeroed payload a new event
 * starts with. The last one lets four threads push into one EventQueue and then drains it on the
 * main thread after joining them.
 */
#include "framework/event.h"
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace Vantorel
{

// Button n is bit n-1, so 0b100 means button 3. With a mask of -1, button 32 is still a valid bit,
// while 0 and 33 lie outside the mask and read as not pressed.
TEST(EventTest, ButtonMaskHoldsBitBelowTheButtonNumber)
{
	struct Case
	{
		int mask;
		int button;
		bool pressed;
	};
	const std::vector<Case> cases = {
	    {0b001, 1, true}, {0b001, 2, false}, {0b100, 3, true}, {0b011, 3, false},
	    {-1, 32, true},   {-1, 0, false},    {-1, 33, false},  {0, 1, false},
	};
	for (const auto &c : cases)
	{
		EXPECT_EQ(Event::isPressed(c.mask, c.button), c.pressed) << c.mask << " button " << c.button;
	}
}

TEST(EventTest, NewEventsCarryTheirTypeAndEmptyPayload)
{
	FormsEvent forms;
	EXPECT_EQ(forms.type(), EventType::FormInteraction);
	EXPECT_FALSE(forms.handled);
	EXPECT_EQ(forms.forms().RaisedBy, nullptr);
	EXPECT_EQ(static_cast<int>(forms.forms().EventFlag), 0);
	EXPECT_EQ(forms.forms().MouseInfo.button, 0);
	EXPECT_TRUE(forms.forms().Input.empty());
	TextEvent text;
	EXPECT_EQ(text.type(), EventType::TextInput);
	MouseEvent mouse(EventType::MouseMove);
	EXPECT_EQ(mouse.type(), EventType::MouseMove);
	EXPECT_EQ(mouse.mouse().x, 0);
}

TEST(EventQueueTest, KeepsOrderAcrossProducersAndDropsOnClear)
{
	EventQueue queue;
	constexpr int perThread = 2000;
	std::vector<std::thread> producers;
	for (int t = 0; t < 4; t++)
	{
		producers.emplace_back(
		    [&queue, t]
		    {
			    for (int i = 0; i < perThread; i++)
			    {
				    auto e = std::make_unique<MouseEvent>(EventType::MouseMove);
				    e->mouse().x = t;
				    e->mouse().y = i;
				    queue.push(std::move(e));
			    }
		    });
	}
	for (auto &p : producers)
	{
		p.join();
	}
	ASSERT_EQ(queue.size(), 4u * perThread);
	// Each producer's events come out in the order it queued them.
	std::vector<int> next(4, 0);
	std::unique_ptr<Event> e;
	while (queue.pop(e))
	{
		// The cast holds because the producers push nothing but MouseEvents; x carries the
		// producer's number and y its running count.
		auto &m = static_cast<MouseEvent &>(*e).mouse();
		EXPECT_EQ(m.y, next[m.x]);
		next[m.x]++;
	}
	EXPECT_EQ(next, std::vector<int>(4, perThread));

	queue.push(std::make_unique<TextEvent>());
	queue.push(nullptr);
	queue.clear();
	EXPECT_TRUE(queue.empty());
	EXPECT_FALSE(queue.pop(e));
}

} // namespace Vantorel
