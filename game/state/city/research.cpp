/*
 * Runs the labs: research topics gather man-hours until complete, and workshops make ordered units
 * one after another. Lab::setResearch starts, switches or clears a project, settling money and
 * consumed items; Lab::update then turns ticks and the agents' skill into progress and, at the end
 * of a project, calls setResearch with an empty topic. Research progress is kept on the topic,
 * while manufacture counts and invested hours are kept on the lab. Items move through the stores
 * of the base whose facility owns the lab, found anew by findLabBase when needed.
 */
#include "game/state/city/research.h"
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

namespace Vantorel
{

const StateRefMap<ResearchTopic> *StateObjectTraits<ResearchTopic>::holder(const GameState &state)
{
	return &state.research.topics;
}

const StateRefMap<Lab> *StateObjectTraits<Lab>::holder(const GameState &state) { return &state.research.labs; }

// Engineering topics never count as complete, since they can be made again and again; a dependency
// on one is therefore not met by making it.
bool ResearchTopic::isComplete() const { return type != Type::Engineering && man_hours_progress >= man_hours; }

void ResearchTopic::forceComplete()
{
	// Marking it started as well keeps a later setResearch from consuming its items.
	man_hours_progress = man_hours;
	started = true;
}

bool ResearchTopic::isAvailable(const StateRef<Base> &base) const
{
	// Every research group must hold, then the items. The base matters only if items are required,
	// so an empty one is fine for topics without them.
	for (const auto &dependency : dependencies.research)
	{
		if (!dependency.satisfied())
			return false;
	}
	return dependencies.items.satisfied(base);
}

bool ResearchDependency::satisfied() const
{
	// An empty list is met for both types; without this, Any would find no complete topic and
	// fail. A missing topic is passed over by Any but fails All.
	if (topics.empty())
		return true;
	switch (type)
	{
		case Type::Any:
			for (const auto &topic : topics)
			{
				if (topic && topic->isComplete())
					return true;
			}
			return false;
		case Type::All:
			for (const auto &topic : topics)
			{
				if (!topic || !topic->isComplete())
					return false;
			}
			return true;
	}
	LogError("Unexpected ResearchDependency Type");
	return false;
}

namespace
{

// The stores an agent item type is counted in.
std::map<UString, unsigned int> &agentStore(Base &base, const AEquipmentType &type)
{
	return type.bioStorage ? base.inventoryBioEquipment : base.inventoryAgentEquipment;
}

// Adds (or, for a negative amount, takes) to a store entry, which never goes below 0 nor
// above the counter's range.
void adjustStore(std::map<UString, unsigned int> &store, const UString &id, int64_t amount)
{
	// The lookup creates a missing entry at 0. Working in 64 bits lets the result go out of range
	// before it is held: 3 held with -5 added gives -2, stored as 0.
	unsigned int &held = store[id];
	int64_t result = static_cast<int64_t>(held) + amount;
	if (result < 0)
	{
		LogWarning("Store of \"{0}\" holds {1}, cannot take {2}: left at 0", id, held, -amount);
		result = 0;
	}
	const int64_t most = std::numeric_limits<unsigned int>::max();
	if (result > most)
	{
		LogWarning("Store of \"{0}\" would exceed {1}: held at the limit", id, most);
		result = most;
	}
	held = static_cast<unsigned int>(result);
}

// The base whose facility (of capacity Workshop only, when asked) owns the lab: the first in
// identifier order, facilities in building order. Empty when none has it.
StateRef<Base> findLabBase(GameState &state, const StateRef<Lab> &lab, bool workshopOnly)
{
	for (const auto &[id, base] : state.player_bases)
	{
		if (!base)
			continue;
		for (const auto &facility : base->facilities)
		{
			if (!facility || facility->lab != lab)
				continue;
			if (workshopOnly && (!facility->type || facility->type->capacityType != FacilityType::Capacity::Workshop))
				continue;
			return {&state, id};
		}
	}
	return {};
}

// The skill a lab of this type uses; false for a type outside the table.
bool skillFor(ResearchTopic::Type type, const AgentStats &stats, int &skill)
{
	switch (type)
	{
		case ResearchTopic::Type::BioChem:
			skill = stats.biochem_skill;
			return true;
		case ResearchTopic::Type::Physics:
			skill = stats.physics_skill;
			return true;
		case ResearchTopic::Type::Engineering:
			skill = stats.engineering_skill;
			return true;
	}
	// Reached only by a value that is none of the three types, such as one cast from a bad number.
	return false;
}

} // namespace

bool ItemRequirements::satisfied(const StateRef<Base> &baseRef) const
{
	if (agentItemsRequired.empty() && vehicleItemsRequired.empty())
		return true;
	if (!baseRef)
	{
		LogError("No base to hold the required items");
		return false;
	}
	Base &base = *baseRef;
	for (const auto &[type, count] : agentItemsRequired)
	{
		if (!type)
		{
			LogError("Required agent item \"{0}\" does not exist", type.id);
			return false;
		}
		// Agent items are stored in rounds while the requirement counts items: 2 clips of 10
		// rounds need 20 in store. Vehicle items below are compared one to one.
		const int64_t needed = static_cast<int64_t>(count) * roundsPerClip(*type);
		if (static_cast<int64_t>(agentStore(base, *type)[type.id]) < needed)
			return false;
	}
	for (const auto &[type, count] : vehicleItemsRequired)
	{
		if (static_cast<int64_t>(base.inventoryVehicleEquipment[type.id]) < count)
			return false;
	}
	return true;
}

// Takes what it can without checking satisfied() first: an unknown agent item is skipped, a short
// store ends at 0, and the other items are still taken.
void ItemRequirements::consume(const StateRef<Base> &baseRef) const
{
	if (agentItemsConsumed.empty() && vehicleItemsConsumed.empty())
		return;
	if (!baseRef)
	{
		LogError("No base to take the consumed items from");
		return;
	}
	Base &base = *baseRef;
	for (const auto &[type, count] : agentItemsConsumed)
	{
		if (!type)
		{
			LogError("Consumed agent item \"{0}\" does not exist", type.id);
			continue;
		}
		adjustStore(agentStore(base, *type), type.id, -static_cast<int64_t>(count) * roundsPerClip(*type));
	}
	for (const auto &[type, count] : vehicleItemsConsumed)
		adjustStore(base.inventoryVehicleEquipment, type.id, -static_cast<int64_t>(count));
}

void ItemRequirements::produceRemains(const StateRef<Base> &baseRef) const
{
	// Summed by kind of remains, so different consumed items that leave the same remains make one
	// store change.
	std::map<StateRef<AEquipmentType>, int64_t> tally;
	for (const auto &[type, count] : agentItemsConsumed)
	{
		if (type && type->bioRemains)
			tally[type->bioRemains] += count;
	}
	// Leaves before the base is looked at, so a project without remains logs no error when its lab
	// has no base.
	if (tally.empty())
		return;
	if (!baseRef)
	{
		LogError("No base to put the remains in");
		return;
	}
	Base &base = *baseRef;
	for (const auto &[remains, count] : tally)
	{
		// Remains in bio storage are counted singly, others in rounds like the rest of the agent
		// store.
		if (remains->bioStorage)
			adjustStore(base.inventoryBioEquipment, remains.id, count);
		else
			adjustStore(base.inventoryAgentEquipment, remains.id, count * roundsPerClip(*remains));
	}
}

// Only agents who are in their home building count, so a lab slows or stops while its staff are
// away. The sum is taken in 64 bits and held to the int range.
int Lab::getTotalSkill() const
{
	int64_t total = 0;
	for (const auto &agent : assigned_agents)
	{
		if (!agent || agent->currentBuilding != agent->homeBuilding)
			continue;
		int skill = 0;
		if (!skillFor(type, agent->current_stats, skill))
		{
			LogError("Unexpected lab type");
			continue;
		}
		total += skill;
	}
	return static_cast<int>(std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

unsigned int Lab::getQuantity() const
{
	// Units still to make; the comparison keeps the unsigned subtraction from wrapping.
	return manufacture_goal > manufacture_done ? manufacture_goal - manufacture_done : 0;
}

// An empty topic clears the lab. All refusals come before the first change, so a refused topic
// leaves the old project, its counts and the balance as they were.
void Lab::setResearch(StateRef<Lab> lab, StateRef<ResearchTopic> topic, sp<GameState> state)
{
	if (!lab || !state)
	{
		LogError("No lab or game state to set research in");
		return;
	}
	if (topic)
	{
		if (topic->current_lab)
		{
			if (topic->current_lab->current_project != topic)
				LogError("Topic \"{0}\" claims lab \"{1}\", which works on something else", topic.id,
				         topic->current_lab.id);
			return;
		}
		// Workshop projects do not set current_lab, so the check above misses them; this one keeps
		// choosing the same project again from resetting the order.
		if (lab->current_project == topic)
			return;
		if (topic->required_lab_size == ResearchTopic::LabSize::Large && lab->size == ResearchTopic::LabSize::Small)
		{
			LogError("Topic \"{0}\" is large and lab \"{1}\" is small", topic.id, lab.id);
			return;
		}
		// The unit of an unstarted order is refunded first, so it counts towards the new one.
		const int64_t refund = lab->type == ResearchTopic::Type::Engineering && lab->current_project &&
		                               lab->manufacture_man_hours_invested == 0 &&
		                               lab->manufacture_done < lab->manufacture_goal
		                           ? lab->current_project->cost
		                           : 0;
		// With a balance of 100 and a refund of 500, a cost of 550 passes. The 64-bit sum cannot
		// overflow.
		if (lab->type == ResearchTopic::Type::Engineering &&
		    (!state->player || int64_t{state->player->balance} + refund < topic->cost))
		{
			LogError("Cannot afford to manufacture \"{0}\"", topic.id);
			return;
		}
	}
	else if (!topic.id.empty())
	{
		// An identifier that resolves to nothing is an error, unlike an empty reference, which
		// asks to clear the lab.
		LogError("No research topic \"{0}\" to start", topic.id);
		return;
	}

	if (lab->current_project)
	{
		// A reference to the lab's own field, so the refund and the release of the old topic must
		// come before current_project is assigned below.
		auto &project = lab->current_project;
		// Only a paid unit not yet made is refunded: a finished order delivered what it paid for.
		if (lab->type == ResearchTopic::Type::Engineering && lab->manufacture_man_hours_invested == 0 &&
		    lab->manufacture_done < lab->manufacture_goal)
		{
			if (state->player)
				state->player->balance += project->cost;
		}
		project->current_lab.clear();
		// Hours invested in a workshop order are dropped here, whereas a research topic keeps its
		// man_hours_progress and can be resumed later.
		lab->manufacture_goal = 0;
		lab->manufacture_done = 0;
		lab->manufacture_man_hours_invested = 0;
	}
	lab->current_project = topic;
	if (!topic)
		return;

	switch (lab->type)
	{
		case ResearchTopic::Type::BioChem:
		case ResearchTopic::Type::Physics:
			topic->current_lab = lab;
			// Items are consumed only on the first start; leaving the topic and coming back takes
			// nothing more.
			if (!topic->started)
			{
				topic->dependencies.items.consume(findLabBase(*state, lab, false));
				topic->started = true;
			}
			break;
		case ResearchTopic::Type::Engineering:
			// The first unit is paid for here, and each later one in update() when the unit before
			// it is delivered. The player is known to exist from the cost check above.
			state->player->balance -= topic->cost;
			lab->manufacture_goal = 1;
			break;
	}
}

void Lab::setQuantity(StateRef<Lab> lab, unsigned int quantity)
{
	if (!lab)
	{
		LogError("No lab to set a goal for");
		return;
	}
	if (lab->type != ResearchTopic::Type::Engineering)
	{
		LogError("Cannot set goal for a research lab");
		return;
	}
	if (quantity < 1 || quantity > 50)
	{
		LogWarning("Manufacture quantity {0} held to 1..50", quantity);
		quantity = std::clamp(quantity, 1u, 50u);
	}
	// The quantity counts units from now on: with 3 done, asking for 5 sets the goal to 8, and
	// getQuantity() returns 5.
	lab->manufacture_goal = lab->manufacture_done + quantity;
}

void Lab::removeAgent(StateRef<Lab> lab, StateRef<Agent> agent)
{
	// The link is held on both sides, so both are cleared; either may be missing.
	if (lab)
		lab->assigned_agents.remove(agent);
	if (agent)
		agent->lab_assigned.clear();
}

namespace
{

// Puts one finished unit of the workshop's project into the stores of the lab's base.
void deliverUnit(GameState &state, const StateRef<Lab> &lab, const ResearchTopic &topic)
{
	auto base = findLabBase(state, lab, true);
	if (!base)
	{
		LogWarning("Workshop \"{0}\" belongs to no base: unit of \"{1}\" lost", lab.id, topic.itemId);
		return;
	}
	switch (topic.item_type)
	{
		case ResearchTopic::ItemType::VehicleEquipment:
			adjustStore(base->inventoryVehicleEquipment, topic.itemId, 1);
			return;
		case ResearchTopic::ItemType::AgentEquipment:
		{
			// Stored in rounds, as ItemRequirements reads them; an item with no known type adds 1.
			auto type = state.agent_equipment.findObject(topic.itemId);
			adjustStore(base->inventoryAgentEquipment, topic.itemId, type ? roundsPerClip(*type) : 1);
			return;
		}
		case ResearchTopic::ItemType::VehicleEquipmentAmmo:
			adjustStore(base->inventoryVehicleAmmo, topic.itemId, 1);
			return;
		case ResearchTopic::ItemType::Craft:
		{
			const StateRef<Building> home = base->building;
			if (!home || !home->city)
			{
				LogWarning("Manufactured craft \"{0}\" has no city at base \"{1}\": lost", topic.itemId, base.id);
				return;
			}
			auto vehicle = home->city->placeVehicle(state, StateRef<VehicleType>{&state, topic.itemId}, state.player,
			                                        home);
			if (vehicle)
				vehicle->homeBuilding = home;
			return;
		}
	}
}

} // namespace

void Lab::update(unsigned int ticks, StateRef<Lab> lab, sp<GameState> state)
{
	if (!lab || !state)
		return;
	if (!lab->current_project)
		return;
	const int skill = lab->getTotalSkill();
	// Also guards the division below. Ticks that pass without skill are not saved up.
	if (skill < 1)
		return;
	// A skill above an hour's ticks would make a point take no ticks at all.
	const unsigned int ticksPerPoint = std::max(1u, 518400u / static_cast<unsigned int>(skill));
	// Ticks left over from earlier calls count too. At skill 100 a point takes 5184 ticks, so 6000
	// available give one point and carry 816 over.
	const uint64_t available = static_cast<uint64_t>(ticks) + lab->ticks_since_last_progress;
	auto topic = lab->current_project;

	uint64_t open = 0;
	bool knownType = true;
	switch (topic->type)
	{
		case ResearchTopic::Type::BioChem:
		case ResearchTopic::Type::Physics:
			open = topic->man_hours > topic->man_hours_progress ? topic->man_hours - topic->man_hours_progress : 0;
			break;
		case ResearchTopic::Type::Engineering:
		{
			// Covers the whole remaining order: 3 units of 100 hours with 40 invested leave 260
			// open.
			const uint64_t total = static_cast<uint64_t>(lab->getQuantity()) * topic->man_hours;
			open = total > lab->manufacture_man_hours_invested ? total - lab->manufacture_man_hours_invested : 0;
			break;
		}
		default:
			knownType = false;
			LogError("Unexpected lab type");
			break;
	}
	// Capped at the open work, so a topic's progress cannot run past its man_hours; ticks not
	// turned into points stay in the carry.
	const uint64_t progress = std::min(available / ticksPerPoint, open);
	const uint64_t left = available - progress * ticksPerPoint;
	lab->ticks_since_last_progress =
	    static_cast<unsigned int>(std::min<uint64_t>(left, std::numeric_limits<unsigned int>::max()));
	if (!knownType)
	{
		LogError("Unexpected lab type");
		return;
	}

	if (topic->type != ResearchTopic::Type::Engineering)
	{
		topic->man_hours_progress += static_cast<unsigned int>(progress);
		if (topic->isComplete())
		{
			// Remains and event come before the lab is cleared. The remains appear at completion,
			// although the items themselves were taken at the start.
			topic->dependencies.items.produceRemains(findLabBase(*state, lab, false));
			state->queueEvent(std::make_unique<GameResearchEvent>(GameEventType::ResearchCompleted, topic, lab));
			Lab::setResearch(lab, StateRef<ResearchTopic>{state.get()}, state);
		}
		return;
	}

	lab->manufacture_man_hours_invested += static_cast<unsigned int>(progress);
	if (lab->manufacture_man_hours_invested < topic->man_hours)
		return;
	// At most one unit is delivered per call. With 100 hours a unit and 250 invested, 150 stay
	// invested and the next call delivers again.
	deliverUnit(*state, lab, *topic);
	lab->manufacture_done++;
	if (lab->manufacture_done < lab->manufacture_goal)
	{
		if (!state->player || state->player->balance < topic->cost)
		{
			// Queued before the goal is lowered, so that the event reports the order as it was,
			// such as 3 of 5.
			state->queueEvent(std::make_unique<GameManufactureEvent>(GameEventType::ManufactureHalted, topic,
			                                                      static_cast<int>(lab->manufacture_done),
			                                                      static_cast<int>(lab->manufacture_goal), lab));
			// The next unit was never paid for: nothing to refund.
			lab->manufacture_goal = lab->manufacture_done;
			Lab::setResearch(lab, StateRef<ResearchTopic>{state.get()}, state);
		}
		else
		{
			state->player->balance -= topic->cost;
			lab->manufacture_man_hours_invested -= topic->man_hours;
		}
		return;
	}
	// The counts are read before setResearch resets them to 0.
	state->queueEvent(std::make_unique<GameManufactureEvent>(GameEventType::ManufactureCompleted, topic,
	                                                      static_cast<int>(lab->manufacture_done),
	                                                      static_cast<int>(lab->manufacture_goal), lab));
	Lab::setResearch(lab, StateRef<ResearchTopic>{state.get()}, state);
}

namespace
{

// Unfinished topics first, then by order. Both pointers are dereferenced, so the list must hold no
// empty entry; updateTopicList leaves those out.
bool topicBefore(const sp<ResearchTopic> &a, const sp<ResearchTopic> &b)
{
	const bool aDone = a->isComplete();
	const bool bDone = b->isComplete();
	if (aDone != bDone)
		return !aDone;
	return a->order < b->order;
}

} // namespace

void ResearchBook::updateTopicList()
{
	topic_list.clear();
	for (const auto &[id, topic] : topics)
	{
		if (topic)
			topic_list.push_back(topic);
	}
	sortTopicList();
}

// Completion is part of the sort key, so the order goes stale when a topic completes. Topics that
// compare equal keep their present order; new topics enter only through updateTopicList.
void ResearchBook::sortTopicList() { std::stable_sort(topic_list.begin(), topic_list.end(), topicBefore); }

} // namespace Vantorel
