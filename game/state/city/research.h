#pragma once

#include "framework/ustring.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class Image;
class Agent;
class AEquipmentType;
class Base;
class VEquipmentType;
class CodexiumEntry;
class ResearchTopic;
class Lab;

// Research that must be complete before something is available: any one of the topics, or all
// of them. An empty topic set asks for nothing.
class ResearchDependency
{
  public:
	enum class Type
	{
		Any = 0,
		All = 1
	};

	Type type = Type::Any;
	std::set<StateRef<ResearchTopic>> topics;

	// True for an empty topic set; for Any, when one topic is complete; for All, when every topic
	// is. A topic that cannot be resolved counts as not complete; a type outside the table logs
	// "Unexpected ResearchDependency Type" and is not satisfied.
	bool satisfied() const;

	static constexpr std::string_view schemaName = "ResearchDependency";
	template <typename R = ResearchDependency> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &R::type), member("topics", &R::topics)};
	}
};

template <> struct EnumTable<ResearchDependency::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::ResearchDependency::Type";
	static constexpr std::array<std::pair<ResearchDependency::Type, std::string_view>, 2> values{{
	    {ResearchDependency::Type::Any, "Any"},
	    {ResearchDependency::Type::All, "All"},
	}};
};

// Items a research or manufacture topic needs in the base, and the items it uses up.
class ItemRequirements
{
  public:
	std::map<StateRef<AEquipmentType>, int> agentItemsRequired;
	std::map<StateRef<VEquipmentType>, int> vehicleItemsRequired;
	std::map<StateRef<AEquipmentType>, int> agentItemsConsumed;
	std::map<StateRef<VEquipmentType>, int> vehicleItemsConsumed;

	// True when the base holds every required item: agent items (in rounds for ammunition, in
	// the bio stores for bio items) and vehicle equipment. An empty base reference or an item
	// type that cannot be resolved is not satisfied (logged).
	bool satisfied(const StateRef<Base> &base) const;
	// Takes the consumed items from the base's stores; a count that would go below zero stays
	// at 0 with a Warning. An empty base or an unresolvable item type is skipped (logged).
	void consume(const StateRef<Base> &base) const;
	// Adds the remains of the consumed agent items that have them to the base's stores.
	// An empty base is skipped (logged).
	void produceRemains(const StateRef<Base> &base) const;

	static constexpr std::string_view schemaName = "ItemRequirements";
	template <typename I = ItemRequirements> static constexpr auto serializedMembers()
	{
		return std::tuple{member("agentItemsRequired", &I::agentItemsRequired),
		                  member("vehicleItemsRequired", &I::vehicleItemsRequired),
		                  member("agentItemsConsumed", &I::agentItemsConsumed),
		                  member("vehicleItemsConsumed", &I::vehicleItemsConsumed)};
	}
};

// Everything a topic depends on: research dependencies (all must hold) and items.
class TopicDependencies
{
  public:
	std::list<ResearchDependency> research;
	ItemRequirements items;

	static constexpr std::string_view schemaName = "TopicDependencies";
	template <typename T = TopicDependencies> static constexpr auto serializedMembers()
	{
		return std::tuple{member("research", &T::research), member("items", &T::items)};
	}
};

// A research topic; manufacture projects are topics of type Engineering.
class ResearchTopic : public StateObject<ResearchTopic>
{
  public:
	enum class Type
	{
		BioChem = 0,
		Physics = 1,
		Engineering = 2
	};

	enum class LabSize
	{
		Small = 0,
		Large = 1
	};

	enum class ItemType
	{
		VehicleEquipment = 0,
		AgentEquipment = 1,
		VehicleEquipmentAmmo = 2,
		Craft = 3
	};

	UString name;
	unsigned int order = 0;
	UString description;
	unsigned int man_hours = 0;
	Type type = Type::BioChem;
	LabSize required_lab_size = LabSize::Small;
	TopicDependencies dependencies;
	StateRef<CodexiumEntry> codexium_entry;
	unsigned int man_hours_progress = 0;
	StateRef<Lab> current_lab;
	unsigned int score = 0;
	bool started = false;
	int cost = 0;
	ItemType item_type = ItemType::VehicleEquipment;
	UString itemId;
	bool hidden = false;
	sp<Image> picture;

	// True when the topic is research (not Engineering) and its progress has reached its man
	// hours; a manufacture project is never complete.
	bool isComplete() const;
	// Marks the topic done: progress up to its man hours, started.
	void forceComplete();
	// True when every research dependency holds (in list order) and the base holds the items
	// the topic requires.
	bool isAvailable(const StateRef<Base> &base) const;

	static constexpr std::string_view schemaName = "ResearchTopic";
	template <typename R = ResearchTopic> static constexpr auto serializedMembers()
	{
		return std::tuple{member("name", &R::name),
		                  member("order", &R::order),
		                  member("description", &R::description),
		                  member("man_hours", &R::man_hours),
		                  member("type", &R::type),
		                  member("required_lab_size", &R::required_lab_size),
		                  member("dependencies", &R::dependencies),
		                  member("codexium_entry", &R::codexium_entry),
		                  member("man_hours_progress", &R::man_hours_progress),
		                  member("current_lab", &R::current_lab),
		                  member("score", &R::score),
		                  member("started", &R::started),
		                  member("cost", &R::cost),
		                  member("item_type", &R::item_type),
		                  member("itemId", &R::itemId),
		                  member("hidden", &R::hidden),
		                  member("picture", &R::picture)};
	}
};

template <> struct StateObjectTraits<ResearchTopic>
{
	static constexpr std::string_view prefix = "RESEARCH_";
	static constexpr std::string_view typeName = "ResearchTopic";
	static constexpr std::string_view lookupMessage = "No research topic matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No research matching pointer {0:p}";
	// The game state's "research" "topics".
	static const StateRefMap<ResearchTopic> *holder(const GameState &state);
};

template <> struct EnumTable<ResearchTopic::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::ResearchTopic::Type";
	static constexpr std::array<std::pair<ResearchTopic::Type, std::string_view>, 3> values{{
	    {ResearchTopic::Type::BioChem, "BioChem"},
	    {ResearchTopic::Type::Physics, "Physics"},
	    {ResearchTopic::Type::Engineering, "Engineering"},
	}};
};

template <> struct EnumTable<ResearchTopic::LabSize>
{
	static constexpr std::string_view typeName = "enum Vantorel::ResearchTopic::LabSize";
	static constexpr std::array<std::pair<ResearchTopic::LabSize, std::string_view>, 2> values{{
	    {ResearchTopic::LabSize::Small, "Small"},
	    {ResearchTopic::LabSize::Large, "Large"},
	}};
};

template <> struct EnumTable<ResearchTopic::ItemType>
{
	static constexpr std::string_view typeName = "enum Vantorel::ResearchTopic::ItemType";
	static constexpr std::array<std::pair<ResearchTopic::ItemType, std::string_view>, 4> values{{
	    {ResearchTopic::ItemType::VehicleEquipment, "VehicleEquipment"},
	    {ResearchTopic::ItemType::AgentEquipment, "AgentEquipment"},
	    {ResearchTopic::ItemType::VehicleEquipmentAmmo, "VehicleEquipmentAmmo"},
	    {ResearchTopic::ItemType::Craft, "Craft"},
	}};
};

// A research lab or a workshop. A new lab is Small, BioChem, idle, with every counter 0; labs
// are made with make_shared of the default object.
class Lab : public StateObject<Lab>
{
  public:
	ResearchTopic::LabSize size = ResearchTopic::LabSize::Small;
	ResearchTopic::Type type = ResearchTopic::Type::BioChem;
	StateRef<ResearchTopic> current_project;
	std::list<StateRef<Agent>> assigned_agents;
	unsigned int ticks_since_last_progress = 0;
	// Items to build and items built in the current order.
	unsigned int manufacture_goal = 0;
	unsigned int manufacture_done = 0;
	unsigned int manufacture_man_hours_invested = 0;

	// The skill the present assigned agents bring (agents away from their home building give
	// nothing); unresolvable agents are skipped, and a lab type outside the table logs
	// "Unexpected lab type" per present agent.
	int getTotalSkill() const;
	// Units still ordered (0 when the goal is already reached).
	unsigned int getQuantity() const;

	// Starts the topic in the lab, or stops the lab's project with an empty topic. A topic
	// running elsewhere or already here changes nothing; a Large topic for a Small lab and a
	// manufacture the player cannot afford are refused with an Error. An empty lab is ignored.
	static void setResearch(StateRef<Lab> lab, StateRef<ResearchTopic> topic, sp<GameState> state);
	// Sets how many more units a workshop makes; a quantity outside 1 to 50 is held to that
	// range with a Warning; a research lab logs "Cannot set goal for a research lab".
	static void setQuantity(StateRef<Lab> lab, unsigned int quantity);
	// Takes every entry of the agent off the lab and clears the agent's lab.
	static void removeAgent(StateRef<Lab> lab, StateRef<Agent> agent);
	// Advances the lab by the ticks: skill into progress, completion and manufacture into the
	// stores of the lab's base, with their events. An empty lab or state is ignored.
	static void update(unsigned int ticks, StateRef<Lab> lab, sp<GameState> state);

	static constexpr std::string_view schemaName = "Lab";
	template <typename L = Lab> static constexpr auto serializedMembers()
	{
		return std::tuple{member("size", &L::size),
		                  member("type", &L::type),
		                  member("current_project", &L::current_project),
		                  member("assigned_agents", &L::assigned_agents),
		                  member("ticks_since_last_progress", &L::ticks_since_last_progress),
		                  member("manufacture_goal", &L::manufacture_goal),
		                  member("manufacture_done", &L::manufacture_done),
		                  member("manufacture_man_hours_invested", &L::manufacture_man_hours_invested)};
	}
};

template <> struct StateObjectTraits<Lab>
{
	static constexpr std::string_view prefix = "LAB_";
	static constexpr std::string_view typeName = "Lab";
	static constexpr std::string_view lookupMessage = "No lab matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No lab matching pointer {0:p}";
	// The game state's "research" "labs".
	static const StateRefMap<Lab> *holder(const GameState &state);
};

// The research record of the game state: every topic and every lab.
class ResearchBook
{
  public:
	StateRefMap<ResearchTopic> topics;
	StateRefMap<Lab> labs;
	// Not saved: every topic, unfinished ones first, then by `order` (kept by the two calls below).
	std::vector<sp<ResearchTopic>> topic_list;

	// Rebuilds topic_list from topics and sorts it.
	void updateTopicList();
	// Sorts topic_list again (stable).
	void sortTopicList();

	static constexpr std::string_view schemaName = "ResearchBook";
	template <typename R = ResearchBook> static constexpr auto serializedMembers()
	{
		return std::tuple{member("topics", &R::topics), member("labs", &R::labs)};
	}
};

} // namespace Vantorel
