/*
 * Builds the XML documents of a patch archive as strings and writes them under data/common_patch.
 * writeStartingPatch drives the work: it takes ids and numbers from a StartingPatch, takes the
 * names of organisations, vehicles and equipment from the manifest's string tables, and wraps both
 * with entry() into key and value pairs. Names become ids through syntheticIdOf, so the ids match
 * other data just as long as both sides convert names alike. The root document is written first,
 * then one document per section, and a single flag gathers the result of each write.
 */
#include "support/synthetic_cd_patch.h"
#include <fstream>
#include <sstream>

namespace Vantorel::TestSupport
{

namespace fs = std::filesystem;

namespace
{

const char *const xmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Joins the pack's .pck and .tab files, the picture number and pal_01.dat with colons, so
// picture("photo", 35) ends in "photo.tab:35:ordaxis3/citydata/pal_01.dat". The index is not
// checked against the pack; callers keep it in range.
std::string picture(const char *pack, int index)
{
	return std::string("PCK:ordaxis3/citydata/") + pack + ".pck:ordaxis3/citydata/" + pack + ".tab:" +
	       std::to_string(index) + ":ordaxis3/citydata/pal_01.dat";
}

// "<entry><key>K</key><value>V</value></entry>"
std::string entry(const std::string &key, const std::string &value)
{
	// Neither part is escaped. That lets callers nest whole elements in the value, but plain text
	// passed here must already be valid inside XML.
	return "<entry><key>" + key + "</key><value>" + value + "</value></entry>";
}

// The names of one string table of the manifest, in table order.
std::vector<std::string> tableNames(const SyntheticCdManifest &manifest, const std::string &table)
{
	std::vector<std::string> names;
	const std::string stem = "cityp.strtab." + table + ".";
	const auto count = manifest.find(stem + "count");
	// A table without a count entry reads as an empty one, so callers simply loop over nothing.
	if (count == manifest.end())
		return names;
	const int n = std::stoi(count->second);
	for (int i = 0; i < n; i++)
	{
		const auto name = manifest.find(stem + std::to_string(i));
		// A missing name still takes its place as an empty string. Positions in the result
		// therefore equal record numbers, which the vehicle screen lookup in writeStartingPatch
		// relies on; callers that want real names test for empty ones.
		names.push_back(name == manifest.end() ? std::string() : name->second);
	}
	return names;
}

// An Ordaxis soldier: both genders with the CD's human portraits, the walking humanoid body and
// the unit pictures of the pack stem (its parts a to e), the full equipment layout.
std::string soldierType(const std::string &id, const std::string &name, const std::string &stem, int kind)
{
	// The kind, 0 to 2, sets the upper stats, the armor values and the damage modifier; everything
	// else is the same for all soldiers apart from id, name and picture stem.
	std::ostringstream x;
	x << "<id>" << id << "</id><name>" << name << "</name><role>Soldier</role>"
	  << "<possible_genders><entry>Male</entry><entry>Female</entry></possible_genders><gender_chance>"
	  << entry("Male", "1") << entry("Female", "1") << "</gender_chance><portraits>";
	// Male portraits are the CD's pictures 35 to 64, female ones 0 to 29.
	for (const auto &[gender, first] : {std::pair<const char *, int>{"Male", 35}, {"Female", 0}})
	{
		x << "<entry><key>" << gender << "</key><value>";
		// Both genders number their portraits from 0 to 29; only the picture index is shifted by
		// first. Male portrait 0 is picture 35 and male portrait 29 is picture 64, with the same
		// index used in the photo and the icon pack.
		for (int k = 0; k < 30; k++)
			x << entry(std::to_string(k), "<photo>" + picture("photo", first + k) + "</photo><icon>" +
			                                  picture("agntico", first + k) + "</icon>");
		x << "</value></entry>";
	}
	x << "</portraits>";
	// Adds one lift to every base value, so the minimum and maximum blocks hold the same fields
	// and no maximum can fall below its minimum while lift is not negative.
	const auto stats = [&](const char *tag, int lift) {
		x << "<" << tag << "><health>" << 40 + lift << "</health><accuracy>" << 60 + lift << "</accuracy><reactions>"
		  << 40 + lift << "</reactions><speed>" << 50 + lift << "</speed><stamina>" << 40 + lift
		  << "</stamina><bravery>" << 40 + lift << "</bravery><strength>" << 30 + lift << "</strength><psi_energy>"
		  << 20 + lift << "</psi_energy><psi_attack>" << 20 + lift << "</psi_attack><psi_defence>" << 20 + lift
		  << "</psi_defence><physics_skill>" << 10 + lift << "</physics_skill><biochem_skill>" << 10 + lift
		  << "</biochem_skill><engineering_skill>" << 10 + lift << "</engineering_skill></" << tag << ">";
	};
	stats("min_stats", 0);
	// The spread grows with the kind: accuracy runs from 60 to 80 for kind 0, to 85 for kind 1 and
	// to 90 for kind 2.
	stats("max_stats", 20 + 5 * kind);
	x << "<bodyType>AGENTBODYTYPE_WALKING_HUMANOID</bodyType><shadow_pack>BATTLEUNITIMAGEPACK_shadow</shadow_pack>"
	  << "<appearance_count>1</appearance_count><image_packs><entry>";
	// This list serves both the image packs and the armor below, so the two always name the same
	// parts. With the stem "ordaxis1" the body's pack is BATTLEUNITIMAGEPACK_ordaxis1a.
	const std::pair<const char *, char> parts[] = {
	    {"Body", 'a'}, {"Legs", 'b'}, {"Helmet", 'c'}, {"LeftArm", 'd'}, {"RightArm", 'e'}};
	for (const auto &[part, suffix] : parts)
		x << entry(part, "BATTLEUNITIMAGEPACK_" + stem + suffix);
	x << "</entry></image_packs><animation_packs><entry>BATTLEUNITIANIMATIONPACK_unit</entry></animation_packs><armor>";
	// Every part gets the same armor value, 2, 3 or 4 by kind; the suffix plays no role here.
	for (const auto &[part, suffix] : parts)
		x << entry(part, std::to_string(2 + kind));
	x << "</armor><damage_modifier>" << (kind == 2 ? "DAMAGEMODIFIER_ANDROID" : "DAMAGEMODIFIER_HUMAN")
	  << "</damage_modifier><inventory>true</inventory><equipment_layout>AGENTEQUIPMENTLAYOUT_FULL</equipment_layout>"
	  << "<canTrain>true</canTrain><playable>true</playable><availableAtTheGameStart>true</availableAtTheGameStart>"
	  << "<allowsDirectControl>true</allowsDirectControl>"
	  << "<inventoryBackground>ordaxis3/tacdata/equippic/generic.pcx</inventoryBackground><score>10</score>";
	// Their cries of pain and death, those of the CD's other humans.
	const auto sounds = [&](const char *tag, const char *stemOf) {
		x << "<" << tag << ">";
		// File names are the stem, the gender's letter and a number from 1: "hpain" gives hpainm1
		// to hpainm3 for males and hpainf1 to hpainf2 for females. The counts must match the
		// recordings that exist for each letter.
		for (const auto &[gender, letter, n] : {std::tuple<const char *, char, int>{"Male", 'm', 3}, {"Female", 'f', 2}})
		{
			std::string list;
			for (int k = 1; k <= n; k++)
				list += std::string("<entry>RAWSOUND:ordaxis3/rawsound/extra/") + stemOf + letter + std::to_string(k) +
				        ".raw:22050</entry>";
			x << entry(gender, list);
		}
		x << "</" << tag << ">";
	};
	sounds("damageSfx", "hpain");
	sounds("fatalWoundSfx", "hdeth");
	// Dying uses the same recordings as a fatal wound.
	sounds("dieSfx", "hdeth");
	return x.str();
}

// A weapon that holds its own rounds (an alien's built-in weapon), after the CD's weapon 24.
std::string builtInWeapon(const std::string &id, const std::string &name)
{
	// Only the id and the name vary. The record is written out in full because the CD holds none
	// for these weapons that could supply the other fields.
	std::ostringstream x;
	x << "<type>Weapon</type><id>" << id << "</id><name>" << name << "</name><weight>4</weight>"
	  << "<held_image_pack>BATTLEUNITIMAGEPACK_item24</held_image_pack>"
	  << "<dropped_sprite>PCK:ordaxis3/tacdata/gameobj.pck:ordaxis3/tacdata/gameobj.tab:24</dropped_sprite>"
	  << "<dropped_offset><x>23</x><y>34</y></dropped_offset>"
	  << "<dropped_shadow_sprite>PCKSHADOW:ordaxis3/tacdata/oshadow.pck:ordaxis3/tacdata/oshadow.tab:24"
	  << "</dropped_shadow_sprite><shadow_offset><x>23</x><y>6</y></shadow_offset>"
	  << "<equipscreen_sprite>PCK:ordaxis3/citydata/pequip.pck:ordaxis3/citydata/pequip.tab:24:ordaxis3/tacdata/"
	  << "tactical.pal</equipscreen_sprite><equipscreen_size><x>1</x><y>1</y></equipscreen_size>"
	  << "<manufacturer>ORG_ALIEN</manufacturer><store_space>1</store_space><score>0</score>"
	  << "<max_ammo>18</max_ammo><recharge>2</recharge><rechargeTB>18</rechargeTB><speed>18</speed>"
	  << "<projectile_sprites><entry/><entry/><entry/></projectile_sprites><damage>20</damage>"
	  << "<accuracy>80</accuracy><fire_delay>16</fire_delay><tail_size>3</tail_size><range>60</range>"
	  << "<ttl>200</ttl><explosion_graphic>DOODAD_21_AP</explosion_graphic>"
	  << "<damage_type>DAMAGETYPE_ACID</damage_type><explosion_depletion_rate>2</explosion_depletion_rate>";
	return x.str();
}

// "BRAINSUCKER_LAUNCHER" as a player reads it: "Brainsucker Launcher".
std::string readableName(const std::string &idTail)
{
	std::string name;
	// Set at the start and after each underscore, so the next character keeps its case while later
	// capitals in the word are lowered. A digit also ends the word start.
	bool wordStart = true;
	for (char c : idTail)
	{
		if (c == '_')
		{
			name += ' ';
			wordStart = true;
			continue;
		}
		const auto byte = static_cast<unsigned char>(c);
		// Plain range tests on the unsigned byte keep the result independent of the locale and
		// leave digits and non-ASCII bytes as they are.
		name += static_cast<char>(!wordStart && byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
		wordStart = false;
	}
	return name;
}

bool writeDocument(const fs::path &file, const std::string &root, const std::string &body)
{
	// Opening replaces an existing file but creates no directory, so the parent must exist by now.
	std::ofstream out(file);
	out << xmlHeader << "<" << root << ">" << body << "</" << root << ">";
	// Closing flushes the buffer, so a write that fails only at that point still shows in the
	// state tested next. A file that never opened also ends up as false.
	out.close();
	return out.good();
}

} // namespace

std::string syntheticIdOf(const std::string &prefix, const std::string &name)
{
	// Works byte by byte: "Medi-kit 2" becomes "MEDI-KIT_2", and a character of several bytes
	// becomes several underscores. The prefix is added unconverted. Names that differ only in case
	// or in replaced characters get the same id, so the result is not unique by itself.
	std::string id = name;
	for (auto &c : id)
	{
		const auto byte = static_cast<unsigned char>(c);
		if (byte >= 'a' && byte <= 'z')
			c = static_cast<char>(byte - 'a' + 'A');
		else if (!((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-'))
			c = '_';
	}
	return prefix + id;
}

std::vector<std::string> StartingPatch::hiddenTopics() const
{
	// The list comes to 34 topics: these five, ten buildings, nine building unlocks and ten UFO
	// types.
	std::vector<std::string> topics{"RESEARCH_UNLOCK_ALIEN_DIMENSION", "RESEARCH_UNLOCK_DIMENSION_GATES",
	                                "RESEARCH_UNLOCK_ALIEN_CRAFT_CONTROL_SYSTEMS",
	                                "RESEARCH_UNLOCK_ALIEN_CRAFT_ENERGY_SOURCE", "RESEARCH_UNLOCK_ALIEN_CRAFT_PROPULSION"};
	for (int i = 0; i <= 9; i++)
		topics.push_back("RESEARCH_ALIEN_BUILDING_" + std::to_string(i));
	// Starts at 1, unlike the loop above: building 0 has a topic of its own but no unlock topic.
	// Numbers are not padded with zeros.
	for (int i = 1; i <= 9; i++)
		topics.push_back("RESEARCH_UNLOCK_ALIEN_BUILDING_" + std::to_string(i));
	for (int i = 1; i <= 10; i++)
		topics.push_back("RESEARCH_UNLOCK_UFO_TYPE_" + std::to_string(i));
	return topics;
}

bool writeStartingPatch(const fs::path &workingDir, const SyntheticCdManifest &manifest, const StartingPatch &patch)
{
	const fs::path dir = workingDir / "data/common_patch";
	std::error_code error;
	// The error code only keeps this call from throwing. If the directories cannot be made, the
	// files below fail to open and the function returns false.
	fs::create_directories(dir / "gamestate", error);
	bool good = true;

	std::ostringstream root;
	// Each name here needs a section() call further down that writes the document of the same
	// name; add or remove the two together.
	for (const char *section : {"buildings", "agent_generator", "facility_types", "ufo_growth_lists", "agent_types",
	                            "organisations", "research", "agent_equipment", "vehicle_types", "codexium",
	                            "codexium_entries"})
		root << "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" << section << ".xml\"/>";
	root << "<initial_agents>" << entry("Soldier", std::to_string(patch.soldiers))
	     << entry("Physicist", std::to_string(patch.physicists)) << entry("BioChemist", std::to_string(patch.biochemists))
	     << entry("Engineer", std::to_string(patch.engineers)) << "</initial_agents>";
	root << "<initial_agent_equipment>";
	// One kit per soldier, each a weapon followed by two clips, so the number of kits follows the
	// soldier count. These are separate from the spare weapons and clips put in the stores below.
	for (unsigned int i = 0; i < patch.soldiers; i++)
		root << "<entry><entry>" << patch.soldierWeapon << "</entry><entry>" << patch.soldierClip << "</entry><entry>"
		     << patch.soldierClip << "</entry></entry>";
	root << "</initial_agent_equipment><initial_vehicles><entry><first>" << patch.craft << "</first><second>";
	for (const auto &equipment : patch.craftEquipment)
		root << "<entry>" << equipment << "</entry>";
	root << "</second></entry></initial_vehicles><initial_base_agent_equipment>"
	     << entry(patch.storedItem, std::to_string(patch.storedCount))
	     << entry(patch.soldierWeapon, std::to_string(patch.storedWeapons))
	     << entry(patch.soldierClip, std::to_string(patch.storedClips)) << "</initial_base_agent_equipment>";
	root << "<initial_facilities>";
	for (const auto &[id, count] : patch.initialFacilities)
		root << entry(id, std::to_string(count));
	root << "</initial_facilities>";
	good = writeDocument(dir / "gamestate.xml", "gamestate", root.str()) && good;
	// One section document of the gamestate, named as its root element.
	const auto section = [&](const std::string &name, const std::string &body) {
		// The write stands before "&& good" so that it runs even after an earlier failure. The
		// other way round, the first failed document would keep all later ones from being written.
		good = writeDocument(dir / "gamestate" / (name + ".xml"), name, body) && good;
	};

	// The access lift every base has: a fixed facility of one cell with the base picture no
	// numbered type takes (those of entries 0 and 1), and the kinds of the CD's numbered types.
	std::string facilities =
	    entry(patch.liftType, "<name>Access Lift</name><fixed>true</fixed><size>1</size><sprite>PCK:ordaxis3/citydata/"
	                          "base.pck:ordaxis3/citydata/base.tab:0:ordaxis3/citydata/base.pcx</sprite>");
	// These entries carry just the capacity fields, while the lift above also needs a name, size
	// and sprite because it is no type of the CD.
	for (const auto &kind : patch.facilityKinds)
		facilities += entry(kind.type, "<capacityType>" + kind.capacity + "</capacityType><capacityAmount>" +
		                                   std::to_string(kind.amount) + "</capacityAmount>");
	section("facility_types", facilities);

	// The aliens' weekly fleet, which the CD does not hold: a few small craft a week.
	section("ufo_growth_lists", "<entry><key>UFO_GROWTH_DEFAULT</key><value><week>0</week><vehicleTypeList>"
	                            "<entry><first>VEHICLETYPE_ALIEN_PROBE</first><second>2</second></entry>"
	                            "<entry><first>VEHICLETYPE_ALIEN_SCOUT</first><second>1</second></entry>"
	                            "</vehicleTypeList></value></entry>");

	std::string buildings;
	for (const auto &id : patch.baseBuildings)
		buildings += entry(id, "<base_layout>" + patch.baseLayout + "</base_layout>");
	section("buildings", buildings);

	section("agent_generator", "<first_names>"
	                           "<entry><key>Male</key><value><entry>Adam</entry><entry>Brian</entry></value></entry>"
	                           "<entry><key>Female</key><value><entry>Clara</entry><entry>Dana</entry></value></entry>"
	                           "</first_names><second_names><entry>Smith</entry><entry>Jones</entry></second_names>");

	std::string agentTypes;
	// Counts soldier types in list order, and that order alone picks the name and the strength.
	// Putting the hybrid first in soldierTypes would name it "Ordaxis Agent Human". A fourth type
	// would wrap round to kind 0.
	int kind = 0;
	for (const auto &[id, stem] : patch.soldierTypes)
	{
		static const char *const names[] = {"Ordaxis Agent Human", "Ordaxis Agent Hybrid", "Ordaxis Agent Android"};
		agentTypes += entry(id, soldierType(id, names[kind % 3], stem, kind % 3));
		kind++;
	}
	agentTypes += entry(patch.portraitlessAlien, "<portraits>" +
	                                                 entry("Male", entry("0", "<icon>" +
	                                                                              picture("agntico", patch.alienPortrait) +
	                                                                              "</icon>")) +
	                                                 "</portraits>");
	section("agent_types", agentTypes);

	// Every organisation's guards, the aliens' too; the civilians' people in both cities and who
	// they offer for hire.
	std::string organisations;
	const auto listOf = [](const std::vector<std::string> &ids) {
		std::string list;
		for (const auto &id : ids)
			list += "<entry>" + id + "</entry>";
		return list;
	};
	// Kept for the whole function, since the encyclopaedia's chapter of organisations reads the
	// same names again.
	const auto orgNames = tableNames(manifest, "organisation_names");
	for (const auto &name : orgNames)
	{
		const std::string id = syntheticIdOf("ORG_", name);
		// The player's own organisation gets no entry here, though it does get an encyclopaedia
		// page later. An unused table slot has an empty name and would otherwise yield the bare id
		// "ORG_".
		if (id == "ORG_ORDAXIS" || name.empty())
			continue;
		std::string body;
		if (id == "ORG_ALIEN")
			body = "<guard_types_human>" + listOf(patch.alienGuardTypes) + "</guard_types_human>";
		else if (id == "ORG_CIVILIAN")
		{
			body = "<guard_types_human>" + listOf(patch.civilianTypes) + "</guard_types_human><guard_types_alien>" +
			       listOf(patch.alienCityCivilianTypes) + "</guard_types_alien><hirableAgentTypes>";
			// Soldiers and staff are offered on the same terms, so a type added to either list in
			// StartingPatch can be hired without a change here.
			for (const auto &[type, stem] : patch.soldierTypes)
				body += entry(type, "<first>1</first><second>4</second>");
			for (const auto &type : patch.staffTypes)
				body += entry(type, "<first>1</first><second>4</second>");
			body += "</hirableAgentTypes>";
		}
		else
			body = "<guard_types_human>" + listOf(patch.guardTypes) + "</guard_types_human><guard_types_reinforcements>" +
			       listOf(patch.guardTypes) + "</guard_types_reinforcements>";
		organisations += entry(id, body);
	}
	section("organisations", organisations);

	std::string topics;
	// Raises the man-hours by 50 from topic to topic: the first takes 200 and the thirteenth, the
	// last of the default list, 800. Inserting a topic shifts the hours of those after it.
	int n = 0;
	// substr(9) drops "RESEARCH_", so each id must begin with it; one shorter than nine characters
	// makes substr throw. The "All" dependency lists no topics, which leaves the topic open from
	// the start.
	for (const auto &[id, type] : patch.researchTopics)
		topics += entry(id, "<name>" + readableName(id.substr(9)) + "</name><description>Findings of " +
		                        readableName(id.substr(9)) + ".</description><man_hours>" + std::to_string(200 + 50 * n++) + "</man_hours><type>" +
		                        type + "</type><dependencies><research><entry><type>All</type></entry></research>"
		                        "</dependencies><score>20</score>");
	// The game completes these itself (their man-hours are out of any lab's reach).
	for (const auto &id : patch.hiddenTopics())
		topics += entry(id, "<name>" + id + "</name><man_hours>1000000000</man_hours><type>Physics</type>"
		                                    "<hidden>true</hidden><dependencies><research><entry><type>All</type>"
		                                    "</entry></research></dependencies>");
	section("research", "<topics>" + topics + "</topics>");

	std::string equipment;
	// substr(15) drops "AEQUIPMENTTYPE_", leaving "BRAINSUCKER_WEAPON" to be read as "Brainsucker
	// Weapon".
	for (const auto &id : patch.builtInWeapons)
		equipment += entry(id, builtInWeapon(id, readableName(id.substr(15))));
	section("agent_equipment", equipment);

	// The encyclopaedia's chapters and pages, each page without research before it.
	std::string categories, pages;
	// Adds a chapter to categories and its pages to pages, so both strings are complete only after
	// the last call, and their sections must be written after that.
	const auto chapter = [&](const std::string &key, const std::string &title, const std::string &description,
	                         const std::string &dataType, const std::vector<std::pair<std::string, std::string>> &of) {
		std::string list;
		for (const auto &[id, name] : of)
		{
			// The chapter's key is part of the page id, which keeps a craft and an organisation of
			// the same name apart. The thing the page describes is linked by data_id, not by this
			// id.
			const std::string page = syntheticIdOf("CODEXENTRY_", key + "_" + name);
			pages += entry(page, "<title>" + name + "</title><description>" + name + ": " + description +
			                         "</description><data_id>" + id + "</data_id><data_type>" + dataType +
			                         "</data_type>");
			list += "<entry>" + page + "</entry>";
		}
		categories += entry("CODEXCATEGORY_" + key, "<title>" + title + "</title><description>" + description +
		                                                "</description><entries>" + list + "</entries>");
	};
	std::vector<std::pair<std::string, std::string>> craft, organisationPages, kit;
	for (const auto &name : tableNames(manifest, "vehicle_names"))
		if (!name.empty() && name.rfind("Alien", 0) != 0)
			craft.emplace_back(syntheticIdOf("VEHICLETYPE_", name), name);
	for (const auto &name : orgNames)
		if (!name.empty())
			organisationPages.emplace_back(syntheticIdOf("ORG_", name), name);
	for (const auto &name : tableNames(manifest, "agent_equipment_names"))
	{
		const std::string id = syntheticIdOf("AEQUIPMENTTYPE_", name);
		// The weapon and the clip are matched by id, because the patch stores ids; grenades are
		// matched by how the name begins and the medikit by its exact name.
		if (id == patch.soldierWeapon || id == patch.soldierClip || name.rfind("Grenade", 0) == 0 || name == "Medikit")
			kit.emplace_back(id, name);
	}
	chapter("CRAFT", "Craft", "a craft of the city's makers.", "Vehicle", craft);
	chapter("ORGANISATIONS", "Organisations", "one of the city's organisations.", "Organisation", organisationPages);
	chapter("EQUIPMENT", "Equipment", "part of an agent's kit.", "Equipment", kit);
	section("codexium", categories);
	section("codexium_entries", pages);

	// Vehicle types whose record names no equipment screen the CD holds take the first one it
	// holds.
	std::string firstScreen;
	// Takes the lowest number from 0 to 63 whose file the manifest lists. If there is none,
	// firstScreen stays empty and the loop over vehicles below adds nothing, though the section is
	// still written.
	for (int v = 0; v < 64 && firstScreen.empty(); v++)
		if (manifest.contains("file.ordaxis3/citydata/veq" + std::to_string(v) + ".pcx"))
			firstScreen = "ordaxis3/citydata/veq" + std::to_string(v) + ".pcx";
	// The screen a record names: "veq<record>" unless the manifest lists another for it.
	std::map<size_t, std::string> namedScreens;
	// Such a value is a record number, a space and a path: "7 ordaxis3/citydata/veq3.pcx" gives
	// record 7 that screen. Values without a space are passed over.
	for (const auto &[key, value] : manifest)
		if (key.rfind("city.vehicle.screen_", 0) == 0 && value.find(' ') != std::string::npos)
			namedScreens[std::stoul(value.substr(0, value.find(' ')))] = value.substr(value.find(' ') + 1);
	std::string vehicles;
	const auto vehicleNames = tableNames(manifest, "vehicle_names");
	// The position in the name table serves as the record number. Record 5 without a named screen
	// is checked as veq5.pcx, and only if the manifest lacks that file does the vehicle get
	// firstScreen; types whose screen exists get no entry.
	for (size_t v = 0; v < vehicleNames.size() && !firstScreen.empty(); v++)
		if (const auto named = namedScreens.find(v); !manifest.contains(
		        "file." + (named != namedScreens.end() ? named->second
		                                               : "ordaxis3/citydata/veq" + std::to_string(v) + ".pcx")))
			vehicles += entry(syntheticIdOf("VEHICLETYPE_", vehicleNames[v]),
			                  "<equipment_screen>" + firstScreen + "</equipment_screen>");
	section("vehicle_types", vehicles);
	return good;
}

} // namespace Vantorel::TestSupport
