// The form with every control kind drawn by a real renderer and compared with the picture the
// same draw calls give on the CPU, and driven by synthetic SDL events through the framework's
// event queue and main loop. Built once per renderer.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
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
#include "support/screen_harness.h"
#include <functional>

namespace Vantorel
{

namespace
{

using namespace TestSupport;

} // namespace

class FormPixelsTest : public ::testing::Test
{
  protected:
	std::unique_ptr<ScreenHarness> harness;
	Framework *fw = nullptr;

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		ScreenHarnessOptions options;
		options.options = {"--Framework.Renderers=" VANTOREL_FORMS_RENDERER, "--Framework.TargetFPS=200"};
		harness = std::make_unique<ScreenHarness>(options);
		fw = &harness->framework();
		const UString wanted = UString(VANTOREL_FORMS_RENDERER) == "GL_2_0" ? "OGL2.0 Renderer" : "GLES30 Renderer";
		if (!fw->renderer || fw->renderer->getName() != wanted)
			GTEST_SKIP() << VANTOREL_FORMS_RENDERER " does not run here";
		writeFormFixture(harness->scratchDataDir());
		harness->writeForm("everything", everyControlForm());
	}
	void TearDown() override { harness.reset(); }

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
		auto green = fw->data->loadImage("images/green16.png");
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
		auto &renderer = *fw->renderer;
		{
			SurfaceBinding binding(renderer, std::make_shared<Surface>(Vec2<unsigned>{320, 200}));
			form->runRenderCallbacks();
			form->render();
		}
		form->update();
		return drawFrame(form);
	}

	// One frame of the form drawn into a cleared surface, read back.
	std::shared_ptr<RGBImage> drawFrame(const std::shared_ptr<Form> &form)
	{
		auto &renderer = *fw->renderer;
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
		std::unique_ptr<Renderer> real = std::move(fw->renderer);
		fw->renderer = std::move(recorder);
		markAllDirty(form);
		auto target = std::make_shared<Surface>(Vec2<unsigned>{320, 200});
		{
			SurfaceBinding binding(*r, target);
			r->clear(Colour(0, 0, 0, 0));
			form->render();
		}
		auto picture = r->picture(target);
		fw->renderer = std::move(real);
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

namespace
{
// Panels of labels over opaque and see-through backgrounds, a button lying over two labels,
// a nested panel and a control covering a corner of the first panel; and a board of labels
// that may be drawn over the form while they change: one in half-transparent text, a disabled
// one, a plain one (its text drawn straight), and one on an opaque plate in the see-through
// panel.
struct AreaForm
{
	std::shared_ptr<Form> form;
	std::shared_ptr<Control> panel, inner, cover, board, plate;
	std::shared_ptr<Label> clock, neighbour, nested, seeThrough, ticking, dimmed, onPlate, plain;
};

AreaForm areaForm(Framework &fw)
{
	AreaForm a;
	auto font = ui().getFont("smallset");
	a.form = std::make_shared<Form>();
	a.form->Size = {320, 200};
	a.form->palette = fw.data->loadPalette("palettes/forms.png");
	a.form->BackgroundColour = Colour(20, 30, 40, 255);
	a.panel = a.form->createChild<Control>();
	a.panel->Location = {10, 10};
	a.panel->Size = {150, 100};
	a.panel->BackgroundColour = Colour(40, 40, 60, 255);
	a.panel->showBounds = true;
	a.clock = a.panel->createChild<Label>("12:00:00", font);
	a.clock->Size = {80, 12};
	a.neighbour = a.panel->createChild<Label>("Next", font);
	a.neighbour->Location = {0, 12};
	a.neighbour->Size = {80, 12};
	auto green = fw.data->loadImage("images/green16.png");
	auto button = a.panel->createChild<GraphicButton>(green, green);
	button->Location = {60, 6};
	button->Size = {16, 16};
	a.inner = a.panel->createChild<Control>();
	a.inner->Location = {90, 40};
	a.inner->Size = {50, 40};
	a.inner->BackgroundColour = Colour(80, 20, 20, 255);
	a.nested = a.inner->createChild<Label>("A", font);
	a.nested->Location = {2, 2};
	a.nested->Size = {40, 12};
	auto clear = a.form->createChild<Control>();
	clear->Location = {170, 10};
	clear->Size = {120, 60};
	a.seeThrough = clear->createChild<Label>("See", font);
	a.seeThrough->Location = {4, 4};
	a.seeThrough->Size = {60, 12};
	// A label or an opaque box made a child at a place.
	auto label = [&font](const std::shared_ptr<Control> &parent, const char *text, Vec2<int> at, int width) {
		auto l = parent->createChild<Label>(text, font);
		l->Location = at;
		l->Size = {width, 12};
		return l;
	};
	auto box = [](const std::shared_ptr<Control> &parent, Vec2<int> at, Vec2<int> size, Colour colour) {
		auto b = parent->createChild<Control>();
		b->Location = at;
		b->Size = size;
		b->BackgroundColour = colour;
		return b;
	};
	a.plate = box(clear, {4, 20}, {70, 16}, Colour(90, 60, 30, 255));
	a.onPlate = label(clear, "Plate", {6, 22}, 60);
	a.board = box(a.form, {10, 120}, {140, 60}, Colour(60, 50, 40, 255));
	a.ticking = label(a.board, "0", {4, 4}, 80);
	a.ticking->Tint = Colour(255, 255, 255, 160);
	a.dimmed = label(a.board, "Dim", {4, 20}, 80);
	a.dimmed->Enabled = false;
	a.plain = label(a.board, "Plain", {4, 36}, 80);
	a.cover = a.form->createChild<Control>();
	a.cover->Location = {150, 90};
	a.cover->Size = {40, 40};
	a.cover->BackgroundColour = Colour(0, 100, 0, 255);
	a.form->update();
	return a;
}
} // namespace

// A form drawn again after each of a few changes (a frame after each, and a number of frames
// without a change after them) shows exactly what the same form built with those changes
// shows, whichever part of which surface the changes redraw, and whether the changing controls
// are drawn into their panels or over the form.
TEST_F(FormPixelsTest, AFormRedrawnAfterAChangeLooksAsOneBuiltWithIt)
{
	struct Case
	{
		const char *name;
		std::function<void(AreaForm &, int step)> change;
		int steps = 1;
		int idleFrames = 0;
	} cases[] = {
	    {"clock", [](AreaForm &a, int) { a.clock->setText("1:2"); }},
	    {"nested", [](AreaForm &a, int) { a.nested->setText("BB"); }},
	    {"see_through", [](AreaForm &a, int) { a.seeThrough->setText("Seen"); }},
	    {"hidden", [](AreaForm &a, int) { a.neighbour->setVisible(false); }},
	    {"moved", [](AreaForm &a, int) { a.neighbour->Location = {4, 70}; }},
	    {"covered", [](AreaForm &a, int) {
		     a.cover->BackgroundColour = Colour(0, 200, 0, 255);
		     a.cover->setDirty();
	     }},
	    {"disabled_by_hand", [](AreaForm &a, int) {
		     a.clock->Enabled = false;
		     a.nested->setText("C");
	     }},
	    {"panel_moved", [](AreaForm &a, int) { a.inner->Location = {20, 60}; }},
	    {"ticking", [](AreaForm &a, int step) { a.ticking->setText(std::to_string(step * 7919)); }, 5},
	    {"ticking_then_still", [](AreaForm &a, int step) { a.ticking->setText(std::to_string(step * 13)); }, 3, 70},
	    {"dimmed", [](AreaForm &a, int step) { a.dimmed->setText("Dim " + std::to_string(step)); }, 3},
	    {"plain", [](AreaForm &a, int step) { a.plain->setText("Plain " + std::to_string(step * 31)); }, 4},
	    {"plain_then_still", [](AreaForm &a, int step) { a.plain->setText(std::to_string(step * 17)); }, 3, 70},
	    {"plain_then_tinted", [](AreaForm &a, int step) {
		     a.plain->setText(std::to_string(step + 70));
		     if (step == 2)
		     {
			     a.plain->Tint = Colour(255, 255, 255, 100);
			     a.plain->setDirty();
		     }
	     }, 4},
	    {"on_plate", [](AreaForm &a, int step) { a.onPlate->setText("Plate " + std::to_string(step)); }, 3},
	    {"ticking_then_covered", [](AreaForm &a, int step) {
		     a.ticking->setText(std::to_string(step + 10));
		     if (step == 2)
			     a.cover->Location = {30, 118};
	     }, 3},
	    {"ticking_then_outlined", [](AreaForm &a, int step) {
		     a.ticking->setText(std::to_string(step + 20));
		     if (step == 2)
		     {
			     a.board->showBounds = true;
			     a.board->setDirty();
		     }
	     }, 3},
	    {"ticking_and_moving", [](AreaForm &a, int step) {
		     a.ticking->setText(std::to_string(step + 30));
		     a.ticking->Location = {4 + 6 * step, 4 + 3 * step};
	     }, 4},
	    {"ticking_then_hidden", [](AreaForm &a, int step) {
		     a.ticking->setText(std::to_string(step + 40));
		     if (step == 2)
			     a.ticking->setVisible(false);
	     }, 3},
	    {"two_ticking_then_plate_hidden", [](AreaForm &a, int step) {
		     a.ticking->setText(std::to_string(step + 50));
		     a.onPlate->setText(std::to_string(step + 60));
		     if (step == 3)
			     a.plate->setVisible(false);
	     }, 4},
	};
	// The form built with the first `steps` changes, drawn once.
	auto built = [this](const Case &c, int steps) {
		auto fresh = areaForm(*fw);
		for (int step = 0; step < steps; step++)
			c.change(fresh, step);
		fresh.form->update();
		return drawFrame(fresh.form);
	};
	for (const auto &c : cases)
	{
		auto live = areaForm(*fw);
		ASSERT_TRUE(drawFrame(live.form));
		drawFrame(live.form);
		std::shared_ptr<RGBImage> actual, expected;
		for (int step = 0; step < c.steps; step++)
		{
			c.change(live, step);
			live.form->update();
			actual = drawFrame(live.form);
			expected = built(c, step + 1);
			ASSERT_TRUE(actual && expected) << c.name;
			EXPECT_TRUE(imagesMatch(actual, expected, 0,
			                        std::string("forms_area_") + c.name + "_" + std::to_string(step) + "_" +
			                            VANTOREL_FORMS_RENDERER))
			    << c.name << " after change " << step;
		}
		for (int i = 0; i < c.idleFrames; i++)
		{
			live.form->update();
			actual = drawFrame(live.form);
		}
		EXPECT_TRUE(imagesMatch(actual, expected, 0, std::string("forms_area_") + c.name + "_" + VANTOREL_FORMS_RENDERER))
		    << c.name << " after the frames without a change";
		// And the change shows: the picture differs from the unchanged form's.
		auto unchanged = areaForm(*fw);
		EXPECT_FALSE(imagesMatch(drawFrame(unchanged.form), expected, 0, "")) << c.name;
	}
}

TEST_F(FormPixelsTest, SyntheticClicksThroughTheMainLoopToggleAndComeBackQueued)
{
	auto form = everything();
	ASSERT_TRUE(form);
	auto stage = std::make_shared<FormStage>(form);
	auto check = form->findControlTyped<CheckBox>("CHECK");
	auto edit = form->findControlTyped<TextEdit>("EDIT");
	int clicks = 0;
	check->addCallback(FormEventType::CheckBoxChange, [&](FormsEvent *) { clicks++; });
	harness->push(stage);
	harness->step(2);
	harness->click(65, 61);
	harness->step(4);
	harness->click(10, 88);
	ASSERT_TRUE(harness->step(6));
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
