#pragma once

// The shared set-up of the forms tests: one running framework per test suite, a recording
// renderer put in place of the real one while a test wants to see draw calls, the form
// events that reached the framework's queue, and the log.
#include "forms/control.h"
#include "forms/form.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/framework_private.h"
#include "support/form_framework.h"
#include "support/form_recording_renderer.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Vantorel
{

// The loggers a framework chains in stay for the whole process, so the capture must too.
inline TestSupport::LogCapture &formsLog()
{
	static auto *capture = new TestSupport::LogCapture();
	return *capture;
}

class FormsTest : public ::testing::Test
{
  protected:
	static inline std::unique_ptr<TestSupport::FormsFramework> env;
	std::unique_ptr<Renderer> realRenderer;
	TestSupport::FormRecordingRenderer *recorder = nullptr;

	static void SetUpTestSuite()
	{
		formsLog();
		if (TestSupport::FormsFramework::displayAvailable())
			env = std::make_unique<TestSupport::FormsFramework>();
	}
	static void TearDownTestSuite()
	{
		UI::destroyInstance();
		env.reset();
	}
	void SetUp() override
	{
		if (!env)
			GTEST_SKIP() << "needs an X display (Xvfb)";
		takeQueued();
		formsLog().clear();
	}
	void TearDown() override
	{
		if (realRenderer)
			fw().renderer = std::move(realRenderer);
		if (env)
			takeQueued();
	}

	static Framework &fw() { return *env->framework; }
	static const TestSupport::FormFixture &fixture() { return env->forms; }

	// Puts a recording renderer (painting CPU pictures when asked) in place of the real one
	// until the test ends.
	TestSupport::FormRecordingRenderer &record(bool paint = false)
	{
		auto renderer = std::make_unique<TestSupport::FormRecordingRenderer>(Vec2<unsigned>{640, 480}, paint);
		recorder = renderer.get();
		if (!realRenderer)
			realRenderer = std::move(fw().renderer);
		fw().renderer = std::move(renderer);
		return *recorder;
	}

	// Every event queued since the last call.
	static std::vector<std::unique_ptr<Event>> takeQueued()
	{
		std::vector<std::unique_ptr<Event>> events;
		std::unique_ptr<Event> e;
		while (fw().p->eventQueue.pop(e))
			events.push_back(std::move(e));
		return events;
	}
	// The form event types queued since the last call, with the controls that raised them.
	static std::vector<std::pair<Control *, FormEventType>> takeFormEvents()
	{
		std::vector<std::pair<Control *, FormEventType>> found;
		for (auto &e : takeQueued())
			if (e && e->type() == EventType::FormInteraction)
			{
				auto &data = static_cast<FormsEvent *>(e.get())->forms();
				found.emplace_back(data.RaisedBy.get(), data.EventFlag);
			}
		return found;
	}
	static std::vector<FormEventType> typesOf(const std::vector<std::pair<Control *, FormEventType>> &events,
	                                          const Control *only = nullptr)
	{
		std::vector<FormEventType> types;
		for (auto &[control, type] : events)
			if (!only || control == only)
				types.push_back(type);
		return types;
	}
	static bool logged(const std::string &text) { return formsLog().containsText(text); }

	// Synthetic input, as the framework hands it to a screen.
	// A form named "ROOT" of that size: the top of a test's control tree.
	static std::shared_ptr<Form> makeRoot(Vec2<int> size = {200, 100})
	{
		auto root = std::make_shared<Form>();
		root->Name = "ROOT";
		root->Size = size;
		return root;
	}
	static std::unique_ptr<MouseEvent> mouse(EventType type, int x, int y, int wheel = 0)
	{
		auto e = std::make_unique<MouseEvent>(type);
		e->mouse().x = x;
		e->mouse().y = y;
		e->mouse().wheelVertical = wheel;
		e->mouse().button = type == EventType::MouseMove ? 0 : 1;
		return e;
	}
	static std::unique_ptr<KeyboardEvent> key(int code, int modifiers = 0)
	{
		auto e = std::make_unique<KeyboardEvent>(EventType::KeyDown);
		e->keyboard().keyCode = code;
		e->keyboard().modifiers = modifiers;
		return e;
	}
	static std::unique_ptr<TextEvent> text(const UString &input)
	{
		auto e = std::make_unique<TextEvent>();
		e->text() = input;
		return e;
	}
	// Hands an event to a control, then the form events it queued back to it, as a screen's
	// next event delivery would, until none are left.
	static void deliver(const std::shared_ptr<Control> &root, std::unique_ptr<Event> e, int rounds = 8)
	{
		root->eventOccured(e.get());
		for (int i = 0; i < rounds; i++)
		{
			auto queued = takeQueued();
			if (queued.empty())
				break;
			for (auto &q : queued)
				root->eventOccured(q.get());
		}
	}
	// A click at a screen position: press and release.
	static void clickAt(const std::shared_ptr<Control> &root, int x, int y)
	{
		deliver(root, mouse(EventType::MouseDown, x, y));
		deliver(root, mouse(EventType::MouseUp, x, y));
	}
};

// The form events raised by the controls it watches, in the order their callbacks ran.
class EventJournal
{
  public:
	std::vector<std::pair<UString, FormEventType>> entries;

	void watch(const std::shared_ptr<Control> &control)
	{
		for (int type = 2; type <= 26; type++)
		{
			auto *self = this;
			const UString name = control->Name;
			control->addCallback(static_cast<FormEventType>(type),
			                     [self, name](FormsEvent *e) { self->entries.emplace_back(name, e->forms().EventFlag); });
		}
	}
	std::vector<FormEventType> types(const UString &name = "") const
	{
		std::vector<FormEventType> found;
		for (auto &[who, type] : entries)
			if (name.empty() || who == name)
				found.push_back(type);
		return found;
	}
	size_t count(FormEventType type) const
	{
		size_t n = 0;
		for (auto &entry : entries)
			n += entry.second == type;
		return n;
	}
	void clear() { entries.clear(); }
};

// Marks a control and everything below it for redrawing.
inline void markAllDirty(const std::shared_ptr<Control> &control)
{
	control->Dirty = true;
	for (auto &child : control->Controls)
		markAllDirty(child);
}

} // namespace Vantorel
