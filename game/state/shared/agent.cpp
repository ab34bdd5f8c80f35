/*
 * Connects references to agents, agent types, body types and equipment layouts with the game state
 * maps that hold them. The holders return addresses inside the given state, so these are valid
 * only while it lives. The rest picks armour slots and postures from type rules and breaks an
 * agent's links on destruction.
 */
#include "game/state/shared/agent.h"
#include "game/state/shared/aequipment.h"
#include "framework/logger.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<AgentType> *StateObjectTraits<AgentType>::holder(const GameState &state)
{
	return &state.agent_types;
}

const StateRefMap<AgentBodyType> *StateObjectTraits<AgentBodyType>::holder(const GameState &state)
{
	return &state.agent_body_types;
}

const StateRefMap<AgentEquipmentLayout> *StateObjectTraits<AgentEquipmentLayout>::holder(const GameState &state)
{
	return &state.agent_equipment_layouts;
}

const StateRefMap<Agent> *StateObjectTraits<Agent>::holder(const GameState &state) { return &state.agents; }

EquipmentSlotType AgentType::getArmorSlotType(BodyPart bodyPart)
{
	switch (bodyPart)
	{
		case BodyPart::Body:
			return EquipmentSlotType::ArmorBody;
		case BodyPart::Legs:
			return EquipmentSlotType::ArmorLegs;
		case BodyPart::Helmet:
			return EquipmentSlotType::ArmorHelmet;
		case BodyPart::LeftArm:
			return EquipmentSlotType::ArmorLeftHand;
		case BodyPart::RightArm:
			return EquipmentSlotType::ArmorRightHand;
	}
	LogError("Unknown body part?");
	return EquipmentSlotType::General;
}

BodyState AgentBodyType::getFirstAllowedState() const
{
	// This list sets the preference, not the set's own order: a body allowing Prone and Flying
	// gives Flying.
	for (const BodyState state : {BodyState::Standing, BodyState::Flying, BodyState::Kneeling, BodyState::Prone})
	{
		if (allowed_body_states.contains(state))
			return state;
	}
	LogError("Body type cannot Stand, Fly, Kneel or go Prone! WTF!?");
	return BodyState::Prone;
}

void Agent::destroy()
{
	for (const auto &item : equipment)
	{
		// Shared items can outlive the agent, so their back links are cut before the list is
		// cleared.
		if (item)
			item->ownerAgent.clear();
	}
	equipment.clear();
	leftHandItem.reset();
	rightHandItem.reset();
	missions.clear();
	// From here only each reference's cached pointer is reset; the references themselves are not
	// reassigned.
	type.obj.reset();
	owner.obj.reset();
	city.obj.reset();
	homeBuilding.obj.reset();
	currentBuilding.obj.reset();
	currentVehicle.obj.reset();
	lab_assigned.obj.reset();
	unit.obj.reset();
}

} // namespace Vantorel
