// The form with every control kind drawn by a real renderer and compared with the picture the
// same draw calls give on the CPU, and driven by synthetic SDL events through the framework's
// event queue and main loop. Built once per renderer.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/listbox.h"
#include "forms/multilistbox.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "forms/ticker.h"
#include "forms/tristatebox.h"
#include "forms/ui.h"
#include "forms_test_env.h"
#include "framework/data.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "framework/stage.h"
#include "support/form_fixtures.h"
#include "support/render_reference.h"
#include <SDL.h>

namespace Vantorel
{

namespace
{

using namespace TestSupport;

// A screen that shows one form: it hands the form every event and update and draws it.
class FormStage : public Stage
{
  public:
	std::shared_ptr<Form> form;
	std::function<void(int frame)> script;
	std::vector<FormEventType> queuedFormEvents;
	int frame = 0;

	void begin() override {}
	void pause() override {}
	void resume() override {}
	void finish() override {}
	void eventOccurred(Event *e) override
	{
		if (e->type() == EventType::FormInteraction)
			queuedFormEvents.push_back(static_cast<FormsEvent *>(e)->forms().EventFlag);
		form->eventOccured(e);
	}
	void update() override
	{
		frame++;
		if (script)
			script(frame);
		form->update();
	}
	void render() override
	{
		form->runRenderCallbacks();
		form->render();
	}
	bool isTransition() override { return false; }
};

void pushMouse(Uint32 type, int x, int y)
{
	SDL_Event e = {};
	e.type = type;
	if (type == SDL_MOUSEMOTION)
	{
		e.motion.x = x;
		e.motion.y = y;
		e.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
	}
	else
	{
		e.button.x = x;
		e.button.y = y;
		e.button.button = SDL_BUTTON_LEFT;
		e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
		e.button.clicks = 1;
		e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
	}
	SDL_PushEvent(&e);
}

void pushQuit()
{
	SDL_Event e = {};
	e.type = SDL_QUIT;
	SDL_PushEvent(&e);
}

} // namespace

class FormPixelsTest : public ::testing::Test
{
  protected:
	std::unique_ptr<FormsFramework> env;

	void SetUp() override
	{
		if (!FormsFramework::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		formsLog();
		env = std::make_unique<FormsFramework>(std::vector<std::string>{
		    "--Framework.Renderers=" VANTOREL_FORMS_RENDERER, "--Framework.TargetFPS=200"});
		const UString wanted = UString(VANTOREL_FORMS_RENDERER) == "GL_2_0" ? "OGL2.0 Renderer" : "GLES30 Renderer";
		if (!env->framework->renderer || env->framework->renderer->getName() != wanted)
			GTEST_SKIP() << VANTOREL_FORMS_RENDERER " does not run here";
		env->writeForm("everything", everyControlForm());
	}
	void TearDown() override
	{
		UI::destroyInstance();
		env.reset();
	}

	// The every-control form with rows in its lists and some state set.
	std::shared_ptr<Form> everything()
	{
		auto form = ui().getForm("everything");
		EXPECT_TRUE(form);
		if (!form)
			return nullptr;
		// The textured style scales a picture and draws lines, which the CPU picture does not model.
		form->findControlTyped<TextButton>("TBUTTON")->RenderStyle = TextButton::ButtonRenderStyle::Flat;
		form->findControl("DISABLED")->Enabled = false;
		auto list = form->findControlTyped<ListBox>("LIST");
		auto green = env->framework->data->loadImage("images/green16.png");
		for (int i = 0; i < 3; i++)
		{
			auto g = std::make_shared<Graphic>(green);
			g->Size = {16, 20};
			g->BackgroundColour = Colour(static_cast<uint8_t>(80 * i), 0, 100, 255);
			list->addItem(g);
		}
		auto multi = form->findControlTyped<MultilistBox>("MULTI");
		for (int i = 0; i < 2; i++)
		{
			auto r = std::make_shared<Control>();
			r->Size = {60, 12};
			r->SelectionSize = {60, 12};
			r->BackgroundColour = Colour(0, static_cast<uint8_t>(100 + 100 * i), 0, 255);
			multi->addItem(r);
		}
		multi->selectAll();
		form->findControlTyped<TriStateBox>("TRI")->setState(2);
		auto ticker = form->findControlTyped<Ticker>("TICKER");
		ticker->addMessage("News");
		for (int i = 0; i < 61; i++)
			ticker->update();
		form->update();
		return form;
	}

	// The form drawn through the framework's renderer into a surface, read back. The frame
	// before it lays the lists out: a list's scroll range, set by its layout, reaches a linked
	// bar drawn before the list in the next frame.
	std::shared_ptr<RGBImage> drawReal(const std::shared_ptr<Form> &form)
	{
		auto &renderer = *env->framework->renderer;
		{
			SurfaceBinding binding(renderer, std::make_shared<Surface>(Vec2<unsigned>{320, 200}));
			form->runRenderCallbacks();
			form->render();
		}
		form->update();
		auto target = std::make_shared<Surface>(Vec2<unsigned>{320, 200});
		{
			SurfaceBinding binding(renderer, target);
			renderer.clear(Colour(0, 0, 0, 0));
			form->runRenderCallbacks();
			form->render();
		}
		renderer.flush();
		if (!target->rendererPrivateData)
			return nullptr;
		return std::dynamic_pointer_cast<RGBImage>(target->rendererPrivateData->readBack());
	}

	// The same form drawn again, every control anew, on the CPU.
	std::shared_ptr<RGBImage> drawReference(const std::shared_ptr<Form> &form)
	{
		auto recorder = std::make_unique<FormRecordingRenderer>(Vec2<unsigned>{640, 480}, true);
		auto *r = recorder.get();
		std::unique_ptr<Renderer> real = std::move(env->framework->renderer);
		env->framework->renderer = std::move(recorder);
		markAllDirty(form);
		auto target = std::make_shared<Surface>(Vec2<unsigned>{320, 200});
		{
			SurfaceBinding binding(*r, target);
			r->clear(Colour(0, 0, 0, 0));
			form->render();
		}
		auto picture = r->picture(target);
		env->framework->renderer = std::move(real);
		markAllDirty(form);
		return picture;
	}
};

TEST_F(FormPixelsTest, EveryControlDrawsAsItsDrawCallsSay)
{
	auto form = everything();
	ASSERT_TRUE(form);
	auto actual = drawReal(form);
	ASSERT_TRUE(actual);
	auto expected = drawReference(form);
	ASSERT_TRUE(expected);
	EXPECT_TRUE(imagesMatch(actual, expected, 1, std::string("forms_everything_") + VANTOREL_FORMS_RENDERER));
	// A few pixels that say the picture is what the form describes.
	EXPECT_EQ(expected->data[(4 + 2 + 4) * 320 + (4 + 2 + 29)], Colour(255, 0, 0, 255)) << "fitted red picture";
	EXPECT_EQ(expected->data[4 * 320 + 70], Colour(255, 255, 0, 255)) << "first tile's corner";
	EXPECT_EQ(expected->data[4 * 320 + 110], Colour(255, 255, 0, 255)) << "second tile's corner";
	EXPECT_EQ(expected->data[199 * 320 + 319], Colour(20, 30, 40, 255)) << "form background";
}

TEST_F(FormPixelsTest, SyntheticClicksThroughTheMainLoopToggleAndComeBackQueued)
{
	auto form = everything();
	ASSERT_TRUE(form);
	auto stage = std::make_shared<FormStage>();
	stage->form = form;
	auto check = form->findControlTyped<CheckBox>("CHECK");
	auto edit = form->findControlTyped<TextEdit>("EDIT");
	int clicks = 0;
	check->addCallback(FormEventType::CheckBoxChange, [&](FormsEvent *) { clicks++; });
	stage->script = [&](int frame) {
		switch (frame)
		{
			case 2:
				pushMouse(SDL_MOUSEMOTION, 65, 61);
				pushMouse(SDL_MOUSEBUTTONDOWN, 65, 61);
				pushMouse(SDL_MOUSEBUTTONUP, 65, 61);
				break;
			case 6:
				pushMouse(SDL_MOUSEMOTION, 10, 88);
				pushMouse(SDL_MOUSEBUTTONDOWN, 10, 88);
				pushMouse(SDL_MOUSEBUTTONUP, 10, 88);
				break;
			case 12:
				pushQuit();
				break;
			default:
				break;
		}
	};
	env->framework->run(stage);
	EXPECT_TRUE(check->isChecked());
	EXPECT_EQ(clicks, 1);
	EXPECT_TRUE(edit->isEditing());
	// The screen saw the same form events again through the queue.
	auto seen = [&](FormEventType type) {
		return std::count(stage->queuedFormEvents.begin(), stage->queuedFormEvents.end(), type);
	};
	EXPECT_GE(seen(FormEventType::CheckBoxSelected), 1);
	EXPECT_GE(seen(FormEventType::MouseClick), 2);
	// And the picture after the clicks still matches its draw calls.
	auto actual = drawReal(form);
	ASSERT_TRUE(actual);
	auto expected = drawReference(form);
	ASSERT_TRUE(expected);
	EXPECT_TRUE(imagesMatch(actual, expected, 1, std::string("forms_clicked_") + VANTOREL_FORMS_RENDERER));
	EXPECT_EQ(expected->data[61 * 320 + 65], Colour(255, 255, 0, 255)) << "checked image";
}

} // namespace Vantorel
