/*
 * Gives tests a private directory on disk, with helpers to fill it and to read files back. The
 * constructor claims a new directory, the write overloads put files under it, and the destructor
 * deletes the whole tree, so returned paths are good only while the object lives. Files are opened
 * in binary mode both ways, so line breaks are not translated.
 */
#include "support/tempdir.h"
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace Vantorel::TestSupport
{

TempDir::TempDir()
{
	static std::atomic<unsigned> counter{0};
	std::random_device rd;
	auto base = std::filesystem::temp_directory_path();
	for (int attempt = 0; attempt < 100; attempt++)
	{
		auto candidate = base / ("vantorel-test-" + std::to_string(getpid()) + "-" +
		                         std::to_string(counter++) + "-" + std::to_string(rd() % 100000));
		// False means the name is already taken, so an existing directory is not adopted and the
		// loop goes on with the next counter value.
		if (std::filesystem::create_directory(candidate))
		{
			dirPath = candidate;
			return;
		}
	}
	throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir()
{
	// With an error_code a failed removal does not throw out of the destructor.
	std::error_code ec;
	std::filesystem::remove_all(dirPath, ec);
}

std::filesystem::path TempDir::write(const std::string &relativePath,
                                     const std::vector<unsigned char> &bytes) const
{
	auto full = dirPath / relativePath;
	if (full.has_parent_path())
		std::filesystem::create_directories(full.parent_path());
	std::ofstream out(full, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	return full;
}

std::filesystem::path TempDir::write(const std::string &relativePath, const std::string &text) const
{
	return write(relativePath, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> readFileBytes(const std::filesystem::path &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string readFileText(const std::filesystem::path &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> linesOf(const std::string &text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	std::string line;
	// A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

} // namespace Vantorel::TestSupport
