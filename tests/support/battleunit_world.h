#pragma once

// A small battle for the unit tests: a 10 × 10 × 3 map with ground, a wall, a closed door, a
// gravlift column, an exit and a hole, two sides and units whose tile objects follow them.

#include "game/state/battle/ai/aidecision.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/city/projectile.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "framework/sample.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/city/organisation.h"
#include "game/state/gameevent.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include "support/config.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace Vantorel::TestSupport
{

// A battle unit's tile object that answers from the unit itself.
class LiveUnitObject : public TileObject, public BattleUnitTileFacts
{
  public:
	LiveUnitObject(TileMap &map, const sp<BattleUnit> &unit)
	    : TileObject(map, Type::Unit, {0.2f, 0.2f, 0.2f}), unit(unit)
	{
	}
	void draw(Renderer &, TileTransform &, Vec2<float>, TileViewMode, bool, int, bool, bool) override {}
	Vec3<float> getPosition() const override
	{
		auto u = unit.lock();
		return u ? u->position : Vec3<float>{0, 0, 0};
	}
	// Half a tile above the unit's feet: where shots and sight lines aim.
	Vec3<float> getVoxelCentre() const override { return getPosition() + Vec3<float>{0.0f, 0.0f, 0.4f}; }
	sp<BattleUnit> getUnit() const override { return unit.lock(); }
	bool isConscious() const override
	{
		auto u = unit.lock();
		return u && u->isConscious();
	}
	bool isStatic() const override
	{
		auto u = unit.lock();
		return u && u->isStatic();
	}
	bool isLarge() const override
	{
		auto u = unit.lock();
		return u && u->isLarge();
	}
	bool occupies(Vec3<int> p) const override
	{
		auto u = unit.lock();
		return u && u->tilePosition() == p;
	}
	std::weak_ptr<BattleUnit> unit;
};

// Records the sounds the game plays.
class RecordingHost : public GameHost
{
  public:
	void queueEvent(std::unique_ptr<GameEvent> event) override
	{
		if (event)
			events.push_back(event->gameEventType);
	}
	size_t countEvents(GameEventType type) const
	{
		return static_cast<size_t>(std::count(events.begin(), events.end(), type));
	}
	std::vector<GameEventType> events;
	void playSample(const std::shared_ptr<Sample> &sample, Vec3<float>, float gain) override
	{
		played.push_back({sample, gain});
	}
	size_t count(const std::shared_ptr<Sample> &sample) const
	{
		size_t n = 0;
		for (const auto &p : played)
			n += p.first == sample ? 1 : 0;
		return n;
	}
	std::vector<std::pair<std::shared_ptr<Sample>, float>> played;
};

// An AI that always decides to act (a stop) when asked: a unit with it takes every chance to
// react that it is given.
class ActingAI : public UnitAI
{
  public:
	std::pair<AIDecision, bool> think(GameState &, BattleUnit &, bool) override
	{
		AIDecision decision;
		decision.movement = std::make_shared<AIMovement>();
		return {decision, false};
	}
};

class BattleUnitWorld
{
  public:
	static constexpr Vec3<int> size{10, 10, 3};
	// A left wall between x 4 and 5 for y 0..3, a closed door there at y 4.
	static constexpr int wallX = 5;
	static constexpr Vec3<int> door{5, 4, 0};
	static constexpr Vec3<int> lift{8, 8, 0};
	static constexpr Vec3<int> exit{0, 9, 0};
	static constexpr Vec3<int> hole{2, 7, 0};

	GameState state;
	sp<Battle> battle = std::make_shared<Battle>();
	// The battle's own map (the battle holds it, as a running battle does).
	TileMap *map = nullptr;
	RecordingHost host;
	StateRef<Organisation> us, them;
	sp<Sample> gravliftSound = std::make_shared<Sample>();
	sp<Sample> stepSound = std::make_shared<Sample>();

	explicit BattleUnitWorld(Vec3<int> mapSize = size, bool features = true)
	{
		// The options the units read (lift sounds, instant throws) at their defaults.
		parseTestOptions();
		state.host = &host;
		state.current_battle = battle;
		battle->size = mapSize;
		battle->map = std::make_unique<TileMap>(mapSize, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
		map = battle->map.get();
		map->updatesSuspended = true;
		for (auto &tile : map->tiles)
		{
			tile.movementCost = 4;
			if (tile.position.z == 0)
				tile.solidGround = tile.canStand = true;
		}
		if (features)
			addFeatures();
		state.organisations["ORG_US"] = std::make_shared<Organisation>();
		state.organisations["ORG_THEM"] = std::make_shared<Organisation>();
		us = StateRef<Organisation>(&state, UString("ORG_US"));
		them = StateRef<Organisation>(&state, UString("ORG_THEM"));
		battle->currentPlayer = us;
		battle->currentActiveOrganisation = us;
		state.battle_common_sample_list = std::make_shared<BattleCommonSampleList>();
		state.battle_common_sample_list->gravlift = gravliftSound;

		auto body = std::make_shared<AgentBodyType>();
		body->allowed_body_states = {BodyState::Standing, BodyState::Kneeling, BodyState::Prone,
		                             BodyState::Throwing, BodyState::Downed, BodyState::Dead};
		body->allowed_movement_states = {MovementState::None, MovementState::Normal, MovementState::Running,
		                                 MovementState::Strafing, MovementState::Reverse};
		body->height = {{BodyState::Standing, 32}, {BodyState::Kneeling, 24}, {BodyState::Prone, 12},
		                {BodyState::Throwing, 32}};
		state.agent_body_types["AGENTBODYTYPE_HUMAN"] = body;
		auto type = std::make_shared<AgentType>();
		type->name = "Human";
		type->bodyType = StateRef<AgentBodyType>(&state, UString("AGENTBODYTYPE_HUMAN"));
		type->inventory = true;
		type->canTrain = true;
		type->walkSfx = {stepSound};
		state.agent_types["AGENTTYPE_HUMAN"] = type;
	}

	void setHostile(bool hostile)
	{
		const float v = hostile ? -100.0f : 100.0f;
		us->current_relations[them] = v;
		them->current_relations[us] = v;
	}

	Tile &tile(Vec3<int> p) { return *map->getTile(p); }

	// Covers the map with line-of-sight blocks of the given size (the last ones cut at the map's
	// edges), links neighbouring blocks and computes them for the four unit kinds: the battle's
	// route search then goes through the blocks, as in a laid-out battle.
	void layOutLosBlocks(Vec3<int> blockSize)
	{
		const Vec3<int> s = battle->size;
		for (int z = 0; z < s.z; z += blockSize.z)
			for (int y = 0; y < s.y; y += blockSize.y)
				for (int x = 0; x < s.x; x += blockSize.x)
				{
					auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
					block->start = {x, y, z};
					block->end = {std::min(s.x, x + blockSize.x), std::min(s.y, y + blockSize.y),
					              std::min(s.z, z + blockSize.z)};
					battle->losBlocks.push_back(block);
				}
		battle->buildLosBlockTable();
		// Links between neighbours (boxes touching, also at an edge or a corner), as a generated
		// battle links its blocks.
		const size_t n = battle->losBlocks.size();
		battle->linkAvailable.assign(n * n, false);
		for (size_t i = 0; i < n; i++)
			for (size_t j = 0; j < n; j++)
			{
				const auto &a = *battle->losBlocks[i];
				const auto &c = *battle->losBlocks[j];
				bool touching = i != j;
				for (int axis = 0; axis < 3; axis++)
					touching = touching && a.start[axis] <= c.end[axis] && c.start[axis] <= a.end[axis];
				battle->linkAvailable[i * n + j] = touching;
			}
		updateLosBlocksForUnitKinds(*battle, 0);
	}

	void addFeatures()
	{
		for (int y = 0; y < 4; y++)
			tile({wallX, y, 0}).movementCostLeft = 255;
		tile(door).movementCostLeft = 6;
		tile(door).closedDoorLeft = true;
		for (int z = 0; z < 3; z++)
		{
			tile({lift.x, lift.y, z}).hasLift = true;
			tile({lift.x, lift.y, z}).canStand = true;
		}
		// A floor on level 1 beside the lift.
		tile({9, 8, 1}).solidGround = tile({9, 8, 1}).canStand = true;
		tile(exit).hasExit = true;
		tile(hole).solidGround = tile(hole).canStand = false;
	}

	// A unit of `owner` standing at the tile's resting position, facing south, in squad -1, with
	// morale 100.
	sp<BattleUnit> addUnit(Vec3<int> at, StateRef<Organisation> owner = {}, int timeUnits = 50)
	{
		const int n = static_cast<int>(battle->units.size()) + 1;
		auto agent = std::make_shared<Agent>();
		agent->type = StateRef<AgentType>(&state, UString("AGENTTYPE_HUMAN"));
		agent->name = format("Agent {0}", n);
		agent->current_stats.health = agent->modified_stats.health = 50;
		agent->current_stats.stamina = agent->modified_stats.stamina = 2000;
		agent->current_stats.speed = agent->modified_stats.speed = timeUnits;
		agent->modified_stats.time_units = timeUnits;
		// Calm: a unit of the world never panics unless a test lowers its morale.
		agent->current_stats.morale = agent->modified_stats.morale = 100;
		agent->owner = owner ? owner : us;
		const UString agentId = format("AGENT_{0}", n);
		state.agents[agentId] = agent;
		auto unit = std::make_shared<BattleUnit>();
		unit->id = format("BATTLEUNIT_{0}", n);
		unit->agent = StateRef<Agent>(&state, agentId);
		unit->owner = owner ? owner : us;
		unit->squadNumber = -1;
		unit->facing = unit->goalFacing = {0, 1};
		unit->movement_mode = MovementMode::Walking;
		battle->units[unit->id] = unit;
		agent->unit = StateRef<BattleUnit>(&state, unit->id);
		unit->tileObject = std::make_shared<LiveUnitObject>(*map, unit);
		unit->setPosition(state, tile(at).getRestingPosition(), false);
		unit->resetGoal();
		unit->initialTU = timeUnits;
		return unit;
	}

	// A new item type of the kind, registered in the state under the next free identifier.
	StateRef<AEquipmentType> addItemType(AEquipmentType::Type kind)
	{
		auto type = std::make_shared<AEquipmentType>();
		type->type = kind;
		const UString id = format("AEQUIPMENTTYPE_{0}", state.agent_equipment.size() + 1);
		state.agent_equipment[id] = type;
		return {&state, id};
	}

	// A new item of the type carried by the unit's agent (and its unit) in the slot; a hand slot
	// also fills that hand.
	sp<AEquipment> giveItem(BattleUnit &unit, StateRef<AEquipmentType> type,
	                        EquipmentSlotType slot = EquipmentSlotType::General)
	{
		auto item = std::make_shared<AEquipment>();
		item->type = type;
		item->equippedSlotType = slot;
		item->ownerAgent = unit.agent;
		item->ownerUnit = StateRef<BattleUnit>(&state, unit.id);
		item->ownerOrganisation = unit.owner;
		unit.agent->equipment.push_back(item);
		if (slot == EquipmentSlotType::RightHand)
			unit.agent->rightHandItem = item;
		if (slot == EquipmentSlotType::LeftHand)
			unit.agent->leftHandItem = item;
		return item;
	}

	// Ticks the units in identifier order, one tick at a time.
	void run(unsigned int ticks)
	{
		for (unsigned int t = 0; t < ticks; t++)
			for (auto &[id, unit] : battle->units)
				unit->update(state, 1);
	}

	~BattleUnitWorld()
	{
		for (auto &[id, unit] : battle->units)
		{
			if (unit->tileObject)
				unit->tileObject->removeFromMap();
			unit->tileObject.reset();
			// Units, their agents and missions refer to each other.
			unit->destroy();
		}
		for (auto &[id, agent] : state.agents)
			agent->unit.clear();
		// Shots and items in flight leave the map before it goes.
		for (auto &shot : battle->projectiles)
			if (shot && shot->tileObject)
			{
				shot->tileObject->removeFromMap();
				shot->tileObject.reset();
			}
		for (auto &item : battle->items)
			if (item && item->tileObject)
			{
				item->tileObject->removeFromMap();
				item->tileObject.reset();
			}
		state.current_battle.reset();
	}
};

} // namespace Vantorel::TestSupport
