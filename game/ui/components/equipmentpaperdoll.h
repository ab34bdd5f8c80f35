#pragma once

#include "forms/control.h"
#include "framework/colour.h"
#include "framework/vec.h"
#include "game/state/shared/equipmentlayout.h"
#include <memory>
#include <set>
#include <utility>

namespace Vantorel
{

class EquippableObject;

// Draws the equipment grid of one vehicle or agent: the outline of each layout cell (when the
// object shows them) and each fitted item's picture in its cell. Highlighted cell types pulse
// between two colours. It takes no input; owners convert positions with the two conversions
// and call updateEquipment after changing the object's items.
class EquipmentPaperDoll : public Control
{
  public:
	// A grid of slotSizePixels cells; a zero component of slotSizePixels is taken as 1.
	EquipmentPaperDoll(Vec2<int> position, Vec2<int> size, Vec2<int> slotSizePixels);
	~EquipmentPaperDoll() override;

	// The object to draw; null draws only the background.
	void setObject(std::shared_ptr<EquippableObject> object);
	// Redraws on the next render (after the object's items changed).
	void updateEquipment();
	// The cell types outlined in the pulsing colour.
	void setHighlight(const std::set<EquipmentSlotType> &types);
	// The two ends of the pulse; both alphas 0 stop it.
	void setHighlightColours(const std::pair<Colour, Colour> &colours);
	// The outline colour of the other cells; alpha 0 draws none.
	void setNonHighlightColour(Colour colour);

	// The screen position of a grid position's top left corner.
	Vec2<int> getScreenPositionFromSlotPosition(Vec2<int> slotPosition) const;
	// The grid position under a screen position (truncating toward zero, so a point just left
	// of or above the grid gives column or row 0: test the result against the layout).
	Vec2<int> getSlotPositionFromScreenPosition(Vec2<int> screenPosition) const;

	// One pulse step.
	void update() override;
	void onRender() override;

	Colour getCurrentHighlightColour() const { return currentHighlightColour; }

  private:
	Vec2<int> slotSizePixels;
	std::shared_ptr<EquippableObject> object;
	std::set<EquipmentSlotType> highlightedSlotTypes;
	std::pair<Colour, Colour> highlightColours{Colour(0, 0, 0, 0), Colour(0, 0, 0, 0)};
	float highlightPhase = 0.0f;
	float highlightPhaseStep = 0.20943952f;
	Colour currentHighlightColour{0, 0, 0, 0};
	Colour nonHighlightColour{0, 0, 0, 255};
};

// One pulse step of a phase (wrapped into [0, 2π]) and the colour it gives between the two ends.
struct PaperDollPulse
{
	float phase;
	Colour colour;
};
PaperDollPulse paperDollPulseStep(float phase, float step, const std::pair<Colour, Colour> &colours);

// Where an item of itemSize grid cells at the grid position is drawn in a cell, in pixels of
// the doll (armour cells draw at the fixed body point).
Vec2<int> paperDollItemPosition(const EquipmentLayoutCell &cell, Vec2<int> position, Vec2<int> itemSize,
                                Vec2<int> slotSizePixels);
// Where a worn-armour picture of the size (pixels) is drawn for an armour cell: at the fixed
// body point when the picture placed there covers the middle of its cell (a picture of the
// whole body), else centred on the cell, so that a smaller picture shows on its slot.
Vec2<int> armourDrawPosition(const EquipmentLayoutCell &cell, Vec2<int> pictureSize, Vec2<int> slotSizePixels);
// Whether the cell is one of the worn-armour kinds.
bool isArmourSlot(EquipmentSlotType type);

} // namespace Vantorel
