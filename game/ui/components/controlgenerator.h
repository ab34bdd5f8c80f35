#pragma once

#include "framework/ustring.h"
#include <memory>
#include <vector>

namespace Vantorel
{

class Agent;
class BitmapFont;
class Building;
class Control;
class Facility;
class GameState;
class Graphic;
class Image;
class Organisation;
class RGBImage;
class Vehicle;

// Which selection frame an agent or vehicle tile shows.
enum class SelectionState : int
{
	NotSelected = 0,
	Selected = 1,
	// The object is the first entry of its selection list.
	FirstSelected = 2,
};

// Where an agent or vehicle is in the city; the badge a tile shows. Stored as user data of
// "ICON_A" icons (read back as this type).
enum class CityUnitState : int
{
	InBase = 0,
	InVehicle = 1,
	InBuilding = 2,
	InMotion = 3,
};

// Whether and where an agent row shows the agent's skill.
enum class SkillDisplay : int
{
	Hidden = 0,
	Below = 1,
	Beside = 2,
};

// Everything an agent icon shows: two infos that compare equal draw the same icon.
struct AgentInfo
{
	std::shared_ptr<Agent> agent;
	int rank = 0;
	bool rankShown = false;
	CityUnitState cityState = CityUnitState::InMotion;
	bool cityStateShown = false;
	SelectionState selection = SelectionState::NotSelected;
	float healthFraction = 0;
	float stunFraction = 0;
	bool shieldShown = false;
	bool dimmed = false;
	bool psiAttacking = false;
	bool psiAttacked = false;
	bool fatallyWounded = false;

	// The agent compared as the same object, the fractions for equality (NaN differs).
	bool operator!=(const AgentInfo &other) const;
	bool operator==(const AgentInfo &other) const { return !(*this != other); }
};

// Everything a vehicle tile shows.
struct VehicleInfo
{
	std::shared_ptr<Vehicle> vehicle;
	SelectionState selection = SelectionState::NotSelected;
	float healthFraction = 0;
	bool shieldShown = false;
	bool dimmed = false;
	// The last order goes to the home building or offers a service.
	bool homeBound = false;
	// At most MaxPassengerBadge.
	int passengers = 0;
	// Never InVehicle.
	CityUnitState cityState = CityUnitState::InMotion;

	bool operator!=(const VehicleInfo &other) const;
	bool operator==(const VehicleInfo &other) const { return !(*this != other); }
};

// Everything an organisation tile or row shows.
struct OrganisationInfo
{
	std::shared_ptr<Organisation> organisation;
	bool selected = false;

	bool operator!=(const OrganisationInfo &other) const;
	bool operator==(const OrganisationInfo &other) const { return !(*this != other); }
};

// The small standard controls that show game objects in lists: agent icons and rows, vehicle
// tiles and rows, organisation tiles and rows, building rows, lab tiles and the double list.
// Its pictures and font are loaded once, by the first operation that needs them, through the
// running framework (without one they stay empty and the controls are made without them).
// Main thread only.
class ControlGenerator
{
  public:
	// The passenger badge counts up to this many.
	static constexpr int MaxPassengerBadge = 13;

	// Loads the shared pictures and font when not loaded yet.
	static void init(GameState &state);
	// Drops them (a new framework loads them anew).
	static void unload();
	static int getFontHeight(GameState &state);
	static CityUnitState getCityUnitState(const std::shared_ptr<Agent> &agent);

	// Agents. forcedSelection -1 computes the selection from the battle's or the current
	// city's selection lists; another value is taken as a SelectionState.
	static AgentInfo createAgentInfo(GameState &state, const std::shared_ptr<Agent> &agent, int forcedSelection,
	                                 bool dim);
	// Rebuilds the icon's layers in the target. A rank, gender or portrait the pictures do not
	// have skips that layer with a warning.
	static void createAgentIconFromInfo(GameState &state, const std::shared_ptr<Graphic> &target,
	                                    const AgentInfo &info);
	static std::shared_ptr<Graphic> createAgentIconControl(GameState &state, const AgentInfo &info);
	static std::shared_ptr<Graphic> createAgentIcon(GameState &state, const std::shared_ptr<Agent> &agent,
	                                                int forcedSelection, bool dim);
	// "ICON_A", user data a CityUnitState.
	static std::shared_ptr<Graphic> createAgentIconForUnitState(GameState &state, const std::shared_ptr<Agent> &agent,
	                                                            int forcedSelection, bool dim);
	// "AGENT_PORTRAIT" rows.
	static std::shared_ptr<Control> createAgentControlFromInfo(GameState &state, const AgentInfo &info, int width,
	                                                           SkillDisplay skill);
	static std::shared_ptr<Control> createAgentControl(GameState &state, const std::shared_ptr<Agent> &agent,
	                                                   int width, SkillDisplay skill, int forcedSelection, bool dim);
	static std::shared_ptr<Control> createAgentAssignmentControl(GameState &state, const std::shared_ptr<Agent> &agent);
	// Makes the row (a bare control) what createAgentAssignmentControl gives: its data, id, sizes,
	// icon and label. A row that has children already is left as it is.
	static void fillAgentAssignmentControl(GameState &state, const std::shared_ptr<Control> &row,
	                                       const std::shared_ptr<Agent> &agent);

	// Vehicles.
	static VehicleInfo createVehicleInfo(GameState &state, const std::shared_ptr<Vehicle> &vehicle);
	static std::shared_ptr<Graphic> createVehicleControlFromInfo(GameState &state, const VehicleInfo &info);
	// "ICON_V", user data an int holding the passengers.
	static std::shared_ptr<Graphic> createVehicleControl(GameState &state, const std::shared_ptr<Vehicle> &vehicle);
	static std::shared_ptr<Control> createVehicleAssignmentControl(GameState &state,
	                                                               const std::shared_ptr<Vehicle> &vehicle);
	// The same for a vehicle row (createVehicleAssignmentControl); a row with children is left as it is.
	static void fillVehicleAssignmentControl(GameState &state, const std::shared_ptr<Control> &row,
	                                         const std::shared_ptr<Vehicle> &vehicle);

	// Organisations and buildings.
	static OrganisationInfo createOrganisationInfo(GameState &state, const std::shared_ptr<Organisation> &organisation);
	static std::shared_ptr<Graphic> createOrganisationControl(GameState &state, const OrganisationInfo &info);
	// The infiltration screen's row; `selected` is whether the organisation is picked for its
	// graph.
	static std::shared_ptr<Graphic> createOrganisationRowControl(GameState &state,
	                                                             const std::shared_ptr<Organisation> &organisation,
	                                                             bool selected = false);
	static std::shared_ptr<Graphic> createOrganisationRowControlFromInfo(GameState &state,
	                                                                     const OrganisationInfo &info);
	static std::shared_ptr<Graphic> createBuildingAssignmentControl(GameState &state,
	                                                                const std::shared_ptr<Building> &building);

	// The research screen's lab tile: the facility's sprite with an empty centred label.
	static std::shared_ptr<Graphic> createLabControl(const std::shared_ptr<GameState> &state,
	                                                 const std::shared_ptr<Facility> &facility);
	// Two multi-selection lists "LEFT" and "RIGHT" side by side; the container grows to the
	// taller.
	static std::shared_ptr<Control> createDoubleListControl(int width);

	// The shared resources, as loaded (for tests and screens that draw the same frames).
	struct Resources
	{
		bool initialised = false;
		std::shared_ptr<BitmapFont> labelFont;
		std::shared_ptr<RGBImage> healthBarImage;
		std::shared_ptr<RGBImage> shieldBarImage;
		std::shared_ptr<RGBImage> stunBarImage;
		std::shared_ptr<Image> iconShade;
		std::shared_ptr<Image> fatalWoundIcon;
		std::shared_ptr<Image> psiInIcon;
		std::shared_ptr<Image> psiOutIcon;
		std::vector<std::shared_ptr<Image>> rankIcons;
		std::vector<std::shared_ptr<Image>> battleSelectFrames;
		std::vector<std::shared_ptr<Image>> citySelectFrames;
		std::vector<std::shared_ptr<Image>> passengerIcons;
		std::vector<std::shared_ptr<Image>> cityStateIcons;
	};
	static const Resources &resources(GameState &state);
};

// The resource strings of the generator's pictures: pack A (battle buttons) and pack B (city
// icons) at an index.
UString tacticalButtonImage(int index);
UString cityIconImage(int index);

} // namespace Vantorel
