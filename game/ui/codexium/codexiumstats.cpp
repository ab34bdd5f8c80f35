/*
 * Turns the game object behind an encyclopaedia entry into label and value texts, without touching
 * a form. codexiumStats() picks a filler by the entry's data type, and the filler looks the object
 * up by data_id and stops early when there is none. Organisations write to four fixed slots, while
 * the other kinds append to one list, mainly through row(), which translates the name and keeps
 * the limit of ten. The order of those calls is therefore the order on the page.
 */
#include "game/ui/codexium/codexiumstats.h"
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/saturate.h"
#include "framework/strings.h"
#include "game/state/city/codexium.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include <algorithm>

namespace Vantorel
{

namespace
{
using Rows = std::vector<std::pair<UString, UString>>;

constexpr float ticksPerSecond = 144.0f;
constexpr size_t maxRows = 10;

UString money(int amount) { return format("${0}", formatAsCurrency(amount)); }
void row(Rows &rows, const char *name, UString value)
{
	// Rows past the tenth are dropped silently; the category view has ten label pairs to show them
	// in.
	if (rows.size() < maxRows)
		rows.emplace_back(tr(name), std::move(value));
}
void commonEquipmentRows(Rows &rows, int weight, Vec2<int> size, int storeSpace)
{
	row(rows, "Weight", format("{0}", weight));
	row(rows, "Size", format("{0}x{1}", size.x, size.y));
	row(rows, "Storage", format("{0}", storeSpace));
}

void organisationRows(GameState &state, const CodexiumEntry &entry, CodexiumStats &stats)
{
	if (entry.data_id == "ORG_ALIEN" || entry.data_id == state.getAliens().id)
		return;
	const StateRef<Organisation> ref(&state, entry.data_id);
	if (!ref)
		return;
	const auto &org = *ref;
	stats.orgRows[1] = {tr("Balance"), money(org.balance)};
	stats.orgRows[2] = {tr("Income"), money(org.income)};
	const auto player = state.getPlayer();
	// The player's own page has only balance and income; the relation and infiltration slots stay
	// empty.
	if (ref == player)
		return;
	static const char *const sentences[] = {"{0}: allied towards: {1}", "{0}: friendly towards: {1}",
	                                        "{0}: neutral towards: {1}", "{0}: unfriendly towards: {1}",
	                                        "{0}: hostile towards: {1}"};
	// Keeps the index inside the five sentences whatever value the relation has.
	const int relation = std::clamp(static_cast<int>(org.isRelatedTo(player)), 0, 4);
	// The whole sentence goes into the label and the value stays empty. The pattern is known only
	// after translation, hence formatRuntime().
	stats.orgRows[0] = {formatRuntime(tr(sentences[relation]), org.name, player ? player->name : UString()), UString()};
	// The stored value is twice the percentage shown: 200 gives 100%.
	stats.orgRows[3] = {tr("Alien Infiltration"), format("{0}%", org.infiltrationValue / 2)};
}

void vehicleRows(GameState &state, const CodexiumEntry &entry, Rows &rows)
{
	const StateRef<VehicleType> ref(&state, entry.data_id);
	if (!ref)
		return;
	const auto &v = *ref;
	int armour = 0;
	// The total passes through an int after every direction, so a fraction is not carried on to
	// the next one.
	for (const auto &[direction, value] : v.armour)
		armour = truncatedInt(static_cast<float>(armour) + value);
	int64_t weaponArea = 0, weaponSlots = 0, engineArea = 0, generalArea = 0;
	for (const auto &cell : v.equipment_layout_slots)
	{
		// Width times height from the two corners: (0, 0) to (2, 3) gives 6. The sides are widened
		// to 64 bits before multiplying, so that the product of two large sides does not overflow
		// an int.
		const int64_t area = static_cast<int64_t>(cell.bounds.p1.x - cell.bounds.p0.x) *
		                     static_cast<int64_t>(cell.bounds.p1.y - cell.bounds.p0.y);
		switch (cell.type)
		{
			case EquipmentSlotType::VehicleWeapon:
				weaponArea += area;
				weaponSlots++;
				break;
			case EquipmentSlotType::VehicleEngine:
				engineArea += area;
				break;
			case EquipmentSlotType::VehicleGeneral:
				generalArea += area;
				break;
			default:
				break;
		}
	}
	row(rows, "Constitution", format("{0}", v.health));
	row(rows, "Armor", format("{0}", armour));
	row(rows, "Weight", format("{0}", v.weight));
	row(rows, "Passengers", format("{0}", v.passengers));
	row(rows, "Weapons space", format("{0}", weaponArea));
	row(rows, "Weapons slots", format("{0}", weaponSlots));
	row(rows, "Engine size", format("{0}", engineArea));
	row(rows, "Equipment space", format("{0}", generalArea));
}

void vehicleEquipmentRows(GameState &state, const CodexiumEntry &entry, Rows &rows)
{
	const StateRef<VEquipmentType> ref(&state, entry.data_id);
	if (!ref)
		return;
	const auto &e = *ref;
	commonEquipmentRows(rows, e.weight, e.equipscreen_size, e.store_space);
	switch (e.type)
	{
		// Figures below 1 are left out, negative ones included. The three common rows, all six
		// figures and the cloak row together make exactly ten.
		case EquipmentSlotType::VehicleGeneral:
			if (e.accuracy_modifier >= 1)
				row(rows, "Accuracy", format("+{0}%", e.accuracy_modifier));
			if (e.cargo_space >= 1)
				row(rows, "Cargo", format("{0}", e.cargo_space));
			if (e.passengers >= 1)
				row(rows, "Passengers", format("{0}", e.passengers));
			if (e.alien_space >= 1)
				row(rows, "Max Samples", format("{0}", e.alien_space));
			if (e.missile_jamming >= 1)
				row(rows, "Jamming", format("{0}%", e.missile_jamming));
			if (e.shielding >= 1)
				row(rows, "Shielding", format("+{0}", e.shielding));
			// The text goes in the value column with no name to translate, so row() is bypassed
			// and the limit is tested here.
			if (e.cloaking && rows.size() < maxRows)
				rows.emplace_back(UString(), tr("Cloaks Craft"));
			break;
		case EquipmentSlotType::VehicleWeapon:
			row(rows, "Damage", format("{0}", e.damage));
			row(rows, "Accuracy", format("{0}%", e.accuracy));
			row(rows, "Range", format("{0}m", e.range / 2));
			row(rows, "Fire Rate", codexiumFireRate(e.fire_delay));
			// Needs both a capacity and an ammunition type that resolves, since the name is read
			// through it.
			if (e.max_ammo > 0 && e.ammo_type)
			{
				row(rows, "Ammo type", e.ammo_type->name);
				row(rows, "Ammo capacity", format("{0}", e.max_ammo));
			}
			if (e.turn_rate >= 1)
				row(rows, "Turn Rate", format("{0}", e.turn_rate));
			break;
		case EquipmentSlotType::VehicleEngine:
			row(rows, "Power", format("{0}", e.power));
			row(rows, "Top Speed", format("{0}", e.top_speed));
			break;
		default:
			LogError("Trying to read non-vehicle equipment type {0} on vehicle equipment codexium page", e.id);
			break;
	}
}

void weaponRows(Rows &rows, const AEquipmentType &rules)
{
	// The rules are those of whichever type holds the firing figures: the weapon itself, or its
	// clip.
	row(rows, "Power", format("{0}", rules.damage));
	row(rows, "Damage Type", rules.damage_type ? rules.damage_type->name : UString());
	// Agent ranges are divided by 16, vehicle weapon ranges by 2: here 160 gives 10m.
	row(rows, "Range", format("{0}m", rules.range / 16));
	row(rows, "Fire Rate", codexiumFireRate(rules.fire_delay));
}

void agentEquipmentRows(GameState &state, const CodexiumEntry &entry, Rows &rows)
{
	const StateRef<AEquipmentType> ref(&state, entry.data_id);
	if (!ref)
		return;
	const auto &e = *ref;
	commonEquipmentRows(rows, e.weight, e.equipscreen_size, e.store_space);
	using T = AEquipmentType::Type;
	// These tests settle whose figures count. Ammunition and weapons without clips use their own,
	// a weapon with one clip type uses that clip's, and one with several has no single answer to
	// show. Kinds not tested for keep only the common rows.
	if (e.type == T::Ammo || (e.type == T::Weapon && e.ammo_types.empty()))
		weaponRows(rows, e);
	else if (e.type == T::Grenade)
	{
		row(rows, "Power", format("{0}", e.damage));
		row(rows, "Damage Type", e.damage_type ? e.damage_type->name : UString());
	}
	else if (e.type == T::Weapon && e.ammo_types.size() == 1)
	{
		const auto &clip = *e.ammo_types.begin();
		if (clip)
			weaponRows(rows, *clip);
	}
	else if (e.type == T::Weapon)
		for (const char *name : {"Power", "Damage Type", "Range", "Fire Rate"})
			row(rows, name, tr("Depends on clip"));
}

void facilityRows(GameState &state, const CodexiumEntry &entry, Rows &rows)
{
	const StateRef<FacilityType> ref(&state, entry.data_id);
	if (!ref)
		return;
	const auto &f = *ref;
	row(rows, "Construction cost", money(f.buildCost));
	row(rows, "Days to build", format("{0}", f.buildTime));
	row(rows, "Weekly cost", money(f.weeklyCost));
	if (f.capacityAmount >= 1)
		row(rows, "Capacity", format("{0}", f.capacityAmount));
}
} // namespace

UString codexiumFireRate(int fireDelay)
{
	// Guards the division below. A delay of 36 gives 144 / 36, shown as 4.00 r/s.
	if (fireDelay <= 0)
		return "-";
	return format("{0:.2f} r/s", ticksPerSecond / static_cast<float>(fireDelay));
}

CodexiumStats codexiumStats(GameState &state, const CodexiumEntry *entry)
{
	CodexiumStats stats;
	// No lookup is tried for an entry that names no object.
	if (!entry || entry->data_id.empty())
		return stats;
	using D = CodexiumEntry::Data;
	switch (entry->data_type)
	{
		case D::Organisation:
			organisationRows(state, *entry, stats);
			break;
		case D::Vehicle:
			vehicleRows(state, *entry, stats.rows);
			break;
		case D::VehicleEquipment:
			vehicleEquipmentRows(state, *entry, stats.rows);
			break;
		case D::Equipment:
			agentEquipmentRows(state, *entry, stats.rows);
			break;
		case D::Facility:
			facilityRows(state, *entry, stats.rows);
			break;
		case D::Building:
			LogError("Building not implemented yet");
			break;
		default:
			break;
	}
	return stats;
}

} // namespace Vantorel
