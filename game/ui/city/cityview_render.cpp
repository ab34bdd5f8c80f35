// The city screen's picture: the map, the debug displays of paths, targets and the road
// network, the forms and the frame around the current base's button, drawn straight to the
// target while the screen is on top; under another stage drawn once into a kept surface and
// shown greyed from there.
#include "forms/form.h"
#include "forms/graphicbutton.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "game/state/city/base.h"
#include "game/state/city/city.h"
#include "game/state/city/roadnetwork.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include "game/ui/city/cityview.h"

namespace Vantorel
{

namespace
{
const Colour GroundPathColour(255, 255, 64, 255);
const Colour AirPathColour(64, 255, 255, 255);
const Colour MutualTargetColour(255, 240, 0, 255);
const Colour PlayerTargetColour(0, 255, 0, 255);
const Colour OtherTargetColour(255, 0, 0, 255);
const Colour JunctionLinkColour(255, 0, 0, 255);
const Colour RoadLinkColour(0, 0, 0, 255);
const Colour CurrentBaseFrameColour(255, 0, 0, 255);
const Colour UnderAnotherStageTint(128, 128, 128, 255);
} // namespace

// Each toggle adds its own layer: F5 the planned paths, T the targets, F2 the road network. The
// drawing goes through the framework's renderer, the same object render() hands to
// renderPicture(), so it lands in whichever target is bound at the time.
void CityView::renderDebugDisplays()
{
	auto &r = *Framework::getInstance().renderer;
	const auto offset = getScreenOffset();
	const auto screenPoint = [&](Vec3<float> tile) {
		return tileToScreenCoords(tile) + Vec2<float>{static_cast<float>(offset.x), static_cast<float>(offset.y)};
	};
	if (debugToggleF5 || debugToggleT)
		for (const auto &[id, v] : state->vehicles)
		{
			// Only vehicles of the current city count, and the mission list must not be empty
			// because front() is read from it below.
			if (!v || v->city.id != state->current_city.id || v->missions.empty())
				continue;
			const auto &mission = v->missions.front();
			if (debugToggleF5 && v->tileObject)
			{
				const Colour colour = v->type && v->type->isGround() ? GroundPathColour : AirPathColour;
				// The line starts at the vehicle's actual position, which may lie between tiles,
				// and then runs from one planned tile to the next.
				Vec3<float> previous = v->tileObject->getPosition();
				for (const auto &tile : mission.currentPlannedPath)
				{
					// Half a tile is added on each axis to aim at the middle: tile (3, 4, 1) gives
					// (3.5, 4.5, 1.5).
					const Vec3<float> centre{tile.x + 0.5f, tile.y + 0.5f, tile.z + 0.5f};
					r.drawLine(screenPoint(previous), screenPoint(centre), colour);
					previous = centre;
				}
			}
			if (debugToggleT)
				if (auto target = mission.targetVehicle.getSp())
				{
					// Mutual means that the target's own first mission points back at this
					// vehicle. This test comes before the owner test, so a pair chasing each other
					// gets the same colour from both sides.
					const bool mutual =
					    !target->missions.empty() && target->missions.front().targetVehicle.getSp() == v;
					const Colour colour = mutual                                     ? MutualTargetColour
					                      : v->owner.id == state->getPlayer().id ? PlayerTargetColour
					                                                                 : OtherTargetColour;
					r.drawLine(screenPoint(v->position), screenPoint(target->position), colour);
				}
		}
	auto city = state->current_city.getSp();
	if (!debugToggleF2 || !city)
		return;
	const auto &segments = city->roadSegments;
	for (size_t s = 0; s < segments.size(); s++)
	{
		const auto &segment = segments[s];
		// Without tiles there is no first or last tile to start a link from.
		if (segment.tilePosition.empty())
			continue;
		const bool junction = segment.connections.size() >= 3 && segment.tilePosition.size() >= 2;
		const Colour colour = junction ? JunctionLinkColour : RoadLinkColour;
		const auto flat = [](Vec3<int> t) { return Vec3<float>{t.x + 0.5f, t.y + 0.5f, static_cast<float>(t.z)}; };
		for (size_t k = 0; k < segment.connections.size(); k++)
		{
			// A connection is an index into the same segment list. Negative or too large values,
			// and segments without tiles, are skipped before anything is read through them.
			const int c = segment.connections[k];
			if (c < 0 || static_cast<size_t>(c) >= segments.size() || segments[static_cast<size_t>(c)].tilePosition.empty())
				continue;
			const auto &other = segments[static_cast<size_t>(c)];
			// The first connection leaves from the segment's first tile, the others from its last
			// tile.
			const Vec3<float> from =
			    flat(c == segment.connections.front() ? segment.tilePosition.front() : segment.tilePosition.back());
			// The same convention is read from the other side: if the neighbour's first connection
			// is this segment, the link meets its first tile, otherwise its last.
			const bool otherStartsHere = !other.connections.empty() && other.connections.front() == static_cast<int>(s);
			const Vec3<float> far = flat(otherStartsHere ? other.tilePosition.front() : other.tilePosition.back());
			// The line covers only 40% of the way: from x = 10 towards x = 20 it stops at 14. A
			// neighbour that links back draws from 20 to 16, so a one-way link shows as a missing
			// half.
			r.drawLine(screenPoint(from), screenPoint(from * 0.6f + far * 0.4f), colour);
			if (segment.connections.size() > 2 && segment.tilePosition.size() > 1 && k < intactSegmentLabels.size())
				r.draw(intactSegmentLabels[k],
				       screenPoint(from) + Vec2<float>{8.0f * static_cast<float>(k + 1), -10.0f});
		}
		// Segments beyond the available number labels still have their links drawn above, but get
		// no numbers on their tiles.
		if (s >= intactSegmentLabels.size() || s >= brokenSegmentLabels.size())
			continue;
		for (size_t j = 0; j < segment.tilePosition.size(); j++)
		{
			// A tile without an entry in tileIntact counts as broken.
			const bool intact = j < segment.tileIntact.size() && segment.tileIntact[j];
			const Vec2<int> point = tileToOffsetScreenCoords(segment.tilePosition[j]);
			r.draw(intact ? intactSegmentLabels[s] : brokenSegmentLabels[s],
			       Vec2<float>{static_cast<float>(point.x), static_cast<float>(point.y)});
		}
	}
}

void CityView::renderPicture(Renderer &r)
{
	// Later calls paint over earlier ones, so the map comes first and the forms cover the debug
	// lines.
	renderCity(r);
	renderDebugDisplays();
	if (baseForm)
		baseForm->render();
	if (overlayTab && overlayTab->Visible)
		overlayTab->render();
	if (debugOverlay && debugOverlay->Visible)
		debugOverlay->render();
	if (!uiTabs.empty() && activeTab == uiTabs[0])
		for (const auto &button : miniViews)
			if (button && state->current_base && button->getRawData() == state->current_base.getSp())
			{
				// The frame lies one pixel outside the button on each side: a button at (10, 20)
				// sized 36 by 36 gets a rectangle at (9, 19) sized 38 by 38.
				r.drawRect(Vec2<float>{button->resolvedLocation - Vec2<int>{1, 1}},
				           Vec2<float>{button->Size + Vec2<int>{2, 2}}, CurrentBaseFrameColour);
				break;
			}
}

void CityView::render()
{
	if (!Framework::hasInstance() || !Framework::getInstance().renderer)
		return;
	auto &fw = Framework::getInstance();
	auto &r = *fw.renderer;
	// On top the picture goes straight to the target; the kept picture no longer matches it.
	if (fw.currentStage().get() == this)
	{
		renderPicture(r);
		redrawSurface = true;
		return;
	}
	// Under another stage the screen neither updates nor hears events: its picture is drawn once
	// into the kept surface and shown greyed from there.
	if (!surface)
	{
		// Each side is kept at one pixel or more, so a window reporting zero size does not ask for
		// an empty surface.
		const auto size = fw.windowSize();
		surface = std::make_shared<Surface>(
		    Vec2<unsigned>{static_cast<unsigned>(std::max(size.x, 1)), static_cast<unsigned>(std::max(size.y, 1))});
		redrawSurface = true;
	}
	if (redrawSurface)
	{
		redrawSurface = false;
		// The binding's scope ends with this block, before the surface itself is drawn. The tint
		// is applied only in that later draw, so the kept picture holds full colours.
		RendererSurfaceBinding binding(r, surface);
		renderPicture(r);
	}
	r.drawTinted(surface, {0, 0}, UnderAnotherStageTint);
}

} // namespace Vantorel
