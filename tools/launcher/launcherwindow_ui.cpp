// The form of the launcher window: every widget with its object name, place and text.
#include "tools/launcher/launcherwindow.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>

namespace Vantorel
{

namespace
{

// Builds the launcher's widgets in code and then gives them their texts. setupUi creates the three
// tabs and the two bottom buttons, storing each pointer in the shared form that the other methods
// read, so it has to run before them. The helper named sets an object name and hands the same
// pointer back, which lets creation, naming and storing fit in one statement. Texts are left to
// retranslateUi, which setupUi calls once all the widgets and tabs exist.
template <typename W> W *named(W *widget, const char *name)
{
	widget->setObjectName(QString::fromLatin1(name));
	return widget;
}

// Value labels show what a mod file says as it is written, never as markup.
QLabel *plainLabel(QWidget *parent, const char *name)
{
	auto *label = named(new QLabel(parent), name);
	label->setTextFormat(Qt::PlainText);
	return label;
}

// The vertical policy is Expanding, so the spacer takes the height left over in its grid and the
// rows above stay together at the top. The layout that receives it becomes its owner.
QSpacerItem *verticalSpacer() { return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding); }

} // namespace

// Parents and layouts own what is created here; the form holds plain pointers and deletes nothing.
// Positions outside the two grids are fixed pixels, so those widgets do not follow a change of
// window size.
void LauncherWindow::setupUi()
{
	auto &f = *ui;
	// A name given to the window beforehand is kept.
	if (objectName().isEmpty())
		setObjectName(QStringLiteral("LauncherWindow"));
	resize(800, 575);

	f.centralwidget = named(new QWidget(this), "centralwidget");
	f.tabWidget = named(new QTabWidget(f.centralwidget), "tabWidget");
	// The tabs end at y 511, which leaves room for the buttons, placed from y 530 to 562 in a
	// window 575 high.
	f.tabWidget->setGeometry(QRect(0, 0, 791, 511));

	// Settings
	f.settingsTab = named(new QWidget(), "settingsTab");
	// The grid manages this inner widget rather than the tab page itself, so its rows and columns
	// stay within the fixed rectangle set next.
	f.gridLayoutWidget_2 = named(new QWidget(f.settingsTab), "gridLayoutWidget_2");
	f.gridLayoutWidget_2->setGeometry(QRect(0, 0, 781, 481));
	f.gridLayout_2 = named(new QGridLayout(f.gridLayoutWidget_2), "gridLayout_2");
	f.gridLayout_2->setContentsMargins(0, 0, 0, 0);
	auto *settingsGrid = f.gridLayoutWidget_2;
	f.resolutionLabel = named(new QLabel(settingsGrid), "resolutionLabel");
	f.gridLayout_2->addWidget(f.resolutionLabel, 0, 0);
	f.resolutionBox = named(new QComboBox(settingsGrid), "resolutionBox");
	f.gridLayout_2->addWidget(f.resolutionBox, 0, 1);
	f.customResolutionLabel = named(new QLabel(settingsGrid), "customResolutionLabel");
	f.gridLayout_2->addWidget(f.customResolutionLabel, 1, 0);
	// Created without a parent, since addLayout below hands it to the grid. The edits inside it
	// still have the grid's widget as their parent, because a layout cannot be a widget's parent.
	f.horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
	f.customResolutionX = named(new QLineEdit(settingsGrid), "customResolutionX");
	f.customResolutionX->setInputMask(QString());
	f.horizontalLayout->addWidget(f.customResolutionX);
	f.customResolutionByLabel = named(new QLabel(settingsGrid), "customResolutionByLabel");
	f.horizontalLayout->addWidget(f.customResolutionByLabel);
	f.customResolutionY = named(new QLineEdit(settingsGrid), "customResolutionY");
	f.customResolutionY->setInputMask(QString());
	f.horizontalLayout->addWidget(f.customResolutionY);
	// Nesting the row layout puts both edits and the label between them into one cell, so width
	// and height line up with the boxes in column 1.
	f.gridLayout_2->addLayout(f.horizontalLayout, 1, 1);
	f.screenModeLabel = named(new QLabel(settingsGrid), "screenModeLabel");
	f.gridLayout_2->addWidget(f.screenModeLabel, 2, 0);
	f.screenModeBox = named(new QComboBox(settingsGrid), "screenModeBox");
	f.gridLayout_2->addWidget(f.screenModeBox, 2, 1);
	f.scaleLabel = named(new QLabel(settingsGrid), "scaleLabel");
	f.gridLayout_2->addWidget(f.scaleLabel, 3, 0);
	f.scaleBox = named(new QComboBox(settingsGrid), "scaleBox");
	f.gridLayout_2->addWidget(f.scaleBox, 3, 1);
	f.displayNumLabel = named(new QLabel(settingsGrid), "displayNumLabel");
	f.gridLayout_2->addWidget(f.displayNumLabel, 4, 0);
	f.displayNumBox = named(new QComboBox(settingsGrid), "displayNumBox");
	f.gridLayout_2->addWidget(f.displayNumBox, 4, 1);
	f.languageLabel = named(new QLabel(settingsGrid), "languageLabel");
	f.gridLayout_2->addWidget(f.languageLabel, 5, 0);
	// Left empty here; rebuildLanguageList fills it from the enabled mods.
	f.languageBox = named(new QComboBox(settingsGrid), "languageBox");
	f.gridLayout_2->addWidget(f.languageBox, 5, 1);
	f.mouseGrabLabel = named(new QLabel(settingsGrid), "mouseGrabLabel");
	f.gridLayout_2->addWidget(f.mouseGrabLabel, 6, 0);
	f.mouseCaptureCheckBox = named(new QCheckBox(settingsGrid), "mouseCaptureCheckBox");
	f.mouseCaptureCheckBox->setCheckable(true);
	f.mouseCaptureCheckBox->setChecked(false);
	f.gridLayout_2->addWidget(f.mouseCaptureCheckBox, 6, 1);
	f.gridLayout_2->addItem(verticalSpacer(), 7, 1);
	// The page was created without a parent and passes to the tab widget here. Its title is set
	// later by retranslateUi.
	f.tabWidget->addTab(f.settingsTab, QString());

	// Paths
	f.pathsTab = named(new QWidget(), "pathsTab");
	f.gridLayoutWidget = named(new QWidget(f.pathsTab), "gridLayoutWidget");
	f.gridLayoutWidget->setGeometry(QRect(10, 0, 771, 481));
	f.gridLayout = named(new QGridLayout(f.gridLayoutWidget), "gridLayout");
	f.gridLayout->setContentsMargins(0, 0, 0, 0);
	auto *pathsGrid = f.gridLayoutWidget;
	f.cdPathLabel = named(new QLabel(pathsGrid), "cdPathLabel");
	f.gridLayout->addWidget(f.cdPathLabel, 0, 0);
	f.cdPath = named(new QLineEdit(pathsGrid), "cdPath");
	f.gridLayout->addWidget(f.cdPath, 0, 1);
	f.browseCDDir = named(new QPushButton(pathsGrid), "browseCDDir");
	f.gridLayout->addWidget(f.browseCDDir, 0, 2);
	f.browseCDFile = named(new QPushButton(pathsGrid), "browseCDFile");
	f.gridLayout->addWidget(f.browseCDFile, 0, 3);
	f.autodetectButton = named(new QPushButton(pathsGrid), "autodetectButton");
	f.gridLayout->addWidget(f.autodetectButton, 0, 4);
	f.dataPathLabel = named(new QLabel(pathsGrid), "dataPathLabel");
	f.gridLayout->addWidget(f.dataPathLabel, 2, 0);
	f.dataPath = named(new QLineEdit(pathsGrid), "dataPath");
	f.gridLayout->addWidget(f.dataPath, 2, 1);
	f.browseDataDir = named(new QPushButton(pathsGrid), "browseDataDir");
	f.gridLayout->addWidget(f.browseDataDir, 2, 3);
	f.gridLayout->addItem(verticalSpacer(), 3, 1);
	f.tabWidget->addTab(f.pathsTab, QString());

	// Mods
	f.modsTab = named(new QWidget(), "modsTab");
	auto *mods = f.modsTab;
	f.label = named(new QLabel(mods), "label");
	f.label->setGeometry(QRect(10, 30, 251, 16));
	f.enabledModsList = named(new QListWidget(mods), "enabledModsList");
	f.enabledModsList->setGeometry(QRect(10, 50, 351, 192));
	f.enabledModsList->setDragEnabled(true);
	// Rows can be dragged only within this list. Their order matters, because rebuildModList joins
	// the mods from the top row down.
	f.enabledModsList->setDragDropMode(QAbstractItemView::InternalMove);
	f.label_2 = named(new QLabel(mods), "label_2");
	f.label_2->setGeometry(QRect(10, 250, 251, 16));
	f.disabledModsList = named(new QListWidget(mods), "disabledModsList");
	// This list gets no drag mode of its own, as the order of disabled mods is not stored.
	f.disabledModsList->setGeometry(QRect(10, 270, 351, 211));
	f.enableButton = named(new QPushButton(mods), "enableButton");
	f.enableButton->setGeometry(QRect(370, 50, 113, 32));
	f.disableButton = named(new QPushButton(mods), "disableButton");
	f.disableButton->setGeometry(QRect(370, 80, 113, 32));
	f.label_4 = named(new QLabel(mods), "label_4");
	f.label_4->setGeometry(QRect(500, 20, 131, 16));
	f.nameLabel = named(new QLabel(mods), "nameLabel");
	f.nameLabel->setGeometry(QRect(500, 50, 59, 16));
	f.authorLabel = named(new QLabel(mods), "authorLabel");
	f.authorLabel->setGeometry(QRect(500, 90, 59, 16));
	f.linkLabel = named(new QLabel(mods), "linkLabel");
	f.linkLabel->setGeometry(QRect(500, 130, 59, 16));
	f.versionLabel = named(new QLabel(mods), "versionLabel");
	f.versionLabel->setGeometry(QRect(500, 170, 59, 16));
	f.descriptionLabel = named(new QLabel(mods), "descriptionLabel");
	f.descriptionLabel->setGeometry(QRect(500, 210, 111, 16));
	// Each value label sits 20 pixels below its caption and 10 to the right: the name caption is
	// at 500, 50 and its value at 510, 70. Moving one means moving the other.
	f.modName = plainLabel(mods, "modName");
	f.modName->setGeometry(QRect(510, 70, 271, 16));
	f.modAuthor = plainLabel(mods, "modAuthor");
	f.modAuthor->setGeometry(QRect(510, 110, 271, 16));
	// Starts as plain text like the other values; showModInfo switches it to rich text for web
	// addresses alone.
	f.modLink = plainLabel(mods, "modLink");
	f.modLink->setGeometry(QRect(510, 150, 271, 16));
	// Lets the label open a clicked link itself instead of emitting linkActivated. It matters only
	// while the label shows rich text.
	f.modLink->setOpenExternalLinks(true);
	f.modVersion = plainLabel(mods, "modVersion");
	f.modVersion->setGeometry(QRect(510, 190, 271, 16));
	f.modDescription = plainLabel(mods, "modDescription");
	f.modDescription->setGeometry(QRect(510, 230, 271, 131));
	// A label centres its text vertically by default, which would leave a short description
	// floating in the middle of this 131 pixel high box.
	f.modDescription->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
	f.modDescription->setWordWrap(true);
	f.tabWidget->addTab(f.modsTab, QString());

	// Both bottom buttons belong to the central widget and not to a tab page, so they stay visible
	// whichever tab is open.
	f.playButton = named(new QPushButton(f.centralwidget), "playButton");
	f.playButton->setGeometry(QRect(320, 530, 113, 32));
	f.exitButton = named(new QPushButton(f.centralwidget), "exitButton");
	f.exitButton->setGeometry(QRect(10, 530, 113, 32));
	// The main window takes ownership of the central widget and, through it, of the tabs and
	// buttons.
	setCentralWidget(f.centralwidget);

	// Must follow the creation of all widgets and the addTab calls: it dereferences the form's
	// pointers and looks each tab up by its page.
	retranslateUi();
	f.tabWidget->setCurrentIndex(0);
}

// Sets texts only and creates nothing, so it can be called again after setupUi, for instance when
// another translation is installed.
void LauncherWindow::retranslateUi()
{
	auto &f = *ui;
	// The context and the English text together form the lookup key, so changing either one
	// detaches existing translations. Without a translation the English text itself is returned.
	auto t = [](const char *text) { return QCoreApplication::translate("LauncherWindow", text); };
	setWindowTitle(t("Vantorel Launcher"));
	f.resolutionLabel->setText(t("Resolution"));
	f.customResolutionLabel->setText(t("Custom Resolution"));
	f.customResolutionByLabel->setText(t("x"));
	f.screenModeLabel->setText(t("Mode"));
	f.scaleLabel->setText(t("Screen scale"));
	f.scaleBox->setToolTip(t("Scale up game viewport to accomidate modern screen resolution."));
	f.displayNumLabel->setText(t("Show on:"));
	f.languageLabel->setText(t("Language"));
	f.mouseGrabLabel->setText(t("Capture Mouse"));
	f.mouseCaptureCheckBox->setText(QString());
	// The tab is found through its page, so the titles stay right if the order of the addTab calls
	// changes.
	f.tabWidget->setTabText(f.tabWidget->indexOf(f.settingsTab), t("Settings"));
	f.cdPathLabel->setText(t("CD Path"));
	f.browseCDDir->setText(t("Browse directory"));
	f.browseCDFile->setText(t("Browse file"));
	f.autodetectButton->setText(t("Autodetect"));
	f.dataPathLabel->setText(t("Data Path"));
	f.browseDataDir->setText(t("Browse"));
	f.tabWidget->setTabText(f.tabWidget->indexOf(f.pathsTab), t("Paths"));
	f.label->setText(t("Enabled mods"));
	f.label_2->setText(t("Disabled mods"));
	f.enableButton->setText(t("Enable"));
	f.disableButton->setText(t("Disable"));
	f.label_4->setText(t("Selected mod info"));
	f.nameLabel->setText(t("Name"));
	f.authorLabel->setText(t("Author"));
	f.linkLabel->setText(t("Link"));
	f.versionLabel->setText(t("Version"));
	f.descriptionLabel->setText(t("Description"));
	// These five are placeholders that showModInfo replaces once a mod is selected. Calling this
	// method again puts them back over the details on display.
	f.modName->setText(t("modName"));
	f.modAuthor->setText(t("modAuthor"));
	f.modLink->setText(t("modLink"));
	f.modVersion->setText(t("modVersion"));
	f.modDescription->setText(t("modDescription"));
	f.tabWidget->setTabText(f.tabWidget->indexOf(f.modsTab), t("Mods"));
	f.playButton->setText(t("Play"));
	f.exitButton->setText(t("Exit"));
}

} // namespace Vantorel
