/*
 * Checks that battle map tilesets, part types and parts survive being written and read back. The
 * perturbation tests use the generic check, and the two tests below cover a default and a list
 * whose order and repeats matter.
 */
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/city/organisation.h"
#include "game/state/shared/damage.h"
#include "game/state/support/perturbation.h"
#include "game/state/vehicles/schema_helpers.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{

using namespace SchemaTest;

VANTOREL_PERTURBATION_TEST(BattleMapSchema, BattleMapTileset)

VANTOREL_PERTURBATION_TEST(BattleMapSchema, BattleMapPartType)

VANTOREL_PERTURBATION_TEST(BattleMapSchema, BattleMapPart)

TEST(BattleMapSchema, PartTypeWithoutSfxIndexKeepsMinusOne)
{
	BattleMapTileset tileset;
	readInto("<v><map_part_types>" + entry("BATTLEMAPPART_WALL", "<type>LeftWall</type>") + "</map_part_types></v>",
	         tileset);
	ASSERT_EQ(tileset.map_part_types.size(), 1u);
	const sp<BattleMapPartType> &part = tileset.map_part_types["BATTLEMAPPART_WALL"];
	ASSERT_TRUE(part);
	EXPECT_EQ(part->type, BattleMapPartType::Type::LeftWall);
	// The text names only the type, so the index must keep its default of -1. A reader that set
	// absent members to zero would turn it into a usable index.
	EXPECT_EQ(part->sfxIndex, -1);
}

TEST(BattleMapSchema, SupportedPartsKeepDuplicatesInOrder)
{
	BattleMapPart part;
	// The first and last entries are equal on purpose: a container that sorted or merged them
	// would come back with two.
	part.supportedParts = {{{1, 1, 0}, BattleMapPartType::Type::Ground},
	                       {{1, 1, 0}, BattleMapPartType::Type::Feature},
	                       {{1, 1, 0}, BattleMapPartType::Type::Ground}};
	const sp<BattleMapPart> back = roundTrip(part);
	EXPECT_EQ(back->supportedParts, part.supportedParts);
}

} // namespace
} // namespace Vantorel
