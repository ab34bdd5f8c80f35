// The input is a zip file: the archive is opened and every entry read as a document and
// walked through every getter.
#include "framework/serialization/serialize.h"
#include "support/fuzzing.h"
#include "support/serialization_walk.h"
#include "support/tempdir.h"
#include <fstream>
#include <string>
#include <vector>
#include <zip.h>

using namespace Vantorel;

namespace
{
// Opens the file a second time, directly with libzip, to list its entry names. The list stops at
// 256 to bound the work per input, and it is empty if libzip cannot open the file.
std::vector<std::string> entryNames(const std::string &path)
{
	std::vector<std::string> names;
	int error = 0;
	zip_t *archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
	if (!archive)
		return names;
	const auto count = zip_get_num_entries(archive, 0);
	for (zip_int64_t i = 0; i < count && i < 256; i++)
		if (const char *name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0))
			names.push_back(name);
	// The names were copied into strings above, because libzip owns the originals and frees them
	// here.
	zip_discard(archive);
	return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	// One directory serves the whole process, and each input overwrites the same file in it.
	static TestSupport::TempDir dir;
	const std::string path = (dir / "input.zip").string();
	{
		// The inner scope closes and flushes the stream before the archive is read from the same
		// path.
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	auto archive = SerializationArchive::readArchive(path);
	if (!archive)
		return 0;
	for (const auto &entry : entryNames(path))
	{
		// Splits an entry into the two arguments of getRoot: "a/b.xml" gives the prefix "a/" and
		// the name "b", and "b.xml" gives an empty prefix. An entry named just ".xml" keeps its
		// name whole.
		const auto slash = entry.rfind('/');
		const std::string prefix = slash == std::string::npos ? "" : entry.substr(0, slash + 1);
		std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
		if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
			name.resize(name.size() - 4);
		TestSupport::walkSerializationNode(archive->getRoot(prefix, name));
	}
	(void)archive->hasReadErrors();
	return 0;
}
