#pragma once

#include "support/tempdir.h"
#include "tools/launcher/launcherplatform.h"
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vantorel::LauncherTest
{

// A registry, volumes and a process starter that the test sets up and reads back.
class FakePlatform : public LauncherPlatform
{
  public:
	struct Start
	{
		QString program;
		QStringList arguments;
		// The settings file as it was when the game was started ("" when missing).
		std::string settingsText;
	};

	std::map<std::pair<QString, QString>, QString> registry;
	QList<Volume> volumes;
	QString programPath = QStringLiteral("/opt/vantorel/bin/Vantorel");
	bool startSucceeds = true;
	std::filesystem::path settingsFile;

	mutable int registryReads = 0;
	std::vector<Start> starts;

	QString readRegistryString(const QString &fullKey, const QString &valueName) const override;
	QList<Volume> mountedVolumes() const override { return volumes; }
	QString gameProgramPath() const override { return programPath; }
	bool startDetached(const QString &program, const QStringList &arguments) override;
};

// Answers the launcher's questions from a script and records what was asked.
class FakePrompts : public LauncherPrompts
{
  public:
	struct Asked
	{
		QString title;
		QString label;
		QStringList items;
	};
	// The answer to every question; no value is "Cancel".
	std::optional<QString> answer;
	std::vector<Asked> asked;

	std::optional<QString> chooseItem(QWidget *parent, const QString &title, const QString &label,
	                                  const QStringList &items) override;
	std::optional<QString> openFile(QWidget *parent, const QString &caption, const QString &startPath,
	                                const QString &filter) override;
	std::optional<QString> existingDirectory(QWidget *parent, const QString &caption,
	                                         const QString &startPath) override;
};

// A temporary working directory holding "portable.txt", so that the launcher reads and
// writes the game's settings file "Vantorel_settings.conf" there; the preference directory
// lies inside it as well. The option store starts empty; the previous working directory
// comes back at the end.
class LauncherHome
{
  public:
	LauncherHome();
	~LauncherHome();
	LauncherHome(const LauncherHome &) = delete;
	LauncherHome &operator=(const LauncherHome &) = delete;

	const TestSupport::TempDir &dir() const { return root; }
	std::filesystem::path settingsPath() const { return root.path() / "Vantorel_settings.conf"; }
	void writeSettings(const std::string &text) const;
	// The settings file by full key ("Framework.Screen.Width"); empty when missing.
	std::map<std::string, std::string> settings() const;

  private:
	TestSupport::TempDir root;
	std::filesystem::path previous;
};

// The settings text by full key, as a settings file lays it out (sections in brackets).
std::map<std::string, std::string> parseSettings(const std::string &text);

// A mod directory below modsDir with a "modinfo.xml" of these fields; languages are IDs.
void writeMod(const std::filesystem::path &modsDir, const std::string &directory, const std::string &name,
              const std::vector<std::string> &languages = {}, const std::string &link = "",
              const std::string &description = "");

// An ISO image holding the given files (lower-case paths), as the CD writers lay it out.
std::vector<uint8_t> isoWith(const std::map<std::string, std::vector<uint8_t>> &files);
// An ISO image with the CD's marker file "music".
std::vector<uint8_t> cdIso();

} // namespace Vantorel::LauncherTest
