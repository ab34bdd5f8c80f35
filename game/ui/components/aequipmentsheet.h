#pragma once

#include "framework/ustring.h"
#include <memory>

namespace Vantorel
{

class AEquipment;
class AEquipmentType;
class Form;

// Fills an information panel about one piece of agent equipment: name, picture, weight and
// storage, then the figures of its kind (weapon, ammunition, armour, grenade) on a grid of ten
// rows of three labels. Unresearched equipment gets an alien name and no figures. A control
// missing from the panel is logged and skipped.
class AEquipmentSheet
{
  public:
	explicit AEquipmentSheet(std::shared_ptr<Form> form);

	// An item with its type; an item without a type only clears the grid.
	void display(const std::shared_ptr<AEquipment> &item, bool researched);
	// A type without an item.
	void display(const AEquipmentType &type, bool researched);
	// Empties every grid cell.
	void clear();

	// The vertical position of the first grid row below a one-line and a two-line name.
	static constexpr int FirstRowY = 106;
	static constexpr int FirstRowYTwoLineName = 118;
	// Where the names of several ammunition types start.
	static constexpr int AmmoNamesY = 202;

  private:
	std::shared_ptr<Form> form;

	void showItem(const std::shared_ptr<AEquipment> &item, const AEquipmentType &type, bool researched);
	void placeStatRows(int firstRowY);
	void showFiringStats(const std::shared_ptr<AEquipment> &item, const AEquipmentType &ammo);
	void showProtection(const std::shared_ptr<AEquipment> &item, const AEquipmentType &type);
	void showExplosive(const AEquipmentType &type);
	void displayWeapon(const AEquipmentType &type);
	void setCell(int row, char column, const UString &text);
};

} // namespace Vantorel
