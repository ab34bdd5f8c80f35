/*
 * Routes events, wires name editing, draws a form over the stage below and snaps dragged pictures,
 * keeping no state of its own between calls.
 */
#include "game/ui/components/equipscreenparts.h"
#include "forms/control.h"
#include "forms/textedit.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/renderer.h"
#include "game/ui/components/formids.h"
#include <SDL_keycode.h>

namespace Vantorel
{

bool handToFormFirst(const std::shared_ptr<Control> &form, Event *e)
{
	if (!e)
		return false;
	if (form)
	{
		// True only says that a form was there, not that it used the event, so the caller may
		// still act on it.
		form->eventOccured(e);
		return true;
	}
	if (e->type() == EventType::KeyDown && static_cast<KeyboardEvent *>(e)->keyboard().keyCode == SDLK_ESCAPE)
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	return false;
}

void connectNameEdit(const std::shared_ptr<Control> &root, const UString &id,
                     std::function<bool(const UString &)> rename, std::function<bool(UString &)> currentName)
{
	if (!root)
		return;
	// Each handler keeps a copy of its function, so whatever that refers to must outlive the
	// edit's callbacks; an empty function would throw when called.
	connectControl<TextEdit>(root, id, FormEventType::TextEditFinish, [rename](FormsEvent *e) {
		if (auto edit = std::dynamic_pointer_cast<TextEdit>(e->forms().RaisedBy))
			rename(edit->getText());
	});
	connectControl<TextEdit>(root, id, FormEventType::TextEditCancel, [currentName](FormsEvent *e) {
		UString name;
		auto edit = std::dynamic_pointer_cast<TextEdit>(e->forms().RaisedBy);
		if (edit && currentName(name))
			edit->setText(name);
	});
}

Renderer *renderOverStageBelow(const std::shared_ptr<Stage> &screen, const std::shared_ptr<Palette> &palette,
                               const std::shared_ptr<Control> &form)
{
	auto &fw = Framework::getInstance();
	if (auto below = fw.previousStage(screen))
		below->render();
	if (!form || !fw.renderer)
		return nullptr;
	// Set after the stage below has rendered, since that stage may set a palette of its own.
	if (palette)
		fw.renderer->setPalette(palette);
	form->render();
	return fw.renderer.get();
}

// With the doll at {100, 50}, the point {137, 90} lies in cell {2, 2} and snaps to {132, 82}.
Vec2<int> snapToPaperDoll(Vec2<int> p, Vec2<int> dollScreen)
{
	constexpr int cellPixels = 16;
	// Truncating toward zero: a point up to 15 pixels left of or above the doll is in cell 0.
	const Vec2<int> cell{(p.x - dollScreen.x) / cellPixels, (p.y - dollScreen.y) / cellPixels};
	if (cell.x >= 0 && cell.x <= 15 && cell.y >= 0 && cell.y <= 15)
		return dollScreen + cell * cellPixels;
	return p;
}

} // namespace Vantorel
