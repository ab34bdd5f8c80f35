/*
 * Checks how the launcher turns mod directories and the Game.Mods setting into its two lists, the
 * mod details and the language box, and how edits come back as a saved load order. A list item
 * shows a mod's display name, while the setting holds directory names joined by colons, so tests
 * compare both forms. The enable and disable buttons change the option at once; exit() takes the
 * order from the enabled list and saves it.
 */
#include "framework/configfile.h"
#include "framework/options.h"
#include "launcher_fixture.h"
#include "support/logcapture.h"
#include "tools/launcher/launcherwindow.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using namespace LauncherTest;
namespace fs = std::filesystem;

QStringList texts(const QListWidget *list)
{
	QStringList result;
	for (int i = 0; i < list->count(); i++)
		result << list->item(i)->text();
	return result;
}

class Mods : public ::testing::Test
{
  protected:
	LauncherHome home;
	std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
	std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();
	// The initializer uses home, so this member must stay declared after it.
	fs::path modsDir = home.dir().path() / "data" / "mods";

	Mods()
	{
		home.dir().write("cd/music", std::string("m"));
		writeMod(modsDir, "base", "Base game", {"en.UTF-8", "de.UTF-8"}, "https://base.test/");
		writeMod(modsDir, "extra", "Extra", {"fr.UTF-8"});
		writeMod(modsDir, "third", "Third");
		// A directory without a mod description is no mod.
		home.dir().write("data/mods/notes/readme.txt", std::string("x"));
	}

	// Resets the option store itself, so a test can call it repeatedly. When the result is
	// assigned to an existing window, the new one is built before the old one is destroyed, so the
	// old one should have been ended with exit() first.
	std::unique_ptr<LauncherWindow> open(const std::string &settings)
	{
		resetConfigForTesting();
		home.writeSettings("[Framework]\nCD=" + (home.dir().path() / "cd").string() + "\n" + settings);
		return std::make_unique<LauncherWindow>(nullptr, platform, prompts);
	}

	// Gives "" for an empty and for a missing key alike, because operator[] adds a missing one.
	std::string savedMods() { return home.settings()["Game.Mods"]; }
};

// The enabled list follows the setting's order, and empty parts and unknown directories drop out:
// "gone:base" shows one mod and is saved as "base".
TEST_F(Mods, GameModsFillsTheListsInOrder)
{
	struct Case
	{
		const char *mods;
		QStringList enabled;
		QStringList disabled;
		std::string saved;
	};
	const std::vector<Case> cases = {
	    {"base:extra", {"Base game", "Extra"}, {"Third"}, "base:extra"},
	    {"extra:base", {"Extra", "Base game"}, {"Third"}, "extra:base"},
	    {"base::extra", {"Base game", "Extra"}, {"Third"}, "base:extra"},
	    {"base:", {"Base game"}, {"Extra", "Third"}, "base"},
	    {"gone:base", {"Base game"}, {"Extra", "Third"}, "base"},
	    {"", {}, {"Base game", "Extra", "Third"}, ""},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.mods);
		auto window = open(std::string("[Game]\nMods=") + c.mods + "\n");
		const auto &f = window->form();
		EXPECT_EQ(texts(f.enabledModsList), c.enabled);
		auto disabled = texts(f.disabledModsList);
		// The scan's order depends on the directory listing, so the disabled list is sorted before
		// comparing. The enabled list is not, since its order is under test.
		disabled.sort();
		EXPECT_EQ(disabled, c.disabled);
		window->exit();
		EXPECT_EQ(savedMods(), c.saved);
	}
}

TEST_F(Mods, DraggedOrderBecomesTheLoadOrder)
{
	auto window = open("[Game]\nMods=base:extra\n");
	auto *list = window->form().enabledModsList;
	// What an internal move does to the list: the item leaves its row and enters another.
	auto *moved = list->takeItem(1);
	// takeItem() hands the item's ownership to the caller and insertItem() gives it back to the
	// list, so nothing needs deleting.
	list->insertItem(0, moved);
	window->form().exitButton->click();
	EXPECT_EQ(savedMods(), "extra:base");
}

TEST_F(Mods, EnableAndDisableMoveTheSelectedMod)
{
	auto window = open("[Game]\nMods=base\n");
	const auto &f = window->form();
	// Nothing selected yet: both buttons do nothing.
	f.enableButton->click();
	f.disableButton->click();
	EXPECT_EQ(Options::modsOption.get(), "base");

	f.disabledModsList->setCurrentItem(f.disabledModsList->findItems("Third", Qt::MatchExactly).front());
	f.enableButton->click();
	EXPECT_EQ(texts(f.enabledModsList), (QStringList{"Base game", "Third"}));
	EXPECT_EQ(texts(f.disabledModsList), QStringList{"Extra"});
	// A newly enabled mod goes to the end of the load order, and the option changes without
	// waiting for exit().
	EXPECT_EQ(Options::modsOption.get(), "base:third");
	// Taking Third out of the disabled list made its next item current, and so selected.
	EXPECT_EQ(f.modName->text(), QStringLiteral("Extra"));
	// Enabling a mod that is enabled already changes nothing.
	f.enabledModsList->setCurrentItem(f.enabledModsList->findItems("Third", Qt::MatchExactly).front());
	f.enableButton->click();
	EXPECT_EQ(texts(f.enabledModsList), (QStringList{"Base game", "Third"}));
	EXPECT_EQ(Options::modsOption.get(), "base:third");

	f.enabledModsList->setCurrentRow(0);
	f.disableButton->click();
	EXPECT_EQ(texts(f.enabledModsList), QStringList{"Third"});
	EXPECT_EQ(Options::modsOption.get(), "third");
	f.disabledModsList->setCurrentItem(f.disabledModsList->findItems("Base game", Qt::MatchExactly).front());
	// The selected mod is disabled already, so no second item of its name may appear.
	f.disableButton->click();
	EXPECT_EQ(f.disabledModsList->findItems("Base game", Qt::MatchExactly).size(), 1);
	EXPECT_EQ(Options::modsOption.get(), "third");
}

TEST_F(Mods, SelectedModDetailsAreShownAsPlainText)
{
	// The arguments are XML text with entities, so the parsed name holds real angle brackets. They
	// must appear as characters, not turn the name bold.
	writeMod(modsDir, "markup", "&lt;b&gt;Bold&lt;/b&gt;", {}, "javascript:alert(1)", "&lt;img src=x&gt; text");
	writeMod(modsDir, "linked", "Linked", {}, "https://mods.test/a?x=1&amp;y=\"&lt;2&gt;\"");
	auto window = open("[Game]\nMods=base\n");
	const auto &f = window->form();

	f.enabledModsList->setCurrentRow(0);
	EXPECT_EQ(f.modName->text(), QStringLiteral("Base game"));
	EXPECT_EQ(f.modAuthor->text(), QStringLiteral("Author of Base game"));
	EXPECT_EQ(f.modVersion->text(), QStringLiteral("1.2"));
	EXPECT_EQ(f.modLink->textFormat(), Qt::RichText);
	EXPECT_EQ(f.modLink->text(), QStringLiteral("<a href=\"https://base.test/\">https://base.test/</a>"));

	f.disabledModsList->setCurrentItem(f.disabledModsList->findItems("<b>Bold</b>", Qt::MatchExactly).front());
	EXPECT_EQ(f.modName->textFormat(), Qt::PlainText);
	EXPECT_EQ(f.modName->text(), QStringLiteral("<b>Bold</b>"));
	EXPECT_EQ(f.modDescription->textFormat(), Qt::PlainText);
	EXPECT_EQ(f.modDescription->text(), QStringLiteral("<img src=x> text"));
	// Not an http or https address: shown, not clickable.
	EXPECT_EQ(f.modLink->textFormat(), Qt::PlainText);
	EXPECT_EQ(f.modLink->text(), QStringLiteral("javascript:alert(1)"));

	f.disabledModsList->setCurrentItem(f.disabledModsList->findItems("Linked", Qt::MatchExactly).front());
	EXPECT_EQ(f.modLink->textFormat(), Qt::RichText);
	// XML parsing turns the entities into plain characters, and the label's text escapes them
	// again for HTML. The quote has to become an entity, or it would end the href attribute early.
	const QString escaped = QStringLiteral("https://mods.test/a?x=1&amp;y=&quot;&lt;2&gt;&quot;");
	EXPECT_EQ(f.modLink->text(), QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped));
}

// Both twins show and enable the one that the scan meets first. Directory iteration has no
// specified order, so the test finds that one itself instead of assuming a name.
TEST_F(Mods, TwoModsOfOneNameAreTheFirstInScanOrder)
{
	writeMod(modsDir, "twin-one", "Twin", {}, "", "one");
	writeMod(modsDir, "twin-two", "Twin", {}, "", "two");
	std::string first;
	for (const auto &entry : fs::directory_iterator(modsDir))
	{
		const auto name = entry.path().filename().string();
		if (name.rfind("twin-", 0) == 0)
		{
			first = name;
			break;
		}
	}
	ASSERT_FALSE(first.empty());
	auto window = open("[Game]\nMods=base\n");
	const auto &f = window->form();
	auto twins = f.disabledModsList->findItems("Twin", Qt::MatchExactly);
	ASSERT_EQ(twins.size(), 2);
	for (auto *twin : twins)
	{
		f.disabledModsList->setCurrentItem(twin);
		// Dropping the five characters of "twin-" leaves the description: "twin-one" gives "one".
		EXPECT_EQ(f.modDescription->text().toStdString(), first.substr(5));
	}
	f.enableButton->click();
	EXPECT_EQ(Options::modsOption.get(), "base:" + first);
	// Both items of that name left the disabled list.
	EXPECT_TRUE(f.disabledModsList->findItems("Twin", Qt::MatchExactly).isEmpty());
}

TEST_F(Mods, LanguageBoxOffersTheEnabledModsLanguages)
{
	auto window = open("[Game]\nMods=base\n");
	const auto &f = window->form();
	ASSERT_EQ(f.languageBox->count(), 2);
	// "en" stands for the United States' English in the locale data, under its native name.
	EXPECT_EQ(f.languageBox->itemText(0), QStringLiteral("American English"));
	EXPECT_EQ(f.languageBox->itemText(1), QStringLiteral("Deutsch"));
	EXPECT_EQ(f.languageBox->itemData(1).toString(), QStringLiteral("de.UTF-8"));
	EXPECT_EQ(f.languageBox->currentIndex(), 0);
	window->exit();
	EXPECT_EQ(home.settings()["Framework.Language"], "en.UTF-8");

	window = open("[Game]\nMods=base\n");
	window->form().languageBox->setCurrentIndex(1);
	window->setLanguageSelection(1);
	window->exit();
	EXPECT_EQ(home.settings()["Framework.Language"], "de.UTF-8");

	// The configured language is current; each enabled mod adds its own entries.
	writeMod(modsDir, "french", "French", {"fr.UTF-8"});
	// Equal languages are not merged: "extra" and "french" both offer fr.UTF-8, at indexes 2 and
	// 3, and the later one is current.
	window = open("[Framework]\nLanguage=fr.UTF-8\n[Game]\nMods=base:extra:french\n");
	QStringList names;
	for (int i = 0; i < window->form().languageBox->count(); i++)
		names << window->form().languageBox->itemText(i);
	// The literal is split because a hex escape takes in all hex digits that follow, and the "a"
	// of "ais" is one.
	EXPECT_EQ(names, (QStringList{"American English", "Deutsch", QString::fromUtf8("fran\xc3\xa7" "ais"),
	                              QString::fromUtf8("fran\xc3\xa7" "ais")}));
	EXPECT_EQ(window->form().languageBox->currentIndex(), 3);
}

TEST_F(Mods, MissingModPathLeavesEverythingEmpty)
{
	// Capturing must begin before open(), since the error is logged while the window is built.
	TestSupport::LogCapture log;
	auto window = open("[Game]\nMods=base\nModPath=./no/mods\n");
	const auto &f = window->form();
	EXPECT_TRUE(log.contains(LogLevel::Error, "Mod path \"./no/mods\" not a valid directory"));
	EXPECT_EQ(f.enabledModsList->count(), 0);
	EXPECT_EQ(f.disabledModsList->count(), 0);
	EXPECT_EQ(f.languageBox->count(), 0);
	window->exit();
	EXPECT_EQ(savedMods(), "");
}

// The directory disappears after the window has listed the mod, so exit() must leave out an entry
// its list still shows.
TEST_F(Mods, ModThatVanishedLeavesGameMods)
{
	auto window = open("[Game]\nMods=base:extra\n");
	fs::remove_all(modsDir / "extra");
	window->exit();
	EXPECT_EQ(savedMods(), "base");
}

TEST_F(Mods, ScanGivesPathsRelativeToTheModsDirectory)
{
	resetConfigForTesting();
	home.writeSettings("");
	const char *arguments[] = {"Vantorel"};
	// No window loads the settings here, so the options are parsed by hand before the scan. The
	// count of 1 covers just the program name.
	config().parseOptions(1, arguments);
	auto mods = enumerateMods();
	std::vector<std::string> paths;
	for (const auto &mod : mods)
		paths.push_back(mod.first);
	// Sorted because the scan order is not specified.
	std::sort(paths.begin(), paths.end());
	EXPECT_EQ(paths, (std::vector<std::string>{"base", "extra", "third"}));
}

} // namespace
} // namespace Vantorel
