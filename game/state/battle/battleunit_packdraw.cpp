#include "game/state/battle/battleunit_packdraw.h"
#include "framework/logger.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/tilemap/tileobject.h"
#include <cmath>

namespace Vantorel
{

namespace
{

using Entry = BattleUnitAnimationPack::AnimationEntry;
using Part = Entry::Frame::UnitImagePart;

template <typename Key>
const Entry *find(const std::map<Key, BattleUnitAnimationPack::FacingMap> &table, const Key &key, Vec2<int> facing)
{
	const auto k = table.find(key);
	if (k == table.end())
		return nullptr;
	const auto f = k->second.find(facing);
	if (f == k->second.end() || !f->second || f->second->frames.empty())
		return nullptr;
	return f->second.get();
}

const Entry::Frame &frameAt(const Entry &entry, unsigned int ticks, bool loop)
{
	const size_t count = entry.frames.size();
	const size_t index = ticks / 8;
	return entry.frames[loop ? index % count : std::min(index, count - 1)];
}

void drawPart(Renderer &r, Vec2<float> screenPosition, const BattleUnitImagePack *pack,
              const Entry::Frame::PartFrame &part)
{
	if (!pack || part.index < 0 || static_cast<size_t>(part.index) >= pack->images.size() ||
	    !pack->images[part.index])
		return;
	TileObject::drawImage(r, pack->images[part.index], screenPosition + part.offset - pack->image_offset);
}

const Entry::Frame *frameOrLog(const BattleUnitAnimationPack &pack, const UnitDrawState &s)
{
	const auto *frame = chooseUnitFrame(pack, s);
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
		return entry ? &frameAt(*entry, s.handChangeTicks, false) : nullptr;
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
	return entry ? &frameAt(*entry, s.steadyTicks, true) : nullptr;
}

void drawUnit(Renderer &r, Vec2<float> screenPosition, const BattleUnitAnimationPack &pack,
              const UnitImageParts &parts, const UnitDrawState &state)
{
	const auto *frame = frameOrLog(pack, state);
	if (!frame)
		return;
	for (const auto part : frame->unit_image_draw_order)
	{
		if (part == Part::Shadow)
			continue;
		const auto image = frame->unit_image_parts.find(part);
		const auto imagePack = parts.find(part);
		if (image != frame->unit_image_parts.end() && imagePack != parts.end())
			drawPart(r, screenPosition, imagePack->second, image->second);
	}
}

void drawShadow(Renderer &r, Vec2<float> screenPosition, const BattleUnitAnimationPack &pack,
                const BattleUnitImagePack &shadow, const UnitDrawState &state)
{
	const auto *frame = frameOrLog(pack, state);
	if (!frame)
		return;
	const auto image = frame->unit_image_parts.find(Part::Shadow);
	if (image != frame->unit_image_parts.end())
		drawPart(r, screenPosition, &shadow, image->second);
}

} // namespace Vantorel
