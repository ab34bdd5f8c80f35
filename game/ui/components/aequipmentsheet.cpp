/*
 * Writes one piece of equipment into labels named by row and column. Both display() forms clear
 * the grid and then share showItem(), which writes the name, picture, weight and storage and, for
 * researched equipment, picks the rows of its kind. An item pointer travels along so that current
 * values can stand beside the type's; it is null when only a type is given. The cell writers use
 * the form unchecked, relying on the test in showItem().
 */
#include "game/ui/components/aequipmentsheet.h"
#include "game/ui/components/sheetgrid.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"

namespace Vantorel
{

namespace
{
constexpr SheetGrid Grid{10, "LCR"};
constexpr int OneLineHeight = 15;
constexpr int TwoLineHeight = 30;
constexpr int MaxAmmoNames = 3;

UString cellId(int row, char column) { return format("LABEL_{0}_{1}", row, column); }

UString damageTypeName(const AEquipmentType &type) { return type.damage_type ? type.damage_type->name : UString(""); }

// Rounds a second; "-" for a fire delay of 0 or less, as the encyclopaedia shows it (it would
// be endless).
UString fireRateText(const AEquipmentType &ammo)
{
	return ammo.fire_delay <= 0 ? UString("-") : format("{0:.2f}", ammo.getRoundsPerSecond());
}

// Sets a label's text wrapped to its width and gives it the height of one or two lines.
void setWrapped(Label &label, const UString &text)
{
	// The mode is set first and IsMultiLine read last, because the wrapping depends on the text.
	// Longer text still gets the height of two lines.
	label.MultiLineMode = true;
	label.setText(text);
	label.Size.y = label.IsMultiLine ? TwoLineHeight : OneLineHeight;
	label.setDirty();
}
} // namespace

AEquipmentSheet::AEquipmentSheet(std::shared_ptr<Form> form) : form(std::move(form)) {}

void AEquipmentSheet::clear()
{
	if (form)
		Grid.clear(*form);
}

void AEquipmentSheet::display(const std::shared_ptr<AEquipment> &item, bool researched)
{
	// Clearing comes before the check, so an item without a type does not leave the previous one's
	// figures on show.
	clear();
	if (!item || !item->type)
	{
		LogWarning("Equipment sheet for an item without a type");
		return;
	}
	showItem(item, *item->type, researched);
}

void AEquipmentSheet::display(const AEquipmentType &type, bool researched)
{
	clear();
	showItem(nullptr, type, researched);
}

void AEquipmentSheet::setCell(int row, char column, const UString &text)
{
	if (auto label = form->findControlTyped<Label>(cellId(row, column)))
		label->setText(text);
}

void AEquipmentSheet::showItem(const std::shared_ptr<AEquipment> &item, const AEquipmentType &type, bool researched)
{
	if (!form)
		return;
	const UString name = researched ? type.name : type.bioStorage ? tr("Alien Organism") : tr("Alien Artifact");
	if (auto label = form->findControlTyped<Label>("ITEM_NAME"))
	{
		setWrapped(*label, name);
		placeStatRows(label->IsMultiLine ? FirstRowYTwoLineName : FirstRowY);
	}
	if (auto picture = form->findControlTyped<Graphic>("SELECTED_IMAGE"))
		picture->setImage(type.equipscreen_sprite);
	setCell(1, 'L', tr("Weight"));
	setCell(1, 'R', format("{0}", item ? item->getWeight() : type.weight));
	setCell(2, 'L', tr("Storage"));
	setCell(2, 'R', format("{0}", type.store_space));
	if (!researched)
		return;
	switch (type.type)
	{
		case AEquipmentType::Type::Armor:
			showProtection(item, type);
			break;
		case AEquipmentType::Type::Weapon:
		{
			StateRef<AEquipmentType> loaded = item ? item->getPayloadType() : StateRef<AEquipmentType>();
			// Figures come from the weapon itself if it takes no clips, then from the loaded clip,
			// then from the only clip it can take. Several possible clips with none loaded, or a
			// single one that does not resolve, lead to displayWeapon().
			if (type.ammo_types.empty())
				showFiringStats(item, type);
			else if (loaded)
				showFiringStats(item, *loaded);
			else if (type.ammo_types.size() == 1 && *type.ammo_types.begin())
				showFiringStats(item, **type.ammo_types.begin());
			else
				displayWeapon(type);
			break;
		}
		case AEquipmentType::Type::Grenade:
			showExplosive(type);
			break;
		case AEquipmentType::Type::Ammo:
			showFiringStats(item, type);
			break;
		default:
			break;
	}
}

void AEquipmentSheet::placeStatRows(int firstRowY) { Grid.placeRows(*form, firstRowY); }

void AEquipmentSheet::showFiringStats(const std::shared_ptr<AEquipment> &item, const AEquipmentType &ammo)
{
	setCell(3, 'L', tr("Accuracy"));
	setCell(3, 'R', format("{0}", ammo.accuracy));
	setCell(4, 'L', tr("Fire rate"));
	setCell(4, 'R', fireRateText(ammo));
	setCell(5, 'L', tr("Range"));
	setCell(5, 'R', format("{0}", ammo.getRangeInTiles()));
	setCell(6, 'C', tr("Ammo Type:"));
	setCell(7, 'C', damageTypeName(ammo));
	setCell(8, 'L', tr("Power"));
	setCell(8, 'R', format("{0}", ammo.damage));
	setCell(9, 'L', tr("Rounds"));
	// Rounds left in the item against the type's maximum, as in 12 / 40; without an item just 40.
	setCell(9, 'R', item ? format("{0} / {1}", item->ammo, ammo.max_ammo) : format("{0}", ammo.max_ammo));
	if (ammo.recharge > 0)
		setCell(10, 'C', tr("(Recharges)"));
}

void AEquipmentSheet::showProtection(const std::shared_ptr<AEquipment> &item, const AEquipmentType &type)
{
	setCell(3, 'L', tr("Protection"));
	setCell(3, 'R', item ? format("{0} / {1}", item->armor, type.armor) : format("{0}", type.armor));
}

void AEquipmentSheet::showExplosive(const AEquipmentType &type)
{
	setCell(3, 'C', damageTypeName(type));
	setCell(4, 'L', tr("Power"));
	setCell(4, 'R', format("{0}", type.damage));
}

void AEquipmentSheet::displayWeapon(const AEquipmentType &type)
{
	// The list must not be empty here, which showItem() ensures by handling that case earlier. The
	// first type's figures stand for the whole weapon.
	const auto &first = *type.ammo_types.begin();
	if (first)
	{
		setCell(3, 'L', tr("Accuracy"));
		setCell(3, 'R', format("{0}", first->accuracy));
		setCell(4, 'L', tr("Fire rate"));
		setCell(4, 'R', fireRateText(*first));
		setCell(5, 'L', tr("Range"));
		setCell(5, 'R', format("{0}", first->getRangeInTiles()));
	}
	setCell(6, 'C', tr("Ammo types:"));
	int k = 0;
	int y = AmmoNamesY;
	for (const auto &ammo : type.ammo_types)
	{
		// Names go to rows 7 to 9, so a fourth type and later ones are not shown.
		if (k == MaxAmmoNames)
			break;
		k++;
		auto label = form->findControlTyped<Label>(cellId(k + 6, 'C'));
		if (!label)
			continue;
		setWrapped(*label, ammo ? ammo->name : UString(""));
		label->Location.y = y;
		// Adds the height just set, so that a wrapped name pushes the next one down: one-line
		// names sit at 202, 217 and 232, but if the first wraps, the second starts at 232.
		y += label->Size.y;
	}
}

} // namespace Vantorel
