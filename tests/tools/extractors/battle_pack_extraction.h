#pragma once
// What the battle extraction tests share: the synthetic CD (manifest and both executables), an
// extractor whose resources record what is asked of them over the CD's file system, and the
// log of each operation run.
#include "fixture_manifest.h"
#include "game/state/gamestate.h"
#include "support/cdimage.h"
#include "support/logcapture.h"
#include "support/recording_data.h"
#include "support/synthetic_cd.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <physfs.h>
#include <sstream>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// A manifest value of the battle cases ("battle." + key).
inline const std::string &battleCase(const std::string &key) { return fixtureManifest().at("battle." + key); }

// The ';'-separated groups of a manifest value, each as its whitespace-separated words.
inline std::vector<std::vector<std::string>> manifestGroups(const std::string &text)
{
	std::vector<std::vector<std::string>> out;
	std::stringstream groups(text);
	for (std::string group; std::getline(groups, group, ';');)
	{
		std::istringstream words(group);
		std::vector<std::string> w;
		for (std::string word; words >> word;)
			w.push_back(word);
		out.push_back(w);
	}
	return out;
}

// An extractor over the synthetic CD with both executables and recording resources; the
// file system is opened on first use and stays open for the test program.
class BattleExtractor
{
  public:
	RecordingData data;
	InitialGameStateExtractor extractor;

	static BattleExtractor &instance()
	{
		static BattleExtractor *e = [] {
			if (!PHYSFS_isInit())
				static PhysfsSession session;
			return new BattleExtractor();
		}();
		return *e;
	}

  private:
	BattleExtractor() : extractor(nullptr, readTactical())
	{
		data.fs.addPath(fixtureManifest().at("cd"));
		extractor.resources = &data;
	}
	static std::unique_ptr<TACP> readTactical()
	{
		std::ifstream in(fixtureCdFile("ordaxis3/tacexe/tacp.exe"), std::ios::binary);
		return std::make_unique<TACP>(in, "ordaxis3/tacexe/tacp.exe");
	}
};

// Runs f with the log captured and returns the log records.
inline std::vector<LogCapture::Record> captured(const std::function<void()> &f)
{
	LogCapture capture;
	f();
	return capture.records();
}

inline bool logged(const std::vector<LogCapture::Record> &log, LogLevel level, const std::string &text)
{
	for (const auto &r : log)
		if (r.level == level && r.text.find(text) != std::string::npos)
			return true;
	return false;
}

} // namespace Vantorel::TestSupport
