#pragma once

#include "framework/modinfo.h"
#include "framework/ustring.h"
#include "tools/launcher/launcherplatform.h"
#include <QMainWindow>
#include <QSize>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QIntValidator;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace Vantorel
{

class Framework;

// Every widget of the launcher window, by the object names they carry.
struct LauncherForm
{
	QWidget *centralwidget = nullptr;
	QTabWidget *tabWidget = nullptr;
	QPushButton *playButton = nullptr;
	QPushButton *exitButton = nullptr;

	QWidget *settingsTab = nullptr;
	QWidget *gridLayoutWidget_2 = nullptr;
	QGridLayout *gridLayout_2 = nullptr;
	QLabel *resolutionLabel = nullptr;
	QComboBox *resolutionBox = nullptr;
	QLabel *customResolutionLabel = nullptr;
	QHBoxLayout *horizontalLayout = nullptr;
	QLineEdit *customResolutionX = nullptr;
	QLabel *customResolutionByLabel = nullptr;
	QLineEdit *customResolutionY = nullptr;
	QLabel *screenModeLabel = nullptr;
	QComboBox *screenModeBox = nullptr;
	QLabel *scaleLabel = nullptr;
	QComboBox *scaleBox = nullptr;
	QLabel *displayNumLabel = nullptr;
	QComboBox *displayNumBox = nullptr;
	QLabel *languageLabel = nullptr;
	QComboBox *languageBox = nullptr;
	QLabel *mouseGrabLabel = nullptr;
	QCheckBox *mouseCaptureCheckBox = nullptr;

	QWidget *pathsTab = nullptr;
	QWidget *gridLayoutWidget = nullptr;
	QGridLayout *gridLayout = nullptr;
	QLabel *cdPathLabel = nullptr;
	QLineEdit *cdPath = nullptr;
	QPushButton *browseCDDir = nullptr;
	QPushButton *browseCDFile = nullptr;
	QPushButton *autodetectButton = nullptr;
	QLabel *dataPathLabel = nullptr;
	QLineEdit *dataPath = nullptr;
	QPushButton *browseDataDir = nullptr;

	QWidget *modsTab = nullptr;
	QLabel *label = nullptr;
	QListWidget *enabledModsList = nullptr;
	QLabel *label_2 = nullptr;
	QListWidget *disabledModsList = nullptr;
	QPushButton *enableButton = nullptr;
	QPushButton *disableButton = nullptr;
	QLabel *label_4 = nullptr;
	QLabel *nameLabel = nullptr;
	QLabel *authorLabel = nullptr;
	QLabel *linkLabel = nullptr;
	QLabel *versionLabel = nullptr;
	QLabel *descriptionLabel = nullptr;
	QLabel *modName = nullptr;
	QLabel *modAuthor = nullptr;
	QLabel *modLink = nullptr;
	QLabel *modVersion = nullptr;
	QLabel *modDescription = nullptr;
};

// One row of the resolution box: 0 x 0 is "Custom".
struct ResolutionChoice
{
	int width;
	int height;
};
inline constexpr std::array<ResolutionChoice, 6> resolutions = {
    {{0, 0}, {640, 480}, {1280, 720}, {1920, 1080}, {2560, 1440}, {3200, 1800}}};

// One row of the scale box: the share of the window the game renders, in percent, for
// both axes; -1 for "Auto" and "Custom", which carry none.
struct ScalingOption
{
	int index;
	const char *text;
	int percent;
};
inline constexpr std::array<ScalingOption, 7> scaling_options = {{{0, "Auto", -1},
                                                                  {1, "None", 100},
                                                                  {2, "150%", 66},
                                                                  {3, "200%", 50},
                                                                  {4, "300%", 33},
                                                                  {5, "400%", 25},
                                                                  {6, "Custom", -1}}};
inline constexpr std::array<const char *, 3> screenModes = {"windowed", "fullscreen", "borderless"};

// The ranges the custom size edits accept; a custom size outside them (or not a number) is
// held to them when it is stored.
inline constexpr int customWidthMin = 640;
inline constexpr int customHeightMin = 480;
inline constexpr int customSizeMax = 100000;
// The integer a custom size edit holds, held to [minimum, customSizeMax]; text that is not
// a number counts as 0 and so gives minimum.
int customSizeValue(const QString &text, int minimum);

// One mod of the mods directory: its path relative to that directory and its description.
using ScannedMod = std::pair<UString, ModInfo>;
// The mods directory (Game.ModPath) one level deep, in the order the file system lists it:
// every sub-directory with a readable "modinfo.xml". A path that is not a directory is
// logged as an Error and gives an empty list.
std::vector<ScannedMod> enumerateMods();

// The text a mod's link is shown with: a clickable link (its text escaped) for an http or
// https address, the address as plain text otherwise. richText tells which it is.
QString modLinkText(const QString &link, bool &richText);

// The launcher's one window: the game's settings, its mods and language, its CD, and the
// buttons that save them and start the game or quit. It reads and writes the game's own
// settings file through the option store.
class LauncherWindow : public QMainWindow
{
	Q_OBJECT

  public:
	// Parses the game's settings (the launcher's own command line is not used), finds the CD
	// when the configured one is unusable, starts a framework without a window and fills the
	// form. platform and prompts default to the running system and Qt's dialogs.
	explicit LauncherWindow(QWidget *parent = nullptr, std::shared_ptr<LauncherPlatform> platform = systemPlatform(),
	                        std::shared_ptr<LauncherPrompts> prompts = dialogPrompts());
	~LauncherWindow() override;

	const LauncherForm &form() const { return *ui; }
	bool hasFramework() const { return framework != nullptr; }

	void setupUi();
	void retranslateUi();
	void setupResolutionBox();
	void setupScreenModeBox();
	// Copies every widget into the options and writes the settings file.
	void saveScalingOptions();
	// Fills both mod lists from Game.Mods and the mods directory, then the language box.
	void setupModList();
	// Sets Game.Mods from the enabled list, top first; names that match no mod are skipped.
	void rebuildModList();
	void showModInfo(const ModInfo &info);
	// Refills the language box with the languages of the enabled mods.
	void rebuildLanguageList();

  public slots:
	void exit();
	void play();
	void setResolutionSelection(int index);
	void setLanguageSelection(int index);
	void browseCDFile();
	void browseCDDir();
	void browseDataDir();
	void onAutodetect();
	void enabledModSelected(const QString &modName);
	void disabledModSelected(const QString &modName);
	void enableModClicked();
	void disableModClicked();

  private:
	std::unique_ptr<Framework> framework;
	std::unique_ptr<LauncherForm> ui;
	UString selectedModName;
	UString selectedLanguage;
	std::shared_ptr<LauncherPlatform> platform;
	std::shared_ptr<LauncherPrompts> prompts;
	QIntValidator *widthValidator = nullptr;
	QIntValidator *heightValidator = nullptr;

	void modSelected(const QString &modName);
	QSize customSize() const;
	void finish();
};

} // namespace Vantorel
