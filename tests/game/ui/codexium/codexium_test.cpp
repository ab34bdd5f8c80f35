// The encyclopaedia without a window: the statistics rows of each kind of page as a table, and
// the stepping through a category's visible entries and through the categories.
#include "game/state/city/codexium.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/ui/codexium/codexiumcategoryview.h"
#include "game/ui/codexium/codexiumstats.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <limits>
#include <functional>
#include <memory>

namespace Vantorel
{
namespace
{
using Rows = std::vector<std::pair<UString, UString>>;

// A game with the player, the aliens, a civilian, and rules objects of every kind of page.
struct CodexiumWorld
{
	std::shared_ptr<GameState> state = std::make_shared<GameState>();

	CodexiumWorld()
	{
		TestSupport::parseTestOptions();
		// The names equal the identifiers, so an expected text such as "ORG_CIVILIAN: unfriendly"
		// shows which object it came from. The player gets a name of its own below.
		for (const char *id : {"ORG_PLAYER", "ORG_ALIEN", "ORG_CIVILIAN"})
		{
			auto org = std::make_shared<Organisation>();
			org->name = id;
			state->organisations[id] = org;
		}
		state->organisations.at("ORG_PLAYER")->name = "Ordaxis";
		state->getPlayerRef() = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		state->getAliensRef() = StateRef<Organisation>(state.get(), "ORG_ALIEN");
		auto damage = std::make_shared<DamageType>();
		damage->name = "Plasma";
		state->damage_types["DAMAGETYPE_PLASMA"] = damage;
	}
	// An identifier that was not set up throws here instead of quietly adding an empty
	// organisation.
	Organisation &org(const char *id) { return *state->organisations.at(id); }
	// The entry is a local that is never added to the state: its kind and the identifier of its
	// object are enough to work out the rows. The result is a value and outlives it.
	CodexiumStats statsOf(CodexiumEntry::Data kind, const UString &id)
	{
		CodexiumEntry entry;
		entry.data_type = kind;
		entry.data_id = id;
		return codexiumStats(*state, &entry);
	}
	// Fills what the three rows common to vehicle equipment need: weight 12, size 2x3 and storage
	// 4. The returned pointer is the object already in the state, so a case can go on changing it
	// before it asks for the rows.
	sp<VEquipmentType> vehicleEquipment(const UString &id, EquipmentSlotType type)
	{
		auto e = std::make_shared<VEquipmentType>();
		e->id = id;
		e->type = type;
		e->weight = 12;
		e->equipscreen_size = {2, 3};
		e->store_space = 4;
		state->vehicle_equipment[id] = e;
		return e;
	}
	// Gives each kind the same combat figures, also those that do not show them. The armour case
	// can thereby prove that the rows are chosen by kind and not by which fields are filled.
	sp<AEquipmentType> agentEquipment(const UString &id, AEquipmentType::Type type)
	{
		auto e = std::make_shared<AEquipmentType>();
		e->type = type;
		e->weight = 5;
		e->equipscreen_size = {1, 2};
		e->store_space = 3;
		e->damage = 40;
		e->range = 35;
		e->fire_delay = 48;
		e->damage_type = StateRef<DamageType>(state.get(), "DAMAGETYPE_PLASMA");
		state->agent_equipment[id] = e;
		return e;
	}
};

// One row of the table: make() sets up the objects in a new world and returns the statistics,
// which must equal the rows in content and in order.
struct StatsCase
{
	const char *name;
	std::function<CodexiumStats(CodexiumWorld &)> make;
	Rows rows;
};

TEST(CodexiumStats, EachKindOfPageFillsItsRows)
{
	const StatsCase cases[] = {
	    {"a vehicle weapon: accuracy, range halved, 144 ticks over the delay, ammunition, turn rate",
	     [](CodexiumWorld &w) {
		     auto e = w.vehicleEquipment("VEQUIPMENTTYPE_GUN", EquipmentSlotType::VehicleWeapon);
		     e->damage = 30;
		     e->accuracy = 70;
		     // Half of 35 with the fraction dropped gives the 17m expected below.
		     e->range = 35;
		     // 144 ticks over a delay of 48 give three shots, shown with two decimals as 3.00 r/s.
		     e->fire_delay = 48;
		     e->max_ammo = 100;
		     auto ammo = std::make_shared<VAmmoType>();
		     ammo->name = "Shells";
		     w.state->vehicle_ammo["VAMMOTYPE_SHELLS"] = ammo;
		     e->ammo_type = StateRef<VAmmoType>(w.state.get(), "VAMMOTYPE_SHELLS");
		     // The last row depends on this value. The next case leaves both the turn rate and the
		     // ammunition alone, and its page ends with the fire rate.
		     e->turn_rate = 5;
		     return w.statsOf(CodexiumEntry::Data::VehicleEquipment, "VEQUIPMENTTYPE_GUN");
	     },
	     {{"Weight", "12"}, {"Size", "2x3"}, {"Storage", "4"}, {"Damage", "30"}, {"Accuracy", "70%"},
	      {"Range", "17m"}, {"Fire Rate", "3.00 r/s"}, {"Ammo type", "Shells"}, {"Ammo capacity", "100"},
	      {"Turn Rate", "5"}}},
	    {"a vehicle weapon firing without delay shows no rate",
	     [](CodexiumWorld &w) {
		     // The fire delay stays at its default. The rate is a division by that delay, so a
		     // dash is expected in place of a number.
		     w.vehicleEquipment("VEQUIPMENTTYPE_BEAM", EquipmentSlotType::VehicleWeapon);
		     return w.statsOf(CodexiumEntry::Data::VehicleEquipment, "VEQUIPMENTTYPE_BEAM");
	     },
	     {{"Weight", "12"}, {"Size", "2x3"}, {"Storage", "4"}, {"Damage", "0"}, {"Accuracy", "0%"},
	      {"Range", "0m"}, {"Fire Rate", "-"}}},
	    {"a general module with only cloaking: an unnamed fourth row",
	     [](CodexiumWorld &w) {
		     w.vehicleEquipment("VEQUIPMENTTYPE_CLOAK", EquipmentSlotType::VehicleGeneral)->cloaking = true;
		     return w.statsOf(CodexiumEntry::Data::VehicleEquipment, "VEQUIPMENTTYPE_CLOAK");
	     },
	     {{"Weight", "12"}, {"Size", "2x3"}, {"Storage", "4"}, {"", "Cloaks Craft"}}},
	    {"a general module lists only what it has, in order",
	     [](CodexiumWorld &w) {
		     auto e = w.vehicleEquipment("VEQUIPMENTTYPE_MODULE", EquipmentSlotType::VehicleGeneral);
		     // Three of the possible properties are set and three rows appear, in the page's fixed
		     // order. The accuracy and shielding carry a plus sign, the jamming does not.
		     e->accuracy_modifier = 10;
		     e->missile_jamming = 25;
		     e->shielding = 50;
		     return w.statsOf(CodexiumEntry::Data::VehicleEquipment, "VEQUIPMENTTYPE_MODULE");
	     },
	     {{"Weight", "12"}, {"Size", "2x3"}, {"Storage", "4"}, {"Accuracy", "+10%"}, {"Jamming", "25%"},
	      {"Shielding", "+50"}}},
	    {"an engine",
	     [](CodexiumWorld &w) {
		     auto e = w.vehicleEquipment("VEQUIPMENTTYPE_ENGINE", EquipmentSlotType::VehicleEngine);
		     e->power = 900;
		     e->top_speed = 120;
		     return w.statsOf(CodexiumEntry::Data::VehicleEquipment, "VEQUIPMENTTYPE_ENGINE");
	     },
	     {{"Weight", "12"}, {"Size", "2x3"}, {"Storage", "4"}, {"Power", "900"}, {"Top Speed", "120"}}},
	    {"a vehicle: armour summed with truncation, areas of the layout's cells",
	     [](CodexiumWorld &w) {
		     auto v = std::make_shared<VehicleType>();
		     v->health = 300;
		     v->weight = 2000;
		     v->passengers = 6;
		     // The fraction is dropped at each addition: 10.7 counts as 10, and 20.6 more makes
		     // 30. Adding first and cutting at the end would give 31.
		     v->armour = {{VehicleType::ArmourDirection::Top, 10.7f}, {VehicleType::ArmourDirection::Front, 20.6f}};
		     const auto cell = [](EquipmentSlotType type, Rect<int> bounds) {
			     EquipmentLayoutCell c;
			     c.type = type;
			     c.bounds = bounds;
			     return c;
		     };
		     // The bounds are corners, so a cell's area is the product of the differences.
		     // Weapons: 2x2 plus 1x2 is 6 in two slots; engine: 3x2 is 6; general: 2x5 is 10.
		     v->equipment_layout_slots = {cell(EquipmentSlotType::VehicleWeapon, {0, 0, 2, 2}),
		                                  cell(EquipmentSlotType::VehicleWeapon, {2, 0, 3, 2}),
		                                  cell(EquipmentSlotType::VehicleEngine, {0, 2, 3, 4}),
		                                  cell(EquipmentSlotType::VehicleGeneral, {3, 0, 5, 5})};
		     w.state->vehicle_types["VEHICLETYPE_HAWK"] = v;
		     return w.statsOf(CodexiumEntry::Data::Vehicle, "VEHICLETYPE_HAWK");
	     },
	     {{"Constitution", "300"}, {"Armor", "30"}, {"Weight", "2000"}, {"Passengers", "6"},
	      {"Weapons space", "6"}, {"Weapons slots", "2"}, {"Engine size", "6"}, {"Equipment space", "10"}}},
	    {"a vehicle whose armour from a mod is no number: 0",
	     [](CodexiumWorld &w) {
		     auto v = std::make_shared<VehicleType>();
		     // Converting NaN to an int is undefined in C++, so the page has to catch it
		     // beforehand; it shows 0.
		     v->armour = {{VehicleType::ArmourDirection::Top, std::numeric_limits<float>::quiet_NaN()}};
		     w.state->vehicle_types["VEHICLETYPE_ODD"] = v;
		     return w.statsOf(CodexiumEntry::Data::Vehicle, "VEHICLETYPE_ODD");
	     },
	     {{"Constitution", "0"}, {"Armor", "0"}, {"Weight", "0"}, {"Passengers", "0"}, {"Weapons space", "0"},
	      {"Weapons slots", "0"}, {"Engine size", "0"}, {"Equipment space", "0"}}},
	    {"a vehicle whose armour from a mod is beyond an int: the int's limit",
	     [](CodexiumWorld &w) {
		     auto v = std::make_shared<VehicleType>();
		     // Far beyond what an int can hold, where a plain conversion is undefined as well. The
		     // sum is held at 2147483647 instead.
		     v->armour = {{VehicleType::ArmourDirection::Top, 1e30f}};
		     w.state->vehicle_types["VEHICLETYPE_ODD"] = v;
		     return w.statsOf(CodexiumEntry::Data::Vehicle, "VEHICLETYPE_ODD");
	     },
	     {{"Constitution", "0"}, {"Armor", "2147483647"}, {"Weight", "0"}, {"Passengers", "0"},
	      {"Weapons space", "0"}, {"Weapons slots", "0"}, {"Engine size", "0"}, {"Equipment space", "0"}}},
	    {"agent ammunition: range over 16",
	     [](CodexiumWorld &w) {
		     // The range of 35 over 16 is 2 with the fraction dropped; vehicle weapons are halved
		     // instead.
		     w.agentEquipment("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo);
		     return w.statsOf(CodexiumEntry::Data::Equipment, "AEQUIPMENTTYPE_CLIP");
	     },
	     {{"Weight", "5"}, {"Size", "1x2"}, {"Storage", "3"}, {"Power", "40"}, {"Damage Type", "Plasma"},
	      {"Range", "2m"}, {"Fire Rate", "3.00 r/s"}}},
	    {"a weapon of one clip shows the clip's figures",
	     [](CodexiumWorld &w) {
		     auto clip = w.agentEquipment("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo);
		     // The clip's figures are made to differ from the gun's, which keep 40, 35 and 48. The
		     // expected 55, the 10m from 160 over 16 and the dash for no delay can therefore come
		     // from the clip alone.
		     clip->damage = 55;
		     clip->range = 160;
		     clip->fire_delay = 0;
		     auto gun = w.agentEquipment("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon);
		     gun->ammo_types = {StateRef<AEquipmentType>(w.state.get(), "AEQUIPMENTTYPE_CLIP")};
		     return w.statsOf(CodexiumEntry::Data::Equipment, "AEQUIPMENTTYPE_GUN");
	     },
	     {{"Weight", "5"}, {"Size", "1x2"}, {"Storage", "3"}, {"Power", "55"}, {"Damage Type", "Plasma"},
	      {"Range", "10m"}, {"Fire Rate", "-"}}},
	    {"a weapon of two clips depends on the clip",
	     [](CodexiumWorld &w) {
		     w.agentEquipment("AEQUIPMENTTYPE_CLIP_A", AEquipmentType::Type::Ammo);
		     w.agentEquipment("AEQUIPMENTTYPE_CLIP_B", AEquipmentType::Type::Ammo);
		     auto gun = w.agentEquipment("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon);
		     // Both clips have the same figures and the rows still read "Depends on clip": the
		     // number of clips decides, and their values are not compared.
		     gun->ammo_types = {StateRef<AEquipmentType>(w.state.get(), "AEQUIPMENTTYPE_CLIP_A"),
		                        StateRef<AEquipmentType>(w.state.get(), "AEQUIPMENTTYPE_CLIP_B")};
		     return w.statsOf(CodexiumEntry::Data::Equipment, "AEQUIPMENTTYPE_GUN");
	     },
	     {{"Weight", "5"}, {"Size", "1x2"}, {"Storage", "3"}, {"Power", "Depends on clip"},
	      {"Damage Type", "Depends on clip"}, {"Range", "Depends on clip"}, {"Fire Rate", "Depends on clip"}}},
	    {"a grenade and armour",
	     [](CodexiumWorld &w) {
		     // Range and delay are set for the grenade too, but its page stops after the damage
		     // type.
		     w.agentEquipment("AEQUIPMENTTYPE_GRENADE", AEquipmentType::Type::Grenade);
		     return w.statsOf(CodexiumEntry::Data::Equipment, "AEQUIPMENTTYPE_GRENADE");
	     },
	     {{"Weight", "5"}, {"Size", "1x2"}, {"Storage", "3"}, {"Power", "40"}, {"Damage Type", "Plasma"}}},
	    {"armour has the common rows only",
	     [](CodexiumWorld &w) {
		     w.agentEquipment("AEQUIPMENTTYPE_ARMOUR", AEquipmentType::Type::Armor);
		     return w.statsOf(CodexiumEntry::Data::Equipment, "AEQUIPMENTTYPE_ARMOUR");
	     },
	     {{"Weight", "5"}, {"Size", "1x2"}, {"Storage", "3"}}},
	    {"a facility without capacity has three rows",
	     [](CodexiumWorld &w) {
		     // The capacity keeps its default, so the fourth row, which the laboratory in the
		     // screen tests has, is left out.
		     auto f = std::make_shared<FacilityType>();
		     f->buildCost = 120000;
		     f->buildTime = 14;
		     f->weeklyCost = 3500;
		     w.state->facility_types["FACILITYTYPE_LAB"] = f;
		     return w.statsOf(CodexiumEntry::Data::Facility, "FACILITYTYPE_LAB");
	     },
	     {{"Construction cost", "$120,000"}, {"Days to build", "14"}, {"Weekly cost", "$3,500"}}},
	    {"a building has none", [](CodexiumWorld &w) { return w.statsOf(CodexiumEntry::Data::Building, "BUILDING_X"); },
	     {}},
	    {"no object named has none",
	     [](CodexiumWorld &w) { return w.statsOf(CodexiumEntry::Data::Facility, "FACILITYTYPE_NONE"); }, {}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new world for each case, because several cases register different objects under the
		// same identifier.
		CodexiumWorld w;
		const auto stats = c.make(w);
		EXPECT_EQ(stats.rows, c.rows);
		// The separate organisation rows must stay blank on all the pages of this table, as none
		// of them is about an organisation.
		for (const auto &org : stats.orgRows)
			EXPECT_TRUE(org.first.empty() && org.second.empty());
	}
	// No entry at all is allowed, as on an introduction page, and gives no rows.
	EXPECT_EQ(codexiumStats(*CodexiumWorld().state, nullptr).rows.size(), 0u);
}

TEST(CodexiumStats, OrganisationPagesShowMoneyAndForOthersTheirAttitudeAndInfiltration)
{
	CodexiumWorld w;
	auto &civilian = w.org("ORG_CIVILIAN");
	civilian.balance = 250000;
	civilian.income = -1200;
	// The page does not show this figure as it stands: 7 reads as 3%, which is half with the
	// fraction dropped.
	civilian.infiltrationValue = 7;
	// A relation of -30 is put into words on the page, as "unfriendly" towards the player.
	civilian.setRelationTo(w.state->getPlayer(), -30.0f);
	auto stats = w.statsOf(CodexiumEntry::Data::Organisation, "ORG_CIVILIAN");
	EXPECT_TRUE(stats.rows.empty());
	using Row = std::pair<UString, UString>;
	// The four rows have fixed places: attitude, balance, income, infiltration. A row that does
	// not apply stays blank in its place and the others do not move up, which the player's page
	// below relies on.
	EXPECT_EQ(stats.orgRows[0], Row("ORG_CIVILIAN: unfriendly towards: Ordaxis", ""));
	EXPECT_EQ(stats.orgRows[1], Row("Balance", "$250,000"));
	// The minus sign stands between the dollar sign and the number.
	EXPECT_EQ(stats.orgRows[2], Row("Income", "$-1,200"));
	EXPECT_EQ(stats.orgRows[3], Row("Alien Infiltration", "3%"));
	// The player's own page: money only; the aliens' page: nothing.
	stats = w.statsOf(CodexiumEntry::Data::Organisation, "ORG_PLAYER");
	EXPECT_TRUE(stats.orgRows[0].first.empty());
	EXPECT_EQ(stats.orgRows[1].first, "Balance");
	EXPECT_TRUE(stats.orgRows[3].first.empty());
	stats = w.statsOf(CodexiumEntry::Data::Organisation, "ORG_ALIEN");
	// Even the balance is missing on the aliens' page.
	for (const auto &org : stats.orgRows)
		EXPECT_TRUE(org.first.empty());
}

TEST(CodexiumStepping, TopicsCycleThroughTheVisibleEntriesAndTheIntroductionPage)
{
	CodexiumWorld w;
	auto locked = std::make_shared<ResearchTopic>();
	// Work to do and none done, so the entry that depends on this topic counts as hidden.
	locked->man_hours = 10;
	w.state->research.topics["RESEARCH_LOCKED"] = locked;
	std::list<StateRef<CodexiumEntry>> entries;
	for (const char *id : {"CODEXENTRY_A", "CODEXENTRY_HIDDEN", "CODEXENTRY_B"})
	{
		auto entry = std::make_shared<CodexiumEntry>();
		if (UString(id) == "CODEXENTRY_HIDDEN")
			entry->dependency.topics = {StateRef<ResearchTopic>(w.state.get(), "RESEARCH_LOCKED")};
		w.state->codexium_entries[id] = entry;
		entries.emplace_back(w.state.get(), id);
	}
	// The end of the list stands for the introduction page. Starting from it gives the first
	// visible entry, and stepping past the last visible one gives it back.
	const auto end = entries.end();
	auto at = nextCodexiumTopic(entries, end);
	EXPECT_EQ(at->id, "CODEXENTRY_A");
	at = nextCodexiumTopic(entries, at);
	EXPECT_EQ(at->id, "CODEXENTRY_B");
	// After the last visible entry comes the introduction page and not the first entry again.
	EXPECT_EQ(nextCodexiumTopic(entries, at), end);
	EXPECT_EQ(previousCodexiumTopic(entries, end)->id, "CODEXENTRY_B");
	EXPECT_EQ(previousCodexiumTopic(entries, at)->id, "CODEXENTRY_A");
	// The first entry is visible and has nothing before it, so going back also ends at the
	// introduction page.
	EXPECT_EQ(previousCodexiumTopic(entries, entries.begin()), end);
	// All hidden: both ways stay on the introduction page.
	locked->man_hours_progress = 0;
	// The search has to stop after one round: with a single hidden entry it finds nothing to show
	// and returns to where it began.
	std::list<StateRef<CodexiumEntry>> hidden{StateRef<CodexiumEntry>(w.state.get(), "CODEXENTRY_HIDDEN")};
	EXPECT_EQ(nextCodexiumTopic(hidden, hidden.end()), hidden.end());
	EXPECT_EQ(previousCodexiumTopic(hidden, hidden.end()), hidden.end());
	std::list<StateRef<CodexiumEntry>> none;
	EXPECT_EQ(nextCodexiumTopic(none, none.end()), none.end());
}

TEST(CodexiumStepping, SectionsFollowTheIdentifiersAndWrap)
{
	CodexiumWorld w;
	// Added in the order B, A, C on purpose; the neighbours found below follow the sorted
	// identifiers, so the order of adding plays no part.
	for (const char *id : {"CODEXCATEGORY_B", "CODEXCATEGORY_A", "CODEXCATEGORY_C"})
		w.state->codexium[id] = std::make_shared<CodexiumCategory>();
	const auto &a = *w.state->codexium.at("CODEXCATEGORY_A");
	const auto &c = *w.state->codexium.at("CODEXCATEGORY_C");
	// True asks for the next category and false for the previous one. From A backwards the search
	// wraps to C, and from C forwards to A.
	EXPECT_EQ(adjacentCodexiumCategory(*w.state, a, true).id, "CODEXCATEGORY_B");
	EXPECT_EQ(adjacentCodexiumCategory(*w.state, a, false).id, "CODEXCATEGORY_C");
	EXPECT_EQ(adjacentCodexiumCategory(*w.state, c, true).id, "CODEXCATEGORY_A");
	// As empty as the three in the state, yet not one of them. A category is recognised as the
	// object itself and not by its content, so the result is an empty reference.
	CodexiumCategory stranger;
	EXPECT_FALSE(adjacentCodexiumCategory(*w.state, stranger, true));
	// A single category is its own neighbour both ways.
	CodexiumWorld one;
	// With one category both directions wrap round to it, so the caller gets a usable reference
	// and not an empty one.
	one.state->codexium["CODEXCATEGORY_ONLY"] = std::make_shared<CodexiumCategory>();
	const auto &only = *one.state->codexium.at("CODEXCATEGORY_ONLY");
	EXPECT_EQ(adjacentCodexiumCategory(*one.state, only, true).id, "CODEXCATEGORY_ONLY");
	EXPECT_EQ(adjacentCodexiumCategory(*one.state, only, false).id, "CODEXCATEGORY_ONLY");
}

} // namespace
} // namespace Vantorel
