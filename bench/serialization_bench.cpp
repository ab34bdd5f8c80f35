// Loading and writing a synthetic gamestate archive of about 20 MB in 200 documents, from
// and to a directory and a zip file, through the serialization nodes; against pugixml
// parsing the same files with a bare walk of the tree, libzip inflating and deflating the
// same bytes, and pugixml rendering to memory. Prints the ratios and the memory the loaded
// archive takes against the pugixml trees alone.
#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "framework/serialization/xml_serialization.h"
#include "memory_report.h"
#include "ratio_report.h"
#include "support/serialization_archives.h"
#include "support/tempdir.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unistd.h>
#include <vector>
#include <zip.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// Compares the serialization nodes with plain pugixml and libzip on one synthetic archive. setup()
// creates the documents once, in memory, as a directory and as a zip file, and every case draws on
// that shared instance. The read cases open the archive afresh in each iteration and visit its
// contents, while the write cases prepare their trees before the timed loop and only store them.
// main touches setup() first, measures memory next and runs the timed cases last, so that neither
// the preparation nor their leftovers distort the memory figures.
constexpr size_t Sections = 200;
// 200 sections of 102,400 bytes make about 20.5 MB of text.
constexpr size_t BytesPerSection = 100 * 1024;

// Members are initialised in the order declared, so dir has to stay above the paths built from it,
// and documents above the constructor's use of it.
struct Setup
{
	TempDir dir;
	std::vector<ArchiveDocument> documents = makeSyntheticArchive(Sections, BytesPerSection, true);
	std::vector<std::string> sections = syntheticSectionNames(Sections);
	std::string folder = (dir / "archive").string();
	std::string zipFile = (dir / "archive.zip").string();
	// Size of the uncompressed text. The timed cases report throughput against it, the zip ones
	// too, so their rates can be compared.
	size_t bytes = 0;

	Setup()
	{
		setLogFunction([](LogLevel, UString, const UString &) {});
		writeArchiveDirectory(folder, documents);
		writeArchiveZip(zipFile, documents);
		for (auto &document : documents)
			bytes += document.second.size();
	}
};

Setup &setup()
{
	// Built on the first call and shared from then on. Creating it writes both archives to disk,
	// so the first call should not fall inside a timed loop.
	static Setup instance;
	return instance;
}

// Reads one section the way a generated reader does: each entry's key and value members.
size_t readSection(SerializationNode *section)
{
	// The sum has no meaning of its own; it makes each value that is read count towards a result
	// the compiler has to keep.
	size_t sum = 0;
	for (auto *entry = section->getNode("entry"); entry; entry = entry->getNextSiblingOpt("entry"))
	{
		sum += entry->getRequiredNode("key")->getValue().size();
		auto *value = entry->getNode("value");
		sum += value->getNode("id")->getValue().size();
		sum += value->getNode("name")->getValue().size();
		sum += static_cast<size_t>(value->getNode("health")->getValueInt());
		sum += static_cast<size_t>(value->getNode("speed")->getValueFloat());
		sum += value->getNode("active")->getValueBool();
		auto *position = value->getNode("position");
		for (const char *axis : {"x", "y", "z"})
			sum += static_cast<size_t>(position->getNode(axis)->getValueInt());
		auto *items = value->getNode("items");
		// These entries are children of items, so this loop does not mix with the outer one over
		// the section's entries.
		for (auto *item = items->getNode("entry"); item; item = item->getNextSiblingOpt("entry"))
			sum += item->getValue().size();
		sum += items->getNode("sizeHint")->getValueUInt64();
	}
	return sum;
}

size_t readArchiveWhole(SerializationArchive &archive)
{
	auto *root = archive.getRoot("", "gamestate");
	size_t sum = 0;
	// The section names come from setup(), so this works only for the synthetic archive, not for
	// one with other sections.
	for (const auto &name : setup().sections)
		sum += readSection(root->getSection(name));
	return sum;
}

// Every element's name and text, depth first.
size_t walkDom(pugi::xml_node node)
{
	// pugixml returns an empty string when an element has no text, so the length is always
	// defined. <id>abc</id> adds 2 + 3 = 5.
	size_t sum = std::char_traits<char>::length(node.name()) + std::char_traits<char>::length(node.text().get());
	for (auto child = node.first_child(); child; child = child.next_sibling())
		if (child.type() == pugi::node_element)
			sum += walkDom(child);
	return sum;
}

std::string readFile(const std::string &path)
{
	// Opening at the end makes tellg return the file size, so the string is allocated once; the
	// position then goes back to the start.
	std::ifstream in(path, std::ios::binary | std::ios::ate);
	std::string text(static_cast<size_t>(in.tellg()), '\0');
	in.seekg(0);
	in.read(text.data(), static_cast<std::streamsize>(text.size()));
	return text;
}

void NodeWalkDirectory(benchmark::State &state)
{
	for (auto _ : state)
	{
		// Opening inside the loop means no section read in one iteration is still loaded in the
		// next. Releasing the archive is timed too.
		auto archive = SerializationArchive::readArchive(setup().folder);
		benchmark::DoNotOptimize(readArchiveWhole(*archive));
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup().bytes));
}

void PugixmlParseWalkDirectory(benchmark::State &state)
{
	for (auto _ : state)
	{
		// Trees and texts are all held until the iteration ends, so the baseline also pays for
		// keeping the whole archive in memory.
		std::vector<std::unique_ptr<pugi::xml_document>> trees;
		std::vector<std::string> texts;
		size_t sum = 0;
		for (const auto &[path, text] : setup().documents)
		{
			texts.push_back(readFile(setup().folder + "/" + path));
			auto &doc = *trees.emplace_back(std::make_unique<pugi::xml_document>());
			// Parsing in place makes the tree point into the text instead of a copy, so the text
			// must stay alive and unchanged while the tree is read.
			doc.load_buffer_inplace(texts.back().data(), texts.back().size());
			sum += walkDom(doc.document_element());
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup().bytes));
}

void NodeWalkZip(benchmark::State &state)
{
	for (auto _ : state)
	{
		auto archive = SerializationArchive::readArchive(setup().zipFile);
		benchmark::DoNotOptimize(readArchiveWhole(*archive));
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup().bytes));
}

void InflateParseWalkZip(benchmark::State &state)
{
	for (auto _ : state)
	{
		int error = 0;
		zip_t *zip = zip_open(setup().zipFile.c_str(), ZIP_RDONLY, &error);
		std::vector<std::unique_ptr<pugi::xml_document>> trees;
		std::vector<std::string> texts;
		size_t sum = 0;
		for (const auto &[path, text] : setup().documents)
		{
			zip_stat_t stat;
			zip_stat(zip, path.c_str(), 0, &stat);
			// The stat gives the uncompressed size, so one read into this buffer inflates the
			// whole document.
			std::string &buffer = texts.emplace_back(stat.size, '\0');
			zip_file_t *file = zip_fopen(zip, path.c_str(), 0);
			zip_fread(file, buffer.data(), stat.size);
			zip_fclose(file);
			auto &doc = *trees.emplace_back(std::make_unique<pugi::xml_document>());
			doc.load_buffer_inplace(buffer.data(), buffer.size());
			sum += walkDom(doc.document_element());
		}
		// Closes the archive without writing anything back, as it was only read.
		zip_discard(zip);
		benchmark::DoNotOptimize(sum);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup().bytes));
}

// The synthetic archive built through nodes, kept for the write cases.
XMLSerializationArchive &builtArchive()
{
	static std::unique_ptr<SerializationArchive> archive = [] {
		auto read = SerializationArchive::readArchive(setup().folder);
		auto *root = read->getRoot("", "gamestate");
		// Asking for each section here leaves none to be opened for the first time by a timed
		// write.
		for (const auto &name : setup().sections)
			root->getSection(name);
		return read;
	}();
	// The cast throws std::bad_cast if readArchive returns some other kind of archive.
	return dynamic_cast<XMLSerializationArchive &>(*archive);
}

void Write(benchmark::State &state, bool pack, bool pretty)
{
	// Fetched before the loop, so building the archive on first use is not timed. The target
	// differs from the one in RenderStore, so neither case meets the other's output.
	auto &archive = builtArchive();
	const auto target = (setup().dir / (pack ? "out.zip" : "out")).string();
	for (auto _ : state)
		benchmark::DoNotOptimize(archive.write(target, pack, pretty));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup().bytes));
}

// The baseline: each tree rendered to memory by pugixml, then written as files or deflated
// into a zip at libzip's default level.
void RenderStore(benchmark::State &state, bool pack, bool pretty)
{
	std::vector<std::pair<std::string, std::unique_ptr<pugi::xml_document>>> trees;
	for (const auto &[path, text] : setup().documents)
	{
		auto doc = std::make_unique<pugi::xml_document>();
		// Parsing happens once, outside the timing; only rendering and storing are measured.
		// load_buffer copies the text, which leaves the shared documents unchanged.
		doc->load_buffer(text.data(), text.size());
		trees.emplace_back(path, std::move(doc));
	}
	const auto target = (setup().dir / (pack ? "plain.zip" : "plain")).string();
	const unsigned flags = pretty ? pugi::format_indent : pugi::format_raw;
	for (auto _ : state)
	{
		struct Writer : pugi::xml_writer
		{
			std::string text;
			// pugixml hands over its output in pieces, so each one is appended.
			void write(const void *data, size_t size) override { text.append(static_cast<const char *>(data), size); }
		};
		std::vector<std::string> rendered;
		for (auto &[path, doc] : trees)
		{
			Writer writer;
			doc->save(writer, "  ", flags);
			rendered.push_back(std::move(writer.text));
		}
		if (pack)
		{
			int error = 0;
			// Truncating starts each iteration from an empty archive instead of the one left by
			// the previous iteration.
			zip_t *zip = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
			// libzip does not copy these buffers, and the final 0 leaves their ownership here.
			// They are read only in zip_close, so rendered must stay unchanged until then.
			for (size_t i = 0; i < trees.size(); i++)
				zip_file_add(zip, trees[i].first.c_str(),
				             zip_source_buffer(zip, rendered[i].data(), rendered[i].size(), 0), ZIP_FL_OVERWRITE);
			// Deflating and writing the file happen in this call, so it has to stay inside the
			// timed loop.
			zip_close(zip);
		}
		else
		{
			for (size_t i = 0; i < trees.size(); i++)
			{
				const auto file = std::filesystem::path(target) / trees[i].first;
				std::filesystem::create_directories(file.parent_path());
				// The stream is a temporary that closes at the end of the statement, so the text
				// has left its buffer before the next file.
				std::ofstream(file, std::ios::binary | std::ios::trunc) << rendered[i];
			}
		}
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup().bytes));
}

// The memory the loaded, fully walked archive holds against the pugixml trees alone.
void reportMemory()
{
	// Freed heap goes back to the system first; otherwise the trees could fill pages already
	// counted in the base and seem smaller. The documents from setup() already exist by now and
	// belong to the base.
	malloc_trim(0);
	const size_t base = Bench::residentBytes();
	size_t domBytes = 0;
	{
		std::vector<std::unique_ptr<pugi::xml_document>> trees;
		for (const auto &[path, text] : setup().documents)
		{
			const auto file = readFile(setup().folder + "/" + path);
			// load_buffer keeps its own copy, so the tree outlives the file text, which is freed
			// on each pass.
			trees.emplace_back(std::make_unique<pugi::xml_document>())->load_buffer(file.data(), file.size());
		}
		// Read while the trees are still in scope; after the closing brace their memory would be
		// gone.
		domBytes = Bench::residentBytes() - base;
	}
	// Trimmed and measured again, so that memory freed by the trees does not hide the archive's
	// growth.
	malloc_trim(0);
	const size_t base2 = Bench::residentBytes();
	size_t archiveBytes = 0;
	{
		auto archive = SerializationArchive::readArchive(setup().folder);
		benchmark::DoNotOptimize(readArchiveWhole(*archive));
		archiveBytes = Bench::residentBytes() - base2;
	}
	std::printf("memory: archive after a full walk %.1f MB / pugixml trees alone %.1f MB = %.2fx\n",
	            static_cast<double>(archiveBytes) / 1e6, static_cast<double>(domBytes) / 1e6,
	            static_cast<double>(archiveBytes) / static_cast<double>(domBytes));
}

} // namespace

BENCHMARK(NodeWalkDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlParseWalkDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeWalkZip)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateParseWalkZip)->Unit(benchmark::kMillisecond);
// The captured name becomes part of the case name, as in "Write/DirectoryCompact", which the pairs
// in main must repeat. The two flags are pack and pretty.
BENCHMARK_CAPTURE(Write, DirectoryCompact, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderStore, DirectoryCompact, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, DirectoryPretty, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderStore, DirectoryPretty, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, ZipCompact, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderStore, ZipCompact, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, ZipPretty, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderStore, ZipPretty, true, true)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
	std::printf("synthetic archive: %zu documents, %.1f MB, %zu elements\n", setup().documents.size(),
	            static_cast<double>(setup().bytes) / 1e6, countSyntheticElements(setup().documents));
	// Runs before the timed cases, whose allocations and kept archive would otherwise change the
	// starting point.
	reportMemory();
	return Vantorel::Bench::runWithRatios(
	    argc, argv,
	    {{"NodeWalkDirectory", "PugixmlParseWalkDirectory"},
	     {"NodeWalkZip", "InflateParseWalkZip"},
	     {"Write/DirectoryCompact", "RenderStore/DirectoryCompact"},
	     {"Write/DirectoryPretty", "RenderStore/DirectoryPretty"},
	     {"Write/ZipCompact", "RenderStore/ZipCompact"},
	     {"Write/ZipPretty", "RenderStore/ZipPretty"}});
}
