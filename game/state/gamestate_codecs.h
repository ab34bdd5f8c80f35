#pragma once

// The codecs of every stored class are compiled once, in the instantiation file of the class's
// family (game/state/codecs/<family>_codecs.cpp); every other unit sees the extern lines below and
// links to those. gamestate_serialize.h includes this header at its end, so no unit can build the
// codec templates without them.
//
// A new stored class (one with serializedMembers()): include its header in gamestate_all.h, add
// VANTOREL_CODEC_EXTERN(Class) under its family here and VANTOREL_CODEC_INSTANTIATE(Class) in the
// family's file. A new family: a new game/state/codecs/<family>_codecs.cpp (the build picks it up)
// and a block here. A class without its lines still works, but each unit that uses it compiles
// its codecs again.
//
// Only codec units (these files, the whole-state readers and writers, the schema dump and the
// codec tests) include this header or gamestate_serialize.h; behaviour files and tests include
// the class headers (the layer check holds it).
#include "game/state/gamestate_serialize.h"
#include "game/state/gamestate_all.h"

namespace Vantorel
{

// The game state root, its clock and equipment templates (codecs/gamestate_codecs.cpp; the root's
// reader in gamestate_load_root.cpp, its writer in gamestate_save.cpp).
VANTOREL_CODEC_EXTERN(EquipmentTemplateItem);
VANTOREL_CODEC_EXTERN(EquipmentTemplate);
VANTOREL_CODEC_EXTERN(GameClock);
VANTOREL_CODEC_EXTERN(CampaignScore);
VANTOREL_CODEC_EXTERN(EventMessage);
VANTOREL_CODEC_EXTERN(GameState);

// Agents, their equipment, damage and equipment sets (codecs/agent_codecs.cpp).
VANTOREL_CODEC_EXTERN(AEquipmentType);
VANTOREL_CODEC_EXTERN(AEquipment);
VANTOREL_CODEC_EXTERN(AgentStats);
VANTOREL_CODEC_EXTERN(AgentPicture);
VANTOREL_CODEC_EXTERN(AgentBodyType);
VANTOREL_CODEC_EXTERN(AgentEquipmentLayout);
VANTOREL_CODEC_EXTERN(AgentType);
VANTOREL_CODEC_EXTERN(AgentGenerator);
VANTOREL_CODEC_EXTERN(AgentMission);
VANTOREL_CODEC_EXTERN(Agent);
VANTOREL_CODEC_EXTERN(DamageModifier);
VANTOREL_CODEC_EXTERN(DamageType);
VANTOREL_CODEC_EXTERN(HazardType);
VANTOREL_CODEC_EXTERN(EquipmentLayoutCell);
VANTOREL_CODEC_EXTERN(EquipmentSetWeapon);
VANTOREL_CODEC_EXTERN(EquipmentSetGrenade);
VANTOREL_CODEC_EXTERN(EquipmentSetItemGroup);
VANTOREL_CODEC_EXTERN(EquipmentSet);

// The city map, its buildings, scenery and doodads (codecs/city_codecs.cpp).
VANTOREL_CODEC_EXTERN(BuildingFunction);
VANTOREL_CODEC_EXTERN(Building);
VANTOREL_CODEC_EXTERN(RoadSegment);
VANTOREL_CODEC_EXTERN(City);
VANTOREL_CODEC_EXTERN(CityCommonImageList);
VANTOREL_CODEC_EXTERN(CityCommonSampleList);
VANTOREL_CODEC_EXTERN(CodexiumCategory);
VANTOREL_CODEC_EXTERN(CodexiumEntry);
VANTOREL_CODEC_EXTERN(DoodadFrame);
VANTOREL_CODEC_EXTERN(DoodadType);
VANTOREL_CODEC_EXTERN(Doodad);
VANTOREL_CODEC_EXTERN(SceneryTileType);
VANTOREL_CODEC_EXTERN(Scenery);

// Organisations, bases, facilities, research and the market (codecs/organisation_codecs.cpp).
VANTOREL_CODEC_EXTERN(BaseLayout);
VANTOREL_CODEC_EXTERN(Base);
VANTOREL_CODEC_EXTERN(Cargo);
VANTOREL_CODEC_EXTERN(MarketEntry);
VANTOREL_CODEC_EXTERN(FacilityType);
VANTOREL_CODEC_EXTERN(Facility);
VANTOREL_CODEC_EXTERN(OrganisationRaid);
VANTOREL_CODEC_EXTERN(Organisation::MissionPattern);
VANTOREL_CODEC_EXTERN(Organisation::RecurringMission);
VANTOREL_CODEC_EXTERN(Organisation::RaidMission);
VANTOREL_CODEC_EXTERN(Organisation);
VANTOREL_CODEC_EXTERN(ResearchDependency);
VANTOREL_CODEC_EXTERN(ItemRequirements);
VANTOREL_CODEC_EXTERN(TopicDependencies);
VANTOREL_CODEC_EXTERN(ResearchTopic);
VANTOREL_CODEC_EXTERN(Lab);
VANTOREL_CODEC_EXTERN(ResearchBook);

// Vehicles, their types and equipment, projectiles and UFO rules (codecs/vehicle_codecs.cpp).
VANTOREL_CODEC_EXTERN(Projectile);
VANTOREL_CODEC_EXTERN(UFOGrowth);
VANTOREL_CODEC_EXTERN(UFOIncursion);
VANTOREL_CODEC_EXTERN(UFOMissionPreference);
VANTOREL_CODEC_EXTERN(VehicleMission);
VANTOREL_CODEC_EXTERN(Vehicle);
VANTOREL_CODEC_EXTERN(VehicleType);
VANTOREL_CODEC_EXTERN(VEquipmentType);
VANTOREL_CODEC_EXTERN(VAmmoType);
VANTOREL_CODEC_EXTERN(VEquipment);

// The battle and its objects (codecs/battle_codecs.cpp).
VANTOREL_CODEC_EXTERN(BattleResultScore);
VANTOREL_CODEC_EXTERN(Battle);
VANTOREL_CODEC_EXTERN(BattleCommonImageList);
VANTOREL_CODEC_EXTERN(BattleCommonSampleList);
VANTOREL_CODEC_EXTERN(BattleDoor);
VANTOREL_CODEC_EXTERN(BattleExplosion);
VANTOREL_CODEC_EXTERN(BattleHazard);
VANTOREL_CODEC_EXTERN(BattleItem);
VANTOREL_CODEC_EXTERN(BattleScanner);

// Battle maps, their sectors, tilesets and map parts (codecs/battlemap_codecs.cpp).
VANTOREL_CODEC_EXTERN(BattleMap);
VANTOREL_CODEC_EXTERN(BattleMapPart);
VANTOREL_CODEC_EXTERN(BattleMapPartType);
VANTOREL_CODEC_EXTERN(BattleMapSector::LineOfSightBlock);
VANTOREL_CODEC_EXTERN(BattleMapSector);
VANTOREL_CODEC_EXTERN(BattleMapSectorTiles);
VANTOREL_CODEC_EXTERN(BattleMapTileset);

// Battle units and their image and animation packs (codecs/battleunit_codecs.cpp).
VANTOREL_CODEC_EXTERN(BattleUnitProgress);
VANTOREL_CODEC_EXTERN(BattleUnitMission);
VANTOREL_CODEC_EXTERN(BattleUnit);
VANTOREL_CODEC_EXTERN(BattleUnitAnimationPack::AnimationEntry::Frame::PartFrame);
VANTOREL_CODEC_EXTERN(BattleUnitAnimationPack::AnimationEntry::Frame);
VANTOREL_CODEC_EXTERN(BattleUnitAnimationPack::AnimationEntry);
VANTOREL_CODEC_EXTERN(BattleUnitAnimationPack::StandardKey);
VANTOREL_CODEC_EXTERN(BattleUnitAnimationPack::HandStateKey);
VANTOREL_CODEC_EXTERN(BattleUnitAnimationPack::BodyStateKey);
VANTOREL_CODEC_EXTERN(BattleUnitAnimationPack::AltFireKey);
VANTOREL_CODEC_EXTERN(BattleUnitAnimationPack);
VANTOREL_CODEC_EXTERN(BattleUnitImagePack);

// The battle AI (codecs/ai_codecs.cpp).
VANTOREL_CODEC_EXTERN(AIAction);
VANTOREL_CODEC_EXTERN(AIMovement);
VANTOREL_CODEC_EXTERN(AIDecision);
VANTOREL_CODEC_EXTERN(TacticalAI);
VANTOREL_CODEC_EXTERN(TacticalAIVanilla);
VANTOREL_CODEC_EXTERN(TacticalAIList);
VANTOREL_CODEC_EXTERN(UnitAI);
VANTOREL_CODEC_EXTERN(UnitAILowMorale);
VANTOREL_CODEC_EXTERN(UnitAIDefault);
VANTOREL_CODEC_EXTERN(UnitAIVanilla);
VANTOREL_CODEC_EXTERN(UnitAIList);

} // namespace Vantorel
