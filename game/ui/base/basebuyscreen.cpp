/*
 * Offers one building for sale and carries the purchase out on the game state. The constructor
 * fixes the price, begin() fills the form, and eventOccurred() leads a button click either to a
 * Pop or to buy(). buy() makes its checks before its first change, so a refusal leaves the state
 * as it was; then it charges the player, looks for another home for the residents, changes the
 * owner, re-homes them, registers the base and queues a fresh CityView. The bought flag, shared by
 * both buttons, lets only one of these endings be queued.
 */
#include "game/ui/base/basebuyscreen.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/base/basegraphics.h"
#include "game/ui/base/basestage.h"
#include "game/ui/city/cityview.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <limits>

namespace Vantorel
{

namespace
{
constexpr FormControlId baseBuyControls[] = {
    controlId<Graphic>("GRAPHIC_BASE_VIEW"), controlId<Label>("TEXT_PRICE"),
    controlId<Label>("TEXT_FUNDS"),          controlId<Graphic>("GRAPHIC_MINIMAP"),
    controlId<GraphicButton>("BUTTON_OK"),   controlId<GraphicButton>("BUTTON_BUY_BASE"),
};
constexpr FormIdTable baseBuyTable{"city/basebuy", baseBuyControls};

constexpr int PricePerTile = 2000;

// The vehicles or agents of a building that changes hands, in map order: those who lived there
// move to the seller's new home (and go there when inside) or, without one, are removed
// silently; visitors of other owners than the player go home.
template <typename Map, typename SendHome>
void rehomeResidents(GameState &state, const Map &residents, const StateRef<Building> &sold,
                     const StateRef<Building> &newHome, const StateRef<Organisation> &player, SendHome sendHome)
{
	for (const auto &entry : residents)
	{
		const auto &resident = entry.second;
		if (!resident)
			continue;
		// Living here counts wherever the resident is now: without a new home even one who is away
		// is removed, and with one only those inside are sent off.
		if (resident->homeBuilding.id == sold.id)
		{
			if (newHome.id.empty())
			{
				resident->die(state, true);
				continue;
			}
			// The new home is set before sendHome runs, so the mission is made for a resident that
			// already has it.
			resident->homeBuilding = newHome;
			if (resident->currentBuilding.id == sold.id)
				sendHome(*resident);
		}
		else if (resident->currentBuilding.id == sold.id && resident->owner != player)
			sendHome(*resident);
	}
}
constexpr int MaxPricedSide = 8;
} // namespace

const FormIdTable &baseBuyScreenFormIds() { return baseBuyTable; }

int baseBuyPrice(const Rect<int> &bounds)
{
	// The length is taken in 64 bits because corners far apart could overflow int, and the clamp
	// keeps the product small: 5 x 10 tiles count as 5 x 8 and cost 80000, and the highest price
	// is 128000.
	const auto side = [](int from, int to) {
		const int64_t length = static_cast<int64_t>(to) - from;
		return static_cast<int>(std::clamp<int64_t>(length, 0, MaxPricedSide));
	};
	return side(bounds.p0.x, bounds.p1.x) * side(bounds.p0.y, bounds.p1.y) * PricePerTile;
}

// Searches upwards only, so a free number below the game's index is not reused: at index 2 with
// "BASE_3" taken the result is 4.
std::optional<int> nextFreeBaseIndex(const GameState &state)
{
	// Counted in 64 bits: a saved index at the end of int has no number after it.
	for (int64_t index = int64_t(std::max(state.baseIndex, 0)) + 1; index <= std::numeric_limits<int>::max(); index++)
		if (!state.player_bases.count(format("BASE_{0}", index)))
			return int(index);
	return std::nullopt;
}

BaseBuyScreen::BaseBuyScreen(std::shared_ptr<GameState> state, std::shared_ptr<Building> building)
    : form(ui().getForm("city/basebuy")), state(std::move(state)), building(std::move(building))
{
	if (!form)
		LogError("Failed to load the form \"city/basebuy\"");
	// The parameter of the same name has been moved from and is empty by now, hence the member
	// through this.
	price = this->building ? baseBuyPrice(this->building->bounds) : 0;
}

BaseBuyScreen::~BaseBuyScreen() = default;

void BaseBuyScreen::begin()
{
	if (!form)
		return;
	baseView = form->findControlTyped<Graphic>("GRAPHIC_BASE_VIEW");
	setFormLabel(form, "TEXT_FUNDS", state->getPlayerBalanceText());
	setFormLabel(form, "TEXT_PRICE", formatRuntime(tr("This Building will cost ${0}"), formatAsCurrency(price)));
	if (auto minimap = form->findControlTyped<Graphic>("GRAPHIC_MINIMAP"); minimap && building)
		minimap->setImage(makeBaseMinimap(*state, *building));
}

void BaseBuyScreen::refuse(const char *title, const char *text)
{
	LogInfo("Base purchase refused: {0}", title);
	pushNotice(tr(title), tr(text));
}

void BaseBuyScreen::buy()
{
	auto player = state->getPlayer();
	if (!player || !building || bought)
		return;
	// A balance equal to the price is enough.
	if (player->balance < price)
	{
		refuse("No Sale", "Not enough money to buy this building.");
		return;
	}
	if (state->player_bases.size() >= static_cast<size_t>(MaxPlayerBases))
	{
		refuse("No Sale", "No more bases can be run: eight is the most.");
		return;
	}
	const auto index = nextFreeBaseIndex(*state);
	if (!index)
	{
		refuse("No Sale", "No base number is left for a new base.");
		return;
	}
	// Set before anything changes: the stage command further down is only queued, so another click
	// could still arrive and would charge the player again.
	bought = true;
	player->balance -= price;
	const StateRef<Building> here(state.get(), building);
	StateRef<Building> newHome;
	// Takes the first other building in the city's order with the seller's owner id, so this must
	// run while building->owner is still the seller. A building without a city finds none.
	if (building->city)
		for (const auto &other : building->city->buildings)
		{
			if (other.id == here.id || !other || other->owner.id != building->owner.id)
				continue;
			newHome = other;
			break;
		}
	// A seller with no other building is a legal sale: its residents simply have no home left.
	if (newHome.id.empty())
		LogWarning("We just bought {0}'s last building? WTF?", building->owner ? building->owner->name : UString());
	building->owner = state->getPlayer();

	rehomeResidents(*state, state->vehicles, here, newHome, player, [this](Vehicle &vehicle) {
		vehicle.setMission(*state, VehicleMission::gotoBuilding(*state, vehicle));
	});
	rehomeResidents(*state, state->agents, here, newHome, player, [this](Agent &agent) {
		agent.setMission(*state, AgentMission::gotoBuilding(*state, agent, {}, false, false));
	});

	const int64_t previous = state->baseIndex;
	state->baseIndex = *index;
	if (state->baseIndex != previous + 1)
		LogWarning("Base index {0} already taken: the new base is number {1}", previous + 1, state->baseIndex);
	auto base = std::make_shared<Base>(*state, here);
	base->name = format("Base {0}", state->baseIndex);
	// Has to be the same key that nextFreeBaseIndex() found free, or an existing base could be
	// overwritten.
	const UString baseId = format("{0}{1}", StateObject<Base>::getPrefix(), state->baseIndex);
	state->player_bases[baseId] = base;
	building->base = StateRef<Base>(state.get(), base);
	// The city and its building picker beneath show the world before the sale: the new city
	// takes the place of them all.
	Framework::getInstance().queueStageCommand(
	    StageCmd(StageCmd::Command::ReplaceAll, std::make_shared<CityView>(state)));
}

void BaseBuyScreen::eventOccurred(Event *e)
{
	if (formTakesEvent(form, e))
		return;
	if (e->type() != EventType::FormInteraction)
		return;
	auto &data = static_cast<FormsEvent *>(e)->forms();
	if (data.EventFlag != FormEventType::ButtonClick || !data.RaisedBy)
		return;
	// Setting bought here makes buy() return at once if its button is clicked before the pop is
	// carried out.
	if (data.RaisedBy->Name == "BUTTON_OK" && !bought)
	{
		bought = true;
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
	}
	else if (data.RaisedBy->Name == "BUTTON_BUY_BASE")
		buy();
}

void BaseBuyScreen::update()
{
	if (form)
		form->update();
}

void BaseBuyScreen::render()
{
	renderStageBelow(shared_from_this());
	if (form)
		form->render();
	// Drawn after the form so that the layout lies over the graphic's area; baseView stays empty
	// until begin() has found it.
	if (baseView && building && building->base_layout)
		renderBuildingBaseLayout(baseView->resolvedLocation, *building->base_layout);
}

} // namespace Vantorel
