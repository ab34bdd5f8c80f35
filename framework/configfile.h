#pragma once

#include "framework/ustring.h"
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace Vantorel
{

class ConfigFileImpl;
struct ConfigEntry;

// A value of one option: int (0), float (1), bool (2) or string (3).
using ConfigValue = std::variant<int, float, bool, UString>;

// Base of the typed options. Every option is a global object that registers itself,
// with its default, in the one option store before main runs; its value lives in the store.
class ConfigOption
{
  public:
	// Takes the option out of the store's walk (visitOptions); its key stays registered.
	virtual ~ConfigOption();

	const UString &getSection() const { return section; }
	const UString &getName() const { return name; }
	const UString &getDescription() const { return description; }
	// section + "." + name, or the name alone for an option without a section.
	const UString &getKey() const { return key; }

  protected:
	ConfigOption(const UString &section, const UString &name, const UString &description);

	UString section;
	UString name;
	UString description;
	UString key;
	// The store's record of this option; set at registration, valid for the whole process.
	ConfigEntry *entry = nullptr;
};

class ConfigOptionBool : public ConfigOption
{
  public:
	ConfigOptionBool(const UString &section, const UString &name, const UString &description,
	                 bool defaultValue);
	bool get() const;
	void set(bool value);
};

class ConfigOptionInt : public ConfigOption
{
  public:
	ConfigOptionInt(const UString &section, const UString &name, const UString &description,
	                int defaultValue);
	int get() const;
	void set(int value);
};

// Float options have no setter of their own; they are set by key (ConfigFile::set).
class ConfigOptionFloat : public ConfigOption
{
  public:
	ConfigOptionFloat(const UString &section, const UString &name, const UString &description,
	                  float defaultValue);
	float get() const;
};

class ConfigOptionString : public ConfigOption
{
  public:
	ConfigOptionString(const UString &section, const UString &name, const UString &description,
	                   const UString &defaultValue);
	UString get() const;
	void set(const UString &value);
};

// Called by ConfigFile::visitOptions for one option object with the value its get() returns
// now: none before parsing, or for an option registered after parsing.
using ConfigOptionVisitor =
    std::function<void(const ConfigOption &option, const std::optional<ConfigValue> &value)>;

// The process-wide option store, reached through config(). It parses the command line and
// the configuration file, answers reads by key, takes values set at run time and writes the
// file back. Reads may come from any thread; they return values, never references.
class ConfigFile
{
  public:
	~ConfigFile();
	ConfigFile(const ConfigFile &) = delete;
	ConfigFile &operator=(const ConfigFile &) = delete;

	// Parses the command line, then the configuration file. Returns true when the caller must
	// end the program: help was shown, parsing failed, or options were already parsed.
	bool parseOptions(int argc, const char *const argv[]);
	// Writes the options the file named and those set at run time back to the file.
	// True when written or when there was nothing to write.
	bool save();
	void showHelp();

	// Whether the option has a value (false before parsing).
	bool get(const UString &key);
	// Typed reads by full key. Before parsing, or for a key without a value, they log an
	// Error and throw; a read of the wrong type throws std::bad_variant_access.
	bool getBool(const UString &key);
	int getInt(const UString &key);
	float getFloat(const UString &key);
	UString getString(const UString &key);

	// Run-time setters by full key; the value wins over the command line and the file and is
	// written back by save(). A key that is not registered, a value of another type than the
	// option's, or a text holding a line break is refused with an Error (result false).
	bool set(const UString &key, int value);
	bool set(const UString &key, float value);
	bool set(const UString &key, bool value);
	bool set(const UString &key, const UString &value);
	bool set(const UString &key, const char *value);

	// The description of an option, as the options screens show it beside its control.
	UString describe(const UString &section, const UString &name);

	// Declares the next positional command-line argument (tools only; the game has none).
	void addPositionalArgument(const UString &name, const UString &description);

	bool isParsed();
	// The program name taken from the first argument ("program" before parsing).
	UString getProgramName();

	// Calls the visitor for every live option object (ConfigOption and its kinds) in the order
	// they were registered. Keys only read from the settings file or the command line, the
	// store's own options ("help", "Config.*") and positional arguments are not options and
	// are not visited. The store is unlocked while the visitor runs, so it may read and set
	// options; an option must not be destroyed by another thread during a visit.
	void visitOptions(const ConfigOptionVisitor &visitor);

	// Registration, called by the option constructors (and by parseOptions for its own).
	// A key registered twice is logged as an Error and both share the first record; owner is
	// the option object the record is visited as (none for the store's own options).
	ConfigEntry *addOption(const UString &section, const UString &name, const UString &shortName,
	                       const UString &description);
	ConfigEntry *addOptionTyped(const UString &section, const UString &name,
	                            const UString &shortName, const UString &description,
	                            ConfigValue defaultValue, const ConfigOption *owner = nullptr);
	// Called by the option destructor: the record stays, but is no longer visited as owner.
	// Does nothing when owner is not the record's (a copy, or the second of a key).
	void releaseOption(ConfigEntry *entry, const ConfigOption *owner);

	// Reads through an option's own record (the fast path of ConfigOption*::get).
	ConfigValue getValue(ConfigEntry *entry, const UString &key);
	bool setValue(ConfigEntry *entry, const UString &key, ConfigValue value);

  private:
	ConfigFile();
	std::unique_ptr<ConfigFileImpl> pimpl;

	friend ConfigFile &config();
	friend void resetConfigForTesting();
};

// The one option store, created on first use.
ConfigFile &config();

// Tests and the fuzz target only: forgets everything parsed and set (values, parsed state,
// positional arguments), keeping the registered options and their defaults, so
// parseOptions may run again.
void resetConfigForTesting();

} // namespace Vantorel
