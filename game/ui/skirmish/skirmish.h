#pragma once

#include "framework/rng.h"
#include "game/ui/general/dialogstage.h"
#include "framework/ustring.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Vantorel
{

class AgentType;
class Agent;
class Base;
class Building;
class Event;
class Form;
class GameState;
class Organisation;
class VehicleType;
struct FormIdTable;

// The ids the skirmish set-up screen takes from its form.
const FormIdTable &skirmishFormIds();

// ---- decisions (skirmish.cpp) ----

// The ARMOR slider's label for a value; values outside 0..5 read as the nearest end.
UString skirmishArmorLabel(int value);
// The five armour ids (head, body, left arm, right arm, legs) of an ARMOR value; empty for 0
// and for any value outside 1..5.
std::vector<UString> skirmishArmorSet(int value);
// The PLAYER_TECH label: "NO" at 0, else the number.
UString skirmishTechLabel(int value);
// How a location reads in the location list and on the screen: "[Base] name", "[UFO] name
// [map]", "[Alien Building] name [map]" or "[Human Building] name [map]".
UString skirmishBaseText(const Base &base);
UString skirmishVehicleText(const VehicleType &vehicleType);
UString skirmishBuildingText(const GameState &state, const Building &building);
// What OK does with the location set.
enum class SkirmishStart
{
	// No location resolves: the location list opens again.
	ChooseMap,
	// The force dialog opens first.
	CustomiseForces,
	// The skirmish is built at once with the location's own forces.
	Start,
};
// A base always goes through the force dialog, so does a human building unless it is raided.
SkirmishStart skirmishStartFor(bool hasBase, bool hasBuilding, bool buildingIsAlien, bool hasVehicle,
                               bool customiseChecked, bool alternativeAttackChecked);

// ---- building the skirmish (skirmish_setup.cpp) ----

// The soldier types of the three kinds, as the extractor names them (ids are upper case).
extern const char *const skirmishHumanType;
extern const char *const skirmishHybridType;
extern const char *const skirmishAndroidType;
// Equipment never put into the skirmish base's stores.
extern const std::array<const char *, 8> skirmishExcludedEquipment;
// At most this many soldiers are made; one game day in ticks.
constexpr int SkirmishMaxSoldiers = 36;
constexpr uint64_t SkirmishTicksPerDay = 12441600;

// What the sliders and boxes of the set-up screen say.
struct SkirmishSettings
{
	int humans = 8;
	int hybrids = 2;
	int androids = 2;
	int daysPhysical = 7;
	int daysPsi = 7;
	int playerTech = 1;
	int alienScoreThousands = 12;
	int orgScore = 4;
	int armor = 4;
	bool hotseat = false;
	bool alternativeAttack = false;
};

// What a build added to and changed in the campaign, enough to put it back as it was.
struct SkirmishRecord
{
	bool built = false;
	// The objects held under the skirmish ids before (null: there was none).
	std::shared_ptr<Building> previousBuilding;
	std::shared_ptr<Base> previousBase;
	// The city whose building list got the skirmish building (empty: already listed).
	UString cityWithAddedBuilding;
	std::vector<UString> agents;
	std::vector<UString> labs;
	// The id counters and the generator as they were.
	std::map<UString, uint64_t> objectIdCount;
	Xorshift128Plus rng;
};

// Builds the skirmish base "BASE_SKIRMISH" in the building "BUILDING_SKIRMISH" beside the
// source base (the base given, else "BASE_1"): its layout copied and finished, the soldiers
// made, armed, trained and housed there, then its stores filled. With baseStaff set, that many
// engineers join beyond the soldier cap. Fills the record with what it added; false (with an
// Error, nothing changed) when the source base or its city is missing.
bool buildSkirmish(GameState &state, const SkirmishSettings &settings, StateRef<Base> sourceBase,
                   std::optional<int> baseStaff, SkirmishRecord &record);
// Takes out what the build added and puts back what it replaced; the record is emptied.
void rollBackSkirmish(GameState &state, SkirmishRecord &record);

// The player's soldiers of the base, in agent order, that go into a battle at the building:
// none when the building is the base's own (its defenders are already there).
std::list<StateRef<Agent>> skirmishParticipants(GameState &state, StateRef<Base> playerBase,
                                                StateRef<Building> battleBuilding);
// The skirmish's battle in the building (a base's own building: its defence, by the soldiers
// already there): the base's soldiers go to it, the battle is begun against the building's owner
// when raid, else against the aliens, with the counts given (null: the building's own) and
// marked as the skirmish's. A missing building logs an Error; no battle made marks nothing.
void beginSkirmishInBuilding(GameState &state, bool hotseat, StateRef<Building> where, StateRef<Base> playerBase,
                             bool raid, const std::map<StateRef<AgentType>, int> *aliens, const int *guards,
                             const int *civilians, int score);
// The skirmish's battle at a new UFO of the type: a craft of the base takes its soldiers there and
// the battle is begun and marked. Without a type, a base or a craft it logs an Error; when no
// battle is made, the craft and the UFO made for it leave and the soldiers go home.
void beginSkirmishAtUfo(GameState &state, bool hotseat, StateRef<VehicleType> vehicleType, StateRef<Base> playerBase,
                        const std::map<StateRef<AgentType>, int> *aliens, int score);
// The aliens a base skirmish with the default forces fights: the crew an alien transporter puts
// into a base it attacks, as in a defence of the campaign (a new base holds no crew of its own).
// Empty when the data has no such craft type or its crew is empty.
std::map<StateRef<AgentType>, int> baseSkirmishDefaultAliens(GameState &state);
// Marks the current battle as a skirmish and keeps the campaign score and the organisations'
// relations to the player for its end; the score counts as the battle's. No battle: nothing.
void markSkirmishBattle(GameState &state, int score);

// The set-up screen of a skirmish: the location, the new soldiers' number and training, their
// equipment's tech level and armour, the alien score, the raided owner's tech level and the
// hot-seat, raid and force-dialog options. Opened on the live campaign; what a set-up builds is
// taken out again when the screen is left without the battle starting.
class Skirmish : public DialogStage
{
  public:
	// A missing form is logged; the screen then only closes.
	explicit Skirmish(std::shared_ptr<GameState> state);
	~Skirmish() override;

	void begin() override;
	void pause() override {}
	void resume() override;
	void finish() override;
	void eventOccurred(Event *e) override;
	void update() override;

	void setLocation(StateRef<Base> base);
	void setLocation(StateRef<Building> building);
	void setLocation(StateRef<VehicleType> vehicleType);
	// The LOCATION label's text.
	UString getLocationText() const;
	// The location's own text, "[No map selected]" when none resolves.
	UString locationDescription() const;

	// Builds the skirmish and opens the equipment screen on its first soldier; the battle
	// starts on the first update once the skirmish screen is on top again. Without a location
	// it does nothing.
	void goToBattle(bool customAliens, std::map<StateRef<AgentType>, int> aliens, bool customGuards, int guards,
	                bool customCivilians, int civilians);
	// Opens the force dialog for the location; nothing without one.
	void customiseForces(bool allowEmptyAliens);

	void battleInBase(bool hotseat, StateRef<Base> playerBase, bool customAliens,
	                  std::map<StateRef<AgentType>, int> aliens, int score);
	void battleInBuilding(bool hotseat, StateRef<Base> playerBase, StateRef<Building> building, bool raid,
	                      bool customAliens, std::map<StateRef<AgentType>, int> aliens, bool customGuards, int guards,
	                      bool customCivilians, int civilians, int score);
	void battleInVehicle(bool hotseat, StateRef<Base> playerBase, StateRef<VehicleType> vehicleType, bool customAliens,
	                     std::map<StateRef<AgentType>, int> aliens, int score);

	// The sliders and boxes as they stand.
	SkirmishSettings settings() const;
	bool hasPendingBattleStart() const { return static_cast<bool>(pendingBattleStart); }
	bool battleStarted() const { return started; }
	const SkirmishRecord &record() const { return built; }

  private:
	void clearLocation();
	void updateLocationText();
	void okClicked();
	void startBattle(int score, bool hotseat, StateRef<Base> playerBase, bool customAliens,
	                 const std::map<StateRef<AgentType>, int> &aliens, bool customGuards, int guards,
	                 bool customCivilians, int civilians);
	// Hands the stage stack to the briefing of the battle being built.
	void showBriefing(StateRef<Organisation> target, const UString &location, bool isBuilding, bool isRaid,
	                  std::shared_future<void> loading);

	std::shared_ptr<GameState> state;
	StateRef<Building> locBuilding;
	StateRef<VehicleType> locVehicle;
	StateRef<Base> locBase;
	std::function<void()> pendingBattleStart;
	SkirmishRecord built;
	bool startOnUpdate = false;
	bool started = false;
};

} // namespace Vantorel
