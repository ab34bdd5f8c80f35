// The skirmish's machinery: the base, soldiers and stores it builds in the live campaign, the
// undoing of that build, and the battle tasks the set-up starts.
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battle_finish.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/equipmentset.h"
#include "game/ui/battle/battlebriefing.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/skirmish/skirmish.h"
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Vantorel
{

// The extractor makes every id upper case, the series word included.
const char *const skirmishHumanType = "AGENTTYPE_ORDAXIS_AGENT_HUMAN";
const char *const skirmishHybridType = "AGENTTYPE_ORDAXIS_AGENT_HYBRID";
const char *const skirmishAndroidType = "AGENTTYPE_ORDAXIS_AGENT_ANDROID";

const std::array<const char *, 8> skirmishExcludedEquipment = {
    "AEQUIPMENTTYPE_FORCEWEB",         "AEQUIPMENTTYPE_ENERGY_POD",  "AEQUIPMENTTYPE_DIMENSION_DESTABILISER",
    "AEQUIPMENTTYPE_ELERIUM",          "AEQUIPMENTTYPE_PSICLONE",    "AEQUIPMENTTYPE_TRACKER_GUN",
    "AEQUIPMENTTYPE_TRACKER_GUN_CLIP", "AEQUIPMENTTYPE_PSI-GRENADE",
};

namespace
{
// Engineers a base skirmish adds beyond the soldiers; a larger count is cut with a Warning.
constexpr int MaxSkirmishBaseStaff = 255;
// Every stores entry of the skirmish base holds this many items (clips for ammunition).
constexpr unsigned int SkirmishStockPerItem = 100;

// Screen changes go through the framework's stage queue; the battle set-up code below does not
// switch stages itself.
void queue(StageCmd command) { Framework::getInstance().queueStageCommand(std::move(command)); }

// Turns days of training into ticks. Negative days count as 0, the product is taken in 64 bits so
// that it cannot wrap in 32, and a result too large for the return type is cut to its maximum.
unsigned int trainingTicks(int days)
{
	const uint64_t ticks = static_cast<uint64_t>(std::max(days, 0)) * SkirmishTicksPerDay;
	return static_cast<unsigned int>(std::min<uint64_t>(ticks, std::numeric_limits<unsigned int>::max()));
}

// Matches the whole id, so a clip needs its own entry beside its gun, as the tracker gun and its
// clip have.
bool excludedFromStock(const UString &id)
{
	return std::any_of(skirmishExcludedEquipment.begin(), skirmishExcludedEquipment.end(),
	                   [&](const char *excluded) { return id == excluded; });
}

// The soldiers of the three kinds, humans first, never more than the cap in all. A type the
// data lacks makes none of its kind (the generator has logged why).
std::vector<StateRef<Agent>> makeSoldiers(GameState &state, const SkirmishSettings &settings)
{
	std::vector<StateRef<Agent>> soldiers;
	const auto player = state.getPlayer();
	// The order here decides who is left out at the cap: hybrids get the places the humans leave,
	// and androids what remains after both.
	const std::pair<const char *, int> kinds[] = {{skirmishHumanType, settings.humans},
	                                              {skirmishHybridType, settings.hybrids},
	                                              {skirmishAndroidType, settings.androids}};
	for (const auto &[typeId, count] : kinds)
	{
		// A kind the data has no type for makes none (said once, not as a failed lookup).
		if (count > 0 && state.agent_types.find(typeId) == state.agent_types.end())
		{
			LogWarning("The skirmish makes no soldiers of type \"{0}\": the data has no such type", typeId);
			continue;
		}
		const StateRef<AgentType> type(&state, UString(typeId));
		// The size test looks at the list of all kinds, not at this kind's count, so the cap is
		// shared. A count of zero or less makes none.
		for (int made = 0; made < count && soldiers.size() < static_cast<size_t>(SkirmishMaxSoldiers); made++)
		{
			auto agent = state.agent_generator.createAgent(state, player, type);
			if (!agent)
			{
				LogWarning("The skirmish makes no soldiers of type \"{0}\"", typeId);
				// Ends this kind only; the kinds after it are still tried.
				break;
			}
			soldiers.push_back(agent);
		}
	}
	return soldiers;
}

// Gives one new soldier equipment, then training, then a place in the base. The home set here is
// what skirmishParticipants and goToBattle later find the soldier by.
void equipAndTrain(GameState &state, Agent &agent, const SkirmishSettings &settings, const StateRef<Building> &home)
{
	// The list is filled first and handed out afterwards in the same order: the items of the tech
	// level's set, then the armour.
	std::list<StateRef<AEquipmentType>> items;
	// Level 0 asks for no set at all, and a level without a set adds nothing; the armour is given
	// in both cases.
	if (settings.playerTech != 0)
		if (auto set = EquipmentSet::getForType(state, EquipmentSet::Type::Human, settings.playerTech))
			for (const auto &type : set->generateEquipmentList(state))
				if (type)
					items.emplace_back(&state, type);
	// A piece the data lacks is skipped by itself, so the soldier still gets the rest of the set.
	for (const auto &id : skirmishArmorSet(settings.armor))
		if (state.agent_equipment.find(id) != state.agent_equipment.end())
			items.emplace_back(&state, id);
	for (const auto &item : items)
		agent.addEquipmentByType(state, item, true);
	agent.trainPhysical(state, trainingTicks(settings.daysPhysical));
	agent.trainPsi(state, trainingTicks(settings.daysPsi));
	// Home and present place are separate: the home stays the mark of a skirmish soldier, while
	// entering puts the agent in the building now.
	agent.homeBuilding = home;
	agent.enterBuilding(state, home);
}

// Replaces the stores of the base with a fixed stock of each equipment type that passes the tests
// below. Whatever the Base constructor put there is dropped.
void fillStores(GameState &state, Base &base)
{
	LogWarning("Resetting base inventory");
	base.inventoryAgentEquipment.clear();
	const auto aliens = state.getAliens();
	for (const auto &[id, type] : state.agent_equipment)
	{
		if (!type)
			continue;
		// Both conditions must hold: an alien-made item of any other store space goes on to the
		// next test.
		if (type->store_space == 5 && type->manufacturer.id == aliens.id)
			continue;
		// Items that take no space, items for biological storage and the ids on the excluded list
		// are not stocked.
		if (type->store_space == 0 || type->bioStorage || excludedFromStock(id))
			continue;
		// A modded clip of huge capacity stays within the stores' count.
		const uint64_t stock =
		    uint64_t{SkirmishStockPerItem} * static_cast<uint64_t>(std::max(roundsPerClip(*type), 1));
		// Ammunition is counted in rounds: a clip of 30 gives 100 * 30 = 3000. A rounds figure of
		// 0 or less counts as 1, which gives 100.
		base.inventoryAgentEquipment[id] =
		    static_cast<unsigned int>(std::min<uint64_t>(stock, std::numeric_limits<unsigned int>::max()));
	}
}

// Holds a battle task back until the screen that watches it exists, whatever happens between.
class TaskGate
{
  public:
	TaskGate() : opened(promise.get_future().share()) {}
	// Leaving the scope early, by a return or an exception, opens the gate as well, so the waiting
	// task sees an ordinary ready future and not a broken promise.
	~TaskGate() { open(); }
	// The gate is the one owner of its promise, so it is not copied; tasks get copies of the
	// shared future instead.
	TaskGate(const TaskGate &) = delete;
	TaskGate &operator=(const TaskGate &) = delete;
	// Can be called more than once. Setting a promise twice throws, and the destructor calls this
	// again after an explicit open, so the flag guards the second call.
	void open()
	{
		if (!isOpen)
			promise.set_value();
		isOpen = true;
	}
	std::shared_future<void> future() const { return opened; }

  private:
	// Must stay declared before the future: members are initialised in declaration order, and the
	// constructor takes the future from this promise.
	std::promise<void> promise;
	std::shared_future<void> opened;
	bool isOpen = false;
};

// Queues the making of a battle in a building on the thread pool and returns the future the
// briefing waits on. The state is held as a raw pointer, so it must outlive the task.
std::shared_future<void> loadBattleBuilding(bool hotseat, std::shared_ptr<Building> building, GameState *state,
                                            StateRef<Base> playerBase, bool raid, bool customAliens,
                                            std::map<StateRef<AgentType>, int> aliens, bool customGuards, int guards,
                                            bool customCivilians, int civilians, int score,
                                            std::shared_future<void> gate)
{
	// Everything is captured by value. The addresses passed below therefore point at the task's
	// own copies, which live until the call has ended, and not at the caller's arguments.
	return Framework::getInstance().threadPoolEnqueue([=]() mutable {
		// Holds the pool thread here until showBriefing is done with the state, since the call
		// below changes it.
		gate.wait();
		// A custom flag that is off becomes a null pointer, and the value that came with it is
		// ignored. This keeps a chosen count of 0 apart from no choice.
		beginSkirmishInBuilding(*state, hotseat, StateRef<Building>(state, building), playerBase, raid,
		                        customAliens ? &aliens : nullptr, customGuards ? &guards : nullptr,
		                        customCivilians ? &civilians : nullptr, score);
	});
}

// The counterpart of loadBattleBuilding for a UFO, with the same gate and the same copies. It
// carries no guards or civilians, as beginSkirmishAtUfo takes none.
std::shared_future<void> loadBattleVehicle(bool hotseat, std::shared_ptr<VehicleType> vehicleType, GameState *state,
                                           StateRef<Base> playerBase, bool customAliens,
                                           std::map<StateRef<AgentType>, int> aliens, int score,
                                           std::shared_future<void> gate)
{
	return Framework::getInstance().threadPoolEnqueue([=]() mutable {
		gate.wait();
		beginSkirmishAtUfo(*state, hotseat, StateRef<VehicleType>(state, vehicleType), playerBase,
		                   customAliens ? &aliens : nullptr, score);
	});
}
} // namespace

// Gives the armour ids for a setting of 1 to 5, in the order head, body, left arm, right arm,
// legs. equipAndTrain checks each id against the data before using it.
std::vector<UString> skirmishArmorSet(int value)
{
	switch (value)
	{
		case 1:
			return {"AEQUIPMENTTYPE_MEGAPOL_HELMET", "AEQUIPMENTTYPE_MEGAPOL_BODY_ARMOR",
			        "AEQUIPMENTTYPE_MEGAPOL_LEFT_ARM_ARMOR", "AEQUIPMENTTYPE_MEGAPOL_RIGHT_ARM_ARMOR",
			        "AEQUIPMENTTYPE_MEGAPOL_LEG_ARMOR"};
		// A mixed set: the pieces of set 1 with the body of set 3.
		case 2:
			return {"AEQUIPMENTTYPE_MEGAPOL_HELMET", "AEQUIPMENTTYPE_MARSEC_BODY_UNIT",
			        "AEQUIPMENTTYPE_MEGAPOL_LEFT_ARM_ARMOR", "AEQUIPMENTTYPE_MEGAPOL_RIGHT_ARM_ARMOR",
			        "AEQUIPMENTTYPE_MEGAPOL_LEG_ARMOR"};
		case 3:
			return {"AEQUIPMENTTYPE_MARSEC_HEAD_UNIT", "AEQUIPMENTTYPE_MARSEC_BODY_UNIT",
			        "AEQUIPMENTTYPE_MARSEC_LEFT_ARM_UNIT", "AEQUIPMENTTYPE_MARSEC_RIGHT_ARM_UNIT",
			        "AEQUIPMENTTYPE_MARSEC_LEG_UNITS"};
		// Another mixed set: the pieces of set 5 with the body of set 3.
		case 4:
			return {"AEQUIPMENTTYPE_ORDAXIS_HEAD_SHIELD", "AEQUIPMENTTYPE_MARSEC_BODY_UNIT",
			        "AEQUIPMENTTYPE_ORDAXIS_LEFT_ARM_SHIELD", "AEQUIPMENTTYPE_ORDAXIS_RIGHT_ARM_SHIELD",
			        "AEQUIPMENTTYPE_ORDAXIS_LEG_SHIELDS"};
		case 5:
			return {"AEQUIPMENTTYPE_ORDAXIS_HEAD_SHIELD", "AEQUIPMENTTYPE_ORDAXIS_BODY_SHIELD",
			        "AEQUIPMENTTYPE_ORDAXIS_LEFT_ARM_SHIELD", "AEQUIPMENTTYPE_ORDAXIS_RIGHT_ARM_SHIELD",
			        "AEQUIPMENTTYPE_ORDAXIS_LEG_SHIELDS"};
		// Zero, negative and unknown values give an empty list, so the soldier gets no armour from
		// here.
		default:
			return {};
	}
}

// Copies the source base into a new building of the live campaign, staffs and stocks it, and
// writes into the record what rollBackSkirmish needs to undo it. When it returns false nothing new
// has been built, though an earlier set-up has already been rolled back.
bool buildSkirmish(GameState &state, const SkirmishSettings &settings, StateRef<Base> sourceBase,
                   std::optional<int> baseStaff, SkirmishRecord &record)
{
	// A second set-up replaces the first rather than stacking on it.
	if (record.built)
		rollBackSkirmish(state, record);
	// Without a chosen base, as in a building or UFO skirmish, the layout comes from \"BASE_1\".
	const StateRef<Base> source = sourceBase ? sourceBase : StateRef<Base>(&state, UString("BASE_1"));
	if (!source)
	{
		LogError("The skirmish has no base to copy: \"{0}\" is missing", source.id);
		return false;
	}
	const auto city = source->building ? source->building->city : StateRef<City>();
	if (!city)
	{
		LogError("The skirmish's source base \"{0}\" is in no city", source.id);
		return false;
	}

	// The record is started before the first change to the campaign, so that each later step can
	// be noted as it is made and a set-up that stops half way can still be undone.
	record = SkirmishRecord{};
	record.built = true;
	// The set-up runs on the main thread with no battle task under way.
	record.objectIdCount = state.objectIdCount;
	// Rollback puts the random state and the id counter back, so the draws and ids used up here do
	// not shift those of the campaign afterwards.
	record.rng = state.rng;
	// An entry already stored under the skirmish's id is kept aside here, because the assignments
	// below overwrite it. The same goes for the base.
	if (auto it = state.buildings.find(skirmishBuildingId); it != state.buildings.end())
		record.previousBuilding = it->second;
	if (auto it = state.player_bases.find(skirmishBaseId); it != state.player_bases.end())
		record.previousBase = it->second;

	auto building = std::make_shared<Building>();
	state.buildings[skirmishBuildingId] = building;
	const StateRef<Building> buildingRef(&state, skirmishBuildingId);
	auto &listed = city->buildings;
	// The city is noted only if this call added the building to its list. A listing that was there
	// before is then left alone by the rollback.
	if (std::find(listed.begin(), listed.end(), buildingRef) == listed.end())
	{
		listed.push_back(buildingRef);
		record.cityWithAddedBuilding = city.id;
	}
	// Made in the source building (whose layout places its lift), then moved: the copied
	// facilities below replace what the constructor built.
	auto base = std::make_shared<Base>(state, source->building);
	base->facilities.clear();
	// From here on base and building refer to each other; rollBackSkirmish has to cut both links.
	base->building = buildingRef;
	state.player_bases[skirmishBaseId] = base;

	building->owner = state.getPlayer();
	building->base = StateRef<Base>(&state, skirmishBaseId);
	building->city = city;
	building->placeEntrancesAtOrigin();

	base->corridors = source->corridors;
	// Free: the campaign pays nothing for a base that is finished at once and thrown away.
	for (const auto &facility : source->facilities)
		if (facility)
			base->buildFacility(state, facility->type, facility->pos, true);
	// Walks the facilities that were really built in the new base, not those of the source,
	// because the lab ids to undo are the new ones.
	for (const auto &facility : base->facilities)
	{
		facility->buildTime = 0;
		// Labs are kept in the research state and not in the base, so erasing the base would leave
		// them behind. Their ids are noted for the rollback.
		if (!facility->lab.id.empty())
			record.labs.push_back(facility->lab.id);
	}

	LogWarning("Adding new agents to base {0}", skirmishBaseId);
	for (const auto &soldier : makeSoldiers(state, settings))
	{
		// Noted before the equipping and training, so that a soldier who is only partly set up is
		// still taken out by the rollback.
		record.agents.push_back(soldier.id);
		equipAndTrain(state, *soldier, settings, buildingRef);
	}
	// No value means no engineers are added. goToBattle gives one only for a base skirmish with a
	// custom civilian count.
	if (baseStaff)
	{
		// A negative count becomes 0, and one of 300 becomes 255 with a warning.
		int staff = std::max(*baseStaff, 0);
		if (staff > MaxSkirmishBaseStaff)
		{
			LogWarning("The skirmish base gets {0} engineers, not the {1} asked", MaxSkirmishBaseStaff, staff);
			staff = MaxSkirmishBaseStaff;
		}
		for (int i = 0; i < staff; i++)
		{
			StateRef<Agent> engineer;
			// A failure here ends the engineers but not the set-up: those already made stay, and
			// the stores are still filled.
			try
			{
				engineer = state.agent_generator.createAgent(state, state.getPlayer(), AgentType::Role::Engineer);
			}
			catch (const std::runtime_error &error)
			{
				LogError("The skirmish base gets no engineers: {0}", error.what());
				break;
			}
			if (!engineer)
				break;
			record.agents.push_back(engineer.id);
			engineer->homeBuilding = buildingRef;
			engineer->enterBuilding(state, buildingRef);
		}
	}
	fillStores(state, *base);
	return true;
}

// Takes the set-up out of the campaign: agents first, then labs, city listing, base and building,
// and last the id counter and random state. It does nothing on a record that is not built, so a
// second call with the same record has no effect.
void rollBackSkirmish(GameState &state, SkirmishRecord &record)
{
	if (!record.built)
		return;
	for (const auto &id : record.agents)
	{
		// An agent may have left the game since the set-up; its id is then simply passed over.
		auto it = state.agents.find(id);
		if (it == state.agents.end() || !it->second)
			continue;
		auto &agent = *it->second;
		const StateRef<Agent> ref(&state, id);
		// The building and the vehicle keep their own sets of agents, so the agent must leave them
		// while its id still resolves.
		if (agent.currentBuilding)
			agent.currentBuilding->currentAgents.erase(ref);
		if (agent.currentVehicle)
			agent.currentVehicle->currentAgents.erase(ref);
		// Its resolved references would keep it and what it points at alive.
		agent.destroy();
		// Comes last because the agent reference above points into this entry.
		state.agents.erase(it);
	}
	for (const auto &id : record.labs)
		state.research.labs.erase(id);
	// Empty when the building was already listed before the set-up, and then the city's list is
	// not touched.
	if (!record.cityWithAddedBuilding.empty())
		if (auto it = state.cities.find(record.cityWithAddedBuilding); it != state.cities.end() && it->second)
			std::erase_if(it->second->buildings,
			              [](const StateRef<Building> &b) { return b.id == skirmishBuildingId; });
	// Base, facilities, labs and building hold references to one another. They are cleared by hand
	// before the entries go, since resolved references would keep the objects alive.
	if (auto it = state.player_bases.find(skirmishBaseId); it != state.player_bases.end() && it->second)
	{
		for (auto &facility : it->second->facilities)
			if (facility)
				facility->lab.clear();
		it->second->facilities.clear();
		it->second->building.clear();
	}
	// Overwrites the object in place, which drops its owner, base, city and agent references even
	// if something else still holds the pointer.
	if (auto it = state.buildings.find(skirmishBuildingId); it != state.buildings.end() && it->second)
		*it->second = Building{};
	// What stood under the id before the set-up comes back; if nothing did, the id is removed.
	if (record.previousBase)
		state.player_bases[skirmishBaseId] = record.previousBase;
	else
		state.player_bases.erase(skirmishBaseId);
	if (record.previousBuilding)
		state.buildings[skirmishBuildingId] = record.previousBuilding;
	else
		state.buildings.erase(skirmishBuildingId);
	state.objectIdCount = record.objectIdCount;
	state.rng = record.rng;
	// Clears the built flag too, so buildSkirmish will not roll the same set-up back again.
	record = SkirmishRecord{};
}

// Lists the soldiers whose home is the skirmish base, for a battle away from it. The list is empty
// without a base.
std::list<StateRef<Agent>> skirmishParticipants(GameState &state, StateRef<Base> playerBase,
                                                StateRef<Building> battleBuilding)
{
	std::list<StateRef<Agent>> participants;
	if (!playerBase)
		return participants;
	const auto home = playerBase->building;
	// When the fight is in the base itself nobody has to travel there, so no list is given.
	if (battleBuilding && battleBuilding.id == home.id)
		return participants;
	// The role test leaves out the engineers, who share the same home building.
	for (const auto &[id, agent] : state.agents)
		if (agent && agent->type && agent->type->role == AgentType::Role::Soldier && agent->homeBuilding.id == home.id)
			participants.emplace_back(&state, id);
	return participants;
}

// Moves the soldiers to the building and starts the battle there. Null for aliens, guards or
// civilians means no custom choice and is passed on as it is. It runs inside the task of
// loadBattleBuilding.
void beginSkirmishInBuilding(GameState &state, bool hotseat, StateRef<Building> where, StateRef<Base> playerBase,
                             bool raid, const std::map<StateRef<AgentType>, int> *aliens, const int *guards,
                             const int *civilians, int score)
{
	if (!where)
	{
		LogError("The skirmish's building \"{0}\" is missing: no battle", where.id);
		return;
	}
	auto participants = skirmishParticipants(state, playerBase, where);
	for (auto &agent : participants)
		agent->enterBuilding(state, where);
	// In a raid the enemy is whoever owns the building; otherwise it is the aliens.
	const auto opponent = raid ? where->owner : state.getAliens();
	// beginBattle's success is read from the state: only a current battle that differs from the
	// one before is marked as the skirmish's.
	const auto before = state.current_battle;
	Battle::beginBattle(state, hotseat, opponent, participants, aliens, guards, civilians, {}, where);
	if (state.current_battle != before)
		markSkirmishBattle(state, score);
}

// Makes a craft for the soldiers and a UFO of the given type, then starts the battle between them.
// If no battle results, both vehicles are taken out again and the soldiers sent home.
void beginSkirmishAtUfo(GameState &state, bool hotseat, StateRef<VehicleType> vehicleType, StateRef<Base> playerBase,
                        const std::map<StateRef<AgentType>, int> *aliens, int score)
{
	if (!vehicleType || !playerBase || !playerBase->building)
	{
		LogError("The skirmish's base or UFO type is missing: no battle");
		return;
	}
	// No battle building is given, so the test for a fight at home does not apply and the soldiers
	// are listed.
	auto participants = skirmishParticipants(state, playerBase, {});
	const auto home = playerBase->building;

	// The craft first: without one no UFO is made either.
	auto city = state.current_city;
	const StateRef<VehicleType> craftType(&state, UString("VEHICLETYPE_BIOTRANS"));
	auto craft = city ? city->placeVehicle(state, craftType, state.getPlayer(), home) : nullptr;
	if (!craft)
	{
		LogError("The skirmish has no craft to bring its soldiers to the UFO: no battle");
		return;
	}
	const UString ufoId = Vehicle::generateObjectID(state);
	auto ufo = std::make_shared<Vehicle>();
	ufo->type = vehicleType;
	// The raised count also numbers the name: with 3 made so far, this UFO is number 4.
	vehicleType->numCreated++;
	ufo->name = format("{0} {1}", vehicleType->name, vehicleType->numCreated);
	// The UFO must be in the map before the battle starts, because it is handed over there by its
	// id.
	state.vehicles[ufoId] = ufo;
	ufo->owner = state.getAliens();
	ufo->city = home->city;

	craft->homeBuilding = home;
	craft->leaveBuilding(state, {20, 20, 11}, 0);
	const StateRef<Vehicle> craftRef(&state, craft);
	for (auto &agent : participants)
		agent->enterVehicle(state, craftRef);
	const auto before = state.current_battle;
	Battle::beginBattle(state, hotseat, StateRef<Organisation>(&state, UString("ORG_ALIEN")), participants, aliens,
	                    craftRef, StateRef<Vehicle>(&state, ufoId));
	if (state.current_battle != before)
	{
		markSkirmishBattle(state, score);
		return;
	}
	// No battle: the soldiers go home, and the craft and the UFO made for it leave the game.
	for (auto &agent : participants)
		agent->enterBuilding(state, home);
	craft->die(state, true);
	ufo->die(state, true);
	state.cleanUp();
	// Undoes the increment made for the UFO's name, so the number it used is free again.
	vehicleType->numCreated--;
	craftType->numCreated--;
}

// The crew a base skirmish uses when the player chose none. An empty result means the data has no
// such vehicle type or no positive crew count.
std::map<StateRef<AgentType>, int> baseSkirmishDefaultAliens(GameState &state)
{
	const auto found = state.vehicle_types.find("VEHICLETYPE_ALIEN_TRANSPORTER");
	if (found == state.vehicle_types.end() || !found->second)
		return {};
	// A copy, so dropping the entries of zero or less leaves the vehicle type's own crew list as
	// it was.
	auto aliens = found->second->crew_deposit;
	std::erase_if(aliens, [](const auto &entry) { return entry.second <= 0; });
	return aliens;
}

// Flags the current battle as a skirmish and stores in it the score and relationships from before.
// It must run after the battle exists and before its outcome changes them.
void markSkirmishBattle(GameState &state, int score)
{
	auto battle = state.current_battle;
	if (!battle)
		return;
	battle->skirmish = true;
	// The old score has to be saved before the next line replaces it with the skirmish's.
	battle->scoreBeforeSkirmish = state.totalScore.tacticalMissions;
	state.totalScore.tacticalMissions = score;
	const auto player = state.getPlayer();
	// The player's own organisation is left out; for each other one the stored value is its
	// relation to the player.
	for (const auto &[id, organisation] : state.organisations)
		if (organisation && id != player.id)
			battle->relationshipsBeforeSkirmish[StateRef<Organisation>(&state, id)] =
			    organisation->getRelationTo(player);
}

// Builds the set-up, keeps the battle's start for later in pendingBattleStart, and opens the
// equipment screen. The battle itself begins when that callback is run, through startBattle.
void Skirmish::goToBattle(bool customAliens, std::map<StateRef<AgentType>, int> aliens, bool customGuards, int guards,
                          bool customCivilians, int civilians)
{
	if (!state)
		return;
	if (!locBase && !locBuilding && !locVehicle)
	{
		LogWarning("A skirmish needs a location: nothing is built");
		return;
	}
	const auto chosen = settings();
	// Multiplied in 64 bits and then clamped: 3000000 thousands would be 3000000000, which is cut
	// to 2147483647.
	const int score = static_cast<int>(std::clamp<int64_t>(
	    int64_t{chosen.alienScoreThousands} * 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
	// In a base skirmish the custom civilian count becomes the number of engineers in the base.
	std::optional<int> staff;
	if (locBase && customCivilians)
		staff = civilians;
	if (!buildSkirmish(*state, chosen, locBase, staff, built))
		return;
	const StateRef<Base> playerBase(state.get(), skirmishBaseId);
	// The callback holds this object by plain pointer, so the Skirmish must still exist when it is
	// called.
	pendingBattleStart = [this, score, hotseat = chosen.hotseat, playerBase, customAliens, aliens = std::move(aliens),
	                      customGuards, guards, customCivilians, civilians]() {
		startBattle(score, hotseat, playerBase, customAliens, aliens, customGuards, guards, customCivilians, civilians);
	};
	// The equipment screen opens on the first agent in map order who lives in the skirmish
	// building, and gets an empty pointer if there is none.
	std::shared_ptr<Agent> first;
	for (const auto &[id, agent] : state->agents)
		if (agent && agent->homeBuilding.id == skirmishBuildingId)
		{
			first = agent;
			break;
		}
	queue(StageCmd(StageCmd::Command::Push, std::make_shared<AEquipScreen>(state, first)));
}

// Picks the kind of battle from the chosen location. A building comes before a vehicle and a
// vehicle before a base, so only one battle is started.
void Skirmish::startBattle(int score, bool hotseat, StateRef<Base> playerBase, bool customAliens,
                           const std::map<StateRef<AgentType>, int> &aliens, bool customGuards, int guards,
                           bool customCivilians, int civilians)
{
	if (locBuilding)
	{
		const bool raid = settings().alternativeAttack;
		// The owner is the opponent in a raid, so its tech level is set before the battle task is
		// queued.
		if (raid && locBuilding->owner)
			locBuilding->owner->tech_level = settings().orgScore;
		battleInBuilding(hotseat, playerBase, locBuilding, raid, customAliens, aliens, customGuards, guards,
		                 customCivilians, civilians, score);
	}
	else if (locVehicle)
		battleInVehicle(hotseat, playerBase, locVehicle, customAliens, aliens, score);
	else if (locBase)
		battleInBase(hotseat, playerBase, customAliens, aliens, score);
}

// Puts the briefing in place of all screens and hands it the future of the loading task. The
// callers hold the gate closed during this call.
void Skirmish::showBriefing(StateRef<Organisation> target, const UString &location, bool isBuilding, bool isRaid,
                            std::shared_future<void> loading)
{
	started = true;
	auto briefing =
	    std::make_shared<BattleBriefing>(state, std::move(target), location, isBuilding, isRaid, std::move(loading));
	// The set-up stays for the battle; a task that makes none leaves the campaign as it was.
	briefing->setWithoutBattle([state = state, record = built]() mutable {
		LogWarning("The skirmish's battle was not made: its base, building and agents are taken out again");
		rollBackSkirmish(*state, record);
	});
	queue(StageCmd(StageCmd::Command::ReplaceAll, std::move(briefing)));
}

void Skirmish::battleInBase(bool hotseat, StateRef<Base> playerBase, bool customAliens,
                            std::map<StateRef<AgentType>, int> aliens, int score)
{
	if (!playerBase || !playerBase->building)
	{
		LogError("The skirmish base \"{0}\" is missing: no battle", playerBase.id);
		return;
	}
	const auto building = playerBase->building;
	// Without a choice the default crew is used as if it were custom. If that is empty the flag
	// stays off, and the battle gets a null list instead of an empty one.
	if (!customAliens)
	{
		aliens = baseSkirmishDefaultAliens(*state);
		customAliens = !aliens.empty();
		if (!customAliens)
			LogWarning("The data gives a base skirmish no default aliens");
	}
	// The briefing reads the campaign before the task may touch it.
	TaskGate gate;
	// Guards and civilians are passed as not chosen; a custom civilian count has already gone into
	// the engineers.
	auto loading = loadBattleBuilding(hotseat, building.getSp(), state.get(), playerBase, false, customAliens,
	                                  std::move(aliens), false, 0, false, 0, score, gate.future());
	showBriefing(state->getAliens(), building.id, true, true, loading);
	gate.open();
}

void Skirmish::battleInBuilding(bool hotseat, StateRef<Base> playerBase, StateRef<Building> building, bool raid,
                                bool customAliens, std::map<StateRef<AgentType>, int> aliens, bool customGuards,
                                int guards, bool customCivilians, int civilians, int score)
{
	if (!playerBase || !building)
	{
		LogError("The skirmish's base or building is missing: no battle");
		return;
	}
	TaskGate gate;
	auto loading =
	    loadBattleBuilding(hotseat, building.getSp(), state.get(), playerBase, raid, customAliens, std::move(aliens),
	                       customGuards, guards, customCivilians, civilians, score, gate.future());
	showBriefing(building->owner, building.id, true, raid, loading);
	// Opened only after the briefing has read the owner and been queued; from here the task may
	// change the state.
	gate.open();
}

// The briefing gets the UFO type's id as its location and the aliens as its target.
void Skirmish::battleInVehicle(bool hotseat, StateRef<Base> playerBase, StateRef<VehicleType> vehicleType,
                               bool customAliens, std::map<StateRef<AgentType>, int> aliens, int score)
{
	if (!playerBase || !playerBase->building || !vehicleType)
	{
		LogError("The skirmish's base or UFO type is missing: no battle");
		return;
	}
	TaskGate gate;
	auto loading = loadBattleVehicle(hotseat, vehicleType.getSp(), state.get(), playerBase, customAliens,
	                                 std::move(aliens), score, gate.future());
	showBriefing(state->getAliens(), vehicleType.id, false, false, loading);
	gate.open();
}

} // namespace Vantorel
