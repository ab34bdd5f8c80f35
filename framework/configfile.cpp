/*
 * Keeps the program's options in one mutex-guarded store, fills it from registered defaults, the
 * command line and a settings file, and writes values back to that file. Options register first,
 * usually through option objects that keep a pointer to their record; parseOptions() then builds
 * the parser from the records and copies its typed results back into them. Reads work only after
 * that and prefer a record's value over its parsedValue. Saving writes just the records holding a
 * value, through AtomicFile. Messages raised under the lock are mostly queued and logged after it
 * is released.
 */
#include "framework/configfile.h"
#include "framework/atomicfile.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include <algorithm>
#include <boost/program_options.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <physfs.h>
#include <shared_mutex>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace po = boost::program_options;

namespace Vantorel
{

// Defined with the option table; referencing it makes sure the table is linked into every
// program that uses the store.
void linkOptionTable();

// The store's record of one option. Records are never moved: option objects keep a pointer.
struct ConfigEntry
{
	UString section;
	UString name;
	// Empty when the option has no short form.
	UString shortName;
	// Section and name joined by makeKey(); the same text is the map key, the parser's long option
	// name and the key into vm.
	UString key;
	UString description;
	// The registered default; none for a flag without a value ("help").
	std::optional<ConfigValue> defaultValue;
	// Registered by parseOptions itself or as a positional argument: forgotten by a reset.
	bool transient = false;
	// Registration order, which is the order of the entries in the help text.
	size_t order = 0;
	// The option object this record belongs to, while it lives; none for the store's own
	// options and positional arguments.
	const ConfigOption *owner = nullptr;

	// The parsed value (command line, file or default); empty before parsing.
	std::optional<ConfigValue> parsedValue;
	// A value from the file or set at run time; wins over the parsed value and is saved.
	std::optional<ConfigValue> value;
	// The text the configuration file holds for this option (what was read, or last written).
	std::optional<UString> fileText;
	// A flag has no default and so no parsedValue; that it was given is kept here instead.
	bool flagGiven = false;
};

namespace
{

// Log records gathered while the store is locked and written once it is unlocked, so no
// log sink ever runs with the store's lock held.
class DeferredLog
{
  public:
	void add(LogLevel level, const char *prefix, UString text)
	{
		records.emplace_back(level, prefix, std::move(text));
	}
	// Locals are destroyed in reverse order, so a DeferredLog declared before the lock writes its
	// records after the lock is released. Declaring it after the lock would run the log sinks with
	// the lock held.
	~DeferredLog()
	{
		for (auto &[level, prefix, text] : records)
			logMessage(level, prefix, text);
	}

  private:
	std::vector<std::tuple<LogLevel, UString, UString>> records;
};

// The cases follow the index of ConfigValue's alternatives: 0 int, 1 float, 2 bool, 3 string. A
// bool becomes 1 or 0, which the parser's bool reader accepts when the file is read again.
UString valueText(const ConfigValue &value)
{
	switch (value.index())
	{
		case 0:
			return toString(std::get<int>(value));
		case 1:
			return toString(std::get<float>(value));
		case 2:
			return std::get<bool>(value) ? "1" : "0";
		default:
			return std::get<UString>(value);
	}
}

// Uses the same index order as valueText(); serves the message for a value of the wrong type.
const char *typeName(size_t index)
{
	switch (index)
	{
		case 0:
			return "int";
		case 1:
			return "float";
		case 2:
			return "bool";
		default:
			return "string";
	}
}

// The configuration-file reader strips everything from a '#' and trims blanks, so such texts
// would read back differently.
bool readsBackAsWritten(const UString &text)
{
	// A line break would end the entry early, and "a#b" would come back as "a".
	if (text.find_first_of("#\r\n") != UString::npos)
		return false;
	// front() and back() are undefined on an empty string, which itself reads back unchanged.
	if (!text.empty())
	{
		const char first = text.front();
		const char last = text.back();
		if (first == ' ' || first == '\t' || last == ' ' || last == '\t')
			return false;
	}
	return true;
}

// One overload for each alternative of ConfigValue, so that std::visit in addToParser() picks the
// parser type matching the default. The type given to po::value here must be the one vmValue()
// casts back to.
po::typed_value<int> *parserValue(int defaultValue)
{
	return po::value<int>()->default_value(defaultValue);
}
po::typed_value<float> *parserValue(float defaultValue)
{
	// The second argument is the text the help shows for the default; left to the library, 0.1f
	// could appear as 0.100000001.
	return po::value<float>()->default_value(defaultValue, toString(defaultValue));
}
po::typed_value<bool> *parserValue(bool defaultValue)
{
	return po::value<bool>()->default_value(defaultValue);
}
po::typed_value<std::string> *parserValue(const UString &defaultValue)
{
	return po::value<std::string>()->default_value(defaultValue, defaultValue);
}

} // namespace

// The state behind ConfigFile. Apart from addPositionalArgument(), which locks for itself, the
// methods here take no lock and rely on the caller holding the mutex; it is not recursive, so they
// must not call back into ConfigFile.
class ConfigFileImpl
{
  public:
	// Option groups by section, built when the options are parsed.
	std::map<UString, std::unique_ptr<po::options_description>> sections;
	std::unique_ptr<po::options_description> allOptions = std::make_unique<po::options_description>();
	// Typed results of the parser by key. The command line is stored before the file, and a later
	// store replaces only defaults, so the command line wins.
	po::variables_map vm;
	po::positional_options_description positionalDescription;
	// Set once the command line has been stored and cleared by reset(). Until then reads fail and
	// nothing is saved.
	bool parsed = false;
	std::vector<UString> positionalNames;
	UString programName = "program";
	// Every registered option by key; the entries holding a `value` are the saved values.
	std::map<UString, ConfigEntry> entries;
	// Not set back by reset(): records that survive it keep lower numbers than those registered
	// afterwards.
	size_t nextOrder = 0;
	// Shared for lookups, exclusive for whatever changes a record, the groups or the parser state.
	std::shared_mutex mutex;

	// latePrefix names the caller in the report of an option added after parsing
	// (this function itself when null).
	ConfigEntry *registerLocked(DeferredLog &log, const UString &section, const UString &name,
	                            const UString &shortName, const UString &description,
	                            std::optional<ConfigValue> defaultValue, bool transient,
	                            const char *latePrefix = nullptr,
	                            const ConfigOption *owner = nullptr);
	// Declares the next positional argument: one command-line word, read back as the
	// string option of the empty section named `name`.
	void addPositionalArgument(const UString &name, const UString &description);
	void addToParser(po::options_description &group, const ConfigEntry &entry);
	void buildGroups();
	void refreshParsedValues();
	std::optional<ConfigValue> vmValue(const ConfigEntry &entry) const;
	std::optional<ConfigValue> effective(const UString &key) const;
	void showHelpLocked();
	bool saveLocked(DeferredLog &log);
	void reset();
};

namespace
{

// ("Config", "File") gives "Config.File"; ("", "help") gives "help".
UString makeKey(const UString &section, const UString &name)
{
	return section.empty() ? name : section + "." + name;
}

} // namespace

// Adds a record or, for a known key, returns the existing one with its first default, description
// and order unchanged. The returned pointer stays good while other options are added because map
// nodes do not move; only reset() erases records, and only transient ones.
ConfigEntry *ConfigFileImpl::registerLocked(DeferredLog &log, const UString &section,
                                            const UString &name, const UString &shortName,
                                            const UString &description,
                                            std::optional<ConfigValue> defaultValue,
                                            bool transient, const char *latePrefix,
                                            const ConfigOption *owner)
{
	// Only reported: the option is still registered below.
	if (parsed)
		log.add(LogLevel::Error, latePrefix ? latePrefix : __PRETTY_FUNCTION__,
		        "Adding option when already parsed");
	const UString key = makeKey(section, name);
	auto existing = entries.find(key);
	if (existing != entries.end())
	{
		log.add(LogLevel::Error, __PRETTY_FUNCTION__,
		        format("Option \"{0}\" registered twice", key));
		// An option object made again after the first one was destroyed (a test's local
		// option) takes over the record it left.
		if (!existing->second.owner && !existing->second.transient)
			existing->second.owner = owner;
		return &existing->second;
	}
	ConfigEntry &entry = entries[key];
	entry.section = section;
	entry.name = name;
	entry.shortName = shortName;
	entry.key = key;
	entry.description = description;
	entry.defaultValue = std::move(defaultValue);
	entry.transient = transient;
	entry.order = nextOrder++;
	entry.owner = owner;
	// Before parsing, buildGroups() does this for all records at once.
	if (parsed)
	{
		// Known to the help text and describe() from now on, but without a parsed value.
		auto &group = sections[section];
		if (!group)
		{
			group = std::make_unique<po::options_description>(
			    section + " options", po::options_description::m_default_line_length,
			    po::options_description::m_default_line_length / 2);
			allOptions->add(*group);
		}
		addToParser(*group, entry);
	}
	return &entry;
}

void ConfigFileImpl::addToParser(po::options_description &group, const ConfigEntry &entry)
{
	UString parserName = entry.key;
	// The parser reads "help,h" as the long name --help with the short form -h.
	if (!entry.shortName.empty())
		parserName += "," + entry.shortName;
	// Without a default there is no type to parse, so the option becomes a switch that takes no
	// value.
	if (!entry.defaultValue)
	{
		group.add_options()(parserName.c_str(), entry.description.c_str());
		return;
	}
	// The type held by the default selects the parserValue() overload, so the parser itself checks
	// and converts the text given for this option.
	std::visit([&](const auto &value)
	           { group.add_options()(parserName.c_str(), parserValue(value), entry.description.c_str()); },
	           *entry.defaultValue);
}

// Rebuilds the groups from the records. parseOptions() calls it after registering its own options,
// since the parser learns only what is in the groups at that moment.
void ConfigFileImpl::buildGroups()
{
	sections.clear();
	// The second width is the least room kept for the descriptions, here half of a line.
	allOptions = std::make_unique<po::options_description>(
	    po::options_description::m_default_line_length,
	    po::options_description::m_default_line_length / 2);
	std::vector<const ConfigEntry *> ordered;
	for (auto &[key, entry] : entries)
		ordered.push_back(&entry);
	// The map yields the records by key; sorting brings back registration order within each group.
	// The groups themselves stay in the order of their section names.
	std::sort(ordered.begin(), ordered.end(),
	          [](const ConfigEntry *a, const ConfigEntry *b) { return a->order < b->order; });
	for (auto *entry : ordered)
	{
		auto &group = sections[entry->section];
		if (!group)
		{
			group = std::make_unique<po::options_description>(
			    entry->section + " options", po::options_description::m_default_line_length,
			    po::options_description::m_default_line_length / 2);
		}
		addToParser(*group, *entry);
	}
	// add() copies a group, so the groups must be full before this point: an option put into one
	// later would not reach allOptions.
	for (auto &[section, group] : sections)
		allOptions->add(*group);
}

// Takes the typed value of one record out of the parser's results; nothing for a flag or for an
// option the parser has not seen.
std::optional<ConfigValue> ConfigFileImpl::vmValue(const ConfigEntry &entry) const
{
	auto it = vm.find(entry.key);
	if (it == vm.end() || !entry.defaultValue || it->second.empty())
		return std::nullopt;
	const auto &any = it->second.value();
	// any_cast throws unless the type is exactly the stored one, so the index of the default,
	// which also chose the parser type, chooses the cast.
	switch (entry.defaultValue->index())
	{
		case 0:
			return ConfigValue(boost::any_cast<int>(any));
		case 1:
			return ConfigValue(boost::any_cast<float>(any));
		case 2:
			return ConfigValue(boost::any_cast<bool>(any));
		default:
			return ConfigValue(boost::any_cast<std::string>(any));
	}
}

// Has to follow each store into vm, as reads look at the records and not at vm. It leaves value
// alone.
void ConfigFileImpl::refreshParsedValues()
{
	for (auto &[key, entry] : entries)
	{
		entry.parsedValue = vmValue(entry);
		entry.flagGiven = !entry.defaultValue && vm.count(key) > 0;
	}
}

// Gives nothing both for an unknown key and for an option without any value. It does not look at
// parsed, which is up to the caller.
std::optional<ConfigValue> ConfigFileImpl::effective(const UString &key) const
{
	auto it = entries.find(key);
	if (it == entries.end())
		return std::nullopt;
	if (it->second.value)
		return it->second.value;
	return it->second.parsedValue;
}

void ConfigFileImpl::showHelpLocked()
{
	std::cout << "Usage: " << programName << " [options]";
	for (auto &name : positionalNames)
		std::cout << " " << name;
	std::cout << "\n";
	// The groups exist only once buildGroups() has run; before that just the usage line is
	// printed.
	for (auto &[section, group] : sections)
		std::cout << *group << "\n";
	std::cout.flush();
}

// Rebuilds the whole file from the records that hold a value, so options known only by their
// default or the command line are left out, and comments in the old file are not carried over.
// False before parsing, without a path or when a write step fails; true when there was nothing to
// write.
bool ConfigFileImpl::saveLocked(DeferredLog &log)
{
	if (!parsed)
		return false;
	const auto pathValue = effective("Config.File");
	// Index 3 is the string alternative.
	const UString path = pathValue && pathValue->index() == 3 ? std::get<UString>(*pathValue) : "";

	// Lines per section, both in byte-wise key order.
	std::map<UString, std::vector<UString>> lines;
	std::vector<std::pair<ConfigEntry *, UString>> written;
	for (auto &[key, entry] : entries)
	{
		if (!entry.value)
			continue;
		// The last part is the name within the section and the rest is the section: "A.B.C"
		// becomes C= under [A.B], which the reader joins to "A.B.C" again.
		const auto parts = split(key, ".");
		if (parts.empty())
		{
			log.add(LogLevel::Error, __PRETTY_FUNCTION__, format("Invalid option string \"{0}\"", key));
			continue;
		}
		UString section;
		for (size_t i = 0; i + 1 < parts.size(); i++)
			section += (i > 0 ? "." : "") + parts[i];
		UString text = valueText(*entry.value);
		if (!readsBackAsWritten(text))
		{
			log.add(LogLevel::Error, __PRETTY_FUNCTION__,
			        format("Value \"{0}\" of option \"{1}\" would not read back as written; "
			               "keeping the value the config file had",
			               text, key));
			// With no earlier line to keep, the option is left out of the file.
			if (!entry.fileText)
				continue;
			text = *entry.fileText;
		}
		lines[section].push_back(parts.back() + "=" + text);
		// Only noted here: fileText may change no sooner than the file does.
		written.emplace_back(&entry, text);
	}
	// Nothing to write: no value at all, or only values that were refused above and that
	// the file never named.
	if (lines.empty())
		return true;
	// Checked after the lines are gathered, so a missing path is an error only when there is
	// something to save.
	if (path.empty())
	{
		log.add(LogLevel::Error, __PRETTY_FUNCTION__, "No config file path to save to");
		return false;
	}

	namespace fs = std::filesystem;
	const fs::path filePath(path);
	const fs::path parent = filePath.parent_path();
	// A bare file name, as used in portable mode, has no parent and needs no folder.
	if (!parent.empty())
	{
		std::error_code error;
		// AtomicFile does not create the folder. One that already exists is no error.
		fs::create_directories(parent, error);
		if (error)
		{
			std::cerr << "Failed to write config file \"" << path << "\" : \"" << error.message()
			          << "\"" << std::endl;
			return false;
		}
	}

	std::string contents;
	for (auto &[section, sectionLines] : lines)
	{
		contents += "[" + section + "]\n";
		for (auto &line : sectionLines)
			contents += line + "\n";
	}

	// Runs only after a successful commit, so that fileText keeps matching the file on disk when
	// saving fails.
	const auto rememberWritten = [&]
	{
		for (auto &[entry, text] : written)
			entry->fileText = text;
	};

	// The file is replaced as a whole (through a symbolic link where it points; a device or
	// a pipe written in place): a crash or a full disk leaves the old file as it was.
	AtomicFile file(filePath);
	if (!file.isOpen())
	{
		std::cerr << "Failed to open config file \"" << std::quoted(path) << "\" for writing"
		          << std::endl;
		return false;
	}
	// The result can be ignored: commit() returns false if an earlier write failed.
	file.write(contents);
	if (!file.commit())
	{
		std::cerr << "Failed to write config file \"" << path << "\" : \"" << std::strerror(file.error())
		          << "\"" << std::endl;
		return false;
	}
	rememberWritten();
	return true;
}

// Returns the store to its state before parsing. Records of ordinary options stay, because option
// objects still point to them; transient ones go, because parseOptions() and the positional
// declarations register them anew.
void ConfigFileImpl::reset()
{
	vm = po::variables_map();
	positionalDescription = po::positional_options_description();
	positionalNames.clear();
	parsed = false;
	programName = "program";
	for (auto it = entries.begin(); it != entries.end();)
	{
		if (it->second.transient)
		{
			// erase() hands back the next record; advancing the erased iterator would be
			// undefined.
			it = entries.erase(it);
			continue;
		}
		it->second.parsedValue.reset();
		it->second.value.reset();
		it->second.fileText.reset();
		it->second.flagGiven = false;
		++it;
	}
	sections.clear();
	allOptions = std::make_unique<po::options_description>();
}

ConfigFile::ConfigFile() : pimpl(std::make_unique<ConfigFileImpl>()) {}

ConfigFile::~ConfigFile() = default;

// Built on first use, so option objects constructed during static initialisation in any file find
// it ready.
ConfigFile &config()
{
	// Never destroyed: options may be read until the very end of the process.
	static ConfigFile *instance = new ConfigFile();
	return *instance;
}

void resetConfigForTesting()
{
	auto &impl = *config().pimpl;
	std::unique_lock lock(impl.mutex);
	impl.reset();
}

// Without a default this is a switch: get() tells whether it was given, and setValue() refuses to
// give it a value.
ConfigEntry *ConfigFile::addOption(const UString &section, const UString &name,
                                   const UString &shortName, const UString &description)
{
	DeferredLog log;
	std::unique_lock lock(pimpl->mutex);
	return pimpl->registerLocked(log, section, name, shortName, description, std::nullopt, false);
}

// The owner is what makes the option visible to visitOptions(); the type of the default fixes the
// type the option accepts from then on.
ConfigEntry *ConfigFile::addOptionTyped(const UString &section, const UString &name,
                                        const UString &shortName, const UString &description,
                                        ConfigValue defaultValue, const ConfigOption *owner)
{
	DeferredLog log;
	std::unique_lock lock(pimpl->mutex);
	return pimpl->registerLocked(log, section, name, shortName, description,
	                             std::move(defaultValue), false, nullptr, owner);
}

// An object whose key was already registered shares the record without owning it. The comparison
// keeps its destruction from cutting off the object that does own the record.
void ConfigFile::releaseOption(ConfigEntry *entry, const ConfigOption *owner)
{
	if (!entry || !owner)
		return;
	std::unique_lock lock(pimpl->mutex);
	if (entry->owner == owner)
		entry->owner = nullptr;
}

void ConfigFile::visitOptions(const ConfigOptionVisitor &visitor)
{
	// Calling an empty std::function would throw.
	if (!visitor)
		return;
	// Taken under the lock, visited without it: the visitor reads options itself.
	std::vector<std::pair<const ConfigEntry *, std::optional<ConfigValue>>> options;
	{
		std::shared_lock lock(pimpl->mutex);
		for (auto &[key, entry] : pimpl->entries)
		{
			// Skips the store's own options, positional arguments and records whose object is
			// gone.
			if (!entry.owner)
				continue;
			// Stays empty before parsing, even for a value already set, matching the reads, which
			// fail until then.
			std::optional<ConfigValue> value;
			if (pimpl->parsed)
				value = entry.value ? entry.value : entry.parsedValue;
			options.emplace_back(&entry, std::move(value));
		}
	}
	std::sort(options.begin(), options.end(),
	          [](const auto &a, const auto &b) { return a.first->order < b.first->order; });
	for (auto &[entry, value] : options)
		visitor(*entry->owner, value);
}

void ConfigFileImpl::addPositionalArgument(const UString &name, const UString &description)
{
	DeferredLog log;
	std::unique_lock lock(mutex);
	// Declared too late, it is still listed, but the parser does not know it for this run.
	positionalNames.push_back(name);
	// The 1 lets each name take a single word, so words are handed out in the order of
	// declaration.
	positionalDescription.add(name.c_str(), 1);
	// The empty default makes an argument that was not given read as "" instead of throwing. It is
	// transient because reset() also drops the positional names.
	registerLocked(log, "", name, "", description, ConfigValue(UString()), true, __PRETTY_FUNCTION__);
}

void ConfigFile::addPositionalArgument(const UString &name, const UString &description)
{
	pimpl->addPositionalArgument(name, description);
}

// False means the options are ready for use; true means help was shown, parsing failed or this was
// a repeated call. The order matters: the program name goes into the settings path, that path is
// the default of Config.File, and all options must be registered before the groups are built.
bool ConfigFile::parseOptions(int argc, const char *const argv[])
{
	linkOptionTable();
	DeferredLog log;
	std::unique_lock lock(pimpl->mutex);
	auto &impl = *pimpl;
	if (impl.parsed)
	{
		log.add(LogLevel::Error, __PRETTY_FUNCTION__, "Already parsed options");
		return true;
	}

	if (argc >= 1 && argv && argv[0])
	{
		UString first = argv[0];
		// Both separators count: "bin/tool" and "C:\games\tool.exe" each give "tool".
		const size_t slash = first.find_last_of("/\\");
		UString name = slash == UString::npos ? first : first.substr(slash + 1);
		if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
			name.resize(name.size() - 4);
		impl.programName = name;
	}

	// PhysicsFS may be running already, for example when parsing again after a reset; a second
	// init would fail.
	if (!PHYSFS_isInit())
	{
		if (!PHYSFS_init(impl.programName.c_str()))
		{
			log.add(LogLevel::Error, __PRETTY_FUNCTION__,
			        format("Failed to init PHYSFS: {0}",
			               PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode())));
		}
	}

	UString settingsPath;
	// Only the presence of the file in the working directory counts, not its contents. The
	// settings path is then relative to that directory too.
	if (std::ifstream("./portable.txt").good())
	{
		log.add(LogLevel::Info, __PRETTY_FUNCTION__, "portable mode set");
		settingsPath = impl.programName + "_settings.conf";
	}
	else
	{
		// The directory comes back with its trailing separator, so the file name can be appended
		// directly.
		const char *prefDir =
		    PHYSFS_isInit() ? PHYSFS_getPrefDir("Vantorel", impl.programName.c_str()) : nullptr;
		if (prefDir)
		{
			settingsPath = UString(prefDir) + "settings.conf";
		}
		else
		{
			// No settings file rather than one in some unintended place.
			log.add(LogLevel::Error, __PRETTY_FUNCTION__,
			        "Cannot determine the preference directory: the settings file is neither "
			        "read nor written");
		}
	}

	impl.registerLocked(log, "", "help", "h", "Show help text and exit", std::nullopt, true);
	// As the computed path is only the default, --Config.File on the command line can name another
	// file.
	impl.registerLocked(log, "Config", "File", "", "Path to config file", ConfigValue(settingsPath),
	                    true);
	impl.registerLocked(log, "Config", "Read", "", "Read the config file at startup",
	                    ConfigValue(true), true);
	impl.registerLocked(log, "Config", "Save", "", "Save the config file at exit", ConfigValue(true),
	                    true);
	impl.buildGroups();

	std::vector<std::string> arguments;
	// Skips the program name; a null entry becomes an empty word, since a std::string cannot be
	// built from null.
	for (int i = 1; argv && i < argc; i++)
		arguments.emplace_back(argv[i] ? argv[i] : "");
	try
	{
		// Unknown options do not stop the parse; they are collected below and reported as
		// warnings.
		auto parsedLine = po::command_line_parser(arguments)
		                      .options(*impl.allOptions)
		                      .positional(impl.positionalDescription)
		                      .allow_unregistered()
		                      .run();
		po::store(parsedLine, impl.vm);
		for (auto &token : po::collect_unrecognized(parsedLine.options, po::exclude_positional))
			log.add(LogLevel::Warning, __PRETTY_FUNCTION__, format("Ignoring option \"{0}\"", token));
		po::notify(impl.vm);
	}
	catch (const po::error &e)
	{
		// The parser's message fills placeholders such as "%canonical_option%" with the words
		// given, and never ends when a word holds the placeholder itself: with a '%' on the line
		// the message is not asked for.
		const bool percent = std::any_of(arguments.begin(), arguments.end(),
		                                 [](const std::string &a) { return a.find('%') != std::string::npos; });
		std::cerr << "Failed to parse options: \""
		          << (percent ? std::string("an option that cannot be read") : std::string(e.what())) << "\""
		          << std::endl;
		impl.showHelpLocked();
		// Leaves before parsed is set, so getValue() keeps throwing and save() does nothing.
		return true;
	}
	catch (const std::exception &e)
	{
		std::cerr << "Failed to parse options: \"" << e.what() << "\"" << std::endl;
		impl.showHelpLocked();
		return true;
	}
	impl.parsed = true;
	impl.refreshParsedValues();

	// Looked up before the file is read, so only the defaults and the command line decide whether
	// and where to read.
	const auto readFile = impl.effective("Config.Read");
	const auto filePath = impl.effective("Config.File");
	if (readFile && std::get<bool>(*readFile) && filePath && !std::get<UString>(*filePath).empty())
	{
		std::ifstream file(std::get<UString>(*filePath), std::ios::binary);
		// A file that cannot be opened, such as on a first run, is skipped and the defaults stand.
		if (file)
		{
			// Editors on Windows often begin a UTF-8 file with a byte order mark; it is not
			// part of the first line.
			char mark[3] = {};
			if (!file.read(mark, 3) || std::string_view(mark, 3) != "\xEF\xBB\xBF")
			{
				// A file shorter than three bytes leaves the stream failed, and seekg() does
				// nothing on a failed stream, so clear() has to come first.
				file.clear();
				file.seekg(0);
			}
			try
			{
				// Unlike on the command line, an unknown name throws here and ends in the handler
				// below.
				auto parsedFile = po::parse_config_file(file, *impl.allOptions, false);
				// Options given on the command line keep their value: with 5 there and 3 in the
				// file, the result is 5. Only defaults are replaced.
				po::store(parsedFile, impl.vm);
				po::notify(impl.vm);
				impl.refreshParsedValues();
				for (auto &option : parsedFile.options)
				{
					auto it = impl.entries.find(option.string_key);
					if (it == impl.entries.end())
						continue;
					// Holding a value marks the option as one that save() writes. parsedValue
					// already has the command line taken into account.
					it->second.value = it->second.parsedValue;
					// The raw text of the file, which may differ from the value in use;
					// saveLocked() falls back to it when a new value cannot be written.
					it->second.fileText = option.value.empty() ? UString() : option.value.front();
				}
			}
			catch (const std::exception &e)
			{
				std::cerr << "Failed to parse config options: \"" << e.what() << "\"" << std::endl;
				// The store may have taken in some options before it threw; this brings the
				// records in line with vm. No value has been set from the file at this point.
				impl.refreshParsedValues();
				impl.showHelpLocked();
				return true;
			}
		}
	}

	auto help = impl.entries.find("help");
	if (help != impl.entries.end() && help->second.flagGiven)
	{
		impl.showHelpLocked();
		return true;
	}
	return false;
}

bool ConfigFile::save()
{
	DeferredLog log;
	// Exclusive, because a successful save updates fileText in the records.
	std::unique_lock lock(pimpl->mutex);
	return pimpl->saveLocked(log);
}

void ConfigFile::showHelp()
{
	std::unique_lock lock(pimpl->mutex);
	pimpl->showHelpLocked();
}

// Tells whether the option has anything to read, not what it holds: get("Config.Save") is true
// after parsing even when the value is false. For a flag it tells whether it was given.
bool ConfigFile::get(const UString &key)
{
	DeferredLog log;
	std::shared_lock lock(pimpl->mutex);
	if (!pimpl->parsed)
	{
		log.add(LogLevel::Error, __PRETTY_FUNCTION__, "Not yet parsed options");
		return false;
	}
	auto it = pimpl->entries.find(key);
	if (it == pimpl->entries.end())
		return false;
	return it->second.value || it->second.parsedValue || it->second.flagGiven;
}

// Option objects pass their record and skip the lookup; key then serves only the error message.
// The result is a copy made under the lock. An option registered after parsing has no parsedValue,
// so reading it throws until a value is set.
ConfigValue ConfigFile::getValue(ConfigEntry *entry, const UString &key)
{
	{
		std::shared_lock lock(pimpl->mutex);
		if (pimpl->parsed && entry)
		{
			if (entry->value)
				return *entry->value;
			if (entry->parsedValue)
				return *entry->parsedValue;
		}
		else if (pimpl->parsed)
		{
			auto it = pimpl->entries.find(key);
			if (it != pimpl->entries.end())
			{
				if (it->second.value)
					return *it->second.value;
				if (it->second.parsedValue)
					return *it->second.parsedValue;
			}
		}
		if (!pimpl->parsed)
		{
			// LogError writes at once, so the lock is released first. The report further down
			// comes after the block and needs no such step.
			lock.unlock();
			LogError("Not yet parsed options");
			throw std::runtime_error("Not yet parsed options");
		}
	}
	LogError("Option \"{0}\" not set", key);
	throw std::runtime_error(format("Option \"{0}\" not set", key));
}

// These getters do not convert: getInt() on a float option throws std::bad_variant_access.
bool ConfigFile::getBool(const UString &key) { return std::get<bool>(getValue(nullptr, key)); }
int ConfigFile::getInt(const UString &key) { return std::get<int>(getValue(nullptr, key)); }
float ConfigFile::getFloat(const UString &key) { return std::get<float>(getValue(nullptr, key)); }
UString ConfigFile::getString(const UString &key) { return std::get<UString>(getValue(nullptr, key)); }

// Changes the value in memory only; save() writes it out. A value set before parsing is kept
// unless the settings file names the option. On refusal the old value stays.
bool ConfigFile::setValue(ConfigEntry *entry, const UString &key, ConfigValue value)
{
	DeferredLog log;
	std::unique_lock lock(pimpl->mutex);
	if (!entry)
	{
		auto it = pimpl->entries.find(key);
		if (it != pimpl->entries.end())
			entry = &it->second;
	}
	if (!entry)
	{
		log.add(LogLevel::Error, __PRETTY_FUNCTION__, format("Option \"{0}\" not registered", key));
		return false;
	}
	// The types must match exactly, so an int is refused for a float option. A flag, having no
	// default, takes no value at all.
	if (!entry->defaultValue || entry->defaultValue->index() != value.index())
	{
		log.add(LogLevel::Error, __PRETTY_FUNCTION__,
		        format("Option \"{0}\" cannot take a {1} value", key, typeName(value.index())));
		return false;
	}
	// A line break would split the entry in the settings file. Other texts that do not read back,
	// such as "a#b", are accepted here and held back only when saving.
	if (value.index() == 3 && std::get<UString>(value).find_first_of("\r\n") != UString::npos)
	{
		log.add(LogLevel::Error, __PRETTY_FUNCTION__,
		        format("Refusing a value with a line break for option \"{0}\"", key));
		return false;
	}
	entry->value = std::move(value);
	return true;
}

bool ConfigFile::set(const UString &key, int value) { return setValue(nullptr, key, ConfigValue(value)); }
bool ConfigFile::set(const UString &key, float value) { return setValue(nullptr, key, ConfigValue(value)); }
bool ConfigFile::set(const UString &key, bool value) { return setValue(nullptr, key, ConfigValue(value)); }
bool ConfigFile::set(const UString &key, const UString &value)
{
	return setValue(nullptr, key, ConfigValue(value));
}
// Without this overload a string literal would choose the bool one, since pointer to bool is a
// built-in conversion and beats a conversion to UString. Null counts as the empty text.
bool ConfigFile::set(const UString &key, const char *value)
{
	return setValue(nullptr, key, ConfigValue(UString(value ? value : "")));
}

UString ConfigFile::describe(const UString &section, const UString &name)
{
	DeferredLog log;
	std::shared_lock lock(pimpl->mutex);
	if (!pimpl->parsed)
	{
		log.add(LogLevel::Error, __PRETTY_FUNCTION__, "Not yet parsed options");
		return "";
	}
	auto group = pimpl->sections.find(section);
	if (group == pimpl->sections.end())
		return "";
	try
	{
		// The true allows an unfinished name: "Config.Fi" finds Config.File if nothing else begins
		// that way. An ambiguous one throws and ends as the empty text.
		const auto *option = group->second->find_nothrow(makeKey(section, name), true);
		return option ? option->description() : "";
	}
	catch (const std::exception &)
	{
		return "";
	}
}

bool ConfigFile::isParsed()
{
	std::shared_lock lock(pimpl->mutex);
	return pimpl->parsed;
}

UString ConfigFile::getProgramName()
{
	std::shared_lock lock(pimpl->mutex);
	return pimpl->programName;
}

// Registers nothing yet: the typed default is known only to the derived constructors, which
// register the option and set entry.
ConfigOption::ConfigOption(const UString &section, const UString &name, const UString &description)
    : section(section), name(name), description(description), key(makeKey(section, name))
{
}

// The record stays in the store for an object made later with the same key. As the store outlives
// static objects, this also works at process exit.
ConfigOption::~ConfigOption() { config().releaseOption(entry, this); }

ConfigOptionBool::ConfigOptionBool(const UString &section, const UString &name,
                                   const UString &description, bool defaultValue)
    : ConfigOption(section, name, description)
{
	// The empty short name leaves --section.name as the only form on the command line.
	entry = config().addOptionTyped(section, name, "", description, ConfigValue(defaultValue), this);
}
bool ConfigOptionBool::get() const { return std::get<bool>(config().getValue(entry, key)); }
// A refused value is only logged; the caller is not told.
void ConfigOptionBool::set(bool value) { config().setValue(entry, key, ConfigValue(value)); }

ConfigOptionInt::ConfigOptionInt(const UString &section, const UString &name,
                                 const UString &description, int defaultValue)
    : ConfigOption(section, name, description)
{
	entry = config().addOptionTyped(section, name, "", description, ConfigValue(defaultValue), this);
}
// If the key was first registered with another type, this object shares that record and std::get
// throws.
int ConfigOptionInt::get() const { return std::get<int>(config().getValue(entry, key)); }
void ConfigOptionInt::set(int value) { config().setValue(entry, key, ConfigValue(value)); }

ConfigOptionFloat::ConfigOptionFloat(const UString &section, const UString &name,
                                     const UString &description, float defaultValue)
    : ConfigOption(section, name, description)
{
	entry = config().addOptionTyped(section, name, "", description, ConfigValue(defaultValue), this);
}
float ConfigOptionFloat::get() const { return std::get<float>(config().getValue(entry, key)); }

ConfigOptionString::ConfigOptionString(const UString &section, const UString &name,
                                       const UString &description, const UString &defaultValue)
    : ConfigOption(section, name, description)
{
	entry = config().addOptionTyped(section, name, "", description, ConfigValue(defaultValue), this);
}
UString ConfigOptionString::get() const { return std::get<UString>(config().getValue(entry, key)); }
// A text with a line break is refused and the previous value stays.
void ConfigOptionString::set(const UString &value) { config().setValue(entry, key, ConfigValue(value)); }

} // namespace Vantorel
