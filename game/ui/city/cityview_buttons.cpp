// The city screen's command buttons: the screens they open (one table), the vehicle settings,
// the weapon slots, the training switch and the lab a research button opens.
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/forms_enums.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/codexium.h"
#include "game/state/city/city.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/ui/base/basebuyscreen.h"
#include "game/ui/base/basescreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/city/alertscreen.h"
#include "game/ui/city/basedefensescreen.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/city/bribescreen.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/city/cityview.h"
#include "game/ui/city/cityview_battle.h"
#include "game/ui/city/cityview_selection.h"
#include "game/ui/city/infiltrationscreen.h"
#include "game/ui/city/locationscreen.h"
#include "game/ui/city/scorescreen.h"
#include "game/ui/city/weeklyfundingscreen.h"
#include "game/ui/codexium/codexiumcategoryview.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/eventnotificationscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/messagelogscreen.h"
#include "game/ui/general/messagebox.h"

namespace Vantorel
{

namespace
{
// Positions in uiTabs. The lab tabs, 3 to 5, are listed in labTabs instead. OrganisationTab is the
// highest index used, so wireTabControls checks the size against it once before it touches a tab.
constexpr int BasesTab = 0;
constexpr int VehicleTab = 1;
constexpr int SoldierTab = 2;
constexpr int OrganisationTab = 7;

// Takes the first match in the order of the base's facility list. Null entries and facilities
// without a type are skipped, and a null base or no match gives an empty pointer, which callers
// must expect.
sp<Facility> firstFacilityOfKind(const sp<Base> &base, FacilityType::Capacity kind)
{
	if (!base)
		return {};
	for (const auto &facility : base->facilities)
		if (facility && facility->type && facility->type->capacityType == kind)
			return facility;
	return {};
}

// Adds a callback to a control found by its id. A null form is passed over silently, so a tab can
// be handed in unchecked, while a missing control only logs a warning and lets the rest of the
// wiring go on.
template <typename T> void onEvent(const sp<Form> &form, std::string_view id, FormEventType type, T callback)
{
	if (!form)
		return;
	if (auto control = form->findControl(UString(id)))
		control->addCallback(type, std::move(callback));
	else
		LogWarning("City screen: no control \"{0}\" to wire", UString(id));
}

// Each entry ties a control to the value that its selected event writes to all of the player's
// selected vehicles. A new mode needs only a line here, as the wiring loops over the table.
constexpr std::pair<std::string_view, Vehicle::AttackMode> attackModeButtons[] = {
    {"BUTTON_ATTACK_MODE_AGGRESSIVE", Vehicle::AttackMode::Aggressive},
    {"BUTTON_ATTACK_MODE_STANDARD", Vehicle::AttackMode::Standard},
    {"BUTTON_ATTACK_MODE_DEFENSIVE", Vehicle::AttackMode::Defensive},
    {"BUTTON_ATTACK_MODE_EVASIVE", Vehicle::AttackMode::Evasive},
};
constexpr std::pair<std::string_view, Vehicle::Altitude> altitudeButtons[] = {
    {"BUTTON_ALTITUDE_HIGHEST", Vehicle::Altitude::Highest},
    {"BUTTON_ALTITUDE_HIGH", Vehicle::Altitude::High},
    {"BUTTON_ALTITUDE_STANDARD", Vehicle::Altitude::Standard},
    {"BUTTON_ALTITUDE_LOW", Vehicle::Altitude::Low},
};
// These buttons change no vehicle by themselves. They put the view into a selection state, and a
// later click on the map supplies the target.
constexpr std::pair<std::string_view, CitySelectionState> vehiclePromptButtons[] = {
    {"BUTTON_GOTO_BUILDING", CitySelectionState::GotoBuilding},
    {"BUTTON_GOTO_LOCATION", CitySelectionState::GotoLocation},
    {"BUTTON_VEHICLE_ATTACK", CitySelectionState::AttackVehicle},
    {"BUTTON_VEHICLE_ATTACK_BUILDING", CitySelectionState::AttackBuilding},
};
// The research buttons of the three lab tabs.
struct LabTab
{
	// The tab is an index into uiTabs. The role picks the staff member whose lab is wanted, and
	// the kind is the facility looked for when that person has no lab.
	int tab;
	AgentType::Role role;
	FacilityType::Capacity kind;
};
constexpr LabTab labTabs[] = {
    {3, AgentType::Role::BioChemist, FacilityType::Capacity::Chemistry},
    {4, AgentType::Role::Engineer, FacilityType::Capacity::Workshop},
    {5, AgentType::Role::Physicist, FacilityType::Capacity::Physics},
};
// The position in this array is the number stored in cityViewOrgButtonIndex, so the order matters:
// BUTTON_SHOW_ALL stores 0 and BUTTON_SHOW_NEUTRAL stores 3. Moving an entry changes what its
// button stores.
constexpr std::string_view orgFilterButtons[] = {"BUTTON_SHOW_ALL",     "BUTTON_SHOW_ALLIED",
                                                 "BUTTON_SHOW_FRIENDLY", "BUTTON_SHOW_NEUTRAL",
                                                 "BUTTON_SHOW_UNFRIENDLY", "BUTTON_SHOW_HOSTILE"};
} // namespace

// Gives the text that openScreen translates for its notice when no stage could be made. The switch
// has no default, so a compiler can warn about a screen left out, and the question mark covers a
// value outside the enumeration.
const char *cityScreenName(CityScreen screen)
{
	switch (screen)
	{
		case CityScreen::Infiltration:
			return "Alien infiltration";
		case CityScreen::Score:
			return "Score";
		case CityScreen::Codexium:
		case CityScreen::CodexiumEntry:
			return "Codexium";
		case CityScreen::Options:
			return "Options";
		case CityScreen::MessageLog:
			return "Message log";
		case CityScreen::Base:
			return "Base";
		case CityScreen::BaseSelect:
			return "Build base";
		case CityScreen::VehicleEquip:
			return "Vehicle equipment";
		case CityScreen::AgentEquip:
			return "Agent equipment";
		case CityScreen::Location:
			return "Location";
		case CityScreen::Research:
			return "Research";
		case CityScreen::Bribe:
			return "Bribe";
		case CityScreen::BaseDefense:
			return "Base defence";
		case CityScreen::Alert:
			return "Alert";
		case CityScreen::Treaty:
			return "Diplomatic treaty";
		case CityScreen::WeeklyFunding:
			return "Weekly funding";
		case CityScreen::Notification:
			return "Notification";
		case CityScreen::BattleBriefing:
			return "Battle";
		case CityScreen::Building:
			return "Building";
	}
	return "?";
}

namespace
{

// What the city's dialogs open but do not own: the equipment screens and the battle's briefing.
CityDialogHooks cityDialogHooks()
{
	// The hooks keep the dialogs from having to know these screens: each dialog is given the
	// callables and gets back a plain Stage. They capture nothing, so they can outlive the city
	// view.
	CityDialogHooks hooks;
	hooks.agentEquipment = [](std::shared_ptr<GameState> state, StateRef<Agent> agent) {
		return makeAEquipScreen(state, agent.getSp());
	};
	hooks.vehicleEquipment = [](std::shared_ptr<GameState> state, StateRef<Vehicle> vehicle) {
		return makeVEquipScreen(state, vehicle.getSp());
	};
	hooks.battle = [](std::shared_ptr<GameState> state, CityBattleRequest request) -> std::shared_ptr<Stage> {
		if (!state)
			return {};
		// The dialog names the side met: the raided owner, the aliens, a base's attacker.
		CityBattleSetup setup;
		// The target vehicle is left unset, so this hook starts building battles only. A request
		// without a building ends in the logged error of makeCityBattleBriefing and yields no
		// stage.
		setup.target = std::move(request.opponent);
		setup.agents = std::move(request.agents);
		setup.playerVehicle = std::move(request.playerVehicle);
		setup.building = std::move(request.building);
		return makeCityBattleBriefing(std::move(state), std::move(setup), request.raid);
	};
	return hooks;
}

} // namespace

// One line per screen: a screen that joins the game is made here from the request.
std::shared_ptr<Stage> makeCityScreen(const std::shared_ptr<GameState> &state, CityView &view,
                                      const CityScreenRequest &request)
{
	if (!state)
		return {};
	// The screens that go back to the view they came from hold it shared; a view no stage
	// holds (a test's) opens them without it.
	const auto self = std::dynamic_pointer_cast<CityView>(view.weak_from_this().lock());
	// An empty result is a normal answer here, given when a request lacks what its screen needs.
	// openScreen turns it into a notice, so a new case can simply return null for an incomplete
	// request.
	switch (request.screen)
	{
		case CityScreen::Infiltration:
			return makeInfiltrationScreen(state);
		case CityScreen::Score:
			return makeScoreScreen(state);
		case CityScreen::Codexium:
			return makeCodexiumView(state);
		case CityScreen::CodexiumEntry:
			return request.entry ? makeCodexiumEntryView(state, request.entry) : nullptr;
		case CityScreen::BaseSelect:
			// The selection screen receives a callable that makes the purchase screen for a given
			// building, and therefore needs no knowledge of BaseBuyScreen.
			return makeBaseSelectScreen(state, request.centre,
			                            [](std::shared_ptr<GameState> s, StateRef<Building> building) {
				                            return std::make_shared<BaseBuyScreen>(s, building.getSp());
			                            });
		case CityScreen::Base:
			return makeBaseScreen(state, request.base ? request.base.getSp() : nullptr);
		case CityScreen::Research:
			return std::make_shared<ResearchScreen>(state, request.facility);
		case CityScreen::VehicleEquip:
			// Without a vehicle the screen shows the player's first.
			return makeVEquipScreen(state, request.vehicle ? request.vehicle.getSp() : nullptr);
		case CityScreen::AgentEquip:
			return makeAEquipScreen(state, request.agent ? request.agent.getSp() : nullptr);
		case CityScreen::Location:
			// The agent is tested first, so a request that names both an agent and a vehicle opens
			// the agent's location.
			if (request.agent)
				return makeAgentLocationScreen(state, request.agent.getSp(), cityDialogHooks());
			if (request.vehicle)
				return makeVehicleLocationScreen(state, request.vehicle.getSp(), cityDialogHooks());
			return {};
		case CityScreen::Bribe:
			return makeBribeScreen(state);
		case CityScreen::BaseDefense:
			return makeBaseDefenseScreen(state, request.base, request.organisation, cityDialogHooks());
		case CityScreen::Alert:
			return request.building ? makeAlertScreen(state, request.building.getSp(), cityDialogHooks()) : nullptr;
		case CityScreen::Treaty:
			return makeDiplomaticTreatyScreen(state, request.organisation);
		case CityScreen::WeeklyFunding:
			return makeWeeklyFundingScreen(state);
		case CityScreen::Building:
			return request.building ? makeBuildingScreen(state, request.building.getSp(), cityDialogHooks())
			                        : nullptr;
		case CityScreen::Options:
			return makeInGameOptions(state);
		case CityScreen::MessageLog:
			return makeMessageLogScreen(state, self);
		case CityScreen::Notification:
			return makeEventNotificationScreen(state, self, request.message, request.eventType);
		// A request of this kind makes no stage. Briefings come from the battle hook, which has
		// the opponent, agents and place at hand.
		case CityScreen::BattleBriefing:
			return {};
	}
	return {};
}

void CityView::openScreen(const CityScreenRequest &request)
{
	// Recorded before the stage is made, so lastRequest also holds a request that ended in the
	// notice.
	lastRequest = request;
	auto stage = makeCityScreen(state, *this, request);
	if (!stage)
	{
		showNotAvailableYet(tr(cityScreenName(request.screen)));
		return;
	}
	// Without a framework instance the stage is still made and then dropped, so the request and
	// the factory can be exercised without a running game.
	if (Framework::hasInstance())
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, stage));
}

// The callbacks hold a bare pointer to this view, so it must outlive the controls they are
// attached to. What a click acts on, such as the selection or the current city, is looked up when
// the click comes and not at wiring time.
void CityView::wireTabControls()
{
	// Builds a callback for screens that need nothing but their kind. Buttons that must add a
	// vehicle, an agent or a map position fill in their own request further down.
	const auto screen = [this](CityScreen which) {
		return [this, which](FormsEvent *) {
			CityScreenRequest request;
			request.screen = which;
			openScreen(request);
		};
	};
	onEvent(baseForm, "BUTTON_SHOW_ALIEN_INFILTRATION", FormEventType::ButtonClick, screen(CityScreen::Infiltration));
	onEvent(baseForm, "BUTTON_SHOW_SCORE", FormEventType::ButtonClick, screen(CityScreen::Score));
	onEvent(baseForm, "BUTTON_SHOW_CODEXIUM", FormEventType::ButtonClick, screen(CityScreen::Codexium));
	onEvent(baseForm, "BUTTON_SHOW_OPTIONS", FormEventType::ButtonClick, screen(CityScreen::Options));
	onEvent(baseForm, "BUTTON_SHOW_LOG", FormEventType::ButtonClick, screen(CityScreen::MessageLog));
	// The buttons of the base form are wired by now and work without tabs. Everything below
	// indexes uiTabs directly: with 7 tabs the test 7 <= 7 returns here, with 8 the last index
	// used, 7, is in range.
	if (uiTabs.size() <= static_cast<size_t>(OrganisationTab))
		return;

	// Bases.
	const auto &bases = uiTabs[BasesTab];
	onEvent(bases, "BUTTON_SHOW_BASE", FormEventType::ButtonClick, screen(CityScreen::Base));
	onEvent(bases, "BUTTON_BUILD_BASE", FormEventType::ButtonClick, [this](FormsEvent *) {
		CityScreenRequest request;
		request.screen = CityScreen::BaseSelect;
		request.centre = centerPos;
		openScreen(request);
	});

	// Vehicles.
	const auto &vehicles = uiTabs[VehicleTab];
	// Control ids count from 1 and slots from 0, so VEHICLE_WEAPON_1_DISABLED switches slot 0.
	for (int n = 1; n <= static_cast<int>(vehicleWeaponsDisabled.size()); n++)
	{
		const auto id = format("VEHICLE_WEAPON_{0}_DISABLED", n);
		onEvent(vehicles, id, FormEventType::CheckBoxSelected, [this, n](FormsEvent *) { setWeaponDisabled(n - 1, true); });
		onEvent(vehicles, id, FormEventType::CheckBoxDeSelected,
		        [this, n](FormsEvent *) { setWeaponDisabled(n - 1, false); });
		// No weapon is shown yet: its box is hidden until one is.
		if (auto box = vehicles ? vehicles->findControlTyped<CheckBox>(id) : nullptr)
			box->setVisible(false);
	}
	onEvent(vehicles, "BUTTON_EQUIP_VEHICLE", FormEventType::ButtonClick, [this](FormsEvent *) {
		// The screen needs the player to own at least one vehicle, but not to have one selected.
		// With no selection the request carries no vehicle and makeCityScreen passes null on.
		bool anyOwn = false;
		for (const auto &[id, v] : state->vehicles)
			if (v && ownedByPlayer(*state, v->owner))
			{
				anyOwn = true;
				break;
			}
		if (!anyOwn)
			return;
		CityScreenRequest request;
		request.screen = CityScreen::VehicleEquip;
		const auto own = selectedOwnVehicles(*state);
		if (!own.empty())
			request.vehicle = StateRef<Vehicle>(state.get(), own.front());
		openScreen(request);
	});
	onEvent(vehicles, "BUTTON_VEHICLE_BUILDING", FormEventType::ButtonClick, [this](FormsEvent *) {
		const auto own = selectedOwnVehicles(*state);
		if (own.empty())
			return;
		CityScreenRequest request;
		request.screen = CityScreen::Location;
		request.vehicle = StateRef<Vehicle>(state.get(), own.front());
		openScreen(request);
	});
	for (const auto &[id, prompt] : vehiclePromptButtons)
	{
		// Copied to a named local because a lambda cannot capture a structured binding before
		// C++20.
		const CitySelectionState next = prompt;
		onEvent(vehicles, id, FormEventType::ButtonClick, [this, next](FormsEvent *) {
			// The prompt starts only with an own vehicle selected, so that the click that follows
			// has something to give the order to.
			if (!selectedOwnVehicles(*state).empty())
				setSelectionState(next);
		});
	}
	onEvent(vehicles, "BUTTON_GOTO_BASE", FormEventType::ButtonClick, [this](FormsEvent *) { orderGoToBase(); });
	for (const auto &[id, mode] : attackModeButtons)
	{
		const Vehicle::AttackMode value = mode;
		onEvent(vehicles, id, FormEventType::CheckBoxSelected, [this, value](FormsEvent *) {
			for (auto &v : selectedOwnVehicles(*state))
				v->attackMode = value;
		});
	}
	for (const auto &[id, altitude] : altitudeButtons)
	{
		const Vehicle::Altitude value = altitude;
		onEvent(vehicles, id, FormEventType::CheckBoxSelected, [this, value](FormsEvent *) {
			for (auto &v : selectedOwnVehicles(*state))
				v->altitude = value;
		});
	}

	// Soldiers.
	const auto &soldiers = uiTabs[SoldierTab];
	onEvent(soldiers, "BUTTON_AGENT_BUILDING", FormEventType::ButtonClick, [this](FormsEvent *) {
		const auto selected = selectedSoldierList(*state);
		if (selected.empty())
			return;
		CityScreenRequest request;
		request.screen = CityScreen::Location;
		request.agent = StateRef<Agent>(state.get(), selected.front());
		openScreen(request);
	});
	onEvent(soldiers, "BUTTON_EQUIP_AGENT", FormEventType::ButtonClick, [this](FormsEvent *) {
		// As with the vehicles, owning one soldier is enough to open the screen and the selection
		// only chooses who is passed along. Agents of other roles do not count, so a player with
		// scientists alone gets nothing.
		bool anySoldier = false;
		for (const auto &[id, a] : state->agents)
			if (a && ownedByPlayer(*state, a->owner) && a->type && a->type->role == AgentType::Role::Soldier)
			{
				anySoldier = true;
				break;
			}
		if (!anySoldier)
			return;
		CityScreenRequest request;
		request.screen = CityScreen::AgentEquip;
		const auto selected = selectedSoldierList(*state);
		if (!selected.empty())
			request.agent = StateRef<Agent>(state.get(), selected.front());
		openScreen(request);
	});
	onEvent(soldiers, "BUTTON_GOTO_BUILDING", FormEventType::ButtonClick, [this](FormsEvent *) {
		if (!selectedSoldierList(*state).empty())
			setSelectionState(CitySelectionState::GotoBuilding);
	});
	onEvent(soldiers, "BUTTON_GOTO_BASE", FormEventType::ButtonClick, [this](FormsEvent *) {
		const auto selected = selectedSoldierList(*state);
		// Only the first selected soldier is tested: if that one is aboard a vehicle, the button
		// does nothing for the whole selection.
		if (!selected.empty() && !selected.front()->currentVehicle)
			orderGoToBase();
	});
	for (const auto mode : {TrainingAssignment::Physical, TrainingAssignment::Psi})
	{
		const auto id = mode == TrainingAssignment::Physical ? "BUTTON_AGENT_PHYSICAL" : "BUTTON_AGENT_PSI";
		auto box = soldiers ? soldiers->findControlTyped<CheckBox>(id) : nullptr;
		if (!box)
			continue;
		// The callback keeps a bare pointer because it is stored in the box itself. A shared
		// pointer there would make the box own itself and never be freed.
		CheckBox *raw = box.get();
		// This listens to the mouse click and not to the selected events, because the handler must
		// run before the box flips. The state it passes on is therefore the one before the click.
		box->addCallback(FormEventType::MouseClick,
		                 [this, mode, raw](FormsEvent *) { trainingSwitch(mode, raw->isChecked()); });
	}

	// Labs.
	for (const auto &lab : labTabs)
	{
		const LabTab which = lab;
		onEvent(uiTabs[static_cast<size_t>(which.tab)], "BUTTON_RESEARCH", FormEventType::ButtonClick,
		        [this, which](FormsEvent *) {
			        CityScreenRequest request;
			        request.screen = CityScreen::Research;
			        // Looked up at the click, since the staff selection and the bases can change
			        // after the wiring. The lookup may also switch the current base, and it can
			        // give an empty facility, which is passed on as it is.
			        request.facility = findLabFacility(which.role, which.kind);
			        openScreen(request);
		        });
	}

	// Organisations.
	const auto &organisations = uiTabs[OrganisationTab];
	for (int index = 0; index < static_cast<int>(std::size(orgFilterButtons)); index++)
		onEvent(organisations, orgFilterButtons[index], FormEventType::CheckBoxSelected, [this, index](FormsEvent *) {
			// The filter is kept in the city and not in the view. The update comes last, so it
			// runs with the new index stored and the list scrolled back to the top.
			if (auto city = state->current_city.getSp())
				city->cityViewOrgButtonIndex = index;
			if (auto list = uiTabs[OrganisationTab]->findControlTyped<ListBox>("ORGANISATION_LIST"))
				if (auto scroller = list->getScroller())
					scroller->setValue(0);
			update();
		});
	onEvent(organisations, "BUTTON_BRIBE", FormEventType::ButtonClick, [this](FormsEvent *) {
		auto city = state->current_city.getSp();
		// Testing the resolved pointer also turns away a reference to an organisation that cannot
		// be found, not just an empty one.
		if (!city || !city->cityViewSelectedOrganisation.getSp())
			return;
		CityScreenRequest request;
		request.screen = CityScreen::Bribe;
		request.organisation = city->cityViewSelectedOrganisation;
		openScreen(request);
	});
}

// Picks the vehicle that setWeaponDisabled acts on. The front of the selection counts if the
// player owns it; otherwise the entry after it is taken. The size test keeps std::next from giving
// the end iterator, and the result can be empty.
std::shared_ptr<Vehicle> CityView::shownOwnVehicle() const
{
	auto city = state->current_city.getSp();
	if (!city || city->cityViewSelectedOwnedVehicles.empty())
		return {};
	auto first = city->cityViewSelectedOwnedVehicles.front().getSp();
	if (first && ownedByPlayer(*state, first->owner))
		return first;
	if (city->cityViewSelectedOwnedVehicles.size() < 2)
		return {};
	return std::next(city->cityViewSelectedOwnedVehicles.begin())->getSp();
}

void CityView::setWeaponDisabled(int slot, bool disabled)
{
	// The negative test must come before the cast, which would turn -1 into a huge unsigned
	// number.
	if (slot < 0 || static_cast<size_t>(slot) >= vehicleWeaponsDisabled.size())
		return;
	// The flag is stored even when there is no vehicle to apply it to.
	vehicleWeaponsDisabled[static_cast<size_t>(slot)] = disabled;
	auto vehicle = shownOwnVehicle();
	if (!vehicle)
		return;
	// Counts weapons only, since a slot number means the nth weapon and not the nth piece of
	// equipment. With an engine, a weapon and a second weapon fitted, slot 1 reaches the third
	// piece: the engine is skipped, the first weapon compares 0 and the second compares 1. A slot
	// beyond the last weapon changes nothing.
	int n = 0;
	for (auto &equipment : vehicle->equipment)
	{
		if (!equipment || !equipment->type || equipment->type->type != EquipmentSlotType::VehicleWeapon)
			continue;
		if (n++ == slot)
		{
			equipment->fireBlocked = disabled;
			return;
		}
	}
}

// Runs before the box flips, so wasChecked being false means the click is switching this training
// on. Switching on assigns every selected soldier to the mode; switching off releases those who
// are in it. This box is left to the flip, while its partner has to be set by hand.
void CityView::trainingSwitch(TrainingAssignment mode, bool wasChecked)
{
	if (uiTabs.size() <= static_cast<size_t>(SoldierTab))
		return;
	const auto &tab = uiTabs[SoldierTab];
	const bool physical = mode == TrainingAssignment::Physical;
	auto box = tab->findControlTyped<CheckBox>(physical ? "BUTTON_AGENT_PHYSICAL" : "BUTTON_AGENT_PSI");
	auto partner = tab->findControlTyped<CheckBox>(physical ? "BUTTON_AGENT_PSI" : "BUTTON_AGENT_PHYSICAL");
	const auto soldiers = selectedSoldierList(*state);
	if (!wasChecked)
	{
		// The two boxes exclude each other, so the partner is cleared before the soldiers are
		// assigned.
		if (partner)
			partner->setChecked(false);
		bool anyAssigned = false;
		for (auto &agent : soldiers)
		{
			agent->assignTraining(mode);
			// Read back from the agent because an assignment may not take. One soldier who ends up
			// with any training is enough to let the box become checked.
			anyAssigned = anyAssigned || agent->trainingAssignment != TrainingAssignment::None;
		}
		// No soldier could train: the flip the click makes next leaves the box unchecked.
		if (!anyAssigned && box)
			box->setChecked(!box->isChecked());
		return;
	}
	const auto other = physical ? TrainingAssignment::Psi : TrainingAssignment::Physical;
	bool otherShown = false;
	for (auto &agent : soldiers)
	{
		// Soldiers in the other training keep it; only those in the mode being switched off are
		// released.
		if (agent->trainingAssignment == mode)
			agent->assignTraining(TrainingAssignment::None);
		otherShown = otherShown || agent->trainingAssignment == other;
	}
	// In a mixed selection the partner lights up once this mode is off. With one soldier in
	// physical and one in psi training, switching physical off frees the first, and the second
	// makes the psi box checked.
	if (otherShown && partner)
		partner->setChecked(true);
}

// Finds the facility the research screen opens on. With staff selected it tries the first one of
// the wanted role: their own lab, or the first facility of the kind in their home base if they
// have none. It also makes that home base the current one, so calling this is not a mere query.
std::shared_ptr<Facility> CityView::findLabFacility(AgentType::Role role, FacilityType::Capacity kind)
{
	// With no staff selected the current base alone decides, and the answer is empty if it has no
	// such facility. The search through all bases further down is not reached.
	if (labStaffSelection.empty())
		return firstFacilityOfKind(state->current_base.getSp(), kind);
	sp<Facility> result;
	sp<Agent> agent;
	for (const auto &ref : labStaffSelection)
		if (auto a = ref.getSp(); a && a->type && a->type->role == role)
		{
			agent = a;
			break;
		}
	if (agent)
	{
		auto home = agent->homeBuilding.getSp();
		auto base = home ? home->base.getSp() : nullptr;
		// The current base changes only to a base that exists.
		if (base)
		{
			state->current_base = home->base;
			if (agent->lab_assigned.getSp())
			{
				// Matched by the id of the lab and not by the kind of facility, so it finds the
				// very lab the person works in even if the base has several of that kind.
				for (const auto &facility : base->facilities)
					if (facility && facility->lab.id == agent->lab_assigned.id)
					{
						result = facility;
						break;
					}
			}
			else
				result = firstFacilityOfKind(base, kind);
		}
	}
	// Reached when nobody selected has the role, the home base is missing, or the lab or kind was
	// not found there. The first player base with such a facility supplies the result, but the
	// current base is not changed to it.
	if (!result)
		for (const auto &[id, base] : state->player_bases)
			if ((result = firstFacilityOfKind(base, kind)))
				break;
	return result;
}

} // namespace Vantorel
