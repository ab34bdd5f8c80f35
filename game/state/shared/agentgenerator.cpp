/*
 * Builds a random agent of a given or drawn type and registers it in the game state. The role
 * overloads first draw a type from the state's agent types, then pass it to the one method that
 * does the work: identity, looks, stats, registration, and last the equipment and the values
 * worked out after it. The draws take from the shared state.rng in sequence, so adding, removing
 * or reordering one changes what later draws give for the same seed.
 */
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/equipmentset.h"
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace Vantorel
{

namespace
{

// A uniform value between the bounds, both included; bounds given the wrong way round (rules
// from a mod) are taken swapped rather than thrown on.
int drawBetween(GameState &state, int min, int max)
{
	if (max < min)
		std::swap(min, max);
	return randBoundsInclusive<int32_t>(state.rng, min, max);
}

// Draws each stat on its own between the type's two bounds. Time units are not drawn but copy the
// speed, and morale starts at 100.
AgentStats drawStats(GameState &state, const AgentType &type)
{
	const AgentStats &lo = type.min_stats;
	const AgentStats &hi = type.max_stats;
	AgentStats stats;
	stats.health = drawBetween(state, lo.health, hi.health);
	stats.accuracy = drawBetween(state, lo.accuracy, hi.accuracy);
	stats.reactions = drawBetween(state, lo.reactions, hi.reactions);
	stats.speed = drawBetween(state, lo.speed, hi.speed);
	stats.time_units = stats.speed;
	// Tenfold stamina and bravery held to int: a mod's bound may be any number.
	const auto tenfold = [](int value) {
		return static_cast<int>(std::clamp<int64_t>(int64_t{value} * 10, std::numeric_limits<int>::min(),
		                                            std::numeric_limits<int>::max()));
	};
	// Stamina is drawn first and multiplied after, so it is a multiple of ten: bounds 20 and 30
	// give 200, 210 and so on up to 300.
	stats.stamina = tenfold(drawBetween(state, lo.stamina, hi.stamina));
	// Bravery bounds are already on the tenfold scale, so they are divided before the draw: 35 and
	// 78 become 3 and 7, and the result is one of 30, 40, 50, 60 or 70.
	stats.bravery = tenfold(drawBetween(state, lo.bravery / 10, hi.bravery / 10));
	stats.strength = drawBetween(state, lo.strength, hi.strength);
	stats.morale = 100;
	stats.psi_energy = drawBetween(state, lo.psi_energy, hi.psi_energy);
	stats.psi_attack = drawBetween(state, lo.psi_attack, hi.psi_attack);
	stats.psi_defence = drawBetween(state, lo.psi_defence, hi.psi_defence);
	stats.physics_skill = drawBetween(state, lo.physics_skill, hi.physics_skill);
	stats.biochem_skill = drawBetween(state, lo.biochem_skill, hi.biochem_skill);
	stats.engineering_skill = drawBetween(state, lo.engineering_skill, hi.engineering_skill);
	return stats;
}

// Collects the ids of the playable types that have the role and pass the caller's extra test, then
// draws one of them.
template <typename Accept>
StateRef<AgentType> pickType(GameState &state, AgentType::Role role, Accept accept)
{
	std::vector<UString> candidates;
	for (const auto &entry : state.agent_types)
	{
		if (entry.second && entry.second->role == role && entry.second->playable && accept(*entry.second))
			candidates.push_back(entry.first);
	}
	return StateRef<AgentType>(&state, pickRandom(state.rng, candidates));
}

} // namespace

// Returns an empty reference when the type or name data cannot supply an agent. Those returns all
// come before the agent enters state.agents, so a failure leaves no half-built agent there; a new
// check that can fail belongs above that point too.
StateRef<Agent> AgentGenerator::createAgent(GameState &state, StateRef<Organisation> org,
                                            StateRef<AgentType> type) const
{
	if (!type)
	{
		LogError("Cannot create an agent of the missing type \"{0}\"", type.id);
		return {};
	}
	if (type->gender_chance.empty())
	{
		LogError("Agent type \"{0}\" has no gender chances", type.id);
		return {};
	}
	if (type->appearance_count <= 0)
	{
		LogError("Agent type \"{0}\" has no appearance", type.id);
		return {};
	}
	const UString id = StateObject<Agent>::generateObjectID(state);
	auto agent = std::make_shared<Agent>();
	agent->owner = org;
	agent->type = type;
	agent->gender = pickRandom(state.rng, type->gender_chance);

	// Playable agents get a drawn first and second name; the others carry the name of their type.
	if (type->playable)
	{
		auto firstNames = first_names.find(agent->gender);
		if (firstNames == first_names.end() || firstNames->second.empty())
		{
			LogError("No first name list for gender");
			return {};
		}
		if (second_names.empty())
		{
			LogError("No second name list");
			return {};
		}
		const UString &first = pickRandom(state.rng, firstNames->second);
		const UString &second = pickRandom(state.rng, second_names);
		agent->name = format("{0} {1}", first, second);
	}
	else
	{
		agent->name = type->name;
	}

	// Ten draw values fall to each appearance: a count of 3 draws 0 to 29, and the division by 10
	// gives 0, 1 or 2. The product is taken in 64 bits and capped, so a huge count cannot
	// overflow.
	const auto appearanceDraws = static_cast<int32_t>(
	    std::min<int64_t>(10 * int64_t{type->appearance_count} - 1, std::numeric_limits<int32_t>::max()));
	agent->appearance = randBoundsInclusive<int32_t>(state.rng, 0, appearanceDraws) / 10;

	auto portraits = type->portraits.find(agent->gender);
	if (portraits == type->portraits.end() || portraits->second.empty())
	{
		LogError("Agent type \"{0}\" has no portrait for the gender drawn", type.id);
		return {};
	}
	// An index into the gender's portraits; the empty check above keeps the upper bound from being
	// -1.
	agent->portrait =
	    randBoundsInclusive<int32_t>(state.rng, 0, static_cast<int32_t>(portraits->second.size()) - 1);

	// One draw fills all three sets, so the agent starts with equal initial, current and modified
	// stats.
	const AgentStats stats = drawStats(state, *type);
	agent->initial_stats = stats;
	agent->current_stats = stats;
	agent->modified_stats = stats;

	state.agents[id] = agent;
	StateRef<Agent> ref(&state, id);

	std::list<StateRef<AEquipmentType>> initialEquipment;
	// Types without an inventory get their built-in weapons, right before left. With an inventory,
	// agents of the player and of the civilians get no items here; the rest are fitted from an
	// equipment set.
	if (!type->inventory)
	{
		initialEquipment.push_back(type->built_in_weapon_right);
		initialEquipment.push_back(type->built_in_weapon_left);
	}
	else if (org != state.getPlayer() && org != state.getCivilian())
	{
		sp<EquipmentSet> set;
		// The alien set is chosen by the total score, held to the int range, and other sets by the
		// organisation's tech level, or 0 without an organisation.
		if (org == state.getAliens())
			set = EquipmentSet::getForType(state, EquipmentSet::Type::Alien,
			                               static_cast<int>(std::clamp<int64_t>(state.totalScore.getTotal(),
			                                                                    std::numeric_limits<int>::min(),
			                                                                    std::numeric_limits<int>::max())));
		else
			set = EquipmentSet::getForType(state, EquipmentSet::Type::Human, org ? org->tech_level : 0);
		if (set)
		{
			for (const auto &item : set->generateEquipmentList(state))
			{
				if (item)
					initialEquipment.push_back(StateRef<AEquipmentType>(&state, item));
			}
		}
	}
	for (const auto &item : initialEquipment)
	{
		// A type may name no weapon for a hand; its empty id is skipped.
		if (!item.id.empty())
			agent->addEquipmentByType(state, item, type->inventory);
	}

	agent->updateSpeed();
	agent->updatePsiDefence();
	// Copied after updateSpeed so that the time units match the speed it leaves.
	agent->modified_stats.time_units = agent->modified_stats.speed;
	return ref;
}

StateRef<Agent> AgentGenerator::createAgent(GameState &state, StateRef<Organisation> org, AgentType::Role role) const
{
	return createAgent(state, org, pickType(state, role, [](const AgentType &) { return true; }));
}

StateRef<Agent> AgentGenerator::createAgentForStartingBase(GameState &state, StateRef<Organisation> org,
                                                           AgentType::Role role) const
{
	// Narrows the draw to types that are also marked as available at the start of the game.
	return createAgent(state, org,
	                   pickType(state, role, [](const AgentType &t) { return t.availableAtTheGameStart; }));
}

} // namespace Vantorel
