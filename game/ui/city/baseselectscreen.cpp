/*
 * Shows the city map with possible base sites outlined and opens a purchase screen for a site the
 * player clicks. Events go to the form first, then to the keys and mouse buttons handled here, and
 * the rest to CityTileView. A left click is turned into a line through the map, the scenery it
 * hits gives the building, and only a government-owned site goes on to the purchase function.
 * Drawing uses a wider test, so an outlined site of another owner does not react to a click.
 */
#include "game/ui/city/baseselectscreen.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/city/scenery.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>
#include <algorithm>

namespace Vantorel
{

namespace
{
constexpr FormControlId baseSelectControls[] = {
    controlId<Label>("TEXT_FUNDS"),
    controlId<Control>("BUTTON_OK"),
};
constexpr FormIdTable baseSelectTable{"city/baseselect", baseSelectControls};

const Colour outlineColour(160, 236, 252, 255);
const Colour shadeColour(0, 0, 0, 128);

} // namespace

const FormIdTable &baseSelectScreenFormIds() { return baseSelectTable; }

bool isBaseSiteOutlined(const GameState &state, const Building &building)
{
	return building.base_layout && building.owner != state.getPlayer();
}

// The owner is tested by itself so that a building without one cannot match an absent government.
bool isBaseSitePurchasable(const GameState &state, const Building &building)
{
	return building.base_layout && building.owner && building.owner == state.getGovernment();
}

// The corners may come in either order, as projection to the screen can swap them. For (100, 50)
// and (60, 90) at frame 10 the result is position (60, 50) and size (40, 40); from frame 25 on the
// box grows by 2 on each side, to (58, 48) and (44, 44).
std::pair<Vec2<float>, Vec2<float>> baseSiteOutline(Vec2<float> cornerA, Vec2<float> cornerB, int frame)
{
	Vec2<float> low{std::min(cornerA.x, cornerB.x), std::min(cornerA.y, cornerB.y)};
	Vec2<float> high{std::max(cornerA.x, cornerB.x), std::max(cornerA.y, cornerB.y)};
	if (frame >= 25)
	{
		low -= Vec2<float>{2.0f, 2.0f};
		high += Vec2<float>{2.0f, 2.0f};
	}
	return {low, high - low};
}

// The base class is built first, so *state there still reads the parameter before it is moved into
// the member. In the body the parameter hides the member and is empty.
BaseSelectScreen::BaseSelectScreen(std::shared_ptr<GameState> state, Vec3<float> centerPos,
                                   PurchaseScreenFn purchaseScreen)
    : CityTileView(currentCityMap(*state, "Base site selection"), {64, 32, 16}, {8, 8}, TileViewMode::Strategy,
                   centerPos, *state),
      menuform(ui().getForm("city/baseselect")), state(std::move(state)), purchaseScreen(std::move(purchaseScreen))
{
	setScreenCenterTile(centerPos);
	if (!menuform)
		LogError("Failed to load the form \"city/baseselect\"");
	connectControl<Control>(menuform, "BUTTON_OK", FormEventType::ButtonClick, [this](FormsEvent *) {
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
	});
}

BaseSelectScreen::~BaseSelectScreen() = default;

void BaseSelectScreen::begin()
{
	CityTileView::begin();
	if (auto funds = menuform ? menuform->findControlTyped<Label>("TEXT_FUNDS") : nullptr)
		funds->setText(state->getPlayerBalanceText());
}

void BaseSelectScreen::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (menuform)
	{
		// Mouse moves over the form are let through, so the map view still gets them; other events
		// inside the form stop here.
		menuform->eventOccured(e);
		if (menuform->eventIsWithin(e) && e->type() != EventType::MouseMove)
			return;
	}
	// The keys press the OK button, so leaving takes the same path as a click; the direct pop
	// serves when the form or its button is absent.
	if (isKeyDown(e, SDLK_ESCAPE) || isKeyDown(e, SDLK_RETURN) || isKeyDown(e, SDLK_KP_ENTER))
	{
		if (auto ok = menuform ? menuform->findControl("BUTTON_OK") : nullptr)
			ok->click();
		else
			Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
		return;
	}
	if (e->type() != EventType::MouseDown)
	{
		CityTileView::eventOccurred(e);
		return;
	}
	const auto &mouse = static_cast<MouseEvent *>(e)->mouse();
	if (mouse.button & 2)
	{
		const Vec2<float> cursor{static_cast<float>(mouse.x - getScreenOffset().x),
		                         static_cast<float>(mouse.y - getScreenOffset().y)};
		const Vec3<float> tile = screenToTileCoords(cursor, 0.0f);
		setScreenCenterTile(Vec2<float>{tile.x, tile.y});
	}
	else if (mouse.button & 1)
		leftClick({mouse.x, mouse.y});
}

StateRef<Building> BaseSelectScreen::buildingAt(Vec2<int> windowPosition) const
{
	auto city = state->current_city.getSp();
	if (!city || !city->map)
		return {};
	const Vec2<float> cursor{static_cast<float>(windowPosition.x - getScreenOffset().x),
	                         static_cast<float>(windowPosition.y - getScreenOffset().y)};
	// The line runs through one window point from height 9.99 down to 0, so a building is found
	// where its walls are seen, not just at its ground tiles. A hit on something other than
	// scenery gives no building.
	const Collision hit = city->map->findCollision(screenToTileCoords(cursor, 9.99f), screenToTileCoords(cursor, 0.0f));
	if (!hit.obj || hit.obj->getType() != TileObject::Type::Scenery)
		return {};
	auto scenery = std::static_pointer_cast<TileObjectScenery>(hit.obj)->getOwner();
	return scenery ? scenery->building : StateRef<Building>();
}

void BaseSelectScreen::leftClick(Vec2<int> windowPosition)
{
	const auto building = buildingAt(windowPosition);
	if (!building || !isBaseSitePurchasable(*state, *building))
		return;
	auto &fw = Framework::getInstance();
	auto screen = purchaseScreen ? purchaseScreen(state, building) : nullptr;
	// A missing purchase function and one that returns null end alike, with a box in place of the
	// screen.
	if (!screen)
	{
		LogError("No base purchase screen for \"{0}\"", building.id);
		screen = makeMessageBox(tr("Base Purchase"), tr("Buying a base is not available."), MessageBox::Ok);
	}
	fw.queueStageCommand(StageCmd(StageCmd::Command::Push, screen));
}

void BaseSelectScreen::update()
{
	if (menuform)
		menuform->update();
	CityTileView::update();
}

void BaseSelectScreen::render()
{
	CityTileView::render();
	auto &fw = Framework::getInstance();
	auto city = state->current_city.getSp();
	if (fw.renderer && city)
		for (const auto &ref : city->buildings)
		{
			auto building = ref.getSp();
			if (!building || !isBaseSiteOutlined(*state, *building))
				continue;
			const auto &b = building->bounds;
			const Vec2<float> a = tileToOffsetScreenCoords(Vec3<float>{static_cast<float>(b.p0.x), static_cast<float>(b.p0.y), 0.0f});
			const Vec2<float> c = tileToOffsetScreenCoords(Vec3<float>{static_cast<float>(b.p1.x), static_cast<float>(b.p1.y), 0.0f});
			const auto [position, size] = baseSiteOutline(a, c, blinkCounter);
			fw.renderer->drawRect(position, size, outlineColour, 2.0f);
		}
	if (menuform)
		menuform->render();
	// Drawn last so that the form is darkened along with the map while another stage is on top; an
	// alpha of 128 lets about half through.
	if (fw.renderer && fw.currentStage() != shared_from_this())
		fw.renderer->drawFilledRect({0, 0}, Vec2<float>(getDisplaySize()), shadeColour);
}

std::shared_ptr<Stage> makeBaseSelectScreen(std::shared_ptr<GameState> state, Vec3<float> centerPos,
                                            BaseSelectScreen::PurchaseScreenFn purchaseScreen)
{
	return std::make_shared<BaseSelectScreen>(std::move(state), centerPos, std::move(purchaseScreen));
}

} // namespace Vantorel
