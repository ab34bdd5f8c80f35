#pragma once

#include "support/form_fixtures.h"
#include "support/startup_cd.h"
#include "support/tempdir.h"
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel
{
class Framework;
}

namespace Vantorel::TestSupport
{

// The options of a test framework with a 640 x 480 window, two pool threads, no sound and no
// error dialogs, over the CD and the Framework.Data value given.
std::vector<std::string> windowedFrameworkArguments(const std::string &cd, const std::string &data);

// A running framework with a 640 x 480 window (under the X display of $DISPLAY) over the
// start-up CD image and a data directory that holds the form fixture. The working directory
// is a fresh one while it lives.
class FormsFramework
{
  public:
	TempDir root;
	StartupFixture startup;
	FormFixture forms;
	std::unique_ptr<Framework> framework;

	// False without an X display: tests skip then.
	static bool displayAvailable();

	// `options` are extra "--Key=value" arguments (later ones win), e.g. the renderer.
	explicit FormsFramework(const std::vector<std::string> &options = {});
	~FormsFramework();
	FormsFramework(const FormsFramework &) = delete;
	FormsFramework &operator=(const FormsFramework &) = delete;

	const std::filesystem::path &dataDir() const { return startup.dataDir; }
	// Writes "forms/<id>.form" into the data directory.
	void writeForm(const std::string &id, const std::string &document) const;

  private:
	std::filesystem::path previousDirectory;
};

} // namespace Vantorel::TestSupport
