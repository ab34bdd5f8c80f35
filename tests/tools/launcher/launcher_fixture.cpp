/*
 * Gives the launcher tests their surroundings: fakes that record each call and return what the
 * test has preset, a scratch home, and writers for settings, mods and small CD images.
 * LauncherHome changes the working directory, the environment and the configuration of the whole
 * process, so it has to exist before code that depends on them runs.
 */
#include "launcher_fixture.h"
#include "framework/configfile.h"
#include "support/cdimage.h"
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Vantorel::LauncherTest
{

QString FakePlatform::readRegistryString(const QString &fullKey, const QString &valueName) const
{
	// Counted before the lookup, so reads of unknown keys count too.
	registryReads++;
	auto it = registry.find({fullKey, valueName});
	return it == registry.end() ? QString() : it->second;
}

bool FakePlatform::startDetached(const QString &program, const QStringList &arguments)
{
	// Takes a copy of the settings at the moment of the start, which shows whether they were saved
	// before the program was launched. The start is recorded even when it is set to fail.
	std::string text;
	if (!settingsFile.empty() && std::filesystem::exists(settingsFile))
		text = TestSupport::readFileText(settingsFile);
	starts.push_back({program, arguments, text});
	return startSucceeds;
}

// The answer is not checked against the items and stays set for later calls; no value means the
// user cancelled.
std::optional<QString> FakePrompts::chooseItem(QWidget *, const QString &title, const QString &label,
                                               const QStringList &items)
{
	asked.push_back({title, label, items});
	return answer;
}

std::optional<QString> FakePrompts::openFile(QWidget *, const QString &caption, const QString &startPath,
                                             const QString &filter)
{
	// The start path is recorded in the label's place and the filter as the only item.
	asked.push_back({caption, startPath, {filter}});
	return answer;
}

std::optional<QString> FakePrompts::existingDirectory(QWidget *, const QString &caption, const QString &startPath)
{
	asked.push_back({caption, startPath, {}});
	return answer;
}

LauncherHome::LauncherHome() : previous(std::filesystem::current_path())
{
	root.write("portable.txt", std::string());
	std::filesystem::create_directories(root.path() / "home");
	setenv("XDG_DATA_HOME", (root.path() / "home").c_str(), 1);
	std::filesystem::current_path(root.path());
	// Comes last, once the directory and the environment are in place.
	resetConfigForTesting();
}

LauncherHome::~LauncherHome()
{
	// Runs before the members are destroyed, so the process has left the scratch directory by the
	// time root goes.
	std::filesystem::current_path(previous);
	resetConfigForTesting();
}

void LauncherHome::writeSettings(const std::string &text) const { root.write("Vantorel_settings.conf", text); }

std::map<std::string, std::string> LauncherHome::settings() const
{
	if (!std::filesystem::exists(settingsPath()))
		return {};
	return parseSettings(TestSupport::readFileText(settingsPath()));
}

// Flattens the text to "section.name" keys: "[Framework]" followed by "CD=a=b" gives
// "Framework.CD" with the value "a=b", as only the first equals sign splits. Lines without one are
// skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> parseSettings(const std::string &text)
{
	std::map<std::string, std::string> values;
	std::string section;
	for (const auto &line : TestSupport::linesOf(text))
	{
		if (line.empty())
			continue;
		if (line.front() == '[' && line.back() == ']')
		{
			section = line.substr(1, line.size() - 2);
			continue;
		}
		const auto equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		const auto name = line.substr(0, equals);
		values[section.empty() ? name : section + "." + name] = line.substr(equals + 1);
	}
	return values;
}

// The texts go into the XML as they are, so callers must pass them already escaped.
void writeMod(const std::filesystem::path &modsDir, const std::string &directory, const std::string &name,
              const std::vector<std::string> &languages, const std::string &link, const std::string &description)
{
	std::ostringstream xml;
	xml << "<?xml version=\"1.0\"?>\n<vantorel_modinfo>\n  <name>" << name << "</name>\n"
	    << "  <author>Author of " << name << "</author>\n  <version>1.2</version>\n"
	    << "  <description>" << description << "</description>\n  <link>" << link << "</link>\n"
	    << "  <id>org.test." << directory << "</id>\n  <languages>\n";
	for (const auto &language : languages)
		xml << "    <entry><ID>" << language << "</ID></entry>\n";
	xml << "  </languages>\n</vantorel_modinfo>\n";
	std::filesystem::create_directories(modsDir / directory);
	std::ofstream(modsDir / directory / "modinfo.xml") << xml.str();
}

std::vector<uint8_t> isoWith(const std::map<std::string, std::vector<uint8_t>> &files)
{
	TestSupport::HostTree tree(files.begin(), files.end());
	return TestSupport::buildIsoImage(TestSupport::isoEntriesFor(tree)).bytes;
}

// The smallest disc the path check accepts: a single file, "music".
std::vector<uint8_t> cdIso() { return isoWith({{"music", TestSupport::patternBytes(512, 7)}}); }

} // namespace Vantorel::LauncherTest
