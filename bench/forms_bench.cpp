// A form of about 300 controls (labels and buttons in panels, and a list of 200 rows) drawn per
// frame through its cached surfaces, unchanged and with one label changing every frame, against
// the renderer drawing the same pictures directly; and loading 60 forms of 50 controls each.
// The pixels a changing frame draws into the cached surfaces are counted through a recording
// renderer: a figure that does not depend on the GL driver or the machine's load.
// Needs an X display (Xvfb); prints the ratios at the end.
#include "forms/form.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "ratio_report.h"
#include "support/form_fixtures.h"
#include "support/form_framework.h"
#include "support/form_recording_renderer.h"
#include <SDL_opengl.h>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

using namespace Vantorel;

namespace
{

constexpr int Panels = 6;
constexpr int LabelsPerPanel = 10;
constexpr int ButtonsPerPanel = 6;
constexpr int ListRows = 200;
constexpr int LoadedForms = 60;
constexpr int ControlsPerLoadedForm = 50;

TestSupport::FormsFramework &framework()
{
	static auto *env = new TestSupport::FormsFramework();
	return *env;
}

struct BigForm
{
	std::shared_ptr<Form> form;
	std::shared_ptr<Label> changing;
	// What an immediate-mode screen would draw each frame: each picture at its place.
	std::vector<std::pair<std::shared_ptr<Image>, Vec2<float>>> direct;
};

BigForm &bigForm()
{
	static BigForm big = [] {
		BigForm b;
		auto &fw = *framework().framework;
		auto font = ui().getFont("smallset");
		auto button = fw.data->loadImage("images/green16.png");
		b.form = std::make_shared<Form>();
		b.form->Size = {640, 480};
		b.form->palette = fw.data->loadPalette("palettes/forms.png");
		b.form->BackgroundColour = Colour(20, 20, 20, 255);
		for (int p = 0; p < Panels; p++)
		{
			auto panel = b.form->createChild<Control>();
			panel->Location = {(p % 2) * 200, (p / 2) * 150};
			panel->Size = {190, 140};
			panel->BackgroundColour = Colour(40, 40, 60, 255);
			for (int i = 0; i < LabelsPerPanel; i++)
			{
				auto label = panel->createChild<Label>("Label " + std::to_string(p * 100 + i), font);
				label->Location = {4, 4 + i * 12};
				label->Size = {100, 12};
				b.direct.emplace_back(font->getString(label->getText()),
				                      Vec2<float>(panel->Location + label->Location));
				if (!b.changing)
					b.changing = label;
			}
			for (int i = 0; i < ButtonsPerPanel; i++)
			{
				auto g = panel->createChild<GraphicButton>(button, button);
				g->Location = {120 + (i % 2) * 20, 4 + (i / 2) * 20};
				g->Size = {16, 16};
				b.direct.emplace_back(button, Vec2<float>(panel->Location + g->Location));
			}
		}
		auto list = b.form->createChild<ListBox>();
		list->Location = {420, 0};
		list->Size = {200, 460};
		list->ItemSize = 0;
		for (int i = 0; i < ListRows; i++)
		{
			auto row = std::make_shared<Label>("Row " + std::to_string(i), font);
			row->Size = {180, 12};
			list->addItem(row);
			if (i * 13 < 460)
				b.direct.emplace_back(font->getString(row->getText()), Vec2<float>(420, i * 13));
		}
		b.form->update();
		return b;
	}();
	return big;
}

void finishFrame(Renderer &renderer)
{
	renderer.flush();
	glFinish();
}

void BM_FormUnchanged(benchmark::State &state)
{
	auto &big = bigForm();
	auto &renderer = *framework().framework->renderer;
	for (auto _ : state)
	{
		big.form->update();
		big.form->runRenderCallbacks();
		big.form->render();
		finishFrame(renderer);
	}
}

void BM_FormOneLabelChanging(benchmark::State &state)
{
	auto &big = bigForm();
	auto &renderer = *framework().framework->renderer;
	int frame = 0;
	for (auto _ : state)
	{
		big.changing->setText("Frame " + std::to_string(frame++ % 1000));
		big.form->update();
		big.form->runRenderCallbacks();
		big.form->render();
		finishFrame(renderer);
	}
}

void BM_DirectDraws(benchmark::State &state)
{
	auto &big = bigForm();
	auto &renderer = *framework().framework->renderer;
	for (auto _ : state)
	{
		renderer.setPalette(big.form->palette);
		renderer.drawFilledRect({0, 0}, {640, 480}, Colour(20, 20, 20, 255));
		for (auto &[image, position] : big.direct)
			renderer.draw(image, position);
		finishFrame(renderer);
	}
}

void BM_LoadForm(benchmark::State &state)
{
	auto &env = framework();
	static bool written = [&env] {
		for (int f = 0; f < LoadedForms; f++)
		{
			std::string style = "<size width=\"640\" height=\"480\"/>";
			for (int c = 0; c < ControlsPerLoadedForm; c++)
			{
				const std::string at = "<position x=\"" + std::to_string(c * 7 % 600) + "\" y=\"" +
				                       std::to_string(c * 9 % 460) + "\"/>";
				if (c % 3 == 0)
					style += "<label id=\"L" + std::to_string(c) + "\" text=\"Text " + std::to_string(c) + "\">" + at +
					         "<size width=\"80\" height=\"12\"/><font>smallset</font></label>";
				else if (c % 3 == 1)
					style += "<graphicbutton id=\"B" + std::to_string(c) + "\">" + at +
					         "<image>images/green16.png</image></graphicbutton>";
				else
					style += "<control id=\"C" + std::to_string(c) + "\">" + at +
					         "<size width=\"20\" height=\"20\"/><backcolour r=\"9\"/></control>";
			}
			env.writeForm("load" + std::to_string(f), TestSupport::formDocument("load" + std::to_string(f), style));
		}
		return true;
	}();
	(void)written;
	for (auto _ : state)
	{
		ui().unloadForms();
		for (int f = 0; f < LoadedForms; f++)
			benchmark::DoNotOptimize(ui().getForm("load" + std::to_string(f)));
	}
	// Seconds per (forms / 1000): milliseconds per form.
	state.counters["ms_per_form"] = benchmark::Counter(static_cast<double>(state.iterations()) * LoadedForms / 1000.0,
	                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Pixels drawn per frame into the cached surfaces (not the window) while one label changes:
// the surfaces cleared, the pictures drawn and the rectangles filled, each by its whole size.
void BM_FormOneLabelChangingDrawnPixels(benchmark::State &state)
{
	auto &big = bigForm();
	auto &fw = *framework().framework;
	auto recorder = std::make_unique<TestSupport::FormRecordingRenderer>(Vec2<unsigned>{640, 480}, false);
	auto *r = recorder.get();
	std::unique_ptr<Renderer> real = std::move(fw.renderer);
	fw.renderer = std::move(recorder);
	const auto *window = r->getDefaultSurface().get();
	double pixels = 0;
	int frame = 0;
	for (auto _ : state)
	{
		r->reset();
		big.changing->setText("Count " + std::to_string(frame++ % 1000));
		big.form->update();
		big.form->runRenderCallbacks();
		big.form->render();
		for (const auto &call : r->calls)
		{
			if (call.target == window)
				continue;
			Vec2<float> size = call.size;
			if (call.kind == TestSupport::FormRecordingRenderer::Kind::Clear)
				size = Vec2<float>(call.target->size);
			else if (call.image)
				size = Vec2<float>(call.image->size);
			pixels += static_cast<double>(size.x) * size.y;
		}
	}
	fw.renderer = std::move(real);
	// The GL surfaces missed these frames: the next frame draws the form whole.
	big.form->setDirty();
	state.counters["px_per_frame"] = benchmark::Counter(pixels / static_cast<double>(state.iterations()));
}

} // namespace

// The frame that shows a trading list for the first time: 150 rows of 344 x 47, each with
// seven labels and two buttons as a transaction row has, made and drawn into a list of 400 x 360
// (eight rows in view). Ours: the list draws the rows in view; baseline: the same rows in a
// plain container of the list's size, which draws every child (as the list did before).
constexpr int TradingRows = 150;

template <typename Container> void firstFrameOfTradingRows(benchmark::State &state)
{
	auto &fw = *framework().framework;
	auto font = ui().getFont("smallset");
	auto button = fw.data->loadImage("images/green16.png");
	auto &renderer = *fw.renderer;
	int frame = 0;
	for (auto _ : state)
	{
		auto form = std::make_shared<Form>();
		form->Size = {640, 480};
		form->palette = fw.data->loadPalette("palettes/forms.png");
		auto list = form->createChild<Container>();
		list->Size = {400, 360};
		int y = 0;
		for (int i = 0; i < TradingRows; i++)
		{
			auto row = std::make_shared<Control>();
			row->Size = {344, 47};
			for (int l = 0; l < 7; l++)
			{
				auto label = row->createChild<Label>("Item " + std::to_string(frame * 1000 + i * 7 + l), font);
				label->Location = {(l % 4) * 80, (l / 4) * 24};
				label->Size = {76, 14};
			}
			for (int b = 0; b < 2; b++)
			{
				auto g = row->createChild<GraphicButton>(button, button);
				g->Location = {87 + b * 160, 24};
				g->Size = {16, 16};
			}
			if constexpr (std::is_same_v<Container, ListBox>)
				list->addItem(row);
			else
			{
				row->Location = {0, y};
				row->setParent(list);
				y += 48;
			}
		}
		if constexpr (std::is_same_v<Container, ListBox>)
			list->ItemSize = 0;
		form->update();
		form->render();
		finishFrame(renderer);
		frame++;
	}
}

void BM_TradingListFirstFrame(benchmark::State &state) { firstFrameOfTradingRows<ListBox>(state); }
void BM_TradingRowsDrawnWholeFirstFrame(benchmark::State &state) { firstFrameOfTradingRows<Control>(state); }

BENCHMARK(BM_FormUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TradingListFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TradingRowsDrawnWholeFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormOneLabelChanging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormOneLabelChangingDrawnPixels)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
	if (!TestSupport::FormsFramework::displayAvailable())
	{
		std::printf("forms_bench needs an X display (Xvfb)\n");
		return 0;
	}
	const int status = Vantorel::Bench::runWithRatios(argc, argv,
	                                                  {{"BM_FormUnchanged", "BM_DirectDraws"},
	                                                   {"BM_FormOneLabelChanging", "BM_DirectDraws"},
	                                                   {"BM_FormOneLabelChanging", "BM_FormUnchanged"},
	                                                   {"BM_TradingListFirstFrame", "BM_TradingRowsDrawnWholeFirstFrame"}});
	bigForm().form.reset();
	UI::destroyInstance();
	return status;
}
