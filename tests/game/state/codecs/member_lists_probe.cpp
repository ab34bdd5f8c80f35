// Compiled with the tests but linked into nothing: it fails to compile when the class headers or
// the codecs' extern list build the member lists of the stored classes. A member list is a tuple
// of every member of its class, slow to compile and gigabytes for the whole state; it belongs in
// the codec units that call it, not in every unit that sees the classes (see memberlist.h).
//
// Each line below declares a specialisation of one class's member list. A unit may declare one
// only before the list is built; so when something above has built it, the line fails ("no
// function template matches", "does not match any template declaration", or "after
// instantiation", depending on the compiler). The lines are never defined: nothing here is linked,
// and no other unit sees them.
#include "game/state/gamestate_codecs.h"

namespace Vantorel
{

template <> constexpr auto GameState::serializedMembers<GameState>();
template <> constexpr auto Battle::serializedMembers<Battle>();
template <> constexpr auto BattleUnit::serializedMembers<BattleUnit>();
template <> constexpr auto BattleMapPartType::serializedMembers<BattleMapPartType>();
template <> constexpr auto City::serializedMembers<City>();
template <> constexpr auto Building::serializedMembers<Building>();
template <> constexpr auto Base::serializedMembers<Base>();
template <> constexpr auto Organisation::serializedMembers<Organisation>();
template <> constexpr auto Organisation::MissionPattern::serializedMembers<Organisation::MissionPattern>();
template <> constexpr auto Vehicle::serializedMembers<Vehicle>();
template <> constexpr auto VehicleType::serializedMembers<VehicleType>();
template <> constexpr auto VEquipmentType::serializedMembers<VEquipmentType>();
template <> constexpr auto Agent::serializedMembers<Agent>();
template <> constexpr auto AgentType::serializedMembers<AgentType>();
template <> constexpr auto AEquipmentType::serializedMembers<AEquipmentType>();
template <> constexpr auto TacticalAIVanilla::serializedMembers<TacticalAIVanilla>();

} // namespace Vantorel
