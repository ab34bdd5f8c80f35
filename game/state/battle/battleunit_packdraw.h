#pragma once

// Drawing a battle unit and its shadow from its animation pack and image packs.

#include "framework/colour.h"
#include "framework/vec.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/shared/unitstate.h"
#include <array>
#include <map>
#include <optional>
#include <set>

namespace Vantorel
{

class BattleUnit;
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
	// How steeply the unit aims: 0 level, 1 and 2 up, −1 and −2 down (firingAngleIndex).
	int fireAngle = 0;
};

// The aim's steepness from the muzzle to the target (positions in tiles; a tile is 24 units wide
// and 20 high): 0 below 20° of elevation either way, ±1 from 20° to below 50°, ±2 from 50° up
// (straight up or down included). Equal positions give 0.
int firingAngleIndex(Vec3<float> muzzle, Vec3<float> target);

using UnitImageParts = std::map<BattleUnitAnimationPack::AnimationEntry::Frame::UnitImagePart, const BattleUnitImagePack *>;

// The frame the pack shows for the state: a body change's animation while the body changes, else a
// hand change's (the steady one of the current hand when the pack has no pictures of the change in
// that movement), else the steady one (looping; that of the hand at ease when the pack has no
// pictures of the raised hand in that movement); a frame lasts 8 ticks. A steady aiming or firing
// unit with a fireAngle other than 0 takes the pack's alternative firing animation for that angle
// when the pack has them and holds one for the state and facing, else the steady one. A pack with
// no entry for the held-item kind is asked again for no item held; an entry without the unit's
// facing gives way to that of the nearest facing it has (clockwise first at equal distance: the
// unit spawn may turn a unit where its body has no pictures). Null when the pack has no entry
// with frames for the state, or the facing is none of the eight.
const BattleUnitAnimationPack::AnimationEntry::Frame *chooseUnitFrame(const BattleUnitAnimationPack &pack,
                                                                      const UnitDrawState &state);

// The states (current and target body, current and target hand, movement) whose missing frame was
// reported already: a caller that draws every frame keeps one, so each is logged once.
using ReportedMissingFrames = std::set<std::array<int, 5>>;

// The colour a unit's picture is multiplied by, none for the plain picture: a dead unit (body
// Dead and not changing) is drawn darkened to 112/255 of its colours. The classic animation
// tables give the unconscious and the dead one lying picture (a humanoid's, a civilian's), and a
// player must tell a body he can still save or capture from a corpse.
std::optional<Colour> unitPictureTint(const UnitDrawState &state);

// Draws (through the tile objects' colour drawing hook) the frame's parts but the shadow in its
// draw order, each the image of its index in the part's image pack at screenPosition + the part's
// offset − the pack's image offset, multiplied by unitPictureTint; parts without a pack or image
// are left out. A state without a frame logs "Body {0} {1} Hands {2} {3} Movement {4} Frame
// missing!" (once per state when `reported` is given) and draws nothing.
void drawUnit(Renderer &r, Vec2<float> screenPosition, const BattleUnitAnimationPack &pack,
              const UnitImageParts &parts, const UnitDrawState &state, ReportedMissingFrames *reported = nullptr);

// Whether the unit's picture, placed as drawUnit places it at screenPosition (the shadow left
// out), holds a drawn pixel at the screen point: palette index 0 and fully transparent colours
// are not drawn. A state without a frame covers nothing (and logs nothing).
bool unitPictureCovers(Vec2<float> screenPosition, const BattleUnitAnimationPack &pack, const UnitImageParts &parts,
                       const UnitDrawState &state, Vec2<int> point);

// Draws only the frame's shadow part from the shadow pack, as drawUnit places parts.
void drawShadow(Renderer &r, Vec2<float> screenPosition, const BattleUnitAnimationPack &pack,
                const BattleUnitImagePack &shadow, const UnitDrawState &state,
                ReportedMissingFrames *reported = nullptr);

// The held-item kind of the unit's displayed item: None without one, TwoHanded for a two-handed
// item type, else OneHanded.
ItemWieldMode unitWieldMode(const BattleUnit &unit);

// Asks `lookup` (a held-item kind to a frame, an entry or a frame count) for `wield`; when it finds
// nothing (null or 0) for an item held, asks again for no item held: a pack without animations for
// holding an item (an alien's, whose weapon is part of its body) shows and moves the unit as with
// empty hands. The answer for no item held is final.
template <typename Lookup> auto heldOrBare(ItemWieldMode wield, Lookup &&lookup)
{
	auto found = lookup(wield);
	if (!found && wield != ItemWieldMode::None)
		return lookup(ItemWieldMode::None);
	return found;
}

// The animation pack of the unit's agent for its appearance; null without an agent, an agent type
// or a pack for that appearance (nothing is logged: this is asked every frame).
const BattleUnitAnimationPack *unitAnimationPack(const BattleUnit &unit);

// The image packs a unit is drawn from: the agent's packs of body parts Body … RightArm (armour
// first, Agent::getImagePack) and the displayed item type's held pack as the Weapon; parts without
// a pack, and every body part of an agent whose appearance has no pack set, are left out.
UnitImageParts unitImageParts(const BattleUnit &unit);

// The unit's drawing state on the map: the held-item kind of `displayedItem`, its facing and
// states (movement None while it rides a lift), the ticks into its running body and hand changes,
// its steady clock (the movement clock while it moves, else its idle clock) and `fireAngle`.
UnitDrawState unitDrawState(const BattleUnit &unit, int fireAngle);

} // namespace Vantorel
