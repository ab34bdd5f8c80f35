#pragma once

// Drawing a battle unit and its shadow from its animation pack and image packs.

#include "framework/vec.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/shared/unitstate.h"
#include <map>

namespace Vantorel
{

class BattleUnitImagePack;
class Renderer;

// What a drawing needs of the unit: how it holds its item, where it faces, its states and the
// ticks into its running changes (body, hands) and its steady animation.
struct UnitDrawState
{
	ItemWieldMode wield = ItemWieldMode::None;
	Vec2<int> facing{0, 1};
	BodyState currentBody = BodyState::Standing;
	BodyState targetBody = BodyState::Standing;
	HandState currentHand = HandState::AtEase;
	HandState targetHand = HandState::AtEase;
	MovementState movement = MovementState::None;
	unsigned int bodyChangeTicks = 0;
	unsigned int handChangeTicks = 0;
	unsigned int steadyTicks = 0;
};

using UnitImageParts = std::map<BattleUnitAnimationPack::AnimationEntry::Frame::UnitImagePart, const BattleUnitImagePack *>;

// The frame the pack shows for the state: a body change's animation while the body changes, else a
// hand change's, else the steady one (looping); a frame lasts 8 ticks. Null when the pack has no
// entry with frames for the state and facing.
const BattleUnitAnimationPack::AnimationEntry::Frame *chooseUnitFrame(const BattleUnitAnimationPack &pack,
                                                                      const UnitDrawState &state);

// Draws (through the tile objects' drawing hook) the frame's parts but the shadow in its draw
// order, each the image of its index in the
// part's image pack at screenPosition + the part's offset − the pack's image offset; parts without
// a pack or image are left out. A state without a frame logs "Body {0} {1} Hands {2} {3} Movement
// {4} Frame missing!" and draws nothing.
void drawUnit(Renderer &r, Vec2<float> screenPosition, const BattleUnitAnimationPack &pack,
              const UnitImageParts &parts, const UnitDrawState &state);

// Draws only the frame's shadow part from the shadow pack, as drawUnit places parts.
void drawShadow(Renderer &r, Vec2<float> screenPosition, const BattleUnitAnimationPack &pack,
                const BattleUnitImagePack &shadow, const UnitDrawState &state);

} // namespace Vantorel
