// The project's data directory as the screens ask for it: every form of data/forms loads
// without a warning, every id of every screen's table is in its form with its class, every
// font a form names exists and loads, and every picture a form names is a resource string its
// loader can take, every text a form gives a label or a text button fits its control in its
// font, and every control lies inside its form.
#include "forms/form.h"
#include "forms/label.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "framework/resourcestring.h"
#include "framework/sample.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/ui/components/aequipmentsheet.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/moreoptions.h"
#include "support/form_text.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace Vantorel
{
namespace
{

using TestSupport::collectTextFaults;
using TestSupport::faultLines;
using TestSupport::ScreenHarness;

class DataDirectoryTest : public TestSupport::ScreenTest
{
  protected:
	static std::string warnings()
	{
		std::string text;
		for (auto &r : ScreenHarness::log().records())
			if (r.level == LogLevel::Warning || r.level == LogLevel::Error)
				text += "  " + r.text + "\n";
		return text;
	}
};

// The ids of the form files below data/forms, as UI::getForm takes them.
std::vector<std::string> projectFormIds()
{
	std::vector<std::string> ids;
	const auto root = ScreenHarness::projectDataDir() / "forms";
	for (auto &entry : std::filesystem::recursive_directory_iterator(root))
		if (entry.is_regular_file() && entry.path().extension() == ".form")
		{
			auto rel = std::filesystem::relative(entry.path(), root).replace_extension("").generic_string();
			ids.push_back(rel);
		}
	std::sort(ids.begin(), ids.end());
	return ids;
}

pugi::xml_document readForm(const std::string &id)
{
	pugi::xml_document doc;
	doc.load_file((ScreenHarness::projectDataDir() / "forms" / (id + ".form")).c_str());
	return doc;
}

// Every element text or attribute of the form that names a font, or a picture.
void collectNames(const pugi::xml_node &node, std::set<std::string> &fonts, std::set<std::string> &pictures)
{
	for (auto child : node.children())
	{
		if (child.type() != pugi::node_element)
			continue;
		const std::string name = child.name();
		if (name == "font")
			fonts.insert(child.text().get());
		if (name == "tooltip" && child.attribute("font"))
			fonts.insert(child.attribute("font").as_string());
		if (name.starts_with("image") && name != "imageposition" && !child.text().empty())
			pictures.insert(child.text().get());
		collectNames(child, fonts, pictures);
	}
}

TEST_F(DataDirectoryTest, EveryFormLoadsWithoutAWarning)
{
	const auto ids = projectFormIds();
	for (const auto &id : ids)
	{
		SCOPED_TRACE(id);
		UI::destroyInstance();
		ScreenHarness::log().clear();
		auto form = ui().getForm(id);
		EXPECT_TRUE(form) << "form " << id << " did not load";
		EXPECT_EQ(warnings(), "") << "form " << id << " logged";
		if (form)
		{
			EXPECT_EQ(form->Name, id) << "a form's id is its path below forms/";
		}
	}
}

TEST_F(DataDirectoryTest, EveryTextOfAFormFitsItsControlInItsFont)
{
	std::vector<std::string> faults;
	for (const auto &id : projectFormIds())
		if (auto form = ui().getForm(id))
			collectTextFaults(*form, "", faults);
	EXPECT_EQ(faultLines(faults), "") << "texts that do not fit their controls";
}

// Where a control (shown or not, a sub-form's too) reaches past the edges of the form it belongs
// to, one line per control: a form clips what it draws to its own size, so the part outside is lost.
// A sub-form's controls are measured against the sub-form, at the size its parent gives it.
void collectControlsOutside(const Control &control, Vec2<int> origin, Vec2<int> formSize, const std::string &path,
                            std::vector<std::string> &faults)
{
	for (const auto &child : control.Controls)
	{
		if (!child)
			continue;
		const Vec2<int> at = origin + child->Location;
		const std::string here = path + "/" + (child->Name.empty() ? std::string("?") : child->Name);
		if (at.x < 0 || at.y < 0 || at.x + child->Size.x > formSize.x || at.y + child->Size.y > formSize.y)
			faults.push_back(here + " spans (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") to (" +
			                 std::to_string(at.x + child->Size.x) + ", " + std::to_string(at.y + child->Size.y) +
			                 ") in a form of " + std::to_string(formSize.x) + " x " + std::to_string(formSize.y));
		if (dynamic_cast<const Form *>(child.get()))
			collectControlsOutside(*child, {0, 0}, child->Size, here, faults);
		else
			collectControlsOutside(*child, at, formSize, here, faults);
	}
}

TEST_F(DataDirectoryTest, EveryControlOfAFormLiesInsideTheForm)
{
	for (const auto &id : projectFormIds())
	{
		SCOPED_TRACE(id);
		auto form = ui().getForm(id);
		ASSERT_TRUE(form);
		std::vector<std::string> faults;
		collectControlsOutside(*form, {0, 0}, form->Size, id, faults);
		EXPECT_EQ(faultLines(faults), "") << "controls outside their form";
	}
}

// The item sheets of the equipment and trading screens, where those screens place them, hold what
// the sheet writes into them: every caption, value and centred line fits its label, every row
// lies inside the sheet (the rows go 16 pixels apart from 106, or from 118 below a name of two
// lines; the names of several ammunition types from 202 down), and the sheet covers nothing else
// of its screen but the other sheets, which the screen shows in its place.
TEST_F(DataDirectoryTest, EveryTextOfAnItemSheetFitsItsLabel)
{
	auto state = std::make_shared<GameState>();
	auto damage = std::make_shared<DamageType>();
	damage->name = "Anti-Alien";
	state->damage_types["DAMAGETYPE_SHEET"] = damage;
	auto weaponOf = [&](const char *name) {
		AEquipmentType weapon;
		weapon.type = AEquipmentType::Type::Weapon;
		weapon.name = name;
		weapon.weight = 4;
		weapon.store_space = 2;
		weapon.accuracy = 99;
		weapon.fire_delay = 20;
		weapon.range = 96;
		weapon.damage = 40;
		weapon.max_ammo = 37;
		weapon.recharge = 1;
		weapon.damage_type = StateRef<DamageType>(state.get(), "DAMAGETYPE_SHEET");
		return weapon;
	};
	// A weapon of three kinds of ammunition, each with a name of two lines.
	auto sorts = weaponOf("Weapon 21");
	for (const char *id : {"AEQUIPMENTTYPE_SHEET_CLIP_1", "AEQUIPMENTTYPE_SHEET_CLIP_2", "AEQUIPMENTTYPE_SHEET_CLIP_3"})
	{
		auto clip = std::make_shared<AEquipmentType>(weaponOf("Anti-Alien Clip Of The Seventeenth Weapon Kind"));
		clip->type = AEquipmentType::Type::Ammo;
		state->agent_equipment[id] = clip;
		sorts.ammo_types.insert(StateRef<AEquipmentType>(state.get(), id));
	}
	struct Case
	{
		const char *what;
		AEquipmentType type;
		const char *lastCell;
		int lastCellY;
	};
	const Case cases[] = {
	    {"a weapon that is its own ammunition", weaponOf("Weapon 17"), "LABEL_10_C", 106 + 16 * 9},
	    {"a name of two lines", weaponOf("Heavy Weapon Seventeen Of The Campaign"), "LABEL_10_C", 118 + 16 * 9},
	    {"three kinds of ammunition", sorts, "LABEL_9_C", 202 + 30 + 30},
	};
	for (const auto &[screenId, sheetId] : {std::pair{"aequipscreen", "AGENT_ITEM_VIEW"},
	                                        std::pair{"transactionscreen", "AGENT_ITEM_VIEW"}})
	{
		SCOPED_TRACE(screenId);
		auto screen = ui().getForm(screenId);
		ASSERT_TRUE(screen);
		auto sheet = ScreenHarness::control<Form>(screen, sheetId);
		ASSERT_TRUE(sheet);
		for (const auto &c : cases)
		{
			SCOPED_TRACE(c.what);
			AEquipmentSheet(sheet).display(c.type, true);
			ASSERT_EQ(ScreenHarness::control<Label>(sheet, "LABEL_6_C")->getText(),
			          c.type.ammo_types.size() > 1 ? "Ammo types:" : "Ammo Type:");
			EXPECT_EQ(ScreenHarness::control<Label>(sheet, c.lastCell)->Location.y, c.lastCellY);
			std::vector<std::string> faults;
			collectTextFaults(*sheet, "", faults);
			EXPECT_EQ(faultLines(faults), "") << "texts of the sheet that do not fit their labels";
			faults.clear();
			collectControlsOutside(*sheet, {0, 0}, sheet->Size, sheetId, faults);
			EXPECT_EQ(faultLines(faults), "") << "rows of the sheet outside it";
		}
		std::vector<std::string> covered;
		for (const auto &other : screen->Controls)
		{
			if (!other || other == sheet || dynamic_cast<const Form *>(other.get()) || other->Size == screen->Size)
				continue;
			const bool apart = other->Location.x >= sheet->Location.x + sheet->Size.x ||
			                   other->Location.x + other->Size.x <= sheet->Location.x ||
			                   other->Location.y >= sheet->Location.y + sheet->Size.y ||
			                   other->Location.y + other->Size.y <= sheet->Location.y;
			if (!apart)
				covered.push_back(other->Name.empty() ? std::string("?") : other->Name);
		}
		EXPECT_EQ(faultLines(covered), "") << "controls of the screen under the sheet";
	}
}

// The rows the options screens make from their forms' lists hold their descriptions too.
TEST_F(DataDirectoryTest, EveryOptionRowOfTheOptionsScreensFitsItsDescription)
{
	auto state = std::make_shared<GameState>();
	for (std::shared_ptr<DialogStage> screen :
	     {std::shared_ptr<DialogStage>(std::make_shared<InGameOptions>(state)),
	      std::shared_ptr<DialogStage>(std::make_shared<MoreOptions>(state))})
	{
		harness->push(screen);
		harness->step(2);
		ASSERT_TRUE(screen->getForm());
		SCOPED_TRACE(screen->getForm()->Name);
		std::vector<std::string> faults;
		collectTextFaults(*screen->getForm(), "", faults);
		EXPECT_EQ(faultLines(faults), "") << "rows whose texts do not fit";
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop));
		harness->step(2);
	}
}

TEST_F(DataDirectoryTest, EveryScreenTableMatchesItsForm)
{
	for (const auto *table : allFormIdTables())
	{
		SCOPED_TRACE(table->formId);
		auto form = ui().getForm(table->formId);
		ASSERT_TRUE(form) << "no form " << table->formId;
		std::set<std::string> seen;
		for (const auto &entry : table->controls)
		{
			EXPECT_TRUE(seen.insert(entry.id).second) << entry.id << " twice in the table";
			auto control = form->findControl(entry.id);
			if (!control)
			{
				ADD_FAILURE() << "form " << table->formId << " has no " << entry.id;
				continue;
			}
			EXPECT_TRUE(entry.hasClass(*control))
			    << entry.id << " of form " << table->formId << " is no <" << entry.element << ">";
		}
	}
}

TEST_F(DataDirectoryTest, EveryFontAFormNamesLoadsAndEveryPictureIsAResourceString)
{
	std::set<std::string> fonts, pictures;
	for (const auto &id : projectFormIds())
		collectNames(readForm(id).document_element(), fonts, pictures);
	for (const auto &font : fonts)
	{
		SCOPED_TRACE(font);
		EXPECT_TRUE(std::filesystem::exists(ScreenHarness::projectDataDir() / "fonts" / (font + ".font")))
		    << "no data/fonts/" << font << ".font";
		ScreenHarness::log().clear();
		EXPECT_TRUE(ui().getFont(font)) << "font " << font << " does not load";
		EXPECT_EQ(warnings(), "");
	}
	for (const auto &picture : pictures)
	{
		SCOPED_TRACE(picture);
		ResourceString s(picture);
		if (s.hasTag("PCK") || s.hasTag("PCKSTRAT") || s.hasTag("PCKSHADOW"))
			EXPECT_GE(s.size(), 4u) << "a pack picture names its pack, its table and an index";
		else if (s.hasTag("RAW"))
			EXPECT_GE(s.size(), 4u) << "a raw picture names its file and its size";
		else
		{
			// A plain path: a picture file of the data directory or of the extracted data.
			EXPECT_EQ(picture.find(':'), std::string::npos) << "unknown resource string tag";
			const auto extension = std::filesystem::path(picture).extension();
			EXPECT_TRUE(extension == ".png" || extension == ".pcx") << "not a picture file";
		}
	}
}

TEST_F(DataDirectoryTest, EveryPlaylistEntryIsAMusicAliasThatLoads)
{
	const auto dir = ScreenHarness::projectDataDir();
	for (const char *name : {"city", "tactical", "action", "alien"})
	{
		SCOPED_TRACE(name);
		pugi::xml_document doc;
		ASSERT_TRUE(doc.load_file((dir / "playlists" / (std::string(name) + ".xml")).c_str()));
		auto root = doc.document_element();
		EXPECT_STREQ(root.name(), "vantorel_playlist");
		size_t entries = 0;
		for (auto entry : root.children("playlist_entry"))
		{
			entries++;
			ScreenHarness::log().clear();
			// The start-up CD's "music" file holds the stretch every alias names.
			EXPECT_TRUE(harness->framework().data->loadMusic(entry.text().get())) << entry.text().get();
			EXPECT_EQ(warnings(), "");
		}
		EXPECT_GT(entries, 0u);
	}
	// Each track a playlist names is a second at least (16-bit stereo at 22050 Hz), far longer
	// than a mixing buffer: no track ends in every buffer the mixer asks for.
	pugi::xml_document aliases;
	ASSERT_TRUE(aliases.load_file((dir / "aliases" / "music.alias").c_str()));
	size_t tracks = 0;
	for (auto alias : aliases.document_element().children("alias"))
	{
		SCOPED_TRACE(alias.attribute("id").as_string());
		ResourceString track(alias.text().get());
		ASSERT_EQ(track.size(), 4u);
		EXPECT_GE(std::stoul(std::string(track[3])), 22050u * 4u);
		tracks++;
	}
	EXPECT_GT(tracks, 0u);
	// English is the texts' own language: its catalogue is there for the locale to find.
	EXPECT_TRUE(std::filesystem::exists(dir / "languages/en/LC_MESSAGES/vantorel.mo"));
}

} // namespace
} // namespace Vantorel
