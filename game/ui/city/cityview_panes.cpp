// The city screen's list panes (tabs 1 … 7), kept in step with the game row by row, the vehicle
// tab's settings and weapon slots, the detail labels and the base buttons of the bases tab.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/forms_enums.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "framework/configfile.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/codexium.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include "game/ui/base/basegraphics.h"
#include "game/ui/city/cityview.h"
#include "game/ui/city/cityview_selection.h"
#include "game/ui/city/cityview_details.h"
#include "game/ui/components/controlgenerator.h"
#include "game/ui/components/listsync.h"

namespace Vantorel
{

namespace
{
// Positions in uiTabs. The agent tabs are 2 to 5, so index - SoldierTab gives 0 to 3, the slots of
// ListPanes::agents.
constexpr size_t VehicleTab = 1;
constexpr size_t SoldierTab = 2;
constexpr size_t OtherVehicleTab = 6;
constexpr size_t OrganisationTab = 7;
// The height is also the full scale of the bar value, which runs from 0 to 32 with one pixel row
// per step.
constexpr int AmmoBarHeight = 32;
constexpr int AmmoBarWidth = 6;

// Any tab other than 3, 4 or 5 counts as the soldier tab, so the vehicle and organisation tabs
// must be ruled out first. The cases must agree with agentSelectionOfTab: refreshDetails compares
// the role of the selected agent with this one and blanks the labels if they differ.
AgentType::Role roleOfTab(size_t tab)
{
	switch (tab)
	{
		case 3:
			return AgentType::Role::BioChemist;
		case 4:
			return AgentType::Role::Engineer;
		case 5:
			return AgentType::Role::Physicist;
		default:
			return AgentType::Role::Soldier;
	}
}

// Returns a reference into the city, so it must not be kept longer than the city lives.
std::list<StateRef<Agent>> &agentSelectionOfTab(City &city, size_t tab)
{
	switch (tab)
	{
		case 3:
			return city.cityViewSelectedBios;
		case 4:
			return city.cityViewSelectedEngineers;
		case 5:
			return city.cityViewSelectedPhysics;
		default:
			return city.cityViewSelectedSoldiers;
	}
}

sp<ListBox> listOf(const sp<Form> &tab, std::string_view id)
{
	return tab ? tab->findControlTyped<ListBox>(UString(id)) : nullptr;
}

void setLabel(const sp<Form> &tab, std::string_view id, const UString &text)
{
	// A missing tab or label is passed over silently; only that one text is lost.
	if (tab)
		if (auto label = tab->findControlTyped<Label>(UString(id)))
			label->setText(text);
}

// The row of an object gets the press callback (a weak link: the row never keeps it alive).
template <typename Object, typename Callback> void onRowPress(const sp<Control> &row, const sp<Object> &object, Callback callback)
{
	if (!row)
		return;
	std::weak_ptr<Object> weak = object;
	row->addCallback(FormEventType::MouseDown, [weak, callback](FormsEvent *e) {
		// The object is held just for the length of the call. If it is gone by then, the press
		// does nothing; a press without an event arrives as button 0.
		if (auto o = weak.lock())
			callback(o, e ? e->forms().MouseInfo.button : 0);
	});
}

// The ammunition bar of a weapon slot: red from the bottom up to `bar` of 32 rows, brown above.
sp<RGBImage> ammoBarImage(int bar)
{
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{AmmoBarWidth, AmmoBarHeight});
	RGBImageLock lock(image, ImageLockUse::Write);
	// Row 0 is the top, so red starts at row 32 - bar: a bar of 8 paints rows 24 to 31 red and
	// leaves rows 0 to 23 brown.
	for (int y = 0; y < AmmoBarHeight; y++)
		for (int x = 0; x < AmmoBarWidth; x++)
			lock.set({static_cast<unsigned>(x), static_cast<unsigned>(y)},
			         y >= AmmoBarHeight - bar ? Colour(215, 0, 0, 255) : Colour(146, 89, 0, 255));
	return image;
}
} // namespace

// Holds one synchroniser per list. Each is built when its tab is first refreshed and kept for
// later refreshes, so a null pointer means that the list has not been filled yet.
struct CityView::ListPanes
{
	using VehicleRows = ListSync<Vehicle, VehicleInfo>;
	using AgentRows = ListSync<Agent, AgentInfo>;
	using OrganisationRows = ListSync<Organisation, OrganisationInfo>;
	std::unique_ptr<VehicleRows> ownVehicles, otherVehicles;
	// Tabs 2 … 5.
	std::unique_ptr<AgentRows> agents[4];
	std::unique_ptr<OrganisationRows> organisations;
};

// Adds up the rows made by the synchronisers that exist; a list that has not been filled yet
// counts as 0.
size_t CityView::listRowsMade() const
{
	if (!panes)
		return 0;
	size_t made = 0;
	for (const auto *rows : {panes->ownVehicles.get(), panes->otherVehicles.get()})
		made += rows ? rows->rowsMade() : 0;
	for (const auto &rows : panes->agents)
		made += rows ? rows->rowsMade() : 0;
	made += panes->organisations ? panes->organisations->rowsMade() : 0;
	return made;
}

// Brings the list of one tab in line with the game. It builds the synchroniser on first use,
// collects the objects that belong in the list together with their display data, and hands them
// all to sync. Index 0 is refused because the bases tab has no list and is handled by
// refreshBaseView.
void CityView::refreshTab(size_t index)
{
	if (index == 0 || index >= uiTabs.size())
		return;
	if (!panes)
		panes = std::make_shared<ListPanes>();
	auto city = state->current_city.getSp();
	if (!city)
		return;
	const auto &tab = uiTabs[index];
	const auto player = state->getPlayer();
	auto &gs = *state;

	if (index == VehicleTab || index == OtherVehicleTab)
	{
		const bool own = index == VehicleTab;
		auto &rows = own ? panes->ownVehicles : panes->otherVehicles;
		// The synchroniser keeps this function after the call has ended, so it captures just this
		// and own, by value. Capturing locals such as city or tab by reference would leave it with
		// dangling references.
		if (!rows)
			rows = std::make_unique<ListPanes::VehicleRows>(
			    listOf(tab, own ? "OWNED_VEHICLE_LIST" : "HOSTILE_VEHICLE_LIST"),
			    [this, own](const sp<Vehicle> &vehicle, const VehicleInfo &info) -> sp<Control> {
				    auto row = ControlGenerator::createVehicleControlFromInfo(*state, info);
				    onRowPress(row, vehicle,
				               [this, own](const sp<Vehicle> &v, int buttons) { clickVehicleRow(v, buttons, own); });
				    return row;
			    });
		if (!own)
			refreshDetails(index);
		const bool currentDimensionOnly = config().getBool("Vantorel.NewFeature.ShowCurrentDimensionVehicles");
		// The front of the other selection is the one vehicle that may be listed without being
		// hostile.
		const auto firstOther =
		    city->cityViewSelectedOtherVehicles.empty() ? UString() : city->cityViewSelectedOtherVehicles.front().id;
		std::vector<ListPanes::VehicleRows::Entry> entries;
		for (const auto &[id, v] : gs.vehicles)
		{
			if (!v || v->isDead())
				continue;
			bool listed;
			// The player's vehicles are listed wherever they are, unless the option limits the
			// list to the current city; even then one between dimensions stays. Other vehicles
			// need a tile object in the current city and must be hostile or the selected one.
			if (own)
				listed = ownedByPlayer(gs, v->owner) &&
				         !(currentDimensionOnly && v->city.id != gs.current_city.id && !v->betweenDimensions);
			else
				listed = v->tileObject && v->city.id == gs.current_city.id &&
				         (player->isRelatedTo(v->owner) == Organisation::Relation::Hostile ||
				          (!ownedByPlayer(gs, v->owner) && id == firstOther));
			if (listed)
				entries.push_back({v, ControlGenerator::createVehicleInfo(gs, v)});
		}
		// The complete set is passed each time, not the changes since the last refresh.
		rows->sync(entries);
		// The settings and weapon slots exist for the player's vehicles alone.
		if (own)
			refreshVehicleControls();
		return;
	}
	if (index == OrganisationTab)
	{
		refreshDetails(index);
		auto &rows = panes->organisations;
		if (!rows)
			rows = std::make_unique<ListPanes::OrganisationRows>(
			    listOf(tab, "ORGANISATION_LIST"),
			    [this](const sp<Organisation> &organisation, const OrganisationInfo &info) -> sp<Control> {
				    auto row = ControlGenerator::createOrganisationControl(*state, info);
				    onRowPress(row, organisation, [this](const sp<Organisation> &o, int buttons) {
					    handleClickedOrganisation(StateRef<Organisation>(state.get(), o),
					                              Event::isPressed(buttons, 3));
				    });
				    return row;
			    });
		std::vector<ListPanes::OrganisationRows::Entry> entries;
		for (const auto &[id, o] : gs.organisations)
		{
			// The player, the aliens and the civilians get no row, whatever the filter says.
			if (!o || id == player.id || id == gs.getAliens().id || id == gs.getCivilian().id)
				continue;
			const int filter = city->cityViewOrgButtonIndex;
			// Filter 0 shows all relations. Any other value is the relation's number plus one, so
			// filter 1 picks the relation numbered 0; the order of the Relation enum therefore
			// matters here.
			if (filter != 0 && filter != static_cast<int>(o->isRelatedTo(player)) + 1)
				continue;
			entries.push_back({o, ControlGenerator::createOrganisationInfo(gs, o)});
		}
		rows->sync(entries);
		return;
	}
	// Agents: tabs 2 … 5.
	refreshDetails(index);
	// The index must be 2 to 5 at this point, since the other tabs have returned above; tab 3, for
	// instance, uses slot 1. A tab added after 7 needs a branch of its own, because the array has
	// four slots.
	auto &rows = panes->agents[index - SoldierTab];
	if (!rows)
		rows = std::make_unique<ListPanes::AgentRows>(
		    listOf(tab, "OWNED_AGENT_LIST"), [this](const sp<Agent> &agent, const AgentInfo &info) -> sp<Control> {
			    sp<Control> row = ControlGenerator::createAgentIconControl(*state, info);
			    onRowPress(row, agent, [this](const sp<Agent> &a, int buttons) { clickAgentRow(a, buttons); });
			    return row;
		    });
	const auto role = roleOfTab(index);
	std::vector<ListPanes::AgentRows::Entry> entries;
	for (const auto &[id, a] : gs.agents)
		if (a && ownedByPlayer(gs, a->owner) && !a->isDead() && a->type && a->type->role == role)
			entries.push_back({a, ControlGenerator::createAgentInfo(gs, a, -1, false)});
	rows->sync(entries);
}

// Shows the settings and weapons of the vehicle given by shownOwnVehicle. The vehicleWeapons
// arrays remember what the slots display, so a slot's controls are touched only when a value
// differs. uiTabs must already reach VehicleTab; refreshTab checks this before it calls.
void CityView::refreshVehicleControls()
{
	const auto &tab = uiTabs[VehicleTab];
	auto city = state->current_city.getSp();
	if (!tab || !city)
		return;
	const auto radio = [&](std::string_view id) { return tab->findControlTyped<RadioButton>(UString(id)); };
	std::vector<sp<VEquipment>> weapons;
	// An empty selection unchecks all the buttons. If there is a selection but no vehicle to show,
	// the buttons stay as they are. In both cases weapons remains empty, and the loop below clears
	// the slots.
	if (city->cityViewSelectedOwnedVehicles.empty())
	{
		for (auto id : {"BUTTON_ALTITUDE_HIGHEST", "BUTTON_ALTITUDE_HIGH", "BUTTON_ALTITUDE_STANDARD",
		                "BUTTON_ALTITUDE_LOW", "BUTTON_ATTACK_MODE_AGGRESSIVE", "BUTTON_ATTACK_MODE_STANDARD",
		                "BUTTON_ATTACK_MODE_DEFENSIVE", "BUTTON_ATTACK_MODE_EVASIVE"})
			if (auto r = radio(id))
				r->setChecked(false);
	}
	else if (auto v = shownOwnVehicle())
	{
		const char *altitude = nullptr;
		switch (v->altitude)
		{
			case Vehicle::Altitude::Highest:
				altitude = "BUTTON_ALTITUDE_HIGHEST";
				break;
			case Vehicle::Altitude::High:
				altitude = "BUTTON_ALTITUDE_HIGH";
				break;
			case Vehicle::Altitude::Standard:
				altitude = "BUTTON_ALTITUDE_STANDARD";
				break;
			case Vehicle::Altitude::Low:
				altitude = "BUTTON_ALTITUDE_LOW";
				break;
		}
		const char *mode = nullptr;
		switch (v->attackMode)
		{
			case Vehicle::AttackMode::Aggressive:
				mode = "BUTTON_ATTACK_MODE_AGGRESSIVE";
				break;
			case Vehicle::AttackMode::Standard:
				mode = "BUTTON_ATTACK_MODE_STANDARD";
				break;
			case Vehicle::AttackMode::Defensive:
				mode = "BUTTON_ATTACK_MODE_DEFENSIVE";
				break;
			case Vehicle::AttackMode::Evasive:
				mode = "BUTTON_ATTACK_MODE_EVASIVE";
				break;
		}
		// A null id and a button that is already checked are skipped, so a refresh without a
		// change sets nothing.
		for (const char *id : {altitude, mode})
			if (id)
				if (auto r = radio(id); r && !r->isChecked())
					r->setChecked(true);
		// Weapons keep their order in the equipment list, so slot 1 shows the first one found; any
		// beyond the number of slots are not shown.
		for (const auto &e : v->equipment)
			if (e && e->type && e->type->type == EquipmentSlotType::VehicleWeapon)
				weapons.push_back(e);
	}
	// n starts at 1 to match the control names, hence n - 1 for the arrays.
	for (size_t n = 1; n <= vehicleWeapons.size(); n++)
	{
		const sp<VEquipment> w = n <= weapons.size() ? weapons[n - 1] : nullptr;
		const StateRef<VEquipmentType> t = w ? w->type : StateRef<VEquipmentType>();
		const auto type = t.getSp();
		int bar = 0;
		// With 5 rounds of 20 the bar is 5 * 32 / 20 = 8 rows; 1 round of 100 rounds down to 0.
		// The 64-bit product can't overflow, the clamp holds the result within 0 to 32, and a type
		// with max_ammo below 1 shows a full bar.
		if (type)
			bar = type->max_ammo < 1 ? AmmoBarHeight
			                         : static_cast<int>(std::clamp<int64_t>(int64_t{w->ammo} * AmmoBarHeight / type->max_ammo,
			                                                                0, AmmoBarHeight));
		// A type exists only if w does, so testing it first also guards the access to w.
		const bool off = type && w->fireBlocked;
		auto box = tab->findControlTyped<CheckBox>(format("VEHICLE_WEAPON_{0}_DISABLED", n));
		// Compares the type, not the item: when one weapon gives way to another of the same type
		// the icon stays, while ammunition and blocking are compared separately below.
		if (vehicleWeapons[n - 1].id != t.id)
		{
			vehicleWeapons[n - 1] = t;
			auto graphic = tab->findControlTyped<Graphic>(format("VEHICLE_WEAPON_{0}", n));
			if (graphic)
			{
				graphic->setImage(type ? type->icon : nullptr);
				graphic->ToolTipText = type ? type->name : UString();
			}
			if (box)
				box->setVisible(type != nullptr);
		}
		// A new image is made only when the bar moves by a whole row, not for each round fired.
		if (bar != vehicleWeaponsAmmo[n - 1])
		{
			vehicleWeaponsAmmo[n - 1] = bar;
			if (auto graphic = tab->findControlTyped<Graphic>(format("VEHICLE_WEAPON_{0}_AMMO", n)))
				graphic->setImage(ammoBarImage(bar));
		}
		if (off != vehicleWeaponsDisabled[n - 1])
		{
			vehicleWeaponsDisabled[n - 1] = off;
			if (box)
				box->setChecked(off);
		}
	}
}

// Fills the two text labels of a tab. Each branch writes both, also when nothing fitting is
// selected, so no text of an earlier selection is left behind. Tabs 0 and 1 have no branch and
// would fall through to the soldier case, so callers must not pass them.
void CityView::refreshDetails(size_t index)
{
	auto city = state->current_city.getSp();
	if (!city || index >= uiTabs.size())
		return;
	const auto &tab = uiTabs[index];
	auto &gs = *state;
	if (index == OtherVehicleTab)
	{
		auto v = city->cityViewSelectedOtherVehicles.empty() ? nullptr
		                                                      : city->cityViewSelectedOtherVehicles.front().getSp();
		// A selected vehicle that now belongs to the player is treated like no selection.
		if (!v || ownedByPlayer(gs, v->owner))
		{
			setLabel(tab, "TEXT_VEHICLE_NAME", "");
			setLabel(tab, "TEXT_VEHICLE_OWNER", "");
			return;
		}
		auto entry = v->type ? v->type->codexium_entry.getSp() : nullptr;
		// An alien vehicle is named only once the codexium entry of its type is visible; a type
		// without an entry keeps it at "UFO".
		const bool hidden = v->owner.id == gs.getAliens().id && !(entry && entry->isVisible());
		setLabel(tab, "TEXT_VEHICLE_NAME", hidden ? tr("UFO") : v->name);
		auto owner = v->owner.getSp();
		setLabel(tab, "TEXT_VEHICLE_OWNER", owner ? owner->name : UString());
		return;
	}
	if (index == OrganisationTab)
	{
		auto o = city->cityViewSelectedOrganisation.getSp();
		auto player = gs.getPlayer().getSp();
		// Neutral is just a filler for the case without a selected organisation; the test of o
		// below comes before it is used.
		const auto relation = o ? o->isRelatedTo(gs.getPlayer()) : Organisation::Relation::Neutral;
		if (!o || !player || !showOrganisationDetails(true, city->cityViewOrgButtonIndex, relation))
		{
			setLabel(tab, "TEXT_ORG_NAME", "");
			setLabel(tab, "TEXT_ORG_RELATION", "");
			return;
		}
		setLabel(tab, "TEXT_ORG_NAME", o->name);
		setLabel(tab, "TEXT_ORG_RELATION", organisationRelationText(relation, player->name));
		return;
	}
	// Agents.
	const auto role = roleOfTab(index);
	auto &selection = agentSelectionOfTab(*city, index);
	// Of several selected agents, the front one is described.
	auto a = selection.empty() ? nullptr : selection.front().getSp();
	if (!a || !a->type || a->type->role != role)
	{
		setLabel(tab, "TEXT_AGENT_NAME", "");
		setLabel(tab, "TEXT_AGENT_ASSIGNMENT", "");
		return;
	}
	if (role != AgentType::Role::Soldier)
	{
		setLabel(tab, "TEXT_AGENT_NAME", a->name);
		UString text;
		// An assigned lab takes precedence over recentlyHired, which is looked at only for an
		// agent without one.
		if (auto lab = a->lab_assigned.getSp())
		{
			auto topic = lab->current_project.getSp();
			if (!topic)
				text = tr("No project assigned");
			else
			{
				// For an engineer the percentage takes in the items done and the goal as well as
				// the hours; for the other roles it rests on the topic's hours alone.
				const int p = role == AgentType::Role::Engineer
				                  ? manufactureProgressPercent(static_cast<float>(lab->manufacture_man_hours_invested),
				                                               static_cast<float>(topic->man_hours),
				                                               static_cast<float>(lab->manufacture_done),
				                                               static_cast<float>(lab->manufacture_goal))
				                  : researchProgressPercent(static_cast<float>(topic->man_hours_progress),
				                                            static_cast<float>(topic->man_hours));
				text = topic->name + format(" ({0}%)", p);
			}
		}
		else if (a->recentlyHired)
			text = tr("Reporting to base");
		else
			text = role == AgentType::Role::Engineer ? tr("Not assigned to workshop") : tr("Not assigned to lab");
		setLabel(tab, "TEXT_AGENT_ASSIGNMENT", text);
		return;
	}
	setLabel(tab, "TEXT_AGENT_NAME", formatRuntime(tr("{0} {1}"), a->getRankName(), a->name));
	auto vehicle = a->currentVehicle.getSp();
	auto home = a->homeBuilding.getSp();
	const auto missionTarget = [](const auto &missions) -> StateRef<Building> {
		// Only the first mission counts, and an empty list gives a null reference.
		return missions.empty() ? StateRef<Building>() : missions.front().targetBuilding;
	};
	SoldierLocationFacts facts;
	// The building is tested before the ids are compared; otherwise an agent who is outside and
	// has no home could pass for being at home.
	facts.inHomeBuilding = a->currentBuilding && a->currentBuilding.id == a->homeBuilding.id;
	facts.inVehicleInHomeBuilding =
	    vehicle && vehicle->currentBuilding && vehicle->currentBuilding.id == a->homeBuilding.id;
	facts.recentlyHired = a->recentlyHired;
	facts.inBuilding = static_cast<bool>(a->currentBuilding);
	facts.inVehicleInBuilding = vehicle && vehicle->currentBuilding;
	StateRef<Building> target = missionTarget(a->missions);
	// The agent's own mission comes first; that of the vehicle counts only if the agent's names no
	// building.
	if (!target && vehicle)
		target = missionTarget(vehicle->missions);
	facts.missionTargetsBuilding = static_cast<bool>(target);
	facts.missionTargetIsHome = target && target.id == a->homeBuilding.id;
	UString text;
	const auto buildingName = [](const StateRef<Building> &b) {
		auto building = b.getSp();
		return building ? building->name : UString();
	};
	switch (decideSoldierLocation(facts))
	{
		case SoldierLocation::AtHome:
		{
			auto base = home ? home->base.getSp() : nullptr;
			// Being wounded hides the training text, but only while the agent has no mission.
			if (a->missions.empty() && a->current_stats.health > a->modified_stats.health)
				text = tr("Wounded");
			else if (a->trainingAssignment == TrainingAssignment::None)
				text = a->type->canTrain ? tr("Not assigned to training") : tr("(Android training not possible)");
			else
			{
				// None was handled above, so whatever is not Physical is shown as psionic
				// training.
				const bool physical = a->trainingAssignment == TrainingAssignment::Physical;
				// Without a home base the usage counts as 0.
				const float usage =
				    base ? base->getUsage(gs, physical ? FacilityType::Capacity::Training : FacilityType::Capacity::Psi, 0)
				         : 0.0f;
				text = formatRuntime(physical ? tr("Combat training (efficiency={0:.0f}%)")
				                       : tr("Psionic training (efficiency={0:.0f}%)"),
				              trainingEfficiency(usage));
			}
			break;
		}
		case SoldierLocation::ReportingToBase:
			text = tr("Reporting to base");
			break;
		case SoldierLocation::AtBuilding:
			// The agent's own building goes before the vehicle's. The vehicle is dereferenced
			// without a test, so decideSoldierLocation may return AtBuilding only if inBuilding or
			// inVehicleInBuilding is set.
			text = formatRuntime(tr("At {0}"), buildingName(a->currentBuilding ? a->currentBuilding : vehicle->currentBuilding));
			break;
		case SoldierLocation::ReturningToBase:
			text = tr("Returning to base");
			break;
		case SoldierLocation::TravelingToBuilding:
			text = formatRuntime(tr("Traveling to: {0}"), buildingName(target));
			break;
		case SoldierLocation::TravelingToMapPoint:
			text = tr("Traveling to: map point");
			break;
	}
	setLabel(tab, "TEXT_AGENT_ASSIGNMENT", text);
}

// Works in two stages. The buttons are looked up and wired only when the number of bases has
// changed; their base, image and tooltip are set on each call. The base name label belongs to the
// first stage, so it is not rewritten by a plain refresh.
void CityView::refreshBaseView()
{
	if (uiTabs.empty() || !uiTabs[0])
		return;
	const auto &tab = uiTabs[0];
	if (baseButtonsLaidOutFor != state->player_bases.size())
	{
		baseButtonsLaidOutFor = state->player_bases.size();
		setLabel(tab, "TEXT_BASE_NAME", state->current_base ? state->current_base->name : UString());
		// All the old buttons are blanked before the new layout: if three bases become two, the
		// third button has to disappear. Clearing the data also removes the button's link to a
		// base that is gone.
		for (auto &button : miniViews)
		{
			button->setData<void>(nullptr);
			button->setImage(nullptr);
			button->setDepressedImage(nullptr);
			button->ToolTipText = "";
			button->setVisible(false);
		}
		miniViews.clear();
		for (size_t i = 1; i <= state->player_bases.size(); i++)
		{
			const UString buttonId = format("BUTTON_BASE_{0}", i);
			auto button = tab->findControlTyped<GraphicButton>(buttonId);
			if (!button)
			{
				// A missing control is logged and left out of miniViews, so the bases after it
				// move up to the next button that was found.
				LogError("Failed to find UI control matching \"{0}\"", buttonId);
				continue;
			}
			miniViews.push_back(button);
			// A new layout finds the same controls again. Adding the callback a second time would
			// run clickBaseButton twice for one click.
			if (std::find(wiredBaseButtons.begin(), wiredBaseButtons.end(), button) != wiredBaseButtons.end())
				continue;
			wiredBaseButtons.push_back(button);
			// A shared pointer captured here would make the button own itself through its callback
			// and never be freed. The base is read at the time of the click, so a button that gets
			// another base needs no new callback.
			GraphicButton *raw = button.get();
			button->addCallback(FormEventType::ButtonClick,
			                    [this, raw](FormsEvent *) { clickBaseButton(raw->getData<Base>()); });
		}
	}
	size_t n = 0;
	for (const auto &[id, base] : state->player_bases)
	{
		// Bases beyond the available buttons are not shown.
		if (n >= miniViews.size())
			break;
		const auto &button = miniViews[n++];
		button->setVisible(true);
		button->setData(base);
		auto image = base ? makeMiniBaseImage(*base, FacilityHighlight::None, nullptr) : nullptr;
		button->setImage(image);
		button->setDepressedImage(image);
		button->ToolTipText = base ? base->name : UString();
	}
}

} // namespace Vantorel
