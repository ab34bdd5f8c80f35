/*
 * Sets up a game state with one organisation, a few damage and hazard types and a battle on a
 * blank tile map, then lets a test place parts and step the battle by hand. The constructor
 * registers its objects in the state under string ids and keeps StateRefs to them. Part types come
 * from partType or explosiveFeature and go on the map through add; tickParts and runExplosions
 * move time forward, and registeredWithSomeone and hazardAt read what came of it.
 */
#pragma once

// A bare battle for the ground's rules: an empty map of a chosen size in a game state's current
// battle, with the damage and hazard types the map parts, explosions and hazards name.
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "support/battle_world.h"
#include <memory>
#include <string>

namespace Vantorel::TestGround
{

using Kind = BattleMapPartType::Type;

struct Ground
{
	// Declared first so that it is destroyed last, after the battle and the refs made from its
	// address.
	std::unique_ptr<GameState> state = std::make_unique<GameState>();
	sp<Battle> battle = std::make_shared<Battle>();
	StateRef<DamageModifier> terrain;
	StateRef<DamageType> smoke, blast, laser, fire, gas;
	StateRef<Organisation> player;

	explicit Ground(Vec3<int> size)
	{
		GameState &s = *state;
		auto org = std::make_shared<Organisation>();
		s.organisations["ORG_PLAYER"] = org;
		player = StateRef<Organisation>(&s, UString{"ORG_PLAYER"});
		// terrain has to be set before the first damageType call, which uses it as the key of a
		// modifier entry.
		s.damage_modifiers["DAMAGEMODIFIER_TERRAIN_1_"] = std::make_shared<DamageModifier>();
		terrain = StateRef<DamageModifier>(&s, UString{"DAMAGEMODIFIER_TERRAIN_1_"});
		for (const char *id : {"DOODAD_29_EXPLODING_TERRAIN", "DOODAD_BATTLE_EXPLOSION_00", "DOODAD_BATTLE_EXPLOSION_01",
		                       "DOODAD_BATTLE_EXPLOSION_02", "DOODAD_BATTLE_EXPLOSION_10", "DOODAD_BATTLE_EXPLOSION_11",
		                       "DOODAD_BATTLE_EXPLOSION_12", "DOODAD_BATTLE_EXPLOSION_20", "DOODAD_BATTLE_EXPLOSION_21",
		                       "DOODAD_BATTLE_EXPLOSION_22", "DOODAD_HAZARD"})
		{
			auto d = std::make_shared<DoodadType>();
			d->lifetime = 8;
			s.doodad_types[id] = d;
		}
		// hazardType runs while the arguments are evaluated, so the hazard is in the state before
		// the damage type refers to it.
		smoke = damageType("DAMAGETYPE_SMOKE", hazardType("HAZARD_SMOKE", 5, false), DamageType::BlockType::Gas,
		                   DamageType::EffectType::Smoke);
		blast = damageType("DAMAGETYPE_BLAST", {}, DamageType::BlockType::Physical, DamageType::EffectType::None);
		blast->explosive = true;
		laser = damageType("DAMAGETYPE_LASER", {}, DamageType::BlockType::Physical, DamageType::EffectType::None);
		fire = damageType("DAMAGETYPE_INCENDIARY", hazardType("HAZARD_FIRE", 5, true), DamageType::BlockType::Fire,
		                  DamageType::EffectType::Fire);
		gas = damageType("DAMAGETYPE_STUN_GAS", hazardType("HAZARD_GAS", 5, false), DamageType::BlockType::Gas,
		                 DamageType::EffectType::Stun);
		s.current_battle = battle;
		battle->size = size;
		battle->participants = {player};
		battle->map = std::make_unique<TileMap>(size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
	}
	// Drops the state's share of the battle, so that the battle member, destroyed before state,
	// can release it while the state still exists. The null check covers a test that has moved the
	// state out.
	~Ground()
	{
		if (state)
			state->current_battle.reset();
	}

	StateRef<HazardType> hazardType(const std::string &id, unsigned int life, bool isFire)
	{
		auto h = std::make_shared<HazardType>();
		// Equal bounds leave no spread in the lifetime, so a test can count on the given value.
		h->minLifetime = life;
		h->maxLifetime = life;
		h->fire = isFire;
		h->doodadType = StateRef<DoodadType>(state.get(), UString{"DOODAD_HAZARD"});
		state->hazard_types[id] = h;
		return StateRef<HazardType>(state.get(), UString{id});
	}
	StateRef<DamageType> damageType(const std::string &id, StateRef<HazardType> hazard, DamageType::BlockType block,
	                                DamageType::EffectType effect)
	{
		auto d = std::make_shared<DamageType>();
		d->hazardType = hazard;
		d->blockType = block;
		d->effectType = effect;
		// partType gives its parts this same modifier, so the damage types made here do not differ
		// in their entry for them.
		d->modifiers[terrain] = 100;
		state->damage_types[id] = d;
		return StateRef<DamageType>(state.get(), UString{id});
	}
	// A part type of the kind: constitution 10, carrying, 40 high (a ground 0).
	sp<BattleMapPartType> partType(const std::string &id, Kind kind)
	{
		auto t = std::make_shared<BattleMapPartType>();
		t->type = kind;
		t->constitution = 10;
		t->provides_support = true;
		t->height = kind == Kind::Ground ? 0 : 40;
		t->floor = kind == Kind::Ground;
		t->fire_burn_time = 10;
		t->damageModifier = terrain;
		state->battle_map_part_types[id] = t;
		return t;
	}
	// A feature type that explodes when destroyed: a blast of the power, losing 10 a tile.
	sp<BattleMapPartType> explosiveFeature(const std::string &id, int power)
	{
		auto t = partType(id, Kind::Feature);
		t->explosion_power = power;
		t->explosion_depletion_rate = 10;
		t->explosion_type = blast;
		return t;
	}
	sp<BattleMapPart> add(const sp<BattleMapPartType> &type, Vec3<int> tile)
	{
		return TestSupport::addMapPart(*state, *battle, type, tile);
	}
	// Whether any part of the battle holds an entry for the tile and kind.
	bool registeredWithSomeone(Vec3<int> tile, Kind kind) const
	{
		for (const auto &p : battle->map_parts)
			for (const auto &[where, k] : p->supportedParts)
				if (where == tile && k == kind)
					return true;
		return false;
	}
	sp<BattleHazard> hazardAt(Vec3<int> tile) const
	{
		// Casting drops the fraction, so a hazard at x 3.5 counts for tile 3; with several on one
		// tile the first in the list is returned.
		for (const auto &h : battle->hazards)
			if (Vec3<int>{static_cast<int>(h->position.x), static_cast<int>(h->position.y),
			              static_cast<int>(h->position.z)} == tile)
				return h;
		return {};
	}
	void tickParts(int ticks)
	{
		// Ten ticks are ten updates of 1, not one update of 10.
		for (int i = 0; i < ticks; i++)
			battle->updateMapParts(*state, 1);
	}
	void runExplosions(int ticks = 400)
	{
		// Ends as soon as no explosion is left; the cap stops the loop if explosions keep setting
		// off new ones.
		for (int i = 0; i < ticks && !battle->explosions.empty(); i++)
			battle->updateExplosions(*state, 1);
	}
};

} // namespace Vantorel::TestGround
