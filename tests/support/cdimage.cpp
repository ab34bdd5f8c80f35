/*
 * Builds ISO 9660 images in memory, wraps their blocks in CD sectors and writes the result to disk
 * with a cue sheet. A host tree becomes entries, the entries an image, and the image a sector
 * stream whose mode must agree with the block size the image was built with. The image builder
 * first gives each directory and file its place and only then writes bytes, because records and
 * path tables name the blocks of other nodes. Helpers that write and read host trees, make
 * repeatable test data and hold a PhysicsFS session complete the set.
 */
#include "support/cdimage.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <physfs.h>
#include <set>
#include <stdexcept>

namespace Vantorel::TestSupport
{

namespace
{

// Like the other put helpers, this writes in place and never grows the buffer, so the range must
// already exist.
void putLe16(Bytes &b, size_t at, uint16_t v)
{
	b[at] = static_cast<uint8_t>(v);
	b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void putBe16(Bytes &b, size_t at, uint16_t v)
{
	b[at] = static_cast<uint8_t>(v >> 8);
	b[at + 1] = static_cast<uint8_t>(v);
}

void putLe32(Bytes &b, size_t at, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void putBe32(Bytes &b, size_t at, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		b[at + i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}

void putBothEndian16(Bytes &b, size_t at, uint16_t v)
{
	putLe16(b, at, v);
	putBe16(b, at + 2, v);
}

// Fills the whole field: longer text is cut at the width, shorter text is padded with spaces, and
// no terminator is written.
void putText(Bytes &b, size_t at, size_t width, const std::string &text)
{
	for (size_t i = 0; i < width; i++)
		b[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

std::string parentOf(const std::string &path)
{
	auto slash = path.rfind('/');
	return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string leafOf(const std::string &path)
{
	auto slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string upper(std::string text)
{
	for (auto &c : text)
		if (c >= 'a' && c <= 'z')
			c = static_cast<char>(c - 'a' + 'A');
	return text;
}

// One file or directory during the build, keyed by its full path; the root has the empty path.
struct Node
{
	std::string path;
	bool directory = false;
	// Borrowed from the caller's entry, which must stay alive during the build; null for
	// directories.
	const Bytes *data = nullptr;
	std::vector<std::string> children; // sorted identifiers' full paths
	uint32_t lba = 0;
	uint32_t size = 0;
	uint32_t pathTableNumber = 0;
};

// A record has 33 fixed bytes, then the name, padded to an even length, then the system use bytes,
// padded again. A 7-byte name with 5 system use bytes gives 40, then 45, then 46.
size_t recordLength(size_t nameLength, uint8_t systemUse)
{
	size_t length = 33 + nameLength;
	length += length % 2;
	length += systemUse;
	length += length % 2;
	return length;
}

} // namespace

void putBothEndian32(Bytes &bytes, size_t offset, uint32_t value)
{
	putLe32(bytes, offset, value);
	putBe32(bytes, offset + 4, value);
}

IsoImage buildIsoImage(const std::vector<IsoEntry> &entries, const IsoOptions &options)
{
	const uint32_t bs = options.blockSize;
	std::map<std::string, Node> nodes;
	nodes[""].directory = true;
	for (auto &entry : entries)
	{
		// Make every parent directory.
		std::string path = entry.path;
		// A path given twice shares one node, and the later entry's data wins.
		auto &node = nodes[path];
		node.path = path;
		node.directory = entry.directory;
		node.data = entry.directory ? nullptr : &entry.data;
		// Climbs to the root, so "A/B/C.TXT;1" also creates "A/B", "A" and the root without their
		// own entries.
		while (!path.empty())
		{
			auto parent = parentOf(path);
			auto &parentNode = nodes[parent];
			parentNode.path = parent;
			parentNode.directory = true;
			// Files in one directory climb through the same parents, so a child is added only if
			// it is not listed yet.
			if (std::find(parentNode.children.begin(), parentNode.children.end(), path) ==
			    parentNode.children.end())
				parentNode.children.push_back(path);
			path = parent;
		}
	}
	for (auto &[path, node] : nodes)
		std::sort(node.children.begin(), node.children.end(),
		          [](const std::string &a, const std::string &b) { return leafOf(a) < leafOf(b); });

	// Directories in breadth-first order (the order of the path tables).
	std::vector<std::string> dirs = {""};
	// The list grows while it is walked, hence the index: push_back may move the elements. Numbers
	// start at 1 for the root, and a parent is numbered before its children.
	for (size_t i = 0; i < dirs.size(); i++)
	{
		nodes[dirs[i]].pathTableNumber = static_cast<uint32_t>(i + 1);
		for (auto &child : nodes[dirs[i]].children)
			if (nodes[child].directory)
				dirs.push_back(child);
	}

	// Path table size.
	size_t pathTableSize = 0;
	for (auto &dir : dirs)
	{
		// The root's name is a single zero byte, so its entry takes 8 + 1 + 1 = 10 bytes; a
		// directory "DATA" takes 12.
		size_t idLength = dir.empty() ? 1 : leafOf(dir).size();
		pathTableSize += 8 + idLength + idLength % 2;
	}
	// Blocks 0 to 15 are the system area and 16 and 17 hold the descriptors, so the two tables
	// start at 18 and the extents follow them.
	uint32_t pathTableBlocks = static_cast<uint32_t>((pathTableSize + bs - 1) / bs);

	// Directory extents: records never cross a block boundary.
	uint32_t next = 18 + 2 * pathTableBlocks;
	std::map<std::string, std::vector<std::pair<std::string, size_t>>> layout; // child -> offset in dir
	for (auto &dir : dirs)
	{
		auto &node = nodes[dir];
		size_t offset = 0;
		auto place = [&](const std::string &child, size_t length) {
			// With 2048-byte blocks, a 40-byte record at offset 2030 would end at 2070, so it
			// moves to 2048. The skipped bytes stay zero, which marks the end of the records in
			// that block.
			if (offset % bs + length > bs)
				offset = (offset / bs + 1) * bs;
			layout[dir].push_back({child, offset});
			offset += length;
		};
		place(".", recordLength(1, options.systemUseBytes));
		place("..", recordLength(1, options.systemUseBytes));
		for (auto &child : node.children)
			place(child, recordLength(leafOf(child).size(), options.systemUseBytes));
		// A directory's size is counted in whole blocks, while a file below keeps its exact byte
		// count.
		uint32_t blocks = static_cast<uint32_t>((offset + bs - 1) / bs);
		node.lba = next;
		node.size = blocks * bs;
		next += blocks;
	}
	for (auto &[path, node] : nodes)
	{
		if (node.directory)
			continue;
		// An empty file takes no blocks, so the file after it gets the same block number.
		node.lba = next;
		node.size = static_cast<uint32_t>(node.data->size());
		next += static_cast<uint32_t>((node.size + bs - 1) / bs);
	}

	IsoImage image;
	image.blockSize = bs;
	// Zero filling supplies all padding and unused fields, so the writers below set only what
	// differs from zero.
	image.bytes.assign(static_cast<size_t>(next) * bs, 0);
	auto &b = image.bytes;

	// Writes one directory record; the target's block and size must be settled by now. The length
	// and the name length are single bytes, so neither may exceed 255.
	auto writeRecord = [&](size_t at, const Node &target, const std::string &identifier) {
		size_t length = recordLength(identifier.size(), options.systemUseBytes);
		b[at] = static_cast<uint8_t>(length);
		putBothEndian32(b, at + 2, target.lba);
		putBothEndian32(b, at + 10, target.size);
		std::memcpy(&b[at + 18], options.date, 6);
		b[at + 24] = 0;
		// Flag 2 marks a directory.
		b[at + 25] = target.directory ? 2 : 0;
		putBothEndian16(b, at + 28, 1);
		b[at + 32] = static_cast<uint8_t>(identifier.size());
		std::memcpy(&b[at + 33], identifier.data(), identifier.size());
		// The system use area starts at the even offset after the name. It is filled with letters
		// so that it differs from zero padding.
		size_t su = 33 + identifier.size();
		su += su % 2;
		for (size_t i = su; i < length; i++)
			b[at + i] = static_cast<uint8_t>('S' + (i % 7));
	};

	// Directories.
	for (auto &dir : dirs)
	{
		auto &node = nodes[dir];
		size_t base = static_cast<size_t>(node.lba) * bs;
		for (auto &[child, offset] : layout[dir])
		{
			// The entries for the directory itself and its parent are named by the single bytes 0
			// and 1. The root is its own parent.
			if (child == ".")
				writeRecord(base + offset, node, std::string(1, '\0'));
			else if (child == "..")
				writeRecord(base + offset, nodes[dir.empty() ? "" : parentOf(dir)], std::string(1, '\1'));
			else
			{
				writeRecord(base + offset, nodes[child], leafOf(child));
				// The absolute byte offset of the record lets a caller find it in the finished
				// image.
				image.recordOffsets[child] = base + offset;
			}
		}
		image.extents[dir] = node.lba;
	}
	// Files.
	for (auto &[path, node] : nodes)
	{
		if (node.directory)
			continue;
		// An empty file placed last would start exactly at the end of the buffer, so indexing
		// there must be avoided.
		if (!node.data->empty())
			std::memcpy(&b[static_cast<size_t>(node.lba) * bs], node.data->data(), node.data->size());
		image.extents[path] = node.lba;
	}

	// Path tables: little-endian at block 18, big-endian after it.
	uint32_t lTable = 18, mTable = 18 + pathTableBlocks;
	size_t lAt = static_cast<size_t>(lTable) * bs, mAt = static_cast<size_t>(mTable) * bs;
	// Both tables get the same entries in the same order and differ only in the byte order of the
	// block and parent numbers.
	for (auto &dir : dirs)
	{
		auto &node = nodes[dir];
		std::string id = dir.empty() ? std::string(1, '\0') : leafOf(dir);
		// The parent is given by its table number, and the root names itself as 1.
		uint16_t parent = static_cast<uint16_t>(dir.empty() ? 1 : nodes[parentOf(dir)].pathTableNumber);
		b[lAt] = b[mAt] = static_cast<uint8_t>(id.size());
		putLe32(b, lAt + 2, node.lba);
		putBe32(b, mAt + 2, node.lba);
		putLe16(b, lAt + 6, parent);
		putBe16(b, mAt + 6, parent);
		std::memcpy(&b[lAt + 8], id.data(), id.size());
		std::memcpy(&b[mAt + 8], id.data(), id.size());
		size_t length = 8 + id.size() + id.size() % 2;
		lAt += length;
		mAt += length;
	}

	// Primary volume descriptor and terminator.
	size_t pvd = 16 * static_cast<size_t>(bs);
	b[pvd] = 1;
	std::memcpy(&b[pvd + 1], "CD001", 5);
	b[pvd + 6] = 1;
	putText(b, pvd + 8, 32, "");
	putText(b, pvd + 40, 32, options.volumeId);
	// The volume size is in blocks and equals the length of the whole image, since the layout pass
	// left the next free block here.
	putBothEndian32(b, pvd + 80, next);
	putBothEndian16(b, pvd + 120, 1);
	putBothEndian16(b, pvd + 124, 1);
	putBothEndian16(b, pvd + 128, static_cast<uint16_t>(bs));
	putBothEndian32(b, pvd + 132, static_cast<uint32_t>(pathTableSize));
	putLe32(b, pvd + 140, lTable);
	putBe32(b, pvd + 148, mTable);
	// The root's record is embedded in the descriptor, so a reader can start from here without the
	// path tables.
	writeRecord(pvd + 156, nodes[""], std::string(1, '\0'));
	putText(b, pvd + 190, 623, "");
	// Four dates of 17 bytes each: 16 zero digits, which mean no date is given, and a zero byte
	// for the time zone.
	for (size_t date = pvd + 813; date < pvd + 881; date += 17)
		std::memset(&b[date], '0', 16);
	b[pvd + 881] = 1;
	// Type 255 ends the list of descriptors.
	size_t terminator = 17 * static_cast<size_t>(bs);
	b[terminator] = 255;
	std::memcpy(&b[terminator + 1], "CD001", 5);
	b[terminator + 6] = 1;
	image.recordOffsets[""] = pvd + 156;
	return image;
}

// Turns "docs/a.txt" into "DOCS/A.TXT;1", with the version number ISO names carry. Directories
// need no entries, since the image builder adds the parents.
std::vector<IsoEntry> isoEntriesFor(const HostTree &tree)
{
	std::vector<IsoEntry> entries;
	for (auto &[path, data] : tree)
		entries.push_back({upper(path) + ";1", data, false});
	return entries;
}

// The tree's paths must be relative, because joining an absolute path would replace the directory.
// Existing files are overwritten.
void writeHostTree(const std::filesystem::path &dir, const HostTree &tree)
{
	for (auto &[path, data] : tree)
	{
		auto full = dir / path;
		std::filesystem::create_directories(full.parent_path());
		std::ofstream out(full, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
	}
}

// Empty directories leave no trace in the result. Keys use forward slashes on every platform.
HostTree readHostTree(const std::filesystem::path &dir)
{
	HostTree tree;
	for (auto &entry : std::filesystem::recursive_directory_iterator(dir))
		if (entry.is_regular_file())
			tree[std::filesystem::relative(entry.path(), dir).generic_string()] = readFileBytes(entry.path());
	return tree;
}

// A xorshift generator, so the same size and seed give the same bytes. Adding 1 keeps seed 0 away
// from the all-zero state, which xorshift can never leave.
Bytes patternBytes(size_t size, uint32_t seed)
{
	Bytes bytes(size);
	uint32_t x = seed * 2654435761u + 1;
	for (auto &byte : bytes)
	{
		x ^= x << 13;
		x ^= x >> 17;
		x ^= x << 5;
		byte = static_cast<uint8_t>(x);
	}
	return bytes;
}

// The user data per sector, by which wrapSectors cuts its input; an image must be built with the
// same block size.
uint32_t isoBlockSizeFor(CueTrackMode mode) { return mode == CueTrackMode::Mode2_2324 ? 2324 : 2048; }

std::string cueModeText(CueTrackMode mode)
{
	switch (mode)
	{
		case CueTrackMode::Mode1_2048:
			return "MODE1/2048";
		case CueTrackMode::Mode1_2352:
			return "MODE1/2352";
		case CueTrackMode::Mode2_2048:
			return "MODE2/2048";
		case CueTrackMode::Mode2_2324:
			return "MODE2/2324";
		case CueTrackMode::Mode2_2336:
			return "MODE2/2336";
		case CueTrackMode::Mode2_2352:
			return "MODE2/2352";
		// A mode not listed is written as audio, whereas wrapSectors throws for it.
		default:
			return "AUDIO";
	}
}

// Puts each block in a sector of its own and pads the last with zeros. For example, 5000 bytes in
// MODE1/2352 need 3 sectors, so the result has 7056 bytes.
Bytes wrapSectors(const Bytes &blocks, CueTrackMode mode)
{
	const size_t bs = isoBlockSizeFor(mode);
	size_t count = (blocks.size() + bs - 1) / bs;
	size_t stride = 0, dataOffset = 0;
	switch (mode)
	{
		case CueTrackMode::Mode1_2048:
		case CueTrackMode::Mode2_2048:
		case CueTrackMode::Mode2_2324:
		{
			// These modes store user data alone, so only the last block needs filling up.
			Bytes out = blocks;
			out.resize(count * bs, 0);
			return out;
		}
		case CueTrackMode::Mode1_2352:
			stride = 2352;
			// User data follows 12 sync bytes and a 4-byte header; Mode 2 adds an 8-byte
			// sub-header, which gives 24, or 8 where the sync and header are absent.
			dataOffset = 16;
			break;
		case CueTrackMode::Mode2_2336:
			stride = 2336;
			dataOffset = 8;
			break;
		case CueTrackMode::Mode2_2352:
			stride = 2352;
			dataOffset = 24;
			break;
		default:
			throw std::invalid_argument("no sector layout for this mode");
	}
	// Marker bytes everywhere but the user data.
	Bytes out(count * stride, 0xEC);
	// Packs two decimal digits into one byte, so 52 becomes 0x52; the value must be below 100.
	auto bcd = [](unsigned v) { return static_cast<uint8_t>(((v / 10) << 4) | (v % 10)); };
	for (size_t s = 0; s < count; s++)
	{
		uint8_t *sector = &out[s * stride];
		size_t at = 0;
		if (stride == 2352)
		{
			sector[0] = 0x00;
			std::memset(sector + 1, 0xFF, 10);
			sector[11] = 0x00;
			// Addresses count 75 frames a second and start after the two-second lead of 150
			// frames. Sector 0 is 00:02:00, and sector 5000 is frame 5150, or 01:08:50.
			unsigned address = static_cast<unsigned>(s) + 150;
			sector[12] = bcd(address / (75 * 60));
			sector[13] = bcd((address / 75) % 60);
			sector[14] = bcd(address % 75);
			sector[15] = mode == CueTrackMode::Mode1_2352 ? 1 : 2;
			at = 16;
		}
		if (mode != CueTrackMode::Mode1_2352)
		{
			// Mode 2 Form 1 sub-header, twice: file, channel, sub-mode (data), coding.
			const uint8_t subHeader[4] = {0x00, 0x00, 0x08, 0x00};
			std::memcpy(sector + at, subHeader, 4);
			std::memcpy(sector + at + 4, subHeader, 4);
		}
		// The inner minimum keeps the unsigned subtraction from wrapping. With 5000 bytes of 2048
		// per block, the third sector gets the remaining 904 and zeros after them.
		size_t available = std::min(bs, blocks.size() - std::min(blocks.size(), s * bs));
		std::memset(sector + dataOffset, 0, bs);
		if (available > 0)
			std::memcpy(sector + dataOffset, &blocks[s * bs], available);
	}
	return out;
}

// Describes a single track. The extra track lines go between TRACK and INDEX, and the index at
// zero means that the data begins with the file's first byte.
std::string cueSheetText(const std::string &binName, CueTrackMode mode, const CueSheetOptions &options)
{
	const std::string eol = options.crlf ? "\r\n" : "\n";
	std::string text;
	for (auto &line : options.preamble)
		text += line + eol;
	text += "FILE " + (options.quoted ? "\"" + binName + "\"" : binName) + " BINARY" + eol;
	text += "  TRACK 01 " + cueModeText(mode) + eol;
	for (auto &line : options.trackLines)
		text += "    " + line + eol;
	text += "    INDEX 01 00:00:00" + eol;
	return text;
}

std::filesystem::path writeCdImage(const std::filesystem::path &dir, const std::string &binName,
                                   const Bytes &image, CueTrackMode mode, const std::string &cueName,
                                   const CueSheetOptions &options)
{
	std::filesystem::create_directories(dir);
	{
		// The inner scope closes the image before the cue sheet is written. The sheet names it
		// without a directory, so both files belong in the same one.
		std::ofstream bin(dir / binName, std::ios::binary | std::ios::trunc);
		bin.write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
	}
	auto cuePath = dir / cueName;
	// Binary mode keeps the chosen line endings as they are.
	std::ofstream cue(cuePath, std::ios::binary | std::ios::trunc);
	cue << cueSheetText(binName, mode, options);
	return cuePath;
}

// The variable must be set before the library starts, and it stays set afterwards. PhysicsFS has
// one global state and refuses a second init, so only one session can exist at a time.
PhysfsSession::PhysfsSession()
{
	// The library puts the preference directory under XDG_DATA_HOME.
	setenv("XDG_DATA_HOME", home.path().c_str(), 1);
	if (!PHYSFS_init(nullptr))
		throw std::runtime_error(std::string("PHYSFS_init failed: ") +
		                         PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
	pref = home.path() / "Vantorel";
}

// Runs before the members are destroyed, so the library shuts down while the home directory object
// still exists.
PhysfsSession::~PhysfsSession() { PHYSFS_deinit(); }

} // namespace Vantorel::TestSupport
