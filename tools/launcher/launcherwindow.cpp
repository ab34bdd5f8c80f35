/*
 * Runs the launcher window: it loads the game's settings, shows them in a form and writes them
 * back before the game starts or the window closes. The constructor reads the options, settles the
 * CD path, creates the Framework and the widgets, and then fills each box from the options. Most
 * handlers change just the form; saveScalingOptions later copies the form into the options and
 * saves the file. Both ways out, exit and play, end in finish, which saves, releases the Framework
 * and quits.
 */
#include "tools/launcher/launcherwindow.h"
#include "framework/configfile.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "tools/launcher/cdautodetect.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace Vantorel
{

namespace
{

// Both directions go through UTF-8, so paths with non-ASCII characters survive the round trip.
QString qs(const UString &text) { return QString::fromStdString(text); }
UString us(const QString &text) { return text.toStdString(); }

} // namespace

int customSizeValue(const QString &text, int minimum)
{
	bool ok = false;
	const int value = text.trimmed().toInt(&ok, 10);
	// Text that is no number counts as 0 and so becomes the minimum. That includes a number too
	// large for an int, which ends at the minimum and not at customSizeMax. With minimum 100,
	// "abc" and "50" both give 100. The minimum must not exceed customSizeMax, as std::clamp
	// requires.
	return std::clamp(ok ? value : 0, minimum, customSizeMax);
}

LauncherWindow::LauncherWindow(QWidget *parent, std::shared_ptr<LauncherPlatform> platformIn,
                               std::shared_ptr<LauncherPrompts> promptsIn)
    : QMainWindow(parent), ui(std::make_unique<LauncherForm>()), platform(std::move(platformIn)),
      prompts(std::move(promptsIn))
{
	// The game's program name, so that the game's settings file is the one read and written;
	// the launcher's own arguments are not options of the game.
	const char *gameArguments[] = {"Vantorel"};
	config().parseOptions(1, gameArguments);

	// A configured path that passes the check is kept without any search. Otherwise a single find
	// is taken silently and several lead to a question. The result goes into the option, from
	// which the text field is filled further down.
	if (!isValidCDPath(qs(Options::cdPathOption.get())))
	{
		const auto found = resolveCDPath(this, false, *platform, *prompts);
		if (!found.isEmpty())
			Options::cdPathOption.set(us(found));
	}

	framework = std::make_unique<Framework>("Vantorel_Launcher", false);

	setupUi();

	QIcon icon;
	icon.addFile(QStringLiteral("morvicon.ico"), QSize(), QIcon::Normal, QIcon::Off);
	setWindowIcon(icon);

	auto &f = *ui;
	// Connecting before the boxes are filled is harmless for them, as activated fires on a user's
	// choice and not on setCurrentIndex. The lists' currentTextChanged also fires when code
	// changes the current item.
	connect(f.exitButton, &QPushButton::clicked, this, &LauncherWindow::exit);
	connect(f.playButton, &QPushButton::clicked, this, &LauncherWindow::play);
	connect(f.resolutionBox, &QComboBox::activated, this, &LauncherWindow::setResolutionSelection);
	connect(f.languageBox, &QComboBox::activated, this, &LauncherWindow::setLanguageSelection);
	connect(f.browseCDFile, &QPushButton::clicked, this, &LauncherWindow::browseCDFile);
	connect(f.browseCDDir, &QPushButton::clicked, this, &LauncherWindow::browseCDDir);
	connect(f.browseDataDir, &QPushButton::clicked, this, &LauncherWindow::browseDataDir);
	connect(f.autodetectButton, &QPushButton::clicked, this, &LauncherWindow::onAutodetect);
	connect(f.enabledModsList, &QListWidget::currentTextChanged, this, &LauncherWindow::enabledModSelected);
	connect(f.disabledModsList, &QListWidget::currentTextChanged, this, &LauncherWindow::disabledModSelected);
	connect(f.enableButton, &QPushButton::clicked, this, &LauncherWindow::enableModClicked);
	connect(f.disableButton, &QPushButton::clicked, this, &LauncherWindow::disableModClicked);

	// The validators restrict typing, but a field can still hold an unfinished number such as one
	// below the minimum, which is why customSizeValue clamps again. The window is their parent and
	// deletes them.
	widthValidator = new QIntValidator(customWidthMin, customSizeMax, this);
	heightValidator = new QIntValidator(customHeightMin, customSizeMax, this);
	f.customResolutionX->setValidator(widthValidator);
	f.customResolutionY->setValidator(heightValidator);

	setupResolutionBox();

	f.scaleBox->clear();
	for (const auto &option : scaling_options)
		f.scaleBox->addItem(QString::fromLatin1(option.text));
	// 6 stands for a scale that no entry matches. Both axes are compared with the same percent, so
	// a stored pair such as 50 by 75 ends up here. The index of an entry is used as its row, so it
	// must equal its position in scaling_options.
	int scaleIndex = 6;
	if (Options::screenAutoScaleOption.get())
	{
		scaleIndex = 0;
	}
	else
	{
		const int scaleX = Options::screenScaleXOption.get();
		const int scaleY = Options::screenScaleYOption.get();
		for (const auto &option : scaling_options)
			if (option.percent == scaleX && option.percent == scaleY)
			{
				scaleIndex = option.index;
				break;
			}
	}
	f.scaleBox->setCurrentIndex(scaleIndex);

	setupScreenModeBox();

	f.displayNumBox->clear();
	const auto screens = QGuiApplication::screens();
	for (int i = 0; i < screens.size(); i++)
		f.displayNumBox->addItem(QStringLiteral("Display #%1").arg(i));
	const int display = Options::screenDisplayNumberOption.get();
	// A stored number beyond the screens now connected leaves the first entry selected, and the
	// next save then stores 0.
	if (display < screens.size())
		f.displayNumBox->setCurrentIndex(display);

	if (Options::mouseCaptureOption.get())
		f.mouseCaptureCheckBox->setChecked(true);

	f.cdPath->setText(qs(Options::cdPathOption.get()));
	f.dataPath->setText(qs(Options::dataPathOption.get()));

	setupModList();
}

// Defined here, where framework.h is included, so that the unique_ptr members destroy complete
// types.
LauncherWindow::~LauncherWindow() = default;

void LauncherWindow::setupResolutionBox()
{
	auto &f = *ui;
	const int width = Options::screenWidthOption.get();
	const int height = Options::screenHeightOption.get();
	f.resolutionBox->clear();
	bool matched = false;
	for (const auto &size : resolutions)
	{
		// The entry of 0 by 0 stands for a custom size. It has to be the first in resolutions,
		// because saveScalingOptions takes row 0 as custom and because an unlisted stored size
		// leaves row 0 selected.
		const QString text = size.width == 0 && size.height == 0
		                         ? QStringLiteral("Custom")
		                         : QStringLiteral("%1 x %2").arg(size.width).arg(size.height);
		f.resolutionBox->addItem(text, QSize(size.width, size.height));
		if (size.width == width && size.height == height)
		{
			f.resolutionBox->setCurrentIndex(f.resolutionBox->count() - 1);
			matched = true;
		}
	}
	f.customResolutionX->setText(QString::number(width));
	f.customResolutionY->setText(QString::number(height));
	// The two fields show the current size in either case, but can be edited only when no listed
	// size matched it.
	f.customResolutionX->setEnabled(!matched);
	f.customResolutionY->setEnabled(!matched);
}

void LauncherWindow::setupScreenModeBox()
{
	auto &f = *ui;
	const auto mode = Options::screenModeOption.get();
	f.screenModeBox->clear();
	for (const auto *name : screenModes)
	{
		f.screenModeBox->addItem(QString::fromLatin1(name));
		// A stored mode that is not in the list leaves the first row selected, and the next save
		// writes that one.
		if (mode == name)
			f.screenModeBox->setCurrentIndex(f.screenModeBox->count() - 1);
	}
}

QSize LauncherWindow::customSize() const
{
	return {customSizeValue(ui->customResolutionX->text(), customWidthMin),
	        customSizeValue(ui->customResolutionY->text(), customHeightMin)};
}

void LauncherWindow::setResolutionSelection(int)
{
	auto &f = *ui;
	// The size comes from the data attached to the row, not from its text. The options are set at
	// once, yet saveScalingOptions works the size out again, so custom numbers typed after this
	// choice still count.
	const auto size = f.resolutionBox->currentData().toSize();
	const bool fixed = size.width() != 0 && size.height() != 0;
	const auto chosen = fixed ? size : customSize();
	Options::screenWidthOption.set(chosen.width());
	Options::screenHeightOption.set(chosen.height());
	f.customResolutionX->setEnabled(!fixed);
	f.customResolutionY->setEnabled(!fixed);
}

void LauncherWindow::saveScalingOptions()
{
	auto &f = *ui;
	const int index = f.scaleBox->currentIndex();
	// An empty selection is -1, which the cast below would turn into a huge index.
	LogAssert(index >= 0 && index < static_cast<int>(scaling_options.size()));
	const auto &scale = scaling_options[static_cast<size_t>(index)];
	// Automatic scaling leaves the stored percentages alone. Index 6 enters neither branch, so an
	// unlisted pair such as 50 by 75 survives the save unchanged.
	if (scale.index == 0)
	{
		Options::screenAutoScaleOption.set(true);
	}
	else if (scale.index >= 1 && scale.index <= 5)
	{
		Options::screenAutoScaleOption.set(false);
		Options::screenScaleXOption.set(scale.percent);
		Options::screenScaleYOption.set(scale.percent);
	}

	// Row 0 carries no usable size, so the text fields supply it, clamped by customSize.
	const auto size = f.resolutionBox->currentIndex() != 0 ? f.resolutionBox->currentData().toSize() : customSize();
	Options::screenWidthOption.set(size.width());
	Options::screenHeightOption.set(size.height());

	Options::screenModeOption.set(us(f.screenModeBox->currentText()));
	Options::screenDisplayNumberOption.set(f.displayNumBox->currentIndex());
	Options::cdPathOption.set(us(f.cdPath->text()));
	Options::dataPathOption.set(us(f.dataPath->text()));
	Options::languageOption.set(selectedLanguage);
	Options::mouseCaptureOption.set(f.mouseCaptureCheckBox->isChecked());

	// The mod list goes in before the file is written: the game started next reads this file.
	rebuildModList();
	config().save();
}

void LauncherWindow::finish()
{
	saveScalingOptions();
	// Saving comes first, while the window still holds the Framework. When play has already
	// released it, this reset does nothing.
	framework.reset();
	QCoreApplication::quit();
}

void LauncherWindow::exit() { finish(); }

void LauncherWindow::play()
{
	// The settings must be on disk before the game starts, since it gets no arguments and reads
	// them from the file.
	saveScalingOptions();
	framework.reset();

	const auto program = platform->gameProgramPath();
	LogWarning("Running \"{0}\"", us(program));
	// A failed start is logged and nothing more: the launcher closes either way. finish then saves
	// the same form a second time.
	if (!platform->startDetached(program, {}))
		LogError("Failed to start Vantorel process");

	finish();
}

void LauncherWindow::onAutodetect()
{
	// The forced prompt shows even a single candidate, so the player can decline it. The choice
	// changes the text field alone and reaches the option with the next save.
	const auto found = resolveCDPath(this, true, *platform, *prompts);
	if (!found.isEmpty())
		ui->cdPath->setText(found);
}

void LauncherWindow::browseCDFile()
{
	auto chosen = prompts->openFile(this, QStringLiteral("Select CD ISO/CUE file"), ui->cdPath->text(),
	                                QStringLiteral("ISO files (*.iso);; CUE files (*.cue)"));
	// The chosen file is not checked here; the constructor tests the saved path at the next start
	// of the launcher.
	if (chosen)
		ui->cdPath->setText(*chosen);
}

void LauncherWindow::browseCDDir()
{
	auto chosen = prompts->existingDirectory(this, QStringLiteral("Select extracted/mounted CD directory"),
	                                         ui->cdPath->text());
	if (chosen)
		ui->cdPath->setText(*chosen);
}

void LauncherWindow::browseDataDir()
{
	auto chosen = prompts->existingDirectory(this, QStringLiteral("Select data directory"), ui->dataPath->text());
	// Cancel leaves the field as it was, and a chosen directory is stored by saveScalingOptions.
	if (chosen)
		ui->dataPath->setText(*chosen);
}

} // namespace Vantorel
