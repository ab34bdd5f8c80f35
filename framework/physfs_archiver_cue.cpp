/*
 * Lets PhysFS mount CD images, named by a cue sheet or given as plain ISO 9660 files, as read-only
 * archives. An open function settles the image path and track mode and builds a CueArchiver, whose
 * constructor walks the directory tree through one CueIO and keeps it in memory. Lookups, listings
 * and stat are answered from that tree, while each opened file gets a CueIO of its own. CueIO
 * turns offsets in user data into offsets in the image file, so the code above it need not deal
 * with sector headers.
 */
#include "framework/physfs_archiver_cue.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace Vantorel
{

namespace
{

// One track mode's sector layout: sectors start stride bytes apart, and blockSize bytes of user
// data begin dataOffset bytes into each.
struct SectorGeometry
{
	int32_t stride;
	int32_t blockSize;
	int32_t dataOffset;
};

// Rows follow the enum's values from 1, so Mode1_2352 (2) takes row 1; None and values outside 1
// to 6 give null. A new mode needs its row in the same order and a wider range check.
const SectorGeometry *geometryOf(CueTrackMode mode)
{
	static const SectorGeometry table[] = {
	    {2048, 2048, 0},  // Mode1_2048
	    {2352, 2048, 16}, // Mode1_2352
	    {2048, 2048, 0},  // Mode2_2048
	    {2324, 2324, 0},  // Mode2_2324
	    {2336, 2048, 8},  // Mode2_2336
	    {2352, 2048, 24}, // Mode2_2352
	};
	auto index = static_cast<int32_t>(mode);
	if (index < 1 || index > 6)
		return nullptr;
	return &table[index - 1];
}

bool isAsciiAlnum(uint8_t c)
{
	return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

uint32_t readLe32(const uint8_t *p)
{
	return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
	       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The fixed part of a directory record, before the name.
constexpr int DirRecordFixedSize = 33;
// With the 33 fixed bytes this comes to 255, which leaves the last byte of readDirectory's
// 256-byte record for the terminating zero.
constexpr int MaxNameLength = 222;

// The library's stream record over a CueIO.
PHYSFS_sint64 ioRead(PHYSFS_Io *io, void *buf, PHYSFS_uint64 len)
{
	return static_cast<CueIO *>(io->opaque)->read(buf, len);
}

PHYSFS_sint64 ioWrite(PHYSFS_Io *, const void *, PHYSFS_uint64)
{
	PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
	return -1;
}

int ioSeek(PHYSFS_Io *io, PHYSFS_uint64 offset)
{
	return static_cast<CueIO *>(io->opaque)->seek(offset);
}

PHYSFS_sint64 ioTell(PHYSFS_Io *io) { return static_cast<CueIO *>(io->opaque)->tell(); }

PHYSFS_sint64 ioLength(PHYSFS_Io *io) { return static_cast<CueIO *>(io->opaque)->getLength(); }

PHYSFS_Io *ioDuplicate(PHYSFS_Io *io)
{
	auto copy = static_cast<CueIO *>(io->opaque)->duplicate();
	if (!copy->good())
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_IO);
		return nullptr;
	}
	return CueIO::makeIo(std::move(copy));
}

int ioFlush(PHYSFS_Io *) { return 1; }

void ioDestroy(PHYSFS_Io *io)
{
	delete static_cast<CueIO *>(io->opaque);
	delete io;
}

} // namespace

// ---- CueIO ----

CueIO::CueIO(UString path, uint32_t startLba, int64_t length, CueFileType fileType, CueTrackMode trackMode)
    : path(std::move(path)), startLba(startLba), currentLba(startLba), length(length), fileType(fileType),
      trackMode(trackMode)
{
	// Reads go sector by sector with a seek in between; a stream buffer would only copy twice.
	stream.rdbuf()->pubsetbuf(nullptr, 0);
	// The parameter was moved from and hides the member, hence this->path. A failed open leaves
	// failbit set, as does an unknown track mode through its offset of -1, so callers must check
	// good() first.
	stream.open(this->path, std::ios::in | std::ios::binary);
	if (!stream || !seekStream(lbaToByteOffset(startLba)))
		stream.setstate(std::ios::failbit);
}

int32_t CueIO::blockSize() const
{
	auto geometry = geometryOf(trackMode);
	if (!geometry)
	{
		LogError("Bad track mode!");
		return -1;
	}
	return geometry->blockSize;
}

int32_t CueIO::stride() const
{
	auto geometry = geometryOf(trackMode);
	if (!geometry)
	{
		LogError("Bad track mode!");
		return -1;
	}
	return geometry->stride;
}

int64_t CueIO::lbaToByteOffset(uint32_t lba) const
{
	auto geometry = geometryOf(trackMode);
	if (!geometry)
	{
		LogError("Unknown track mode set!");
		return -1;
	}
	return static_cast<int64_t>(lba) * geometry->stride + geometry->dataOffset;
}

bool CueIO::seekStream(int64_t byteOffset)
{
	if (byteOffset < 0)
	{
		stream.setstate(std::ios::failbit);
		return false;
	}
	// A read that hit the end of the file leaves failbit set, and seekg does not move a failed
	// stream, so the state has to be cleared first.
	stream.clear();
	stream.seekg(static_cast<std::streamoff>(byteOffset));
	return stream.good();
}

int64_t CueIO::tell() const
{
	auto bs = blockSize();
	if (bs <= 0)
		return -1;
	return static_cast<int64_t>(currentLba - startLba) * bs + sectorOffset;
}

// Reads on from the current position, cut short at the end of the extent, where it returns 0.
// Where sectors carry extra bytes it goes sector by sector: with 2048-byte blocks and sectorOffset
// 2000, a request for 100 bytes takes 48, moves to the next sector's user data and takes the other
// 52.
int64_t CueIO::read(void *buffer, uint64_t count)
{
	if (count == 0)
		return 0;
	auto bs = blockSize();
	if (bs <= 0)
		return -1;
	int64_t remaining = length - tell();
	if (remaining < 0)
	{
		LogError("Trying to read past end of stream!");
		return -1;
	}
	auto want = static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(remaining), count));
	// Where the user data of consecutive sectors lies back to back, one read serves them all.
	bool contiguous = stride() == bs;
	auto *out = static_cast<char *>(buffer);
	int64_t total = 0;
	while (total < want)
	{
		int64_t chunk = contiguous ? want - total : std::min<int64_t>(bs - sectorOffset, want - total);
		stream.read(out + total, static_cast<std::streamsize>(chunk));
		int64_t got = stream.gcount();
		total += got;
		// A contiguous chunk can cross several sectors, so the division may carry more than one
		// into currentLba.
		int64_t offsetInSector = sectorOffset + got;
		currentLba += static_cast<uint32_t>(offsetInSector / bs);
		sectorOffset = static_cast<int32_t>(offsetInSector % bs);
		if (got < chunk)
		{
			LogWarning("Read buffer underrun! Wanted {0} bytes, got {1}", chunk, got);
			seekStream(lbaToByteOffset(currentLba) + sectorOffset);
			return total;
		}
		// The stream now stands just behind this sector's user data; the seek skips what follows
		// it and the next sector's header.
		if (!contiguous && sectorOffset == 0 && tell() <= length)
			seekStream(lbaToByteOffset(currentLba));
	}
	return total;
}

// An offset equal to the length is accepted, and the next read then returns 0. In a Mode1_2352
// extent that starts at sector 0, offset 5000 becomes sector 2, byte 904, so file byte 2 * 2352 +
// 16 + 904 = 5624.
int CueIO::seek(uint64_t offset)
{
	auto bs = blockSize();
	if (bs <= 0 || offset > static_cast<uint64_t>(length))
		return 0;
	currentLba = startLba + static_cast<uint32_t>(offset / static_cast<uint64_t>(bs));
	sectorOffset = static_cast<int32_t>(offset % static_cast<uint64_t>(bs));
	return seekStream(lbaToByteOffset(currentLba) + sectorOffset) ? 1 : 0;
}

// The constructor places the copy at the start of the extent, so the position fields are copied
// and its stream is then moved to match them.
std::unique_ptr<CueIO> CueIO::duplicate() const
{
	auto copy = std::make_unique<CueIO>(path, startLba, length, fileType, trackMode);
	if (copy->good())
	{
		copy->currentLba = currentLba;
		copy->sectorOffset = sectorOffset;
		copy->seekStream(copy->lbaToByteOffset(currentLba) + sectorOffset);
	}
	return copy;
}

// The CueIO is released only after the record is allocated, so a throwing new cannot leak it. From
// then on ioDestroy frees both.
PHYSFS_Io *CueIO::makeIo(std::unique_ptr<CueIO> io)
{
	auto *record = new PHYSFS_Io;
	record->version = 0;
	record->opaque = io.release();
	record->read = ioRead;
	record->write = ioWrite;
	record->seek = ioSeek;
	record->tell = ioTell;
	record->length = ioLength;
	record->duplicate = ioDuplicate;
	record->flush = ioFlush;
	record->destroy = ioDestroy;
	return record;
}

// ---- CueArchiver ----

CueArchiver::CueArchiver(UString imagePath, CueFileType fileType, CueTrackMode trackMode)
    : imagePath(std::move(imagePath)), fileType(fileType), trackMode(trackMode)
{
	std::error_code ec;
	auto fileSize = std::filesystem::file_size(this->imagePath, ec);
	if (ec)
	{
		LogError("Could not get the size of \"{0}\": {1}", this->imagePath, ec.message());
		return;
	}
	LogInfo("Opening file {0} of size {1}", this->imagePath, fileSize);

	// This stream starts at sector 0, so an offset in it is sector number times block size. Its
	// length is the raw file size, only an upper bound; the user data actually present is worked
	// out below as imageDataLength.
	io = std::make_unique<CueIO>(this->imagePath, 0, static_cast<int64_t>(fileSize), fileType, trackMode);
	if (!io->good())
	{
		LogError("Could not open file: bad stream!");
		return;
	}
	auto bs = io->blockSize();
	auto stride = io->stride();
	auto dataOffset = io->lbaToByteOffset(0);
	// A cut-off last sector counts with the user data it still holds. For Mode1_2352, 10 sectors
	// plus 1000 bytes give 10 * 2048 + (1000 - 16) = 21464; a rest of 10 bytes is all header and
	// clamps to 0.
	auto sectors = static_cast<int64_t>(fileSize) / stride;
	auto tail = static_cast<int64_t>(fileSize) % stride - dataOffset;
	imageDataLength = sectors * bs + std::clamp<int64_t>(tail, 0, bs);

	uint8_t descriptor[2048];
	if (!io->seek(16 * static_cast<uint64_t>(bs)))
	{
		LogError("Image \"{0}\" is too short to hold a volume descriptor", this->imagePath);
		return;
	}
	LogInfo("Reading ISO volume descriptor");
	auto got = io->read(descriptor, sizeof(descriptor));
	if (got != static_cast<int64_t>(sizeof(descriptor)))
	{
		LogError("Could not read the volume descriptor of \"{0}\": got {1} of {2} bytes", this->imagePath,
		         got, sizeof(descriptor));
		return;
	}
	LogInfo("CD magic: {0:c}, {1:c}, {2:c}, {3:c}, {4:c}", static_cast<char>(descriptor[1]),
	        static_cast<char>(descriptor[2]), static_cast<char>(descriptor[3]), static_cast<char>(descriptor[4]),
	        static_cast<char>(descriptor[5]));
	if (std::memcmp(descriptor + 1, "CD001", 5) != 0)
		LogError("Bad CD magic!");
	LogInfo("Descriptor type: {0}", descriptor[0]);
	auto volumeId = reinterpret_cast<const char *>(descriptor + 40);
	LogInfo("Volume ID: {0}", UString(volumeId, strnlen(volumeId, 32)));
	LogInfo("Root dirent length: {0}", descriptor[156]);

	// The volume descriptor embeds the root's directory record at byte 156. Reading it recurses
	// through the whole tree and checks entries against imageDataLength, which must be set by now.
	readDirectoryEntry(descriptor + 156, root, 0);
	// The root record's name is the single byte 0.
	root.name.clear();
	isValid = true;
}

// Records the sectors [first, end) of a directory and refuses an overlap with one already read,
// which stops a directory that points back at its parent from recursing for ever. The size is
// rounded up, so 2049 bytes in 2048-byte blocks take 2 sectors; an empty directory takes none and
// passes.
bool CueArchiver::claimExtent(uint32_t lba, int64_t size)
{
	auto bs = static_cast<int64_t>(io->blockSize());
	int64_t first = lba;
	int64_t end = first + (size + bs - 1) / bs;
	if (end == first)
		return true;
	// Any claimed range that starts before our end and ends after our start overlaps.
	auto it = readExtents.lower_bound(static_cast<uint32_t>(std::min<int64_t>(end, UINT32_MAX)));
	// Claimed ranges do not overlap each other, so only the last one that starts before our end
	// needs the test. With [20, 23) claimed, [22, 24) is refused because 23 > 22, while [23, 25)
	// passes.
	if (it != readExtents.begin() && static_cast<int64_t>(std::prev(it)->second) > first)
		return false;
	readExtents[static_cast<uint32_t>(first)] = static_cast<uint32_t>(std::min<int64_t>(end, UINT32_MAX));
	return true;
}

// Fills entry from one raw record and, for a directory, goes on to read its children. False means
// the entry is to be left out of the tree. The record must hold the 33 fixed bytes and the whole
// name.
bool CueArchiver::readDirectoryEntry(const uint8_t *record, FSEntry &entry, int depth)
{
	entry.lba = readLe32(record + 2);
	entry.size = readLe32(record + 10);

	auto nameLength = record[32];
	auto nameBytes = reinterpret_cast<const char *>(record + 33);
	// "FOO.TXT;1" becomes "foo.txt" and "README.;1" becomes "readme". Because find() compares
	// exactly, lookups have to use lower case too.
	UString name(nameBytes, strnlen(nameBytes, nameLength));
	auto version = name.rfind(';');
	if (version != UString::npos)
		name.resize(version);
	// A file without an extension is stored as "NAME.;1": the separator stays, the
	// extension is empty. Readers show such a name without the dot.
	if (name.size() > 1 && name.back() == '.')
		name.pop_back();
	entry.name = toLower(name);

	// The record's year counts from 1900, as tm_year does, but its month starts at 1 where tm_mon
	// starts at 0.
	std::tm time = {};
	time.tm_year = record[18];
	time.tm_mon = record[19] - 1;
	time.tm_mday = record[20];
	time.tm_hour = record[21];
	time.tm_min = record[22];
	time.tm_sec = record[23];
	time.tm_isdst = 0;
	entry.mtime = static_cast<int64_t>(std::mktime(&time));

	// Tested before the type, so a directory that does not fit is not walked. The product is taken
	// in 64 bits because it can exceed 32.
	auto bs = io->blockSize();
	if (entry.size > 0 && static_cast<int64_t>(entry.lba) * bs + entry.size > imageDataLength)
	{
		LogError("Entry \"{0}\" (sector {1}, {2} bytes) runs past the end of the image, left out", entry.name,
		         entry.lba, entry.size);
		return false;
	}

	if ((record[25] & 2) == 0)
	{
		entry.type = FSEntry::File;
		return true;
	}
	entry.type = FSEntry::Directory;
	// The root has depth 0, so directories at depth 128 are still read; the limit bounds the
	// recursion.
	if (depth > MaxDirectoryDepth)
	{
		LogError("Directory \"{0}\" is nested more than {1} deep, left out", entry.name, MaxDirectoryDepth);
		return false;
	}
	if (!claimExtent(entry.lba, entry.size))
	{
		LogError("Directory \"{0}\" at sector {1} overlaps a directory read before (a loop?), left out", entry.name,
		         entry.lba);
		return false;
	}
	readDirectory(entry, depth);
	return true;
}

// Walks one directory's records by offset and adds the accepted ones to dir.children. A failed
// seek or short read ends the walk but keeps the children found so far.
void CueArchiver::readDirectory(FSEntry &dir, int depth)
{
	auto bs = static_cast<int64_t>(io->blockSize());
	const int64_t base = static_cast<int64_t>(dir.lba) * bs;
	uint8_t record[256];
	int64_t offset = 0;
	while (offset < dir.size)
	{
		// Records start on even offsets.
		if (offset % 2 != 0)
		{
			offset++;
			continue;
		}
		// Needed on each round, because reading a child directory moves the same stream.
		if (!io->seek(static_cast<uint64_t>(base + offset)))
		{
			LogError("Directory \"{0}\" runs past the end of the image", dir.name);
			return;
		}
		auto got = io->read(record, DirRecordFixedSize);
		if (got != DirRecordFixedSize)
		{
			LogError("Short read in directory \"{0}\": wanted {1} bytes, got {2}", dir.name, DirRecordFixedSize, got);
			return;
		}
		int recordLength = record[0];
		if (recordLength == 0)
		{
			// No more records in this sector; go on with the next one.
			offset = (offset / bs + 1) * bs;
			continue;
		}
		int nameLength = record[32];
		if (nameLength > MaxNameLength || DirRecordFixedSize + nameLength > recordLength)
		{
			LogError("Directory \"{0}\": record at offset {1} has a name of {2} bytes that does not fit its {3} "
			         "bytes, skipped",
			         dir.name, offset, nameLength, recordLength);
			// The length is not 0 here, so the walk is sure to move on.
			offset += recordLength;
			continue;
		}
		if (nameLength > 0)
		{
			got = io->read(record + DirRecordFixedSize, static_cast<uint64_t>(nameLength));
			if (got != nameLength)
			{
				LogError("Short read in directory \"{0}\": wanted {1} bytes, got {2}", dir.name, nameLength, got);
				return;
			}
		}
		record[DirRecordFixedSize + nameLength] = 0;
		// A record may carry System Use data after its name; its length byte covers it.
		int nameEnd = DirRecordFixedSize + nameLength;
		// Steps over the padding byte when the length stops at an odd name end: a 10-byte name
		// with record length 43 advances by 44.
		offset += std::max(recordLength, nameEnd + nameEnd % 2);

		// ISO 9660 names a directory's own record with the byte 0 and its parent's with 1. This
		// test drops both, along with other names that do not begin with an ASCII letter or digit.
		if (nameLength > 0 && isAsciiAlnum(record[DirRecordFixedSize]))
		{
			FSEntry child;
			if (readDirectoryEntry(record, child, depth + 1))
			{
				auto childName = child.name;
				// A name that is already present, once version and case are removed, replaces the
				// earlier entry.
				dir.children[childName] = std::move(child);
			}
		}
	}
}

// Goes down one path component at a time. Empty components are skipped, so "" and "/" give the
// root and "a//b" equals "a/b"; a file has no children, so a path that continues below one is not
// found. The pointer lives as long as the archive, whose tree does not change after construction.
const FSEntry *CueArchiver::find(const UString &path) const
{
	const FSEntry *entry = &root;
	size_t pos = 0;
	while (pos <= path.size())
	{
		size_t next = path.find('/', pos);
		if (next == UString::npos)
			next = path.size();
		if (next > pos)
		{
			auto it = entry->children.find(path.substr(pos, next - pos));
			if (it == entry->children.end())
			{
				PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND);
				return nullptr;
			}
			entry = &it->second;
		}
		pos = next + 1;
	}
	return entry;
}

// Opens the image named by a cue sheet. The archive takes over io only on success; with a null
// return it stays with the caller.
void *CueArchiver::cueOpenArchive(PHYSFS_Io *io, const char *name, int forWrite, int *claimed)
{
	LogWarning("Opening \"{0}\"", name ? name : "");
	if (!name)
	{
		LogError("FIXME: Cannot operate on purely-PhysFS_Io archives (need a filename)");
		return nullptr;
	}
	if (forWrite)
	{
		LogError("Cue files cannot be written to");
		return nullptr;
	}
	CueParser parser(name);
	if (parser.state != CueParserState::Done)
	{
		LogError("Could not parse file \"{0}\"", name);
		return nullptr;
	}
	*claimed = 1;

	// The sheet is claimed by now, so a missing or unreadable image is a final error and no reason
	// to try another archiver. The image name is taken relative to the sheet's directory.
	auto sheetDir = std::filesystem::path(name).parent_path();
	auto imagePath = sheetDir / parser.dataFileName;
	std::error_code ec;
	if (!std::filesystem::exists(imagePath, ec))
	{
		LogWarning("Could not find binary file \"{0}\" referenced in the cuesheet", parser.dataFileName);
		LogWarning("Trying case-insensitive search...");
		auto wanted = toLower(parser.dataFileName);
		auto listFrom = sheetDir.empty() ? std::filesystem::path(".") : sheetDir;
		std::filesystem::directory_iterator it(listFrom, ec), end;
		for (; !ec && it != end; it.increment(ec))
		{
			LogInfo("Trying {0}", it->path().string());
			auto fileName = it->path().filename().string();
			if (toLower(fileName) == wanted)
				imagePath = sheetDir / fileName;
		}
		if (!std::filesystem::exists(imagePath, ec))
		{
			LogError("Binary file does not exist: \"{0}\"", imagePath.string());
			PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND);
			return nullptr;
		}
		LogWarning("Using \"{0}\" as a binary file source", imagePath.string());
	}

	auto archive = new CueArchiver(imagePath.string(), parser.fileType, parser.trackMode);
	if (!archive->valid())
	{
		delete archive;
		PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
		return nullptr;
	}
	archive->sheetIo = io;
	return archive;
}

void *CueArchiver::isoOpenArchive(PHYSFS_Io *io, const char *name, int forWrite, int *claimed)
{
	if (!name || forWrite)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
		return nullptr;
	}
	// Claim only files that carry a volume descriptor at sector 16.
	char magic[6] = {};
	// A file that does not open or is too short fails the read and stays unclaimed. The descriptor
	// begins with a type byte, so the magic is compared from the second byte.
	std::ifstream image(name, std::ios::in | std::ios::binary);
	image.seekg(16 * 2048);
	image.read(magic, sizeof(magic));
	if (!image || std::memcmp(magic + 1, "CD001", 5) != 0)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
		return nullptr;
	}
	*claimed = 1;
	LogInfo("Reading ISO image \"{0}\"", name);
	auto archive = new CueArchiver(name, CueFileType::Binary, CueTrackMode::Mode1_2048);
	if (!archive->valid())
	{
		delete archive;
		PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
		return nullptr;
	}
	archive->sheetIo = io;
	return archive;
}

// Reports the children in name order. The callback is given origdir, not dirname, and its request
// to stop is passed on as a result distinct from an error.
PHYSFS_EnumerateCallbackResult CueArchiver::enumerate(void *opaque, const char *dirname,
                                                      PHYSFS_EnumerateCallback cb, const char *origdir,
                                                      void *callbackdata)
{
	auto archive = static_cast<CueArchiver *>(opaque);
	auto entry = archive->find(dirname);
	if (!entry)
		return PHYSFS_ENUM_ERROR;
	for (auto &child : entry->children)
	{
		auto result = cb(callbackdata, origdir, child.first.c_str());
		if (result == PHYSFS_ENUM_ERROR)
		{
			PHYSFS_setErrorCode(PHYSFS_ERR_APP_CALLBACK);
			return PHYSFS_ENUM_ERROR;
		}
		if (result == PHYSFS_ENUM_STOP)
			return PHYSFS_ENUM_STOP;
	}
	return PHYSFS_ENUM_OK;
}

// Gives the file its own stream on the image, so reading it disturbs neither other open files nor
// the archive's stream.
PHYSFS_Io *CueArchiver::openRead(void *opaque, const char *fnm)
{
	auto archive = static_cast<CueArchiver *>(opaque);
	auto entry = archive->find(fnm);
	if (!entry)
		return nullptr;
	if (entry->type == FSEntry::Directory)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_NOT_A_FILE);
		return nullptr;
	}
	auto io = std::make_unique<CueIO>(archive->imagePath, entry->lba, entry->size, archive->fileType,
	                                  archive->trackMode);
	if (!io->good())
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_IO);
		return nullptr;
	}
	return CueIO::makeIo(std::move(io));
}

PHYSFS_Io *CueArchiver::refuseWrite(void *, const char *)
{
	PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
	return nullptr;
}

int CueArchiver::refuseModify(void *, const char *)
{
	PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
	return 0;
}

int CueArchiver::stat(void *opaque, const char *fn, PHYSFS_Stat *stat)
{
	auto archive = static_cast<CueArchiver *>(opaque);
	auto entry = archive->find(fn);
	if (!entry)
		return 0;
	stat->readonly = 1;
	stat->modtime = entry->mtime;
	stat->createtime = entry->mtime;
	stat->accesstime = entry->mtime;
	switch (entry->type)
	{
		case FSEntry::File:
			stat->filetype = PHYSFS_FILETYPE_REGULAR;
			stat->filesize = entry->size;
			break;
		case FSEntry::Directory:
			stat->filetype = PHYSFS_FILETYPE_DIRECTORY;
			stat->filesize = 0;
			break;
		default:
			LogError("Unexpected FSEntry::type value!");
			break;
	}
	return 1;
}

// The archive took over the sheet's stream when it was opened, so that is released here as well,
// through its own destroy function.
void CueArchiver::closeArchive(void *opaque)
{
	auto archive = static_cast<CueArchiver *>(opaque);
	if (archive->sheetIo)
		archive->sheetIo->destroy(archive->sheetIo);
	delete archive;
}

namespace
{

// Both image kinds share every entry point but the one that opens them.
PHYSFS_Archiver readOnlyArchiver(const char *extension, const char *description,
                                 void *(*openArchive)(PHYSFS_Io *, const char *, int, int *))
{
	// Filled in by position, so the order must match PHYSFS_Archiver: refuseWrite serves opening
	// for write and for append, refuseModify serves remove and mkdir.
	return {
	    0,
	    {extension, description, "Vantorel developers", "https://vantorel.invalid/", 0},
	    openArchive,
	    CueArchiver::enumerate,
	    CueArchiver::openRead,
	    CueArchiver::refuseWrite,
	    CueArchiver::refuseWrite,
	    CueArchiver::refuseModify,
	    CueArchiver::refuseModify,
	    CueArchiver::stat,
	    CueArchiver::closeArchive,
	};
}

} // namespace

const PHYSFS_Archiver *CueArchiver::archiver()
{
	static const PHYSFS_Archiver record =
	    readOnlyArchiver("CUE", "Cuesheet-Backed Image File", CueArchiver::cueOpenArchive);
	return &record;
}

const PHYSFS_Archiver *CueArchiver::isoArchiver()
{
	static const PHYSFS_Archiver record = readOnlyArchiver("ISO", "ISO9660 image file", CueArchiver::isoOpenArchive);
	return &record;
}

} // namespace Vantorel
