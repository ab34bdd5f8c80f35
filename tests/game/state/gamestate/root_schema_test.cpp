#include "game/state/gamestate.h"
#include "game/state/support/perturbation.h"
#include <gtest/gtest.h>

// Every member of the root's own records reads back what is written, alone, under its name.

namespace Vantorel
{
namespace
{

VANTOREL_PERTURBATION_TEST(RootSchema, CampaignScore)
VANTOREL_PERTURBATION_TEST(RootSchema, GameClock)
VANTOREL_PERTURBATION_TEST(RootSchema, EventMessage)
VANTOREL_PERTURBATION_TEST(RootSchema, EquipmentTemplate)
VANTOREL_PERTURBATION_TEST(RootSchema, EquipmentTemplateItem)

} // namespace
} // namespace Vantorel
