/*
 * Draws one frame of the city map, either as isometric tiles or as the strategy map. renderCity
 * advances the animation counters, works out the visible tile range and passes it to the renderer
 * for the current view mode. Both modes walk the tiles level by level and then add marks on top,
 * so the order of the drawing steps decides what covers what. The strategy mode holds vehicles
 * back in a queue while it collects mission lines and targets, and draws them after the lines,
 * agents and portals. The palettes and the blink counter come from update(), whereas
 * selectionFrame and portalFrame move once per rendered frame.
 */
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/renderer.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include "game/ui/tileview/citytileview.h"
#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace Vantorel
{

namespace
{
Vec2<float> halfSize(const sp<Image> &image)
{
	// The halves are whole pixels: an image 15 wide gives 7. A missing image gives no offset.
	return image ? Vec2<float>{static_cast<float>(image->size.x / 2), static_cast<float>(image->size.y / 2)}
	             : Vec2<float>{0, 0};
}

void drawIf(Renderer &r, const sp<Image> &image, Vec2<float> position)
{
	if (image)
		r.draw(image, position);
}

// Compares object addresses. `v` must not be null, because an entry whose getSp() is null would
// then match; the callers check their vehicle first.
bool inList(const std::list<StateRef<Vehicle>> &list, const Vehicle *v)
{
	for (const auto &ref : list)
		if (ref.getSp().get() == v)
			return true;
	return false;
}
} // namespace

void CityTileView::renderCity(Renderer &r)
{
	// The map's palettes stay with the map: the screen's forms draw with the palette before.
	RendererPaletteScope paletteScope(r);
	r.clear(Colour(0, 0, 0, 0));
	// Runs from 0 to 23. The strategy map divides it by 12, so its blinking marks are off for
	// twelve frames and on for twelve.
	selectionFrame = (selectionFrame + 1) % 24;
	const size_t portalImages = state.city_common_image_list ? state.city_common_image_list->portalStrategic.size() : 0;
	// An empty portal list draws no portals: the frame stays 0.
	portalFrame = portalImages == 0 ? 0 : (portalFrame + 1) % static_cast<int>(4 * portalImages);
	const TileRange range = visibleTileRange();
	const Vec2<int> rangeX = range.x;
	const Vec2<int> rangeY = range.y;
	switch (viewMode)
	{
		case TileViewMode::Isometric:
			renderIsometric(r, rangeX, rangeY);
			break;
		case TileViewMode::Strategy:
			renderStrategy(r, rangeX, rangeY);
			break;
		default:
			break;
	}
}

void CityTileView::renderIsometric(Renderer &r, Vec2<int> rangeX, Vec2<int> rangeY)
{
	// Uses the palette that update() last chose, so the time of day shows in this mode.
	r.setPalette(pal);
	const auto player = state.getPlayer();
	const auto offset = Vec2<float>{getScreenOffset()};
	auto S = [&](Vec3<float> p) { return offset + tileToScreenCoords(p); };
	City *city = state.current_city ? state.current_city.getSp().get() : nullptr;
	static const std::list<StateRef<Vehicle>> noSelection;
	const auto &selected = city ? city->cityViewSelectedOwnedVehicles : noSelection;
	// `marked` keeps the vehicles alive and in the order they were first marked, while `kinds`
	// holds the latest kind for each. A later mark changes the kind without adding a second entry,
	// so a vehicle gets one set of brackets.
	std::vector<sp<Vehicle>> marked;
	std::map<const Vehicle *, int> kinds;
	auto mark = [&](const sp<Vehicle> &v, int kind) {
		if (!v)
			return;
		if (kinds.find(v.get()) == kinds.end())
			marked.push_back(v);
		kinds[v.get()] = kind;
	};
	// Targets are marked before the tiles are walked. A selected vehicle that is also a target is
	// marked again when its tile is drawn, and the selection kind, 0 or 1, then replaces 2 or 3.
	for (const auto &ref : selected)
	{
		auto v = ref.getSp();
		if (!v || v->owner != player)
			continue;
		for (const auto &m : v->missions)
		{
			using MT = VehicleMission::MissionType;
			if (m.type == MT::FollowVehicle && m.targetVehicle)
				mark(m.targetVehicle.getSp(), 3);
			else if ((m.type == MT::RecoverVehicle || m.type == MT::AttackVehicle) && m.targetVehicle)
				mark(m.targetVehicle.getSp(), 2);
		}
	}
	// The front of the selection list gets bracket kind 0; the others in the list get kind 1.
	const Vehicle *first = selected.empty() ? nullptr : selected.front().getSp().get();
	const int layers = map.getLayerCount();
	const TileRange range{rangeX, rangeY};
	for (int z = 0; z < maxZDraw; z++)
		forEachTileOfLevel(range, z, 0, layers - 1, [&](Tile &tile, int layer) {
			for (const auto &object : tile.getDrawnObjects(layer))
			{
				const Vec2<float> p = S(object->getCenter());
				bool visible = true;
				if (object->getType() == TileObject::Type::Vehicle && !selected.empty())
				{
					auto v = static_cast<TileObjectVehicle &>(*object).getVehicle();
					if (v && v.get() == first && v->owner == player)
						mark(v, 0);
					else if (v && v.get() != first && inList(selected, v.get()))
						mark(v, 1);
				}
				else if (object->getType() == TileObject::Type::Scenery)
				{
					// A debug filter does not skip the object: it is still passed to draw, with
					// `visible` false.
					if (auto s = static_cast<TileObjectScenery &>(*object).getOwner())
						visible = sceneryVisible(*s);
				}
				object->draw(r, *this, p, viewMode, visible, 0, false, false);
			}
		});
	const sp<Image> agentImage = state.city_common_image_list ? state.city_common_image_list->agentIsometric : nullptr;
	if (agentImage)
		for (const auto &[id, agent] : state.agents)
		{
			// Leaves the player's living agents who are in this city and outside a vehicle. They
			// are drawn after the tiles and so lie above them.
			if (!agent || agent->owner != player || agent->city != state.current_city || agent->currentVehicle ||
			    agent->isDead())
				continue;
			const Vec2<float> p = S(agent->position);
			// The position is cut to whole pixels before the half size is subtracted, which keeps
			// the icon on the pixel grid.
			r.draw(agentImage, Vec2<float>{Vec2<int>{p}} - halfSize(agentImage));
		}
	for (const auto &v : marked)
	{
		const int k = kinds[v.get()];
		if (k < 0 || static_cast<size_t>(k) >= selectionBrackets.size() || selectionBrackets[k].size() < 4 || !v->type)
			continue;
		// The voxel size depends on the facing. A vehicle whose type has no size for the current
		// facing gets no brackets.
		auto size = v->type->size.find(v->type->getVoxelMapFacing(v->facing));
		if (size == v->type->size.end())
			continue;
		// The four points are box corners and side points around the centre. For a size of {2, 2,
		// 1}, h is {1, 1, 0.5}, so A is the centre plus {-1, -1, 0.5} and D the centre plus {1, 1,
		// -0.5}. B and C supply the screen x, A and D the screen y, and together they span an
		// upright rectangle on the screen for the four bracket images.
		const Vec3<float> h = Vec3<float>{size->second} / 2.0f;
		const Vec3<float> P = v->position;
		const Vec2<float> A = S(P + Vec3<float>{-h.x, -h.y, h.z});
		const Vec2<float> B = S(P + Vec3<float>{-h.x, h.y, 0});
		const Vec2<float> C = S(P + Vec3<float>{h.x, -h.y, 0});
		const Vec2<float> D = S(P + Vec3<float>{h.x, h.y, -h.z});
		const auto &images = selectionBrackets[k];
		drawIf(r, images[0], {B.x - 2, A.y - 2});
		drawIf(r, images[1], {C.x - 2, A.y - 2});
		drawIf(r, images[2], {B.x - 2, D.y - 2});
		drawIf(r, images[3], {C.x - 2, D.y - 2});
	}
}

void CityTileView::renderStrategy(Renderer &r, Vec2<int> rangeX, Vec2<int> rangeY)
{
	// The strategy map takes the day copy of the current cycle step at any hour, not `pal`. The
	// range check leaves the palette unchanged while no copies exist.
	if (static_cast<size_t>(colourCycleIndex) < dayPalettes.size())
		r.setPalette(dayPalettes[static_cast<size_t>(colourCycleIndex)]);
	const auto player = state.getPlayer();
	const auto offset = Vec2<float>{getScreenOffset()};
	auto S = [&](Vec3<float> p) { return offset + tileToScreenCoords(p); };
	auto T = [&](Vec3<int> q) { return Vec2<float>{tileToOffsetScreenCoords(q)}; };
	const bool blink = selectionFrame / 12 == 1;
	auto citySp = state.current_city.getSp();
	// Without a city the method ends here, after setting the palette, so the overlay call at the
	// end is not reached either.
	if (!citySp)
		return;
	City &city = *citySp;
	// One vehicle to be drawn later. `kind` is 0 when it is not selected, 1 for the small
	// selection mark and 2 for the large one.
	struct Queued
	{
		int kind;
		bool hostile;
		bool own;
		sp<Vehicle> vehicle;
	};
	std::vector<Queued> queue;
	auto enqueue = [&](const sp<Vehicle> &v, bool hostile, bool own) {
		int kind = 0;
		if (inList(city.cityViewSelectedOwnedVehicles, v.get()))
			kind = (v->type && v->type->mapIconType == VehicleType::MapIconType::LargeCircle) ? 2 : 1;
		queue.push_back({kind, hostile, own, v});
	};
	const int layers = map.getLayerCount();
	auto playerOrg = player.getSp();
	const TileRange range{rangeX, rangeY};
	for (int z = 0; z < maxZDraw; z++)
		forEachTileOfLevel(range, z, 0, layers - 1, [&](Tile &tile, int layer) {
			for (const auto &object : tile.getDrawnObjects(layer))
			{
				// Vehicles are set aside here, because the outlines, lines, agents and portals
				// drawn further down would otherwise cover them. Other objects are drawn at once
				// and always as visible, so the scenery filters have no effect in this mode.
				if (object->getType() == TileObject::Type::Vehicle)
				{
					auto v = static_cast<TileObjectVehicle &>(*object).getVehicle();
					if (!v)
						continue;
					const bool hostile =
					    playerOrg && playerOrg->isRelatedTo(v->owner) == Organisation::Relation::Hostile;
					enqueue(v, hostile, v->owner == player);
					continue;
				}
				object->draw(r, *this, S(object->getCenter()), viewMode, true, 0, false, false);
			}
		});
	auto outline = [&](const Building &b, Colour colour, float thickness) {
		Vec2<float> p0 = S({static_cast<float>(b.bounds.p0.x), static_cast<float>(b.bounds.p0.y), 0});
		Vec2<float> p1 = S({static_cast<float>(b.bounds.p1.x), static_cast<float>(b.bounds.p1.y), 0});
		// For half of the blink period the box grows by two pixels on each side: corners (100,
		// 100) and (116, 116) become a 20 by 20 box at (98, 98).
		if (blinkCounter >= 25)
		{
			p0 -= Vec2<float>{2, 2};
			p1 += Vec2<float>{2, 2};
		}
		r.drawRect(p0, p1 - p0, colour, thickness);
	};
	for (const auto &[id, base] : state.player_bases)
		if (base && base->building && base->building->city == state.current_city)
			outline(*base->building, Colour(188, 212, 88, 255), 1);
	if (auto org = city.cityViewSelectedOrganisation ? city.cityViewSelectedOrganisation.getSp() : nullptr)
	{
		Colour colour(0, 0, 0, 255);
		// Without a player organisation the relation counts as neutral. The black set above
		// remains for a relation that none of the cases names.
		switch (playerOrg ? playerOrg->isRelatedTo(city.cityViewSelectedOrganisation) : Organisation::Relation::Neutral)
		{
			case Organisation::Relation::Allied:
			case Organisation::Relation::Friendly:
				colour = Colour(223, 223, 0, 255);
				break;
			case Organisation::Relation::Neutral:
			case Organisation::Relation::Unfriendly:
				colour = Colour(223, 0, 223, 255);
				break;
			case Organisation::Relation::Hostile:
				colour = Colour(223, 0, 0, 255);
				break;
		}
		for (const auto &ref : city.buildings)
			if (auto b = ref.getSp(); b && b->owner == city.cityViewSelectedOrganisation)
				outline(*b, colour, 2);
	}
	struct Line
	{
		Vec3<float> from, to;
		bool red, targetIcon;
	};
	std::vector<Line> lines;
	std::set<const Vehicle *> targetVehicles;
	std::vector<sp<Building>> targetBuildings;
	// Several vehicles may head for the same building; the search keeps it in the list once, so
	// its outline is drawn once.
	auto addTargetBuilding = [&](const sp<Building> &b) {
		if (b && std::find(targetBuildings.begin(), targetBuildings.end(), b) == targetBuildings.end())
			targetBuildings.push_back(b);
	};
	for (const auto &[id, agent] : state.agents)
	{
		if (!agent || agent->owner != player || agent->city != state.current_city || agent->currentVehicle ||
		    agent->isDead())
			continue;
		for (const auto &m : agent->missions)
			if (m.type == AgentMission::MissionType::GotoBuilding)
			{
				if (auto b = m.targetBuilding.getSp())
					lines.push_back({agent->position, Vec3<float>{b->crewQuarters}, false, true});
				// The first GotoBuilding mission settles the agent's line, even when its building
				// cannot be resolved and no line is added.
				break;
			}
	}
	// Goes through the player's vehicles in this city, whether or not they are selected or within
	// the visible tiles, so lines can start or end off the screen.
	for (const auto &entry : state.vehicles)
	{
		// A named reference rather than a structured binding: the lambda below captures it.
		const auto &v = entry.second;
		if (!v || v->owner != player || v->city.id != state.current_city.id)
			continue;
		// Own vehicles with a current building are queued here; the drawing loop further down
		// copes with those that have no tile object.
		if (v->currentBuilding)
			enqueue(v, false, true);
		for (const auto &m : v->missions)
		{
			using MT = VehicleMission::MissionType;
			auto pathEnd = [&]() {
				// An empty path adds no line. Half a tile in x and y moves the end from the tile's
				// corner to its middle: {12, 7, 3} becomes {12.5, 7.5, 3}.
				if (!m.currentPlannedPath.empty())
					lines.push_back({v->position, Vec3<float>{m.currentPlannedPath.back()} + Vec3<float>{0.5f, 0.5f, 0},
					                 false, true});
			};
			switch (m.type)
			{
				case MT::GotoLocation:
				case MT::Patrol:
				case MT::GotoPortal:
				case MT::InfiltrateSubvert:
				case MT::Teleport:
				case MT::DepartToSpace:
					lines.push_back({v->position, Vec3<float>{m.targetLocation} + Vec3<float>{0.5f, 0.5f, 0}, false, true});
					break;
				case MT::GotoBuilding:
				case MT::AttackBuilding:
				case MT::Land:
				case MT::OfferService:
				case MT::InvestigateBuilding:
					// The building is outlined at the end of the method, but the line runs to the
					// last tile of the planned path, so a vehicle with no path yet still shows its
					// target building.
					if (m.targetBuilding)
						addTargetBuilding(m.targetBuilding.getSp());
					pathEnd();
					break;
				case MT::Crash:
					pathEnd();
					break;
				case MT::FollowVehicle:
					if (auto t = m.targetVehicle ? m.targetVehicle.getSp() : nullptr)
						lines.push_back({v->position, t->position, false, false});
					break;
				case MT::RecoverVehicle:
				case MT::AttackVehicle:
					if (auto t = m.targetVehicle ? m.targetVehicle.getSp() : nullptr)
					{
						// Remembered so that the queue loop can put the hostile mark on this
						// vehicle, provided it is queued and not selected itself.
						targetVehicles.insert(t.get());
						lines.push_back({v->position, t->position, true, false});
					}
					break;
				default:
					break;
			}
		}
	}
	for (const auto &line : lines)
	{
		const Colour colour = line.red ? Colour(255, 0, 0, 255) : Colour(150, 250, 20, 255);
		r.drawLine(S(line.from), S(line.to), colour, 1);
		// The target image appears in the blinking half, and just for lines that end at a place;
		// lines to vehicles carry no icon.
		if (line.targetIcon && blink && targetImage)
			r.draw(targetImage, S(line.to) - Vec2<float>{4, 4});
	}
	const sp<Image> agentImage = state.city_common_image_list ? state.city_common_image_list->agentStrategic : nullptr;
	// A second pass over the agents, so that their icons lie above the lines gathered in the
	// first.
	for (const auto &[id, agent] : state.agents)
	{
		if (!agent || agent->owner != player || agent->city.id != state.current_city.id || agent->currentVehicle ||
		    agent->isDead())
			continue;
		const Vec2<float> p = S(agent->position);
		if (agentImage)
			r.draw(agentImage, p - Vec2<float>{agentImage->size} * 0.5f);
		if (blink && selectionSmall)
		{
			bool chosen = false;
			for (const auto &ref : city.cityViewSelectedSoldiers)
				chosen = chosen || ref.getSp() == agent;
			if (chosen)
				r.draw(selectionSmall, p - halfSize(selectionSmall));
		}
	}
	const size_t portalCount = state.city_common_image_list ? state.city_common_image_list->portalStrategic.size() : 0;
	// Each portal image lasts four frames: portalFrame 7 shows image 1. The bound also rules out
	// indexing an empty list.
	if (portalCount > 0 && static_cast<size_t>(portalFrame / 4) < portalCount)
		for (const auto &doodad : city.portals)
		{
			if (!doodad)
				continue;
			const auto &image = state.city_common_image_list->portalStrategic[static_cast<size_t>(portalFrame / 4)];
			if (image)
				r.draw(image, S(doodad->position) - Vec2<float>{image->size} * 0.5f);
		}
	for (const auto &q : queue)
	{
		const Vec2<float> p = S(q.vehicle->position);
		// A vehicle without a tile object, such as one in a building may be, is drawn through the
		// static variant with the same arguments.
		if (q.vehicle->tileObject)
			q.vehicle->tileObject->draw(r, *this, p, viewMode, true, 0, q.own, q.hostile);
		else
			TileObjectVehicle::drawStatic(r, q.vehicle, *this, p, viewMode, true, 0, q.own, q.hostile);
		if (!blink)
			continue;
		sp<Image> mark;
		// Selection comes first: a selected vehicle that is also a target shows its selection mark
		// and not the hostile one.
		if (q.kind == 1)
			mark = selectionSmall;
		else if (q.kind == 2)
			mark = selectionLarge;
		else if (targetVehicles.count(q.vehicle.get()))
			mark = (q.vehicle->type && q.vehicle->type->mapIconType == VehicleType::MapIconType::LargeCircle)
			           ? hostileSelectionLarge
			           : hostileSelectionSmall;
		if (mark)
			r.draw(mark, p - halfSize(mark));
	}
	if (debugShowAlien)
		for (const auto &ref : city.buildings)
		{
			auto b = ref.getSp();
			if (!b)
				continue;
			// `q` carries on across the crew types of a building, so the icons form one row. Each
			// step is half an icon wide, which makes neighbours overlap. Types without a gender,
			// portrait or icon leave no gap.
			Vec2<float> q = T({b->bounds.p0.x, b->bounds.p0.y, 2});
			for (const auto &[type, count] : b->current_crew)
			{
				if (!type || type->possible_genders.empty())
					continue;
				auto gender = type->portraits.find(*type->possible_genders.begin());
				if (gender == type->portraits.end())
					continue;
				auto picture = gender->second.find(0);
				if (picture == gender->second.end() || !picture->second.icon)
					continue;
				const auto &icon = picture->second.icon;
				for (int i = 0; i < count; i++)
				{
					r.draw(icon, q);
					q.x += static_cast<float>(icon->size.x / 2);
				}
			}
		}
	const uint64_t now = state.gameTime.getTicks();
	auto circle = [&](const sp<Image> &image, Vec2<float> c, uint64_t ticksLeft) {
		if (!image)
			return;
		const float M = static_cast<float>(std::max(image->size.x, image->size.y));
		// The circle shrinks as the time runs out. With M = 32 and 3110400 ticks left, s is 32 *
		// 0.5 + 0.55 = 16.55; at zero ticks 0.55 remains, so the size never reaches zero, and it
		// is capped at the full image.
		const float s = std::min(M, static_cast<float>(ticksLeft) * M / 3110400.0f * 0.5f + 0.55f);
		const Vec2<float> at = c - Vec2<float>{s * 0.5f, s * 0.5f};
		// The exact comparison works because std::min returns M itself once the cap applies; the
		// unscaled draw is then enough.
		if (s == M)
			r.draw(image, at);
		else
			r.drawScaled(image, at, {s, s}, Renderer::Scaler::Linear);
	};
	for (const auto &ref : city.buildings)
	{
		auto b = ref.getSp();
		if (!b)
			continue;
		const Vec2<float> c = T({(b->bounds.p0.x + b->bounds.p1.x) / 2, (b->bounds.p0.y + b->bounds.p1.y) / 2, 2});
		if (b->detected)
			circle(buildingCircleRed, c, b->ticksDetectionTimeOut);
		std::optional<uint64_t> soonest;
		for (const auto &cargo : b->cargo)
			if (cargo.count >= 1 && cargo.destination && cargo.destination->owner == player)
				soonest = std::min(soonest.value_or(cargo.expirationDate), cargo.expirationDate);
		if (soonest)
			circle(buildingCircleYellow, c, *soonest - now);
	}
	if (blink)
		for (const auto &b : targetBuildings)
		{
			const auto &bb = b->bounds;
			// The four ground corners are projected one by one and joined in order, so the outline
			// follows the tile edges.
			const Vec2<float> a = T({bb.p0.x, bb.p0.y, 0}), c = T({bb.p0.x, bb.p1.y, 0}), d = T({bb.p1.x, bb.p1.y, 0}),
			                  e = T({bb.p1.x, bb.p0.y, 0});
			const Colour colour(150, 210, 240, 255);
			r.drawLine(a, c, colour, 1);
			r.drawLine(c, d, colour, 1);
			r.drawLine(d, e, colour, 1);
			r.drawLine(e, a, colour, 1);
		}
	// Called last, so that what it draws lies above the map and its marks.
	renderStrategyOverlay(r);
}

} // namespace Vantorel
