// Form file bytes read by the form loader over the fixture fonts, images, palette and a few
// form files to include, then the form copied, updated, drawn (into a recording renderer)
// and offered pointer, key and text input.
#include "forms/form.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/framework_private.h"
#include "support/config.h"
#include "support/form_fixtures.h"
#include "support/form_recording_renderer.h"
#include "support/fuzzing.h"
#include "support/resource_tree.h"
#include "support/tempdir.h"
#include <SDL_keycode.h>
#include <cstdint>
#include <memory>

using namespace Vantorel;

namespace
{

// A framework without a window over the fixture trees, with a recording renderer in place
// of a real one, kept for the whole run.
class FormFuzzFixture
{
  public:
	TestSupport::TempDir root;
	std::unique_ptr<Framework> framework;

	FormFuzzFixture()
	{
		TestSupport::silenceOutput();
		TestSupport::writeClassicCdTree(root / "cd");
		TestSupport::writeDataDirectory(root / "data");
		root.write("cd/music", "music");
		TestSupport::writeFormFixture(root / "data");
		TestSupport::writeFormFile(root / "data", "everything", TestSupport::everyControlForm());
		TestSupport::writeFormFile(root / "data", "inner",
		                           TestSupport::formDocument("inner", "<label id=\"L\" text=\"x\"><font>smallset</font></label>"));
		TestSupport::writeFormFile(root / "data", "loop",
		                           TestSupport::formDocument("loop", "<subform src=\"loop\"/>"));
		TestSupport::parseTestOptions({"--Logger.dialogLevel=0", "--Framework.CD=" + (root / "cd").string(),
		                               "--Framework.Data=" + (root / "data").string(),
		                               "--Framework.ThreadPoolSize=1", "--Framework.AudioBackends=null",
		                               "--Options.Misc.ToolTipDelay=0"},
		                              "Vantorel");
		framework = std::make_unique<Framework>("Vantorel", false);
		framework->renderer = std::make_unique<TestSupport::FormRecordingRenderer>();
	}
};

void offer(const std::shared_ptr<Control> &form, std::unique_ptr<Event> e)
{
	form->eventOccured(e.get());
	// The raised form events come back once, as a screen's next delivery would hand them.
	std::unique_ptr<Event> queued;
	auto &queue = Framework::getInstance().p->eventQueue;
	std::vector<std::unique_ptr<Event>> back;
	while (queue.pop(queued))
		back.push_back(std::move(queued));
	for (auto &q : back)
		if (q)
			form->eventOccured(q.get());
	queue.clear();
}

std::unique_ptr<Event> mouseAt(EventType type, int x, int y, int wheel = 0)
{
	auto e = std::make_unique<MouseEvent>(type);
	e->mouse().x = x;
	e->mouse().y = y;
	e->mouse().wheelVertical = wheel;
	e->mouse().button = 1;
	return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	static FormFuzzFixture fixture;
	auto form = Form::loadFormData(reinterpret_cast<const char *>(bytes), size, "forms/fuzz.form");
	if (!form)
		return 0;
	auto copy = std::static_pointer_cast<Form>(form->copyTo(nullptr));
	for (auto &f : {form, copy})
	{
		f->update();
		f->runRenderCallbacks();
		f->render();
		for (auto [x, y] : {std::pair{5, 5}, {20, 60}, {65, 61}, {210, 30}, {305, 50}, {10, 88}})
		{
			offer(f, mouseAt(EventType::MouseMove, x, y));
			offer(f, mouseAt(EventType::MouseDown, x, y));
			offer(f, mouseAt(EventType::MouseMove, x + 3, y + 7));
			offer(f, mouseAt(EventType::MouseUp, x + 3, y + 7));
			offer(f, mouseAt(EventType::MouseScroll, x, y, -1));
		}
		for (int key : {SDLK_a, SDLK_BACKSPACE, SDLK_LEFT, SDLK_DELETE, SDLK_HOME, SDLK_RETURN})
		{
			auto e = std::make_unique<KeyboardEvent>(EventType::KeyDown);
			e->keyboard().keyCode = key;
			offer(f, std::move(e));
			auto t = std::make_unique<TextEvent>();
			t->text() = "\xc3\xa9z";
			offer(f, std::move(t));
		}
		f->update();
		f->runRenderCallbacks();
		f->render();
		f->unloadResources();
	}
	static_cast<TestSupport::FormRecordingRenderer &>(*Framework::getInstance().renderer).reset();
	return 0;
}
