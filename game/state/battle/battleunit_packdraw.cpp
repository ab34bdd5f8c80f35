#include "game/state/battle/battleunit_packdraw.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/battle/battlestatictables.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{

using Entry = BattleUnitAnimationPack::AnimationEntry;
using Part = Entry::Frame::UnitImagePart;

const Entry *withFrames(const BattleUnitAnimationPack::FacingMap &byFacing, Vec2<int> facing)
{
	const auto f = byFacing.find(facing);
	return f == byFacing.end() || !f->second || f->second->frames.empty() ? nullptr : f->second.get();
}

// The entry for the facing; when the pack has none for it (a unit turned where its body has no
// pictures), the one of the nearest facing it has, clockwise first at equal distance. None for a
// vector that is no facing.
template <typename Key>
const Entry *find(const std::map<Key, BattleUnitAnimationPack::FacingMap> &table, const Key &key, Vec2<int> facing)
{
	const auto k = table.find(key);
	if (k == table.end())
		return nullptr;
	if (const Entry *entry = withFrames(k->second, facing))
		return entry;
	const auto at = std::find(battleFacingOffsets.begin(), battleFacingOffsets.end(), facing);
	if (at == battleFacingOffsets.end())
		return nullptr;
	const int index = static_cast<int>(at - battleFacingOffsets.begin());
	for (int distance = 1; distance <= 4; distance++)
		for (const int step : {distance, -distance})
			if (const Entry *entry = withFrames(k->second, battleFacingOffsets[static_cast<size_t>((index + step + 8) % 8)]))
				return entry;
	return nullptr;
}

const Entry::Frame &frameAt(const Entry &entry, unsigned int ticks, bool loop)
{
	const size_t count = entry.frames.size();
	const size_t index = ticks / 8;
	return entry.frames[loop ? index % count : std::min(index, count - 1)];
}

// The image of a part and where it is drawn for a unit at screenPosition; no image for a part
// without a pack or an image. A part's offset is held like its pack's: the point of the image
// that sits on the screen position, so both are taken off it (a large unit's parts, held at
// (60, 42), are drawn up and left of its position, over the four tiles it stands on).
std::pair<sp<Image>, Vec2<float>> placedPart(Vec2<float> screenPosition, const BattleUnitImagePack *pack,
                                             const Entry::Frame::PartFrame &part)
{
	if (!pack || part.index < 0 || static_cast<size_t>(part.index) >= pack->images.size() ||
	    !pack->images[part.index])
		return {nullptr, {}};
	return {pack->images[part.index], screenPosition - part.offset - pack->image_offset};
}

void drawPart(Renderer &r, Vec2<float> screenPosition, const BattleUnitImagePack *pack,
              const Entry::Frame::PartFrame &part, const Colour *tint = nullptr)
{
	const auto [image, at] = placedPart(screenPosition, pack, part);
	if (image)
		TileObject::drawImage(r, image, at, tint);
}

// Calls fn(pack, part) for the frame's parts but the shadow that have a pack, in draw order.
template <typename Fn> void forEachBodyPart(const Entry::Frame &frame, const UnitImageParts &parts, Fn &&fn)
{
	for (const auto part : frame.unit_image_draw_order)
	{
		if (part == Part::Shadow)
			continue;
		const auto image = frame.unit_image_parts.find(part);
		const auto imagePack = parts.find(part);
		if (image != frame.unit_image_parts.end() && imagePack != parts.end())
			fn(imagePack->second, image->second);
	}
}

// Whether the image holds a pixel that is drawn at (x, y) of its own: a palette index other than
// 0, an RGB colour that is not fully transparent; any other kind of image by its size.
bool opaqueAt(const Image &image, int x, int y)
{
	if (x < 0 || y < 0 || static_cast<unsigned>(x) >= image.size.x || static_cast<unsigned>(y) >= image.size.y)
		return false;
	const size_t i = static_cast<size_t>(y) * image.size.x + static_cast<size_t>(x);
	if (const auto *indexed = dynamic_cast<const PaletteImage *>(&image))
		return indexed->data && indexed->data[i] != 0;
	if (const auto *rgb = dynamic_cast<const RGBImage *>(&image))
		return rgb->data && rgb->data[i].a != 0;
	return true;
}

// The frame for the state with its held-item kind as given.
const Entry::Frame *chooseFrameAsHeld(const BattleUnitAnimationPack &pack, const UnitDrawState &s);

// A walking unit's steady animation moves on one frame per 96 of its movement clock: four frames
// to each footstep (384).
constexpr unsigned int movementClockPerFrame = 96;

const Entry::Frame *frameOrLog(const BattleUnitAnimationPack &pack, const UnitDrawState &s,
                               ReportedMissingFrames *reported)
{
	const auto *frame = chooseUnitFrame(pack, s);
	if (!frame && reported &&
	    !reported
	         ->insert({static_cast<int>(s.currentBody), static_cast<int>(s.targetBody), static_cast<int>(s.currentHand),
	                   static_cast<int>(s.targetHand), static_cast<int>(s.movement)})
	         .second)
		return nullptr;
	if (!frame)
		LogError("Body {0} {1} Hands {2} {3} Movement {4} Frame missing!", static_cast<int>(s.currentBody),
		         static_cast<int>(s.targetBody), static_cast<int>(s.currentHand), static_cast<int>(s.targetHand),
		         static_cast<int>(s.movement));
	return frame;
}

} // namespace

int firingAngleIndex(Vec3<float> muzzle, Vec3<float> target)
{
	const Vec3<float> d = target - muzzle;
	const float across = std::hypot(d.x, d.y) * 24.0f;
	const float up = d.z * 20.0f;
	if (across == 0.0f && up == 0.0f)
		return 0;
	const float degrees = std::atan2(std::abs(up), across) * 180.0f / 3.14159265f;
	const int steepness = degrees >= 50.0f ? 2 : degrees >= 20.0f ? 1 : 0;
	return up < 0.0f ? -steepness : steepness;
}

const BattleUnitAnimationPack::AnimationEntry::Frame *chooseUnitFrame(const BattleUnitAnimationPack &pack,
                                                                      const UnitDrawState &s)
{
	return heldOrBare(s.wield, [&](ItemWieldMode wield) {
		UnitDrawState held = s;
		held.wield = wield;
		return chooseFrameAsHeld(pack, held);
	});
}

namespace
{

const Entry::Frame *chooseFrameAsHeld(const BattleUnitAnimationPack &pack, const UnitDrawState &s)
{
	if (s.currentBody != s.targetBody)
	{
		const auto *entry =
		    find(pack.body_state_animations,
		         BattleUnitAnimationPack::BodyStateKey{s.wield, s.currentHand, s.movement, s.currentBody, s.targetBody},
		         s.facing);
		return entry ? &frameAt(*entry, s.bodyChangeTicks, false) : nullptr;
	}
	if (s.currentHand != s.targetHand)
	{
		const auto *entry =
		    find(pack.hand_state_animations,
		         BattleUnitAnimationPack::HandStateKey{s.wield, s.currentHand, s.targetHand, s.movement, s.currentBody},
		         s.facing);
		// A change the pack has no pictures of in this movement (raising the weapon as the unit
		// breaks into a run) shows the steady pictures of the hand as it still is.
		if (entry)
			return &frameAt(*entry, s.handChangeTicks, false);
	}
	if (pack.hasAlternativeFiringAnimations && s.fireAngle != 0 &&
	    (s.currentHand == HandState::Aiming || s.currentHand == HandState::Firing))
	{
		const auto *alternative =
		    find(pack.alt_fire_animations,
		         BattleUnitAnimationPack::AltFireKey{s.wield, s.currentHand, s.fireAngle, s.movement, s.currentBody},
		         s.facing);
		if (alternative)
			return &frameAt(*alternative, s.steadyTicks, true);
	}
	const auto *entry = find(pack.standart_animations,
	                         BattleUnitAnimationPack::StandardKey{s.wield, s.currentHand, s.movement, s.currentBody},
	                         s.facing);
	// A raised hand the pack has no pictures of in this movement (a soldier running with his weapon
	// raised) shows the hand at ease.
	if (!entry && s.currentHand != HandState::AtEase)
		entry = find(pack.standart_animations,
		             BattleUnitAnimationPack::StandardKey{s.wield, HandState::AtEase, s.movement, s.currentBody},
		             s.facing);
	return entry ? &frameAt(*entry, s.steadyTicks, true) : nullptr;
}

} // namespace

std::optional<Colour> unitPictureTint(const UnitDrawState &state)
{
	static constexpr Colour dead{112, 112, 112, 255};
	if (state.currentBody == BodyState::Dead && state.targetBody == BodyState::Dead)
		return dead;
	return std::nullopt;
}

void drawUnit(Renderer &r, Vec2<float> screenPosition, const BattleUnitAnimationPack &pack,
              const UnitImageParts &parts, const UnitDrawState &state, ReportedMissingFrames *reported)
{
	const auto *frame = frameOrLog(pack, state, reported);
	if (!frame)
		return;
	const auto tint = unitPictureTint(state);
	forEachBodyPart(*frame, parts, [&](const BattleUnitImagePack *imagePack, const Entry::Frame::PartFrame &part) {
		drawPart(r, screenPosition, imagePack, part, tint ? &*tint : nullptr);
	});
}

bool unitPictureCovers(Vec2<float> screenPosition, const BattleUnitAnimationPack &pack, const UnitImageParts &parts,
                       const UnitDrawState &state, Vec2<int> point)
{
	const auto *frame = chooseUnitFrame(pack, state);
	if (!frame)
		return false;
	bool covered = false;
	forEachBodyPart(*frame, parts, [&](const BattleUnitImagePack *imagePack, const Entry::Frame::PartFrame &part) {
		const auto [image, at] = placedPart(screenPosition, imagePack, part);
		if (image && !covered)
			covered = opaqueAt(*image, point.x - static_cast<int>(std::floor(at.x)),
			                   point.y - static_cast<int>(std::floor(at.y)));
	});
	return covered;
}

void drawShadow(Renderer &r, Vec2<float> screenPosition, const BattleUnitAnimationPack &pack,
                const BattleUnitImagePack &shadow, const UnitDrawState &state, ReportedMissingFrames *reported)
{
	const auto *frame = frameOrLog(pack, state, reported);
	if (!frame)
		return;
	const auto image = frame->unit_image_parts.find(Part::Shadow);
	if (image != frame->unit_image_parts.end())
		drawPart(r, screenPosition, &shadow, image->second);
}

const BattleUnitAnimationPack *unitAnimationPack(const BattleUnit &unit)
{
	if (!unit.agent || !unit.agent->type)
		return nullptr;
	const auto &packs = unit.agent->type->animation_packs;
	const int appearance = unit.agent->appearance;
	if (appearance < 0 || static_cast<size_t>(appearance) >= packs.size() || !packs[static_cast<size_t>(appearance)])
		return nullptr;
	return packs[static_cast<size_t>(appearance)].operator->();
}

UnitImageParts unitImageParts(const BattleUnit &unit)
{
	UnitImageParts parts;
	if (!unit.agent)
		return parts;
	const Agent &agent = *unit.agent;
	const int appearance = agent.appearance;
	if (agent.type && appearance >= 0 && static_cast<size_t>(appearance) < agent.type->image_packs.size())
	{
		static constexpr std::array<std::pair<BodyPart, Part>, 5> bodyParts{{{BodyPart::Body, Part::Body},
		                                                                      {BodyPart::Legs, Part::Legs},
		                                                                      {BodyPart::Helmet, Part::Helmet},
		                                                                      {BodyPart::LeftArm, Part::LeftArm},
		                                                                      {BodyPart::RightArm, Part::RightArm}}};
		for (const auto &[bodyPart, part] : bodyParts)
			if (const auto pack = agent.getImagePack(bodyPart))
				parts[part] = pack.operator->();
	}
	if (unit.displayedItem && unit.displayedItem->held_image_pack)
		parts[Part::Weapon] = unit.displayedItem->held_image_pack.operator->();
	return parts;
}

ItemWieldMode unitWieldMode(const BattleUnit &unit)
{
	if (!unit.displayedItem)
		return ItemWieldMode::None;
	return unit.displayedItem->two_handed ? ItemWieldMode::TwoHanded : ItemWieldMode::OneHanded;
}

UnitDrawState unitDrawState(const BattleUnit &unit, int fireAngle)
{
	UnitDrawState s;
	s.wield = unitWieldMode(unit);
	s.facing = unit.facing;
	s.currentBody = unit.current_body_state;
	s.targetBody = unit.target_body_state;
	s.currentHand = unit.current_hand_state;
	s.targetHand = unit.target_hand_state;
	s.movement = unit.usingLift ? MovementState::None : unit.current_movement_state;
	const auto elapsed = [](unsigned int total, unsigned int remaining) {
		return total > remaining ? total - remaining : 0u;
	};
	s.bodyChangeTicks = elapsed(unit.body_animation_ticks_total, unit.body_animation_ticks_remaining);
	if (s.currentHand != s.targetHand)
		s.handChangeTicks =
		    elapsed(static_cast<unsigned int>(std::max(unit.getHandAnimationFrames(s.currentHand, s.targetHand), 0)) * 8,
		            unit.hand_animation_ticks_remaining);
	s.steadyTicks = s.movement != MovementState::None ? unit.movement_ticks_passed / movementClockPerFrame * 8
	                                                  : unit.body_animation_ticks_static;
	s.fireAngle = fireAngle;
	return s;
}

} // namespace Vantorel
