#pragma once

#include "framework/ustring.h"
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <physfs.h>
#include <set>

namespace Vantorel
{

enum class CueParserState : int32_t
{
	Start = 0,
	File = 1,
	Track = 2,
	Done = 3,
	Error = 4,
};

enum class CueFileType : int32_t
{
	None = 0,
	Binary = 1,
};

enum class CueTrackMode : int32_t
{
	None = 0,
	Mode1_2048 = 1,
	Mode1_2352 = 2,
	Mode2_2048 = 3,
	Mode2_2324 = 4,
	Mode2_2336 = 5,
	Mode2_2352 = 6,
};

// Reads the part of a cue sheet that the CD archiver needs: the first FILE (name and type)
// and the mode of the TRACK that follows it. The sheet is accepted when state is Done.
class CueParser
{
  public:
	CueParserState state = CueParserState::Start;
	UString dataFileName;
	CueFileType fileType = CueFileType::None;
	CueTrackMode trackMode = CueTrackMode::None;

	CueParser(UString path);
	bool parse(UString path);

  private:
	bool parseStart(UString command, UString arg);
	bool parseFile(UString command, UString arg);
	bool parseTrack(UString command, UString arg);
};

// A readable stream over the user data of one extent of a raw CD image: sector headers and
// error-correction bytes are skipped according to the track mode.
class CueIO
{
  public:
	CueIO(UString path, uint32_t startLba, int64_t length, CueFileType fileType, CueTrackMode trackMode);

	// Bytes of user data per sector; -1 for an unknown mode.
	int32_t blockSize() const;
	// Bytes per sector in the image file; -1 for an unknown mode.
	int32_t stride() const;
	// Where the user data of a sector starts in the image file; -1 for an unknown mode.
	int64_t lbaToByteOffset(uint32_t lba) const;

	// Returns the bytes read, or -1 when the position lies past the end.
	int64_t read(void *buffer, uint64_t count);
	// Nonzero on success; an offset past the length fails and changes nothing.
	int seek(uint64_t offset);
	int64_t tell() const;
	int64_t getLength() const { return length; }
	bool good() const { return stream.good(); }

	// A new stream over the same extent at the same position, with its own file stream.
	std::unique_ptr<CueIO> duplicate() const;

	// The library's stream record over a CueIO; the record owns it.
	static PHYSFS_Io *makeIo(std::unique_ptr<CueIO> io);

  private:
	UString path;
	uint32_t startLba;
	uint32_t currentLba;
	int32_t sectorOffset = 0;
	int64_t length;
	CueFileType fileType;
	CueTrackMode trackMode;
	std::ifstream stream;

	bool seekStream(int64_t byteOffset);
};

// One node of the image's file tree.
struct FSEntry
{
	enum Type : int32_t
	{
		File = 0,
		Directory = 1,
	};
	UString name;
	int32_t type = File;
	uint32_t lba = 0;
	int64_t size = 0;
	int64_t mtime = 0;
	std::map<UString, FSEntry> children;
};

// The archive of one mounted cue sheet: reads the image's ISO 9660 tree once and serves
// its files, read-only, as streams of user data.
class CueArchiver
{
  public:
	CueArchiver(UString imagePath, CueFileType fileType, CueTrackMode trackMode);
	// False when the image could not be read (the tree is then empty).
	bool valid() const { return isValid; }

	const FSEntry *find(const UString &path) const;

	// The library's archiver interface.
	static void *cueOpenArchive(PHYSFS_Io *io, const char *name, int forWrite, int *claimed);
	// Opens a plain ISO 9660 image (2048-byte sectors) with the same reader; files without
	// the volume descriptor's magic are left unclaimed for the library's other archivers.
	static void *isoOpenArchive(PHYSFS_Io *io, const char *name, int forWrite, int *claimed);
	static PHYSFS_EnumerateCallbackResult enumerate(void *opaque, const char *dirname,
	                                                PHYSFS_EnumerateCallback cb, const char *origdir,
	                                                void *callbackdata);
	static PHYSFS_Io *openRead(void *opaque, const char *fnm);
	static PHYSFS_Io *refuseWrite(void *opaque, const char *name);
	static int refuseModify(void *opaque, const char *name);
	static int stat(void *opaque, const char *fn, PHYSFS_Stat *stat);
	static void closeArchive(void *opaque);

	// The archiver record registered with the library (extension "CUE").
	static const PHYSFS_Archiver *archiver();
	// The record for plain ISO images (extension "ISO"), which stands in for the library's
	// own ISO 9660 archiver: the library's reader refuses every image as corrupt (it takes
	// each directory's "." record for a loop).
	static const PHYSFS_Archiver *isoArchiver();

	// Directories nested deeper than this are left out of the tree.
	static constexpr int MaxDirectoryDepth = 128;

  private:
	UString imagePath;
	CueFileType fileType;
	CueTrackMode trackMode;
	std::unique_ptr<CueIO> io;
	FSEntry root;
	PHYSFS_Io *sheetIo = nullptr;
	bool isValid = false;
	// Bytes of user data that the image file holds.
	int64_t imageDataLength = 0;
	// Sector ranges [first, end) of the directory extents read so far.
	std::map<uint32_t, uint32_t> readExtents;

	bool readDirectoryEntry(const uint8_t *record, FSEntry &entry, int depth);
	void readDirectory(FSEntry &dir, int depth);
	bool claimExtent(uint32_t lba, int64_t size);
};

} // namespace Vantorel
