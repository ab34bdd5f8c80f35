// The agent equipment screen's inventory on the test base: stores of any size (a clip type may
// hold 0 rounds a clip), stored templates with any positions and types (some unknown), and any
// sequence of pick-ups, placements, clip loads, quick moves, template stores and applications
// among three agents. Nothing may crash, and every step keeps the number of each item (rounds
// for ammunition) in the stores, on the agents and in the hand.
#include "game/ui/general/aequip_world.h"
#include "support/config.h"
#include "support/fuzzing.h"
#include <vector>

using namespace Vantorel;
using TestSupport::FuzzReader;

namespace
{

class FuzzWorld : public EquipWorldBuilder
{
  public:
	FuzzWorld() { build(); }
};

const char *const typeIds[] = {"AEQUIPMENTTYPE_GUN",     "AEQUIPMENTTYPE_CLIP",   "AEQUIPMENTTYPE_CLIPZ",
                               "AEQUIPMENTTYPE_LASER",   "AEQUIPMENTTYPE_ARMOUR", "AEQUIPMENTTYPE_GRENADE",
                               "AEQUIPMENTTYPE_ALIENGUN", "AEQUIPMENTTYPE_GONE",  ""};

Vec2<int> anyCell(FuzzReader &in) { return {in.below(12) - 2, in.below(12) - 2}; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool parsed = !TestSupport::parseTestOptions();
	(void)parsed;
	FuzzReader in(data, size);
	FuzzWorld world;
	auto &state = world.state;
	// A clip type that holds nothing a clip.
	world.state.agent_equipment["AEQUIPMENTTYPE_CLIPZ"]->max_ammo = in.below(3) == 0 ? 0 : 20;
	for (const char *id : {"AEQUIPMENTTYPE_GUN", "AEQUIPMENTTYPE_CLIP", "AEQUIPMENTTYPE_CLIPZ",
	                       "AEQUIPMENTTYPE_LASER", "AEQUIPMENTTYPE_ARMOUR", "AEQUIPMENTTYPE_GRENADE"})
		world.base->inventoryAgentEquipment[id] = static_cast<unsigned int>(in.below(4) == 0 ? in.word() : in.below(40));
	for (auto &stored : state.agentEquipmentTemplates)
		for (int n = in.below(4); n > 0; n--)
			stored.equipment.push_back({anyCell(in), StateRef<AEquipmentType>(&state, typeIds[in.below(9)]),
			                            StateRef<AEquipmentType>(&state, typeIds[in.below(9)])});
	if (in.below(4) == 0)
		state.agentEquipmentTemplates.resize(static_cast<size_t>(in.below(10)));

	const std::vector<sp<Agent>> agents{world.makeAgent("AGENT_1"), world.makeAgent("AGENT_2"),
	                                    world.makeAgent("AGENT_3")};
	const std::list<sp<Agent>> all(agents.begin(), agents.end());
	AEquipInventory inventory(state);
	const auto expected = census(*world.base, all, nullptr);
	while (!in.done())
	{
		auto &agent = *agents[static_cast<size_t>(in.below(3))];
		inventory.setCurrentAgent(agents[static_cast<size_t>(in.below(3))]);
		switch (in.below(7))
		{
			case 0:
			{
				const auto strip = inventory.listInventory(in.below(2) == 0);
				if (!strip.empty())
					inventory.pickUpInventoryEntry(strip[static_cast<size_t>(in.below(static_cast<int>(strip.size())))],
					                               nullptr);
				break;
			}
			case 1:
				inventory.pickUpItemFromAgent(agent, anyCell(in), in.below(2) == 0, nullptr);
				break;
			case 2:
				inventory.placeItemOnAgent(agent, anyCell(in), nullptr, nullptr);
				break;
			case 3:
				inventory.quickMoveItem(agent, in.below(2) == 0, nullptr);
				break;
			case 4:
				inventory.storeTemplate(in.below(12) - 1);
				break;
			case 5:
			{
				std::list<sp<Agent>> chosen;
				for (int n = in.below(4); n > 0; n--)
					chosen.push_back(agents[static_cast<size_t>(in.below(3))]);
				inventory.applyTemplate(in.below(12) - 1, chosen);
				break;
			}
			default:
				inventory.dropDraggedEquipment();
				break;
		}
		TestSupport::fuzzCheck(census(*world.base, all, inventory.getDraggedEquipment()) == expected,
		                       "items kept between the stores, the agents and the hand");
	}
	return 0;
}
