/*
 * Makes archives for tests: ZIP files put together field by field, and invented XML game states
 * held as pairs of path and text. The documents of makeSyntheticArchive can be written as plain
 * files by writeArchiveDirectory or packed by writeArchiveZip, which goes through writeZipFile and
 * writeZipBytes. Its numbers start from a fixed seed, so repeated calls with the same arguments
 * give the same text. Failures in zlib or in writing a file are thrown as std::runtime_error.
 */
#include "support/serialization_archives.h"
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <zlib.h>

namespace Vantorel::TestSupport
{

namespace
{

// Low byte first whatever the host's byte order, as ZIP wants it; bits above the sixteenth are
// dropped.
void put16(std::vector<uint8_t> &out, uint32_t value)
{
	out.push_back(static_cast<uint8_t>(value));
	out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first: 0x04034b50 comes out as 50 4b 03 04, the "PK" that opens a local header.
void put32(std::vector<uint8_t> &out, uint32_t value)
{
	put16(out, value & 0xffff);
	put16(out, value >> 16);
}

std::string rawDeflate(const std::string &data)
{
	z_stream stream{};
	// Negative window bits ask for a bare deflate stream without zlib's header and checksum, the
	// form a ZIP entry holds.
	if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
		throw std::runtime_error("deflateInit2 failed");
	// Room for the worst case, so that a single call with Z_FINISH can complete the stream; any
	// result but Z_STREAM_END is therefore an error.
	std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
	stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
	stream.avail_in = static_cast<uInt>(data.size());
	stream.next_out = reinterpret_cast<Bytef *>(out.data());
	stream.avail_out = static_cast<uInt>(out.size());
	const int result = deflate(&stream, Z_FINISH);
	out.resize(stream.total_out);
	// Frees zlib's state before the result is judged, so the throw below leaks nothing.
	deflateEnd(&stream);
	if (result != Z_STREAM_END)
		throw std::runtime_error("deflate failed");
	return out;
}

void writeBytes(const std::filesystem::path &path, const void *data, size_t size)
{
	if (path.has_parent_path())
		std::filesystem::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
	// Also reached when the file could not be opened, since writing to such a stream leaves it
	// failed.
	if (!out)
		throw std::runtime_error("cannot write " + path.string());
}

} // namespace

// Each entry adds a local header and its data to `out` and a matching record to `central`, which
// is appended at the end. One stored entry "a" holding "hi" takes 30 + 1 + 2 bytes, then 46 + 1
// for its central record and 22 for the end record: 102. Counts and name lengths must fit 16 bits,
// sizes and offsets 32.
std::vector<uint8_t> writeZipBytes(const std::vector<ZipFixtureEntry> &entries)
{
	std::vector<uint8_t> out;
	std::vector<uint8_t> central;
	// The year counts from 1980, above four bits of month and five of day. A constant time stamp
	// keeps the bytes equal from run to run.
	constexpr uint32_t dosTime = 0, dosDate = (45u << 9) | (1u << 5) | 1u; // 2025-01-01
	for (const auto &entry : entries)
	{
		const std::string stored = entry.deflate ? rawDeflate(entry.data) : entry.data;
		// ZIP takes the checksum over the uncompressed data, even for a deflated entry.
		uint32_t crc = static_cast<uint32_t>(
		    crc32(0, reinterpret_cast<const Bytef *>(entry.data.data()), static_cast<uInt>(entry.data.size())));
		if (entry.badCrc)
			crc ^= 0x5a5a5a5au;
		// Replaces only the uncompressed size; the compressed size in the header stays true, so
		// the entries after this one can still be found.
		const uint32_t size = entry.statedSize.value_or(static_cast<uint32_t>(entry.data.size()));
		const uint32_t method = entry.deflate ? 8 : 0;
		// Taken before the local header is written, as the central record must point at that
		// header's first byte.
		const uint32_t offset = static_cast<uint32_t>(out.size());
		// Both headers share these fields in the same order, so one function keeps them in
		// agreement; the central one adds a version in front and more fields before the name.
		const auto header = [&](std::vector<uint8_t> &to, bool isCentral) {
			put32(to, isCentral ? 0x02014b50u : 0x04034b50u);
			if (isCentral)
				put16(to, 20);
			put16(to, 20);
			put16(to, 0x0800); // UTF-8 names
			put16(to, method);
			put16(to, dosTime);
			put16(to, dosDate);
			put32(to, crc);
			put32(to, static_cast<uint32_t>(stored.size()));
			put32(to, size);
			put16(to, static_cast<uint32_t>(entry.name.size()));
			put16(to, 0);
			if (isCentral)
			{
				// Comment length, disk number and attributes, all zero, then where the local
				// header starts.
				put16(to, 0);
				put16(to, 0);
				put16(to, 0);
				put32(to, 0);
				put32(to, offset);
			}
			to.insert(to.end(), entry.name.begin(), entry.name.end());
		};
		header(out, false);
		out.insert(out.end(), stored.begin(), stored.end());
		header(central, true);
	}
	// Noted before the central records are appended; the end record needs it to lead a reader to
	// them.
	const uint32_t centralOffset = static_cast<uint32_t>(out.size());
	out.insert(out.end(), central.begin(), central.end());
	put32(out, 0x06054b50u);
	put16(out, 0);
	put16(out, 0);
	put16(out, static_cast<uint32_t>(entries.size()));
	put16(out, static_cast<uint32_t>(entries.size()));
	put32(out, static_cast<uint32_t>(central.size()));
	put32(out, centralOffset);
	put16(out, 0);
	return out;
}

std::filesystem::path writeZipFile(const std::filesystem::path &path,
                                   const std::vector<ZipFixtureEntry> &entries)
{
	const auto bytes = writeZipBytes(entries);
	writeBytes(path, bytes.data(), bytes.size());
	return path;
}

std::vector<std::string> syntheticSectionNames(size_t sections)
{
	std::vector<std::string> names;
	for (size_t i = 0; i < sections; i++)
		names.push_back("section" + std::to_string(i));
	return names;
}

// Gives one root document and one per section, so 2 sections make 3 documents, the root first.
std::vector<ArchiveDocument> makeSyntheticArchive(size_t sections, size_t bytesPerSection, bool pretty)
{
	const auto names = syntheticSectionNames(sections);
	std::vector<ArchiveDocument> documents;
	const char *declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
	std::string nl = pretty ? "\n" : "";
	const auto indent = [pretty](int level) { return pretty ? std::string(2 * level, ' ') : std::string(); };

	std::string root = declaration + nl + "<gamestate>" + nl;
	for (const auto &name : names)
		root += indent(1) + "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" + name +
		        ".xml\" />" + nl;
	root += "</gamestate>" + nl;
	documents.emplace_back("gamestate.xml", root);

	uint32_t state = 12345;
	const auto next = [&state]() {
		state = state * 1103515245u + 12345u;
		// The low bits of such a generator repeat after a few steps, the lowest merely
		// alternating, so they are shifted out; `active` below uses a single bit.
		return state >> 8;
	};
	for (const auto &name : names)
	{
		std::string text = declaration + nl + "<" + name + ">" + nl;
		// Size is tested before each entry, so entries are always whole and a section usually ends
		// somewhat above `bytesPerSection`. A value no larger than the opening lines gives a
		// section without entries.
		for (size_t n = 0; text.size() < bytesPerSection; n++)
		{
			const auto leaf = [&](int level, const std::string &tag, const std::string &value) {
				text += indent(level) + "<" + tag + ">" + value + "</" + tag + ">" + nl;
			};
			text += indent(1) + "<entry>" + nl;
			leaf(2, "key", "OBJECT_" + name + "_" + std::to_string(n));
			text += indent(2) + "<value>" + nl;
			leaf(3, "id", "OBJECT_" + name + "_" + std::to_string(n));
			// Values go into the text as they are, so the ampersand has to be escaped here.
			leaf(3, "name", "Object &amp; number " + std::to_string(next() % 100000));
			leaf(3, "health", std::to_string(next() % 1000));
			leaf(3, "speed", std::to_string(next() % 1000) + "." + std::to_string(next() % 1000));
			leaf(3, "active", (next() & 1) ? "true" : "false");
			text += indent(3) + "<position>" + nl;
			leaf(4, "x", std::to_string(next() % 200));
			leaf(4, "y", std::to_string(next() % 200));
			leaf(4, "z", std::to_string(next() % 10));
			text += indent(3) + "</position>" + nl;
			text += indent(3) + "<items>" + nl;
			for (int i = 0; i < 4; i++)
				leaf(4, "entry", "ITEM_" + std::to_string(next() % 500));
			// Must match the number of items the loop above writes.
			leaf(4, "sizeHint", "4");
			text += indent(3) + "</items>" + nl;
			text += indent(2) + "</value>" + nl;
			text += indent(1) + "</entry>" + nl;
		}
		text += "</" + name + ">" + nl;
		documents.emplace_back("gamestate/" + name + ".xml", std::move(text));
	}
	return documents;
}

// Counts each "<" that opens neither an end tag nor the declaration, so a self-closing include
// counts once. A root document with 2 sections has 3 elements and each generated entry has 18.
// Comments would be counted too, but the generated text has none.
size_t countSyntheticElements(const std::vector<ArchiveDocument> &documents)
{
	size_t count = 0;
	for (const auto &[path, text] : documents)
		for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
			if (at + 1 < text.size() && text[at + 1] != '/' && text[at + 1] != '?')
				count++;
	return count;
}

void writeArchiveDirectory(const std::filesystem::path &directory,
                           const std::vector<ArchiveDocument> &documents)
{
	// Section paths have a "gamestate" directory in them, which writeBytes creates when needed.
	for (const auto &[path, text] : documents)
		writeBytes(directory / path, text.data(), text.size());
}

void writeArchiveZip(const std::filesystem::path &path, const std::vector<ArchiveDocument> &documents)
{
	std::vector<ZipFixtureEntry> entries;
	// Entries keep the order of the documents, so the root document of a synthetic archive comes
	// first in the ZIP.
	for (const auto &[name, text] : documents)
		entries.push_back(zipEntry(name, text));
	writeZipFile(path, entries);
}

} // namespace Vantorel::TestSupport
