// The launcher's window on the X display: drawn by the X server, read back as pixels.
#include "launcher_fixture.h"
#include "support/startup_cd.h"
#include "tools/launcher/launcherwindow.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using namespace LauncherTest;

bool haveDisplay() { return getenv("DISPLAY") != nullptr; }

// The window as the X server shows it now.
QImage grab(QWidget &window)
{
	QApplication::processEvents();
	QTest::qWait(200);
	return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the rectangle are much darker than the rectangle's lightest pixel:
// drawn text and frames, where a blank area has none.
int darkPixels(const QImage &image, const QRect &rect)
{
	int lightest = 0;
	for (int y = rect.top(); y <= rect.bottom(); y++)
		for (int x = rect.left(); x <= rect.right(); x++)
			lightest = std::max(lightest, qGray(image.pixel(x, y)));
	int count = 0;
	for (int y = rect.top(); y <= rect.bottom(); y++)
		for (int x = rect.left(); x <= rect.right(); x++)
			count += qGray(image.pixel(x, y)) < lightest - 96;
	return count;
}

QRect inWindow(QWidget *widget, QWidget &window, const QRect &local)
{
	return QRect(widget->mapTo(&window, local.topLeft()), local.size());
}

TEST(LauncherScreen, ShowsTheModsAndTheDetectedCD)
{
	if (!haveDisplay())
		GTEST_SKIP() << "needs an X display";
	LauncherHome home;
	const auto modsDir = home.dir().path() / "data" / "mods";
	writeMod(modsDir, "base", "Base game", {"en.UTF-8"});
	writeMod(modsDir, "extra", "Extra");
	home.dir().write("data/cd.iso", cdIso());
	home.writeSettings("[Framework]\nCD=/no/such/cd.iso\n[Game]\nMods=base\n");
	auto platform = std::make_shared<FakePlatform>();
	auto prompts = std::make_shared<FakePrompts>();
	LauncherWindow window(nullptr, platform, prompts);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	const auto &f = window.form();

	// Paths tab, by a click on its tab: the detected image is in the CD field.
	auto *tabs = f.tabWidget->tabBar();
	QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
	ASSERT_EQ(f.tabWidget->currentIndex(), 1);
	EXPECT_EQ(f.cdPath->text(), QStringLiteral("./data/cd.iso"));
	auto paths = grab(window);
	ASSERT_EQ(paths.size(), window.size() * window.devicePixelRatio());
	const QRect cdText = inWindow(f.cdPath, window, f.cdPath->rect().adjusted(3, 3, -3, -3));
	const QRect cdTextUsed(cdText.topLeft(), QSize(f.cdPath->fontMetrics().horizontalAdvance(f.cdPath->text()),
	                                               cdText.height()));
	EXPECT_GT(darkPixels(paths, cdTextUsed), 20);
	// The field's text ends where the path ends.
	const QRect cdBlank(cdText.left() + cdTextUsed.width() + 12, cdText.top(),
	                    cdText.width() - cdTextUsed.width() - 16, cdText.height());
	EXPECT_EQ(darkPixels(paths, cdBlank), 0);
	for (auto *button : {f.browseCDDir, f.browseCDFile, f.autodetectButton, f.browseDataDir, f.playButton, f.exitButton})
		EXPECT_GT(darkPixels(paths, inWindow(button, window, button->rect())), 20) << button->objectName().toStdString();

	// Mods tab: one enabled mod, one disabled; a click selects a mod and shows its name.
	QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
	ASSERT_EQ(f.tabWidget->currentIndex(), 2);
	auto *disabled = f.disabledModsList;
	QTest::mouseClick(disabled->viewport(), Qt::LeftButton, {}, disabled->visualItemRect(disabled->item(0)).center());
	EXPECT_EQ(f.modName->text(), QStringLiteral("Extra"));
	auto mods = grab(window);
	auto *enabled = f.enabledModsList;
	ASSERT_EQ(enabled->count(), 1);
	const QRect firstRow = inWindow(enabled->viewport(), window, enabled->visualItemRect(enabled->item(0)));
	EXPECT_GT(darkPixels(mods, firstRow), 20);
	const QRect emptyRow = firstRow.translated(0, firstRow.height() * 2);
	EXPECT_EQ(darkPixels(mods, emptyRow), 0);
	EXPECT_GT(darkPixels(mods, inWindow(f.modName, window, f.modName->rect())), 10);
	for (auto *button : {f.enableButton, f.disableButton})
		EXPECT_GT(darkPixels(mods, inWindow(button, window, button->rect())), 20) << button->objectName().toStdString();

	// The pictures stay beside the build for a look.
	paths.save(QStringLiteral(VANTOREL_BIN_DIR "/../launcher-paths.png"));
	mods.save(QStringLiteral(VANTOREL_BIN_DIR "/../launcher-mods.png"));
	window.exit();
	EXPECT_EQ(home.settings()["Framework.CD"], "./data/cd.iso");
}

// "Play" with the real process start: the game beside the launcher opens its window on the
// small start-up CD, runs its frames and ends, all with the settings the launcher wrote.
TEST(LauncherScreen, PlayStartsTheGameOnTheSyntheticCD)
{
	if (!haveDisplay())
		GTEST_SKIP() << "needs an X display";
	LauncherHome home;
	const auto fixture = TestSupport::writeStartupFixture(home.dir().path() / "startup");
	home.writeSettings("[Framework]\nCD=" + fixture.cuePath.string() + "\nData=" + fixture.dataDir.string() +
	                   "\nFrameLimit=20\n[Logger]\ndialogLevel=0\n");
	auto prompts = std::make_shared<FakePrompts>();
	{
		LauncherWindow window(nullptr, systemPlatform(), prompts);
		EXPECT_TRUE(prompts->asked.empty());
		EXPECT_EQ(window.form().cdPath->text().toStdString(), fixture.cuePath.string());
		window.form().playButton->click();
	}
	// The game logs into the working directory it was started in (the launcher's).
	const auto log = home.dir().path() / "log.txt";
	std::string text;
	for (int i = 0; i < 1200 && text.find("Shutdown Display") == std::string::npos; i++)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		if (std::filesystem::exists(log))
			text = TestSupport::readFileText(log);
	}
	EXPECT_NE(text.find("Created OpenGL context"), std::string::npos) << text;
	EXPECT_NE(text.find("Shutdown Display"), std::string::npos);
	EXPECT_EQ(text.find("Failed to open \"music\""), std::string::npos);
	// Let the game finish its shutdown before the directory goes.
	std::this_thread::sleep_for(std::chrono::seconds(2));
}

} // namespace
} // namespace Vantorel

int main(int argc, char **argv)
{
	// Qt's X connection reads the keyboard map through libxkbcommon-x11, which hands strndup
	// names that are not NUL-terminated: the sanitizer's strict string check reports that as
	// an overflow inside the system library. This program runs again without that check.
	if (const char *asan = getenv("ASAN_OPTIONS"))
	{
		std::string options = asan;
		const std::string strict = "strict_string_checks=1";
		if (auto at = options.find(strict); at != std::string::npos)
		{
			options.replace(at, strict.size(), "strict_string_checks=0");
			setenv("ASAN_OPTIONS", options.c_str(), 1);
			execv("/proc/self/exe", argv);
		}
	}
	// Without a display (a run that leaves out the display's tests) the test only skips.
	if (getenv("DISPLAY") == nullptr)
		setenv("QT_QPA_PLATFORM", "offscreen", 1);
	else
		setenv("QT_QPA_PLATFORM", "xcb", 1);
	testing::InitGoogleTest(&argc, argv);
	QApplication application(argc, argv);
	return RUN_ALL_TESTS();
}
