/*
 * Runs the skirmish set-up screen: it holds one chosen location, reads the sliders and boxes, and
 * decides whether OK opens the location list, the force dialog or the battle set-up. The list
 * reports back through setLocation, the force dialog through goToBattle. Once a battle start is
 * pending, resume() arms it and the next update() runs it, so both calls are needed in that order.
 * If the screen ends with the campaign changed but no battle started, finish() undoes the build.
 * At most one of the three location references is set, and the methods here rely on that.
 */
#include "game/ui/skirmish/skirmish.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/skirmish/mapselector.h"
#include "game/ui/skirmish/selectforces.h"
#include "game/ui/skirmish/skirmish_controls.h"
#include <SDL_keycode.h>
#include <algorithm>

namespace Vantorel
{

namespace
{
constexpr FormControlId skirmishControls[] = {
    controlId<Label>("TEXT_FUNDS"),
    controlId<Label>("LOCATION"),
    controlId<ScrollBar>("NUM_HUMANS_SLIDER"),
    controlId<Label>("NUM_HUMANS"),
    controlId<ScrollBar>("NUM_HYBRIDS_SLIDER"),
    controlId<Label>("NUM_HYBRIDS"),
    controlId<ScrollBar>("NUM_ANDROIDS_SLIDER"),
    controlId<Label>("NUM_ANDROIDS"),
    controlId<ScrollBar>("DAYS_PHYSICAL_SLIDER"),
    controlId<Label>("DAYS_PHYSICAL"),
    controlId<ScrollBar>("DAYS_PSI_SLIDER"),
    controlId<Label>("DAYS_PSI"),
    controlId<ScrollBar>("PLAYER_TECH_SLIDER"),
    controlId<Label>("PLAYER_TECH"),
    controlId<ScrollBar>("ALIEN_SCORE_SLIDER"),
    controlId<Label>("ALIEN_SCORE"),
    controlId<ScrollBar>("ORG_SCORE_SLIDER"),
    controlId<Label>("ORG_SCORE"),
    controlId<ScrollBar>("ARMOR_SLIDER"),
    controlId<Label>("ARMOR"),
    controlId<CheckBox>("HOTSEAT"),
    controlId<CheckBox>("ALTERNATIVE_ATTACK"),
    controlId<CheckBox>("CUSTOMISE_FORCES"),
    controlId<TextButton>("BUTTON_OK"),
    controlId<TextButton>("BUTTON_SELECTMAP"),
};
constexpr FormIdTable skirmishTable{"skirmish", skirmishControls};

// One slider of the screen: its label, its default and how the label reads its value.
struct SkirmishSlider
{
	const char *slider;
	const char *label;
	// These match the defaults of SkirmishSettings, which settings() passes along with each slider
	// id; change both together.
	int defaultValue;
	UString (*text)(int);
};

// Display only: the value 12 reads as 12K, while settings() still returns 12.
UString thousands(int value) { return format("{0}K", value); }

// In the order the defaults are set.
const SkirmishSlider skirmishSliders[] = {
    {"NUM_HUMANS_SLIDER", "NUM_HUMANS", 8, plainNumber},
    {"NUM_HYBRIDS_SLIDER", "NUM_HYBRIDS", 2, plainNumber},
    {"NUM_ANDROIDS_SLIDER", "NUM_ANDROIDS", 2, plainNumber},
    {"DAYS_PHYSICAL_SLIDER", "DAYS_PHYSICAL", 7, plainNumber},
    {"DAYS_PSI_SLIDER", "DAYS_PSI", 7, plainNumber},
    {"PLAYER_TECH_SLIDER", "PLAYER_TECH", 1, skirmishTechLabel},
    {"ALIEN_SCORE_SLIDER", "ALIEN_SCORE", 12, thousands},
    {"ORG_SCORE_SLIDER", "ORG_SCORE", 4, plainNumber},
    {"ARMOR_SLIDER", "ARMOR", 4, skirmishArmorLabel},
};

// The last index of the label table in skirmishArmorLabel. The slider's range and settings() are
// cut to it as well, so a new set means changing table and constant together.
constexpr int MaxArmorValue = 5;

void queue(StageCmd command) { Framework::getInstance().queueStageCommand(std::move(command)); }

bool ownedByAliens(const GameState &state, const Building &building)
{
	return building.owner.id == state.getAliens().id;
}
} // namespace

const FormIdTable &skirmishFormIds() { return skirmishTable; }

UString skirmishArmorLabel(int value)
{
	static const char *const labels[] = {"NONE", "MEGAPOL", "MEGAPOL+MB", "MARSEC", "Ordaxis+MB", "Ordaxis"};
	// The clamp keeps the index inside the table: -2 gives NONE and 9 gives the last entry.
	return labels[std::clamp(value, 0, MaxArmorValue)];
}

UString skirmishBaseText(const Base &base) { return format("[Base] {0}", base.name); }

UString skirmishVehicleText(const VehicleType &vehicleType)
{
	return format("[UFO] {0} [{1}]", vehicleType.name, vehicleType.battle_map.id);
}

UString skirmishBuildingText(const GameState &state, const Building &building)
{
	return format("[{0} Building] {1} [{2}]", ownedByAliens(state, building) ? "Alien" : "Human", building.name,
	              building.battle_map.id);
}

UString skirmishTechLabel(int value) { return value == 0 ? UString("NO") : plainNumber(value); }

SkirmishStart skirmishStartFor(bool hasBase, bool hasBuilding, bool buildingIsAlien, bool hasVehicle,
                               bool customiseChecked, bool alternativeAttackChecked)
{
	if (!hasBase && !hasBuilding && !hasVehicle)
		return SkirmishStart::ChooseMap;
	// Reached only with a location. A base or a checked customise box is enough by itself. A human
	// building comes here unless the raid box is checked; an alien building, a raided one or a UFO
	// goes on to Start when the customise box is clear.
	if (customiseChecked || hasBase || (!alternativeAttackChecked && hasBuilding && !buildingIsAlien))
		return SkirmishStart::CustomiseForces;
	return SkirmishStart::Start;
}

Skirmish::Skirmish(std::shared_ptr<GameState> stateIn) : DialogStage("skirmish"), state(std::move(stateIn))
{
	if (!menuform)
		return;
	if (state)
		if (auto funds = menuform->findControlTyped<Label>("TEXT_FUNDS"))
			funds->setText(state->getPlayerBalanceText());
	updateLocationText();
	// The armour table has six rows: a form's wider range would offer sets that do not exist.
	if (auto armor = menuform->findControlTyped<ScrollBar>("ARMOR_SLIDER"))
	{
		// The warning comes before the cuts so that it reports the form's own range: 0..9 is
		// logged as such, then the maximum becomes 5.
		if (armor->getMinimum() < 0 || armor->getMaximum() > MaxArmorValue)
			LogWarning("The ARMOR slider's range {0}..{1} is cut to 0..{2}", armor->getMinimum(), armor->getMaximum(),
			           MaxArmorValue);
		if (armor->getMaximum() > MaxArmorValue)
			armor->setMaximum(MaxArmorValue);
		if (armor->getMinimum() < 0)
			armor->setMinimum(0);
	}
	for (const auto &s : skirmishSliders)
	{
		auto slider = showSliderIn(menuform, s.slider, s.label, s.text);
		if (!slider)
			continue;
		// Set after showSliderIn, so the label is already connected. The text is then taken from
		// the slider rather than from the table, and so shows the value the slider really holds.
		slider->setValue(s.defaultValue);
		// A form whose slider starts at the default raises no change: fill the label anyway.
		if (auto label = menuform->findControlTyped<Label>(s.label))
			label->setText(s.text(slider->getValue()));
	}
}

Skirmish::~Skirmish() = default;

void Skirmish::begin() { queue(StageCmd(StageCmd::Command::Push, std::make_shared<MapSelector>(state, *this))); }

void Skirmish::resume()
{
	// Started from the next update, not here: a stack being cleared resumes each stage just
	// before finishing it, and a skirmish left that way must not start its battle.
	startOnUpdate = static_cast<bool>(pendingBattleStart);
}

void Skirmish::finish()
{
	// Left without the battle starting: the campaign gets back what the set-up added to it.
	if (!started && built.built && state)
	{
		LogWarning("The skirmish was left without a battle: its base, building and agents are taken out again");
		rollBackSkirmish(*state, built);
	}
}

void Skirmish::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	if (isKeyDown(e, SDLK_ESCAPE))
	{
		queue(StageCmd(StageCmd::Command::Pop, shared_from_this()));
		return;
	}
	if (isKeyDown(e, SDLK_RETURN) || isKeyDown(e, SDLK_KP_ENTER))
	{
		if (auto ok = menuform ? menuform->findControlTyped<TextButton>("BUTTON_OK") : nullptr)
			ok->click();
		return;
	}
	const UString clicked = clickedButtonId(e);
	if (clicked == "BUTTON_OK")
		okClicked();
	else if (clicked == "BUTTON_SELECTMAP")
		queue(StageCmd(StageCmd::Command::Push, std::make_shared<MapSelector>(state, *this)));
}

void Skirmish::okClicked()
{
	const bool building = static_cast<bool>(locBuilding);
	const auto start =
	    skirmishStartFor(static_cast<bool>(locBase), building, building && state && ownedByAliens(*state, *locBuilding),
	                     static_cast<bool>(locVehicle), boxChecked(menuform, "CUSTOMISE_FORCES"),
	                     boxChecked(menuform, "ALTERNATIVE_ATTACK"));
	switch (start)
	{
		case SkirmishStart::ChooseMap:
			queue(StageCmd(StageCmd::Command::Push, std::make_shared<MapSelector>(state, *this)));
			return;
		case SkirmishStart::CustomiseForces:
			customiseForces(true);
			return;
		case SkirmishStart::Start:
			// With all three custom flags false the empty map and the zeros are only fillers, not
			// a request for no forces.
			goToBattle(false, {}, false, 0, false, 0);
			return;
	}
}

void Skirmish::update()
{
	if (menuform)
		menuform->update();
	// Both are needed: a start can be pending while another stage is still on top, and resume() is
	// what arms it.
	if (!startOnUpdate || !pendingBattleStart)
		return;
	startOnUpdate = false;
	// Run once: the continuation replaces the stack, and a later resume must not start again.
	auto start = std::move(pendingBattleStart);
	// A moved-from std::function may still hold a target, so it is emptied by hand for
	// hasPendingBattleStart() and the next resume().
	pendingBattleStart = nullptr;
	start();
}

void Skirmish::clearLocation()
{
	locBuilding.clear();
	locVehicle.clear();
	locBase.clear();
}

// Taken by value, as in the other overloads, so a caller may pass the screen's current location:
// clearing the members cannot empty the argument.
void Skirmish::setLocation(StateRef<Base> base)
{
	clearLocation();
	locBase = std::move(base);
	updateLocationText();
}

void Skirmish::setLocation(StateRef<Building> building)
{
	clearLocation();
	locBuilding = std::move(building);
	updateLocationText();
}

void Skirmish::setLocation(StateRef<VehicleType> vehicleType)
{
	clearLocation();
	locVehicle = std::move(vehicleType);
	updateLocationText();
}

UString Skirmish::locationDescription() const
{
	if (locBuilding && state)
		return skirmishBuildingText(*state, *locBuilding);
	if (locVehicle)
		return skirmishVehicleText(*locVehicle);
	if (locBase)
		return skirmishBaseText(*locBase);
	return "[No map selected]";
}

void Skirmish::updateLocationText()
{
	if (auto label = menuform ? menuform->findControlTyped<Label>("LOCATION") : nullptr)
		label->setText(format("LOCATION: {0}", locationDescription()));
}

UString Skirmish::getLocationText() const
{
	auto label = menuform ? menuform->findControlTyped<Label>("LOCATION") : nullptr;
	return label ? label->getText() : format("LOCATION: {0}", locationDescription());
}

SkirmishSettings Skirmish::settings() const
{
	SkirmishSettings s;
	s.humans = sliderValue(menuform, "NUM_HUMANS_SLIDER", s.humans);
	s.hybrids = sliderValue(menuform, "NUM_HYBRIDS_SLIDER", s.hybrids);
	s.androids = sliderValue(menuform, "NUM_ANDROIDS_SLIDER", s.androids);
	s.daysPhysical = sliderValue(menuform, "DAYS_PHYSICAL_SLIDER", s.daysPhysical);
	s.daysPsi = sliderValue(menuform, "DAYS_PSI_SLIDER", s.daysPsi);
	s.playerTech = sliderValue(menuform, "PLAYER_TECH_SLIDER", s.playerTech);
	s.alienScoreThousands = sliderValue(menuform, "ALIEN_SCORE_SLIDER", s.alienScoreThousands);
	s.orgScore = sliderValue(menuform, "ORG_SCORE_SLIDER", s.orgScore);
	// Clamped here too, so the value stays within 0..5 whatever sliderValue returns.
	s.armor = std::clamp(sliderValue(menuform, "ARMOR_SLIDER", s.armor), 0, MaxArmorValue);
	s.hotseat = boxChecked(menuform, "HOTSEAT");
	s.alternativeAttack = boxChecked(menuform, "ALTERNATIVE_ATTACK");
	return s;
}

void Skirmish::customiseForces(bool allowEmptyAliens)
{
	if (!state || (!locBuilding && !locVehicle && !locBase))
		return;
	std::map<StateRef<AgentType>, int> aliens;
	// Decides between a map and null for the dialog. okClicked() passes true, so a building
	// without a preset crew opens with an empty map to fill in, whereas false would start it on
	// the default.
	bool haveAliens = allowEmptyAliens;
	if (locVehicle)
	{
		aliens = locVehicle->crew_downed;
		haveAliens = true;
	}
	else if (locBuilding && !locBuilding->preset_crew.empty())
	{
		aliens = locBuilding->preset_crew;
		haveAliens = true;
	}
	// -1 hides the guards, and stays for a base, a UFO and an alien building. A human building
	// gets 0, or its owner's guard count when raided: 6 puts the slider at 6, while 0 is sent as
	// null below and checks the default box.
	int guards = -1;
	if (locBuilding && !ownedByAliens(*state, *locBuilding))
	{
		guards = 0;
		if (boxChecked(menuform, "ALTERNATIVE_ATTACK") && locBuilding->owner)
			guards = locBuilding->owner->getGuardCount(*state);
	}
	// -1 stays for a UFO. A base starts at 5; a building takes the guard count of the state's
	// civilian organisation when there is one.
	int civilians = -1;
	if (locBase)
		civilians = 5;
	if (locBuilding && state->getCivilian())
		civilians = state->getCivilian()->getGuardCount(*state);
	// The dialog reads these pointers to locals in its constructor and keeps none of them, so they
	// need not outlive this call.
	queue(StageCmd(StageCmd::Command::Push, std::make_shared<SelectForces>(state, *this, haveAliens ? &aliens : nullptr,
	                                                                       guards != 0 ? &guards : nullptr,
	                                                                       civilians != 0 ? &civilians : nullptr)));
}

} // namespace Vantorel
