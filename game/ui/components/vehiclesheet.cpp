/*
 * Writes figures into named controls of a form, in numbered rows with a caption label and a value
 * label. Each display call clears the rows first and then takes one of two paths: vehicles and
 * vehicle types fill nine fixed rows, while equipment gets weight and storage and then, if
 * researched, rows that depend on its slot type. setRow and placeStatRows use the form unchecked,
 * so the two implementation methods test it before anything else.
 */
#include "game/ui/components/vehiclesheet.h"
#include "game/ui/components/sheetgrid.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/textedit.h"
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/saturate.h"
#include "framework/strings.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include <cmath>

namespace Vantorel
{

namespace
{
constexpr SheetGrid Grid{10, "LR"};
constexpr int OneLineHeight = 15;
constexpr int TwoLineHeight = 30;

UString rowId(int row, char column) { return format("LABEL_{0}_{1}", row, column); }
} // namespace

VehicleSheet::VehicleSheet(std::shared_ptr<Form> form) : form(std::move(form)) {}

void VehicleSheet::clear()
{
	if (form)
		Grid.clear(*form);
}

void VehicleSheet::display(const std::shared_ptr<Vehicle> &vehicle)
{
	clear();
	if (vehicle && vehicle->type)
		displayImplementation(vehicle, *vehicle->type);
}

void VehicleSheet::display(const std::shared_ptr<VehicleType> &type)
{
	clear();
	if (type)
		displayImplementation(nullptr, *type);
}

void VehicleSheet::display(const std::shared_ptr<VEquipmentType> &type)
{
	clear();
	if (type)
		displayEquipImplementation(nullptr, *type, type->research_dependency.satisfied());
}

void VehicleSheet::display(const std::shared_ptr<VEquipmentType> &type, bool researched)
{
	clear();
	if (type)
		displayEquipImplementation(nullptr, *type, researched);
}

void VehicleSheet::setRow(int row, const UString &caption, const UString &value)
{
	// The labels are found by name, so row 3 writes LABEL_3_L and LABEL_3_R; rows count from 1.
	if (auto label = form->findControlTyped<Label>(rowId(row, 'L')))
		label->setText(caption);
	if (auto label = form->findControlTyped<Label>(rowId(row, 'R')))
		label->setText(value);
}

void VehicleSheet::displayImplementation(const std::shared_ptr<Vehicle> &vehicle, const VehicleType &type)
{
	if (!form)
		return;
	// The item name label belongs to equipment; for a vehicle it is blanked and the name goes into
	// the text field. displayEquipImplementation does the reverse.
	if (auto name = form->findControlTyped<Label>("ITEM_NAME"))
	{
		name->MultiLineMode = true;
		name->setText("");
	}
	if (auto name = form->findControlTyped<TextEdit>("TEXT_VEHICLE_NAME"))
		name->setText(vehicle ? vehicle->name : type.name);
	if (auto picture = form->findControlTyped<Graphic>("SELECTED_IMAGE"))
		picture->setImage(type.equip_icon_small);

	// Order matters: caption and value are paired by index, index 0 going to row 1, and both
	// branches below must fill values in this order. Captions stay untranslated until the final
	// loop.
	const char *captions[] = {"Constitution", "Armor", "Accuracy", "Top Speed", "Acceleration",
	                          "Weight",       "Fuel",  "Passengers", "Cargo"};
	UString values[9];
	if (vehicle)
	{
		const auto &v = *vehicle;
		values[0] = format("{0} / {1}", v.getConstitution(), v.getMaxConstitution());
		values[1] = format("{0}", v.getArmor());
		values[2] = format("{0}%", v.getAccuracy());
		values[3] = format("{0}", v.getTopSpeed());
		values[4] = format("{0}", v.getAcceleration());
		values[5] = format("{0}", v.getWeight());
		values[6] = format("{0}k / {1}k", v.getFuel(), v.getMaxFuel());
		values[7] = format("{0} / {1}", v.getPassengers(), v.getMaxPassengers());
		values[8] = Options::enforceCargoLimitsOption.get() ? format("{0} / {1}", v.getCargo(), v.getMaxCargo())
		                                           : format("{0}", v.getCargo());
	}
	else
	{
		// With no vehicle, the figures are built from the type's initial equipment, empty
		// references left out. Every remaining piece stays in the list for weight, accuracy and
		// top speed, but just general modules and engines add to the sums below.
		VehicleType::EquipmentTypeList list;
		for (const auto &[position, ref] : type.initial_equipment_list)
			if (ref)
				list.push_back(ref.getSp());
		int64_t shielding = 0, passengers = type.passengers, cargo = 0, fuel = 0, power = 0;
		for (const auto &e : list)
		{
			if (e->type == EquipmentSlotType::VehicleGeneral)
			{
				shielding += e->shielding;
				passengers += e->passengers;
				cargo += e->cargo_space;
			}
			else if (e->type == EquipmentSlotType::VehicleEngine)
			{
				// For an engine, max_ammo is shown as fuel.
				fuel += e->max_ammo;
				power += e->power;
			}
		}
		int armour = 0;
		// The total becomes an int again after each direction, so fractions do not carry over to
		// the next one.
		for (const auto &[direction, value] : type.armour)
			armour = truncatedInt(static_cast<float>(armour) + value);
		const int weight = type.getWeight(list.begin(), list.end());
		// Power per weight is a whole-number division raised to at least 1: power 1000 at weight
		// 300 gives 3, power 100 gives 1. A weight of 0 leaves acceleration at 0 and avoids the
		// division.
		int acceleration = 0;
		if (weight != 0)
			acceleration = truncatedInt(static_cast<float>(std::max<int64_t>(power / weight, 1)) + type.acceleration);
		values[0] = format("{0}", type.health + shielding);
		values[1] = format("{0}", armour);
		values[2] = format("{0}%", type.getAccuracyModifier(list.begin(), list.end()));
		values[3] = format("{0}", truncatedInt(type.getTopSpeed(list.begin(), list.end())));
		values[4] = format("{0}", acceleration);
		values[5] = format("{0}", weight);
		values[6] = format("{0}k", fuel);
		values[7] = format("{0}", passengers);
		values[8] = format("{0}", cargo);
	}
	for (int row = 1; row <= 9; row++)
		setRow(row, tr(captions[row - 1]), values[row - 1]);
}

void VehicleSheet::displayEquipImplementation(const std::shared_ptr<VEquipment> &item, const VEquipmentType &type,
                                              bool researched)
{
	if (!form)
		return;
	if (auto picture = form->findControlTyped<Graphic>("SELECTED_IMAGE"))
		picture->setImage(type.equipscreen_sprite);
	setRow(1, tr("Weight"), format("{0}", type.weight));
	setRow(2, tr("Storage"), format("{0}", type.store_space));
	if (auto name = form->findControlTyped<TextEdit>("TEXT_VEHICLE_NAME"))
		name->setText("");
	auto name = form->findControlTyped<Label>("ITEM_NAME");
	// Weight, storage and the picture are already set; for unresearched equipment the name is
	// hidden and the other figures stay out.
	if (!researched)
	{
		if (name)
			name->setText(tr("Alien Artifact"));
		return;
	}
	if (name)
	{
		name->setText(item && item->type ? item->type->name : type.name);
		// Height and rows follow IsMultiLine: 30 with rows from 118 when it is set, 15 with rows
		// from 106 otherwise.
		name->Size.y = name->IsMultiLine ? TwoLineHeight : OneLineHeight;
		name->setDirty();
		placeStatRows(name->IsMultiLine ? FirstRowYTwoLineName : FirstRowY);
	}
	switch (type.type)
	{
		case EquipmentSlotType::VehicleGeneral:
			displayGeneral(type);
			break;
		case EquipmentSlotType::VehicleWeapon:
			displayWeapon(item, type);
			break;
		case EquipmentSlotType::VehicleEngine:
			displayEngine(type);
			break;
		default:
			LogError("Unhandled equipment type {0} on vehicle", type.id);
			break;
	}
}

void VehicleSheet::placeStatRows(int firstRowY) { Grid.placeRows(*form, firstRowY); }

void VehicleSheet::displayWeapon(const std::shared_ptr<VEquipment> &item, const VEquipmentType &type)
{
	setRow(3, tr("Damage"), format("{0}", type.damage));
	setRow(4, tr("Range"), format("{0}", type.getRangeDiv64()));
	setRow(5, tr("Accuracy"), format("{0}%", type.accuracy));
	// Weapons without ammunition get no rounds row; without an item just the capacity is known.
	if (type.max_ammo != 0)
		setRow(6, tr("Rounds"), item ? format("{0} / {1}", item->ammo, type.max_ammo) : format("{0}", type.max_ammo));
}

void VehicleSheet::displayEngine(const VEquipmentType &type)
{
	setRow(3, tr("Top Speed"), format("{0}", type.top_speed));
	setRow(4, tr("Power"), format("{0}", type.power));
}

void VehicleSheet::displayGeneral(const VEquipmentType &type)
{
	// Rows 1 and 2 are taken by weight and storage. The counter moves just for shown values, so no
	// gaps appear; all eight together end at row 10, the last one the sheet has.
	int row = 3;
	auto add = [&](bool shown, const char *caption, const UString &value) {
		if (shown)
			setRow(row++, tr(caption), value);
	};
	// The modifier counts against accuracy: 10 shows as 90%.
	add(type.accuracy_modifier != 0, "Accuracy", format("{0}%", 100 - type.accuracy_modifier));
	add(type.cargo_space != 0, "Cargo", format("{0}", type.cargo_space));
	add(type.passengers != 0, "Passengers", format("{0}", type.passengers));
	add(type.alien_space != 0, "Max Samples", format("{0}", type.alien_space));
	add(type.missile_jamming != 0, "Jamming", format("{0}", type.missile_jamming));
	add(type.shielding != 0, "Shielding", format("{0}", type.shielding));
	add(type.cloaking, "Cloaks Craft", "");
	add(type.teleporting, "Teleports", "");
}

} // namespace Vantorel
