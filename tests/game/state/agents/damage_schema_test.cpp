/*
 * Checks how damage and hazard types become XML: a field equal to the reference's is left out, so
 * a default object gives an empty element. writeAgainst makes that text in memory and readOver
 * applies it as a patch, so a round trip needs no file on disk.
 */
#include "game/state/gamestate.h"
#include "game/state/shared/damage.h"
#include "game/state/support/perturbation.h"
#include "game/state/support/schema_text.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::readOver;
using TestSupport::writeAgainst;

VANTOREL_PERTURBATION_TEST(DamageSchemaTest, DamageModifier)
VANTOREL_PERTURBATION_TEST(DamageSchemaTest, DamageType)
VANTOREL_PERTURBATION_TEST(DamageSchemaTest, HazardType)

TEST(DamageSchemaTest, AHazardThatDiffersOnlyInFireWritesOnlyFire)
{
	HazardType hazard;
	hazard.minLifetime = 4;
	// Both sides get a lifetime of 4, so that field drops out and fire, set on one side only, is
	// left.
	HazardType reference;
	reference.minLifetime = 4;
	hazard.fire = true;
	EXPECT_EQ(writeAgainst(hazard, reference), "<object><fire>true</fire></object>");
}

TEST(DamageSchemaTest, DamageTypeDefaultsAreWrittenAsNothing)
{
	DamageType type;
	EXPECT_EQ(type.blockType, DamageType::BlockType::Physical);
	EXPECT_EQ(type.effectType, DamageType::EffectType::None);
	EXPECT_EQ(writeAgainst(type, DamageType()), "<object/>");
	type.effectType = DamageType::EffectType::Brainsucker;
	// The reference carries no game state; its id alone becomes the key.
	type.modifiers[StateRef<DamageModifier>(nullptr, UString("DAMAGEMODIFIER_HUMAN"))] = 120;
	const std::string text = writeAgainst(type, DamageType());
	EXPECT_NE(text.find("<key>DAMAGEMODIFIER_HUMAN</key><value>120</value>"), std::string::npos) << text;
	EXPECT_NE(text.find("<effectType>Brainsucker</effectType>"), std::string::npos) << text;

	DamageType readBack;
	readOver(text, readBack);
	EXPECT_EQ(readBack.modifiers, type.modifiers);
	EXPECT_EQ(readBack.effectType, DamageType::EffectType::Brainsucker);
}

} // namespace
} // namespace Vantorel
