#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include <functional>
#include <memory>

namespace Vantorel
{

class Control;
class Event;
class Palette;
class Renderer;
class Stage;

// Pieces the agent and vehicle equipment screens share.

// Hands the event to the form first; false when the screen has nothing more to do with it: no
// event, or a form that did not load (Escape then pops the screen).
bool handToFormFirst(const std::shared_ptr<Control> &form, Event *e);
// Wires the name edit of the id below root: finishing the edit renames (when rename has
// something to rename), cancelling puts back the current name (when currentName gives one).
void connectNameEdit(const std::shared_ptr<Control> &root, const UString &id,
                     std::function<bool(const UString &)> rename, std::function<bool(UString &)> currentName);
// Draws the stage below the screen, then the form in the palette; the renderer for the rest, or
// null without a form or a renderer (nothing more to draw).
Renderer *renderOverStageBelow(const std::shared_ptr<Stage> &screen, const std::shared_ptr<Palette> &palette,
                               const std::shared_ptr<Control> &form);
// Where a dragged picture at p is drawn over a paper doll at dollScreen: snapped to its 16-pixel
// cell while over the first 16 x 16 cells, else at p.
Vec2<int> snapToPaperDoll(Vec2<int> p, Vec2<int> dollScreen);

} // namespace Vantorel
