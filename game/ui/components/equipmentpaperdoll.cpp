/*
 * Draws an equipment layout: cell outlines first, then the fitted items over them, with
 * highlighted cell types pulsing between two colours. Free functions do the pulse and placement
 * arithmetic, while the class holds the object, colours and phase. Setters and each running pulse
 * step mark the control dirty, and onRender reads the layout and items from the object. Drawing
 * uses pixels relative to the doll; only the two conversion methods add or subtract
 * resolvedLocation.
 */
#include "game/ui/components/equipmentpaperdoll.h"
#include "forms/forms_services.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "game/state/shared/equippable.h"
#include <cmath>

namespace Vantorel
{

namespace
{
constexpr double FullTurn = 6.283185307179586;
// The body point where worn armour pictures are drawn, whatever the cell.
constexpr Vec2<int> ArmourDrawPoint{70, 40};
constexpr float OutlineThickness = 2.0f;

// The weight has to stay within 0 to 1 so that the sum fits a byte. The cast drops the fraction: 0
// and 255 at 0.5 give 127.
uint8_t blendChannel(uint8_t first, uint8_t second, float w)
{
	return static_cast<uint8_t>(static_cast<float>(first) * (1.0f - w) + static_cast<float>(second) * w);
}

// Bounds are half open: p1 is excluded, so cells that share an edge never both claim a position.
bool cellContains(const EquipmentLayoutCell &cell, Vec2<int> p)
{
	return cell.bounds.p0.x <= p.x && p.x < cell.bounds.p1.x && cell.bounds.p0.y <= p.y && p.y < cell.bounds.p1.y;
}
} // namespace

PaperDollPulse paperDollPulseStep(float phase, float step, const std::pair<Colour, Colour> &colours)
{
	phase += step;
	while (static_cast<double>(phase) > FullTurn)
		phase = static_cast<float>(static_cast<double>(phase) - FullTurn);
	// Shifts the sine from -1..1 to a weight of 0..1. Phase 0 gives 0.5, so a pulse starts halfway
	// between the colours, reaches the second at a quarter turn and the first at three quarters.
	const float w = (std::sin(phase) + 1.0f) * 0.5f;
	const auto &[a, b] = colours;
	return {phase, Colour(blendChannel(a.r, b.r, w), blendChannel(a.g, b.g, w), blendChannel(a.b, b.b, w),
	                      blendChannel(a.a, b.a, w))};
}

// Decides both which picture onRender asks an item for and how it is placed, so a type not listed
// here is handled as an ordinary item.
bool isArmourSlot(EquipmentSlotType type)
{
	switch (type)
	{
		case EquipmentSlotType::ArmorBody:
		case EquipmentSlotType::ArmorLegs:
		case EquipmentSlotType::ArmorHelmet:
		case EquipmentSlotType::ArmorLeftHand:
		case EquipmentSlotType::ArmorRightHand:
			return true;
		default:
			return false;
	}
}

Vec2<int> paperDollItemPosition(const EquipmentLayoutCell &cell, Vec2<int> position, Vec2<int> itemSize,
                                Vec2<int> slotSizePixels)
{
	if (isArmourSlot(cell.type))
		return ArmourDrawPoint;
	// The offset starts from the item's own position and the spare slots push it on from there.
	// With 16-pixel slots, a 2-wide item at column 0 of a cell spanning 0 to 6 has 4 spare: Right
	// gives x 64, Centre 32, Left 0. An item larger than its cell has negative spare and shifts
	// back.
	Vec2<int> at{position.x * slotSizePixels.x, position.y * slotSizePixels.y};
	const int spareX = (cell.bounds.p1.x - cell.bounds.p0.x) - itemSize.x;
	const int spareY = (cell.bounds.p1.y - cell.bounds.p0.y) - itemSize.y;
	switch (cell.align_x)
	{
		case AlignmentX::Right:
			at.x += spareX * slotSizePixels.x;
			break;
		case AlignmentX::Centre:
			at.x += (spareX * slotSizePixels.x) / 2;
			break;
		case AlignmentX::Left:
			break;
	}
	switch (cell.align_y)
	{
		case AlignmentY::Bottom:
			at.y += spareY * slotSizePixels.y;
			break;
		case AlignmentY::Centre:
			at.y += (spareY * slotSizePixels.y) / 2;
			break;
		case AlignmentY::Top:
			break;
	}
	return at;
}

Vec2<int> armourDrawPosition(const EquipmentLayoutCell &cell, Vec2<int> pictureSize, Vec2<int> slotSizePixels)
{
	// Multiplying before halving keeps half-slot middles. For columns 8 to 12 at 16 pixels the
	// middle is 160; a 60-wide picture at x 70 ends at 130 and misses it, so it is centred
	// instead, again starting at 130.
	const Vec2<int> middle{(cell.bounds.p0.x + cell.bounds.p1.x) * slotSizePixels.x / 2,
	                       (cell.bounds.p0.y + cell.bounds.p1.y) * slotSizePixels.y / 2};
	const Vec2<int> far = ArmourDrawPoint + pictureSize;
	if (ArmourDrawPoint.x <= middle.x && middle.x < far.x && ArmourDrawPoint.y <= middle.y && middle.y < far.y)
		return ArmourDrawPoint;
	return middle - pictureSize / 2;
}

// A zero slot size becomes 1 because getSlotPositionFromScreenPosition divides by it.
EquipmentPaperDoll::EquipmentPaperDoll(Vec2<int> position, Vec2<int> size, Vec2<int> slotSizePixels)
    : slotSizePixels(slotSizePixels.x == 0 ? 1 : slotSizePixels.x, slotSizePixels.y == 0 ? 1 : slotSizePixels.y)
{
	Location = position;
	Size = size;
}

EquipmentPaperDoll::~EquipmentPaperDoll() = default;

void EquipmentPaperDoll::setObject(std::shared_ptr<EquippableObject> newObject)
{
	object = std::move(newObject);
	setDirty();
}

void EquipmentPaperDoll::updateEquipment() { setDirty(); }

void EquipmentPaperDoll::setHighlight(const std::set<EquipmentSlotType> &types)
{
	if (&types != &highlightedSlotTypes)
		highlightedSlotTypes = types;
	setDirty();
}

void EquipmentPaperDoll::setHighlightColours(const std::pair<Colour, Colour> &colours)
{
	highlightColours = colours;
	setDirty();
}

void EquipmentPaperDoll::setNonHighlightColour(Colour colour)
{
	nonHighlightColour = colour;
	setDirty();
}

Vec2<int> EquipmentPaperDoll::getScreenPositionFromSlotPosition(Vec2<int> slotPosition) const
{
	return Vec2<int>{slotPosition.x * slotSizePixels.x, slotPosition.y * slotSizePixels.y} + resolvedLocation;
}

Vec2<int> EquipmentPaperDoll::getSlotPositionFromScreenPosition(Vec2<int> screenPosition) const
{
	const auto offset = screenPosition - resolvedLocation;
	return {offset.x / slotSizePixels.x, offset.y / slotSizePixels.y};
}

void EquipmentPaperDoll::update()
{
	Control::update();
	// With both ends transparent the phase stays put and no redraw is requested. Otherwise every
	// update dirties the doll; the default step is about a thirtieth of a turn, so one pulse takes
	// about 30 updates.
	if (highlightColours.first.a == 0 && highlightColours.second.a == 0)
		return;
	const auto step = paperDollPulseStep(highlightPhase, highlightPhaseStep, highlightColours);
	highlightPhase = step.phase;
	currentHighlightColour = step.colour;
	setDirty();
}

void EquipmentPaperDoll::onRender()
{
	Control::onRender();
	if (!object)
		return;
	auto *renderer = FormsServices::renderer();
	if (!renderer)
		return;
	const auto sx = static_cast<float>(slotSizePixels.x);
	const auto sy = static_cast<float>(slotSizePixels.y);
	const auto &slots = object->listLayoutSlots();
	if (object->showsSlotOutlines())
	{
		for (const auto &cell : slots)
		{
			const Colour colour =
			    highlightedSlotTypes.count(cell.type) ? currentHighlightColour : nonHighlightColour;
			if (colour.a == 0)
				continue;
			const float x0 = static_cast<float>(cell.bounds.p0.x) * sx;
			const float y0 = static_cast<float>(cell.bounds.p0.y) * sy;
			const float x1 = static_cast<float>(cell.bounds.p1.x) * sx;
			const float y1 = static_cast<float>(cell.bounds.p1.y) * sy;
			renderer->drawLine({x0, y0}, {x0, y1}, colour, OutlineThickness);
			renderer->drawLine({x0, y1}, {x1, y1}, colour, OutlineThickness);
			renderer->drawLine({x1, y1}, {x1, y0}, colour, OutlineThickness);
			renderer->drawLine({x1, y0}, {x0, y0}, colour, OutlineThickness);
		}
	}
	for (const auto &[position, item] : object->listFittedEquipment())
	{
		const EquipmentLayoutCell *found = nullptr;
		// The first cell containing the position wins, so layout order matters if cells overlap.
		for (const auto &cell : slots)
			if (cellContains(cell, position))
			{
				found = &cell;
				break;
			}
		if (!found)
		{
			LogWarning("Equipment at {{{},{}}} not in slot", position.x, position.y);
			continue;
		}
		if (!item)
			continue;
		const bool armour = isArmourSlot(found->type);
		auto image = armour ? item->getEquipmentArmorImage() : item->getEquipmentImage();
		if (!image)
			continue;
		const auto at = armour ? armourDrawPosition(*found, Vec2<int>(image->size), slotSizePixels)
		                       : paperDollItemPosition(*found, position, item->getEquipmentSlotSize(), slotSizePixels);
		renderer->draw(image, Vec2<float>(at));
	}
}

} // namespace Vantorel
