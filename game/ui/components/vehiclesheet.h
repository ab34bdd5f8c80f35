#pragma once

#include "framework/ustring.h"
#include <memory>

namespace Vantorel
{

class Form;
class Label;
class VEquipment;
class VEquipmentType;
class Vehicle;
class VehicleType;

// Fills a statistics form with a vehicle's figures, a vehicle type's (from its initial
// equipment), or a vehicle equipment type's: picture, name and up to ten caption and value
// rows. A control missing from the form is logged and skipped; null arguments clear the rows.
class VehicleSheet
{
  public:
	explicit VehicleSheet(std::shared_ptr<Form> form);

	void display(const std::shared_ptr<Vehicle> &vehicle);
	void display(const std::shared_ptr<VehicleType> &type);
	// Researched as the type's research dependency says.
	void display(const std::shared_ptr<VEquipmentType> &type);
	void display(const std::shared_ptr<VEquipmentType> &type, bool researched);
	// Empties the 20 row labels.
	void clear();

	static constexpr int FirstRowY = 106;
	static constexpr int FirstRowYTwoLineName = 118;

  private:
	std::shared_ptr<Form> form;

	void displayImplementation(const std::shared_ptr<Vehicle> &vehicle, const VehicleType &type);
	void displayEquipImplementation(const std::shared_ptr<VEquipment> &item, const VEquipmentType &type,
	                                bool researched);
	void displayGeneral(const VEquipmentType &type);
	void displayWeapon(const std::shared_ptr<VEquipment> &item, const VEquipmentType &type);
	void displayEngine(const VEquipmentType &type);
	void placeStatRows(int firstRowY);
	void setRow(int row, const UString &caption, const UString &value);
};

} // namespace Vantorel
