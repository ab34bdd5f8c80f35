#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// A fresh directory under the system temporary directory, removed with everything in it
// when the object goes out of scope.
class TempDir
{
  public:
	TempDir();
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	const std::filesystem::path &path() const { return dirPath; }
	std::filesystem::path operator/(const std::string &name) const { return dirPath / name; }

	// Writes a file (creating its parent directories) and returns its full path.
	std::filesystem::path write(const std::string &relativePath, const std::vector<unsigned char> &bytes) const;
	std::filesystem::path write(const std::string &relativePath, const std::string &text) const;

  private:
	std::filesystem::path dirPath;
};

std::vector<unsigned char> readFileBytes(const std::filesystem::path &path);
std::string readFileText(const std::filesystem::path &path);
// The lines of a text, without their line breaks.
std::vector<std::string> linesOf(const std::string &text);

} // namespace Vantorel::TestSupport
