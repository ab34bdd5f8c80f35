/*
 * Drives a LauncherWindow against fakes and checks what it shows, what it saves and how it starts
 * the game. A test lays out a settings file and mod directories in a temporary home, opens the
 * window, which reads them as it is built, changes widgets and ends it through exit, play or a
 * plain close. Results come from the saved file, the options and the calls the fakes recorded. The
 * option store outlives a window, so a test that opens several windows empties it in between.
 */
#include "framework/configfile.h"
#include "framework/options.h"
#include "launcher_fixture.h"
#include "support/logcapture.h"
#include "tools/launcher/launcherwindow.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using namespace LauncherTest;

// The window shares ownership of both fakes with the test, which can therefore change an answer or
// read recorded calls while the window is open.
class Launcher : public ::testing::Test
{
  protected:
	LauncherHome home;
	std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
	std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();

	Launcher()
	{
		// The fake keeps this file's text as it is at the moment of a start, which lets a test
		// check that the settings were written before the game was launched.
		platform->settingsFile = home.settingsPath();
		// A CD the check accepts, so that no detection runs unless a test wants it.
		std::filesystem::create_directories(home.dir().path() / "cd");
		home.dir().write("cd/music", std::string("m"));
	}

	// Writes the settings first, because the window reads them in its constructor. The text begins
	// with the CD path under [Framework], and the caller's sections follow. The option store is
	// not emptied here, so a test that opens more than one window calls resetConfigForTesting()
	// itself.
	std::unique_ptr<LauncherWindow> open(const std::string &settings)
	{
		home.writeSettings("[Framework]\nCD=" + (home.dir().path() / "cd").string() + "\n" + settings);
		return std::make_unique<LauncherWindow>(nullptr, platform, prompts);
	}
};

TEST_F(Launcher, FormCarriesEveryControl)
{
	auto window = open("");
	EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantorel Launcher"));
	EXPECT_EQ(window->objectName(), QStringLiteral("LauncherWindow"));
	const auto &f = window->form();
	ASSERT_EQ(f.tabWidget->count(), 3);
	EXPECT_EQ(f.tabWidget->tabText(0), QStringLiteral("Settings"));
	EXPECT_EQ(f.tabWidget->tabText(1), QStringLiteral("Paths"));
	EXPECT_EQ(f.tabWidget->tabText(2), QStringLiteral("Mods"));
	EXPECT_EQ(f.tabWidget->currentIndex(), 0);
	EXPECT_EQ(f.playButton->text(), QStringLiteral("Play"));
	EXPECT_EQ(f.exitButton->text(), QStringLiteral("Exit"));
	EXPECT_EQ(f.playButton->geometry(), QRect(320, 530, 113, 32));

	QStringList resolutions, scales, modes;
	for (int i = 0; i < f.resolutionBox->count(); i++)
		resolutions << f.resolutionBox->itemText(i);
	for (int i = 0; i < f.scaleBox->count(); i++)
		scales << f.scaleBox->itemText(i);
	for (int i = 0; i < f.screenModeBox->count(); i++)
		modes << f.screenModeBox->itemText(i);
	// The order matters as much as the texts, because other tests pick entries by index, such as 0
	// for "Custom" and 1 for 640 x 480.
	EXPECT_EQ(resolutions, (QStringList{"Custom", "640 x 480", "1280 x 720", "1920 x 1080", "2560 x 1440", "3200 x 1800"}));
	EXPECT_EQ(f.resolutionBox->itemData(4).toSize(), QSize(2560, 1440));
	EXPECT_EQ(scales, (QStringList{"Auto", "None", "150%", "200%", "300%", "400%", "Custom"}));
	EXPECT_EQ(modes, (QStringList{"windowed", "fullscreen", "borderless"}));
	EXPECT_EQ(f.displayNumBox->itemText(0), QStringLiteral("Display #0"));
	EXPECT_EQ(f.displayNumBox->count(), QGuiApplication::screens().size());
	// Defaults: 1280 x 720, no scaling, windowed.
	EXPECT_EQ(f.resolutionBox->currentIndex(), 2);
	EXPECT_EQ(f.scaleBox->currentText(), QStringLiteral("None"));
	EXPECT_EQ(f.dataPath->text(), QStringLiteral("./data"));
	EXPECT_EQ(f.modName->text(), QStringLiteral("modName"));
	EXPECT_TRUE(f.enabledModsList->dragEnabled());
	EXPECT_EQ(f.enabledModsList->dragDropMode(), QAbstractItemView::InternalMove);

	// The custom edits take integers in the validators' ranges only.
	int pos = 0;
	QString text = QStringLiteral("abc");
	EXPECT_EQ(f.customResolutionX->validator()->validate(text, pos), QValidator::Invalid);
	text = QStringLiteral("100001");
	EXPECT_NE(f.customResolutionX->validator()->validate(text, pos), QValidator::Acceptable);
	// One below the least height. More digits could still turn it into 4790, so a validator may
	// answer Intermediate instead of Invalid; the check just rules out Acceptable.
	text = QStringLiteral("479");
	EXPECT_NE(f.customResolutionY->validator()->validate(text, pos), QValidator::Acceptable);
	text = QStringLiteral("480");
	EXPECT_EQ(f.customResolutionY->validator()->validate(text, pos), QValidator::Acceptable);
}

// Sizes that are not stored take the defaults 1280 x 720, index 2 of the resolution box. A size
// counts as listed only when both numbers match: 1920 x 720 shows as "Custom" and enables the
// edits.
TEST_F(Launcher, ConstructorShowsTheSettings)
{
	struct Case
	{
		const char *name;
		std::string settings;
		int resolutionIndex;
		QString customX, customY;
		bool customEnabled;
		// The stored scales are the inverse of the label: 50 shows as "200%", since 100 / 50 is 2.
		// Unequal values such as 50 and 66 show as "Custom", and AutoScale=1 takes precedence over
		// both.
		QString scale;
		// Modes are matched with their case, so "FullScreen" is not recognised and the box shows
		// "windowed".
		QString mode;
		// -1 is a combo box's index for no selection. A stored display of 3 falls back to 0, which
		// holds while the test runs with fewer than four screens.
		int display;
		bool mouseCapture;
	};
	const std::vector<Case> cases = {
	    {"listed size", "[Framework.Screen]\nWidth=1920\nHeight=1080\n", 3, "1920", "1080", false, "None", "windowed", 0, false},
	    {"custom size", "[Framework.Screen]\nWidth=1000\nHeight=700\n", 0, "1000", "700", true, "None", "windowed", 0, false},
	    {"only width matches", "[Framework.Screen]\nWidth=1920\nHeight=720\n", 0, "1920", "720", true, "None", "windowed", 0, false},
	    {"auto scale wins", "[Framework.Screen]\nAutoScale=1\nScaleX=50\nScaleY=50\n", 2, "1280", "720", false, "Auto", "windowed", 0, false},
	    {"200%", "[Framework.Screen]\nScaleX=50\nScaleY=50\n", 2, "1280", "720", false, "200%", "windowed", 0, false},
	    {"mixed scales", "[Framework.Screen]\nScaleX=50\nScaleY=66\n", 2, "1280", "720", false, "Custom", "windowed", 0, false},
	    {"borderless", "[Framework.Screen]\nMode=borderless\n", 2, "1280", "720", false, "None", "borderless", 0, false},
	    {"mode in other case", "[Framework.Screen]\nMode=FullScreen\n", 2, "1280", "720", false, "None", "windowed", 0, false},
	    {"display past the screens", "[Framework.Screen]\nDisplay=3\n", 2, "1280", "720", false, "None", "windowed", 0, false},
	    {"negative display", "[Framework.Screen]\nDisplay=-1\n", 2, "1280", "720", false, "None", "windowed", -1, false},
	    {"mouse capture", "[Framework]\nMouseCapture=1\n", 2, "1280", "720", false, "None", "windowed", 0, true},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// Without the reset, options from the case before could stand in for those this case
		// leaves out. The previous window was local to the loop body, so it is already gone here.
		resetConfigForTesting();
		auto window = open(c.settings);
		const auto &f = window->form();
		EXPECT_EQ(f.resolutionBox->currentIndex(), c.resolutionIndex);
		EXPECT_EQ(f.customResolutionX->text(), c.customX);
		EXPECT_EQ(f.customResolutionY->text(), c.customY);
		EXPECT_EQ(f.customResolutionX->isEnabled(), c.customEnabled);
		EXPECT_EQ(f.customResolutionY->isEnabled(), c.customEnabled);
		EXPECT_EQ(f.scaleBox->currentText(), c.scale);
		EXPECT_EQ(f.screenModeBox->currentText(), c.mode);
		EXPECT_EQ(f.displayNumBox->currentIndex(), c.display);
		EXPECT_EQ(f.mouseCaptureCheckBox->isChecked(), c.mouseCapture);
	}
}

// Covers the way from widgets to file. Cases with an empty change show what merely opening and
// exiting rewrites: an unknown mode becomes "windowed" and display 3 becomes 0, while display -1
// stays.
TEST_F(Launcher, ExitSavesTheWidgets)
{
	struct Case
	{
		const char *name;
		std::string settings;
		// Changes the form before "Exit".
		std::function<void(const LauncherForm &)> change;
		std::map<std::string, std::string> expected;
	};
	// Choosing a percentage writes its inverse, so "400%" saves 25 for both axes, and "None" saves
	// 100. "Custom" and "Auto" leave the stored scales alone: 33 survives a switch to "Auto".
	const std::vector<Case> cases = {
	    {"None", "[Framework.Screen]\nAutoScale=1\nScaleX=50\nScaleY=66\n",
	     [](const LauncherForm &f) { f.scaleBox->setCurrentIndex(1); },
	     {{"Framework.Screen.AutoScale", "0"}, {"Framework.Screen.ScaleX", "100"}, {"Framework.Screen.ScaleY", "100"}}},
	    {"Custom keeps the scales", "[Framework.Screen]\nScaleX=50\nScaleY=66\n", [](const LauncherForm &) {},
	     {{"Framework.Screen.ScaleX", "50"}, {"Framework.Screen.ScaleY", "66"}}},
	    {"Auto keeps the scales", "[Framework.Screen]\nScaleX=33\nScaleY=33\n",
	     [](const LauncherForm &f) { f.scaleBox->setCurrentIndex(0); },
	     {{"Framework.Screen.AutoScale", "1"}, {"Framework.Screen.ScaleX", "33"}, {"Framework.Screen.ScaleY", "33"}}},
	    {"400%", "", [](const LauncherForm &f) { f.scaleBox->setCurrentIndex(5); },
	     {{"Framework.Screen.AutoScale", "0"}, {"Framework.Screen.ScaleX", "25"}, {"Framework.Screen.ScaleY", "25"}}},
	    {"listed size", "", [](const LauncherForm &f) { f.resolutionBox->setCurrentIndex(5); },
	     {{"Framework.Screen.Width", "3200"}, {"Framework.Screen.Height", "1800"}}},
	    {"custom size", "[Framework.Screen]\nWidth=1000\nHeight=700\n",
	     [](const LauncherForm &f)
	     {
		     f.customResolutionX->setText("1111");
		     f.customResolutionY->setText("777");
	     },
	     {{"Framework.Screen.Width", "1111"}, {"Framework.Screen.Height", "777"}}},
	    // Text that is no number, or a number out of range, is held to the edits' ranges.
	    {"custom size not a number", "[Framework.Screen]\nWidth=1000\nHeight=700\n",
	     [](const LauncherForm &f)
	     {
		     // setText() is not held back by the validator, so such text does reach the save. Both
		     // "wide" and the empty string end at the lower bounds, 640 and 480.
		     f.customResolutionX->setText("wide");
		     f.customResolutionY->setText("");
	     },
	     {{"Framework.Screen.Width", "640"}, {"Framework.Screen.Height", "480"}}},
	    {"custom size out of range", "[Framework.Screen]\nWidth=1000\nHeight=700\n",
	     [](const LauncherForm &f)
	     {
		     // Each number is clamped on its own: 5 rises to 640, while 999999 drops to 100000.
		     f.customResolutionX->setText("5");
		     f.customResolutionY->setText("999999");
	     },
	     {{"Framework.Screen.Width", "640"}, {"Framework.Screen.Height", "100000"}}},
	    {"mode in other case", "[Framework.Screen]\nMode=FullScreen\n", [](const LauncherForm &) {},
	     {{"Framework.Screen.Mode", "windowed"}}},
	    {"mode chosen", "", [](const LauncherForm &f) { f.screenModeBox->setCurrentIndex(1); },
	     {{"Framework.Screen.Mode", "fullscreen"}}},
	    {"display past the screens", "[Framework.Screen]\nDisplay=3\n", [](const LauncherForm &) {},
	     {{"Framework.Screen.Display", "0"}}},
	    {"negative display", "[Framework.Screen]\nDisplay=-1\n", [](const LauncherForm &) {},
	     {{"Framework.Screen.Display", "-1"}}},
	    {"paths and mouse", "",
	     [](const LauncherForm &f)
	     {
		     f.cdPath->setText("/media/cd");
		     f.dataPath->setText("/srv/data");
		     f.mouseCaptureCheckBox->setChecked(true);
	     },
	     {{"Framework.CD", "/media/cd"}, {"Framework.Data", "/srv/data"}, {"Framework.MouseCapture", "1"}}},
	    {"language default", "", [](const LauncherForm &) {}, {{"Framework.Language", "en.UTF-8"}}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		resetConfigForTesting();
		auto window = open(c.settings);
		c.change(window->form());
		// The window is still alive when the file is read below, so the click itself must have
		// saved the settings and ended the framework.
		window->form().exitButton->click();
		EXPECT_FALSE(window->hasFramework());
		const auto saved = home.settings();
		for (const auto &[key, value] : c.expected)
		{
			auto it = saved.find(key);
			// Ends the test when the key is missing, since the next line would dereference the end
			// iterator.
			ASSERT_NE(it, saved.end()) << key;
			EXPECT_EQ(it->second, value) << key;
		}
		EXPECT_TRUE(platform->starts.empty());
	}
}

TEST_F(Launcher, ResolutionChoiceSetsTheSizeAtOnce)
{
	auto window = open("[Framework.Screen]\nWidth=1000\nHeight=700\n");
	const auto &f = window->form();
	f.resolutionBox->setCurrentIndex(1);
	// Moving the box from code and then calling the handler by hand keeps the test independent of
	// which combo box signal the window listens to.
	window->setResolutionSelection(1);
	EXPECT_EQ(Options::screenWidthOption.get(), 640);
	EXPECT_EQ(Options::screenHeightOption.get(), 480);
	EXPECT_FALSE(f.customResolutionX->isEnabled());
	f.resolutionBox->setCurrentIndex(0);
	f.customResolutionX->setText("2000");
	f.customResolutionY->setText("x");
	// Index 0 takes the size from the edits, each read separately: "2000" is kept, while "x" is no
	// number and gives the least height, 480.
	window->setResolutionSelection(0);
	EXPECT_EQ(Options::screenWidthOption.get(), 2000);
	EXPECT_EQ(Options::screenHeightOption.get(), 480);
	EXPECT_TRUE(f.customResolutionY->isEnabled());
}

// The fake stores the settings text at the start call, so finding the new width and mod list there
// proves that the file was written first. The game gets no arguments and so has to learn these
// choices from that file.
TEST_F(Launcher, PlayWritesTheSettingsThenStartsTheGameWithoutArguments)
{
	std::filesystem::create_directories(home.dir().path() / "data/mods");
	// The mods must exist before the window opens, because it fills its lists then. With "base"
	// enabled, "extra" is the sole entry of the disabled list, so row 0 below is that mod.
	writeMod(home.dir().path() / "data/mods", "base", "Base game");
	writeMod(home.dir().path() / "data/mods", "extra", "Extra");
	auto window = open("[Framework.Screen]\nWidth=1000\nHeight=700\n[Game]\nMods=base\n");
	const auto &f = window->form();
	f.customResolutionX->setText("1200");
	// Enabling a mod by hand, as the player does on the mods tab.
	f.disabledModsList->setCurrentRow(0);
	f.enableButton->click();

	TestSupport::LogCapture log;
	f.playButton->click();
	ASSERT_EQ(platform->starts.size(), 1u);
	const auto &start = platform->starts[0];
	EXPECT_EQ(start.program, platform->programPath);
	EXPECT_TRUE(start.arguments.isEmpty());
	const auto atStart = parseSettings(start.settingsText);
	EXPECT_EQ(atStart.at("Framework.Screen.Width"), "1200");
	// The mod choice is in the file the game reads.
	EXPECT_EQ(atStart.at("Game.Mods"), "base:extra");
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Running \"" + platform->programPath.toStdString() + "\""));
	EXPECT_FALSE(log.contains(LogLevel::Error, "Failed to start Vantorel process"));
	EXPECT_FALSE(window->hasFramework());
	EXPECT_EQ(home.settings().at("Game.Mods"), "base:extra");
}

// A failed start is logged, but the settings are still saved and the framework still ends. The
// fake records the attempt even when told to fail, hence the one entry in starts.
TEST_F(Launcher, PlayThatCannotStartTheGameStillSavesAndEnds)
{
	platform->startSucceeds = false;
	auto window = open("");
	window->form().mouseCaptureCheckBox->setChecked(true);
	TestSupport::LogCapture log;
	window->play();
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to start Vantorel process"));
	EXPECT_EQ(platform->starts.size(), 1u);
	EXPECT_FALSE(window->hasFramework());
	EXPECT_EQ(home.settings().at("Framework.MouseCapture"), "1");
}

TEST_F(Launcher, SystemPlatformStartsTheGameBesideTheLauncherByItsFullPath)
{
	// The real platform takes the place of the fake here. The expected directory is that of the
	// running program, which is the test itself.
	auto system = systemPlatform();
	const auto program = system->gameProgramPath();
	EXPECT_TRUE(QDir::isAbsolutePath(program));
	EXPECT_EQ(program, QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("Vantorel"));
	// A bare name would be looked up through PATH: refused without starting anything.
	EXPECT_FALSE(system->startDetached(QStringLiteral("Vantorel"), {}));
}

// A plain close saves the options without first collecting the widgets. The resolution and the mod
// list survive, because their handlers had already set options; the ticked box and the typed CD
// path are lost.
TEST_F(Launcher, ClosingTheWindowKeepsOnlyWhatTheWidgetsSetAlready)
{
	std::filesystem::create_directories(home.dir().path() / "data/mods");
	writeMod(home.dir().path() / "data/mods", "base", "Base game");
	writeMod(home.dir().path() / "data/mods", "extra", "Extra");
	{
		// The inner scope destroys the window before the file is read, so the test holds whether
		// close() or the destructor does the saving.
		auto window = open("[Game]\nMods=base\n");
		const auto &f = window->form();
		f.resolutionBox->setCurrentIndex(3);
		window->setResolutionSelection(3);
		f.disabledModsList->setCurrentRow(0);
		f.enableButton->click();
		f.mouseCaptureCheckBox->setChecked(true);
		f.cdPath->setText("/elsewhere");
		window->close();
	}
	const auto saved = home.settings();
	EXPECT_EQ(saved.at("Framework.Screen.Width"), "1920");
	EXPECT_EQ(saved.at("Framework.Screen.Height"), "1080");
	EXPECT_EQ(saved.at("Game.Mods"), "base:extra");
	// A missing key counts as off too, and at() would throw on it.
	EXPECT_EQ(saved.count("Framework.MouseCapture") ? saved.at("Framework.MouseCapture") : "0", "0");
	EXPECT_EQ(saved.at("Framework.CD"), (home.dir().path() / "cd").string());
	EXPECT_TRUE(platform->starts.empty());
}

// An unusable CD path makes the window run the detection as it opens, and a single candidate is
// taken without a question. The result is relative to the working directory, which LauncherHome
// has moved into the temporary one.
TEST_F(Launcher, UnusableCDAtStartTakesTheOneCandidate)
{
	home.dir().write("data/cd.iso", cdIso());
	// open() would put a usable CD into the settings, so the text is written directly.
	home.writeSettings("[Framework]\nCD=/no/such/cd.iso\n");
	auto window = std::make_unique<LauncherWindow>(nullptr, platform, prompts);
	EXPECT_TRUE(prompts->asked.empty());
	EXPECT_EQ(Options::cdPathOption.get(), "./data/cd.iso");
	EXPECT_EQ(window->form().cdPath->text(), QStringLiteral("./data/cd.iso"));

	// The button always asks, even for a single candidate.
	prompts->answer = QStringLiteral("./data/cd.iso");
	window->form().cdPath->setText("typed");
	window->form().autodetectButton->click();
	ASSERT_EQ(prompts->asked.size(), 1u);
	EXPECT_EQ(prompts->asked[0].items, QStringList{QStringLiteral("./data/cd.iso")});
	EXPECT_EQ(window->form().cdPath->text(), QStringLiteral("./data/cd.iso"));
	// Cancelled: the text stays.
	window->form().cdPath->setText("typed");
	prompts->answer.reset();
	window->form().autodetectButton->click();
	EXPECT_EQ(window->form().cdPath->text(), QStringLiteral("typed"));
}

// An image and a volume are laid out for a detection to find, so the unchanged path and the zero
// registry reads show that none ran.
TEST_F(Launcher, UsableCDAtStartRunsNoDetection)
{
	home.dir().write("data/cd.iso", cdIso());
	platform->volumes = {{QString::fromStdString((home.dir().path() / "cd").string()), true, true}};
	auto window = open("");
	EXPECT_TRUE(prompts->asked.empty());
	EXPECT_EQ(platform->registryReads, 0);
	EXPECT_EQ(Options::cdPathOption.get(), (home.dir().path() / "cd").string());
}

// For file and directory dialogs the fake records the caption as title, the start path as label
// and the filter as the one item. The start path is whatever the field held before the click.
TEST_F(Launcher, BrowseButtonsPutTheChoiceInTheirFields)
{
	auto window = open("");
	const auto &f = window->form();
	f.cdPath->setText("/start/cd");
	prompts->answer = QStringLiteral("/chosen/cd.cue");
	f.browseCDFile->click();
	EXPECT_EQ(f.cdPath->text(), QStringLiteral("/chosen/cd.cue"));
	EXPECT_EQ(prompts->asked.back().title, QStringLiteral("Select CD ISO/CUE file"));
	EXPECT_EQ(prompts->asked.back().label, QStringLiteral("/start/cd"));
	EXPECT_EQ(prompts->asked.back().items, QStringList{"ISO files (*.iso);; CUE files (*.cue)"});

	prompts->answer = QStringLiteral("/chosen/dir");
	f.browseCDDir->click();
	EXPECT_EQ(f.cdPath->text(), QStringLiteral("/chosen/dir"));
	EXPECT_EQ(prompts->asked.back().title, QStringLiteral("Select extracted/mounted CD directory"));

	prompts->answer = QStringLiteral("/chosen/data");
	f.browseDataDir->click();
	EXPECT_EQ(f.dataPath->text(), QStringLiteral("/chosen/data"));
	EXPECT_EQ(prompts->asked.back().title, QStringLiteral("Select data directory"));

	// Cancelling must leave both fields alone: the CD field keeps the directory chosen last, not
	// the earlier cue file.
	prompts->answer.reset();
	f.browseDataDir->click();
	f.browseCDFile->click();
	EXPECT_EQ(f.dataPath->text(), QStringLiteral("/chosen/data"));
	EXPECT_EQ(f.cdPath->text(), QStringLiteral("/chosen/dir"));
}

} // namespace
} // namespace Vantorel
