/*
 * Builds a group archive in memory and mounts it in PhysicsFS through a hand-made PHYSFS_Io whose
 * read callback adds up the bytes it delivers. The archive object and the streams made from it
 * share the bytes and one atomic counter, while each stream keeps its own position. The callbacks
 * find their stream through the opaque pointer.
 */
#include "support/countedarchive.h"
#include <string_view>
#include "support/classic_formats.h"
#include <algorithm>
#include <cstring>
#include <physfs.h>
#include <stdexcept>

namespace Vantorel::TestSupport
{

namespace
{

// One open stream over the shared archive bytes; duplicates share the counter.
class CountingStream
{
  public:
	std::shared_ptr<const std::vector<uint8_t>> bytes;
	std::shared_ptr<std::atomic<uint64_t>> counter;
	uint64_t position = 0;
};

CountingStream &streamOf(PHYSFS_Io *io) { return *static_cast<CountingStream *>(io->opaque); }

// Delivers at most what is left: with 100 bytes, position 90 and a request for 20, it copies,
// counts and returns 10. At the end it returns 0, which is not an error.
PHYSFS_sint64 countedRead(PHYSFS_Io *io, void *buf, PHYSFS_uint64 len)
{
	auto &s = streamOf(io);
	const uint64_t size = s.bytes->size();
	const uint64_t n = s.position < size ? std::min<uint64_t>(len, size - s.position) : 0;
	std::memcpy(buf, s.bytes->data() + s.position, n);
	s.position += n;
	s.counter->fetch_add(n);
	return static_cast<PHYSFS_sint64>(n);
}

PHYSFS_sint64 countedWrite(PHYSFS_Io *, const void *, PHYSFS_uint64)
{
	PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
	return -1;
}

// An offset equal to the size is accepted and makes the next read return 0; a larger one fails and
// leaves the position as it was.
int countedSeek(PHYSFS_Io *io, PHYSFS_uint64 offset)
{
	auto &s = streamOf(io);
	if (offset > s.bytes->size())
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
		return 0;
	}
	s.position = offset;
	return 1;
}

PHYSFS_sint64 countedTell(PHYSFS_Io *io) { return static_cast<PHYSFS_sint64>(streamOf(io).position); }

PHYSFS_sint64 countedLength(PHYSFS_Io *io) { return static_cast<PHYSFS_sint64>(streamOf(io).bytes->size()); }

PHYSFS_Io *makeCountingIo(std::unique_ptr<CountingStream> stream);

// PhysicsFS duplicates the archive's stream to open a file inside it. The copy shares the counter,
// so those reads are counted too, but starts at position 0 and moves independently.
PHYSFS_Io *countedDuplicate(PHYSFS_Io *io)
{
	auto copy = std::make_unique<CountingStream>(streamOf(io));
	copy->position = 0;
	return makeCountingIo(std::move(copy));
}

int countedFlush(PHYSFS_Io *) { return 1; }

void countedDestroy(PHYSFS_Io *io)
{
	delete static_cast<CountingStream *>(io->opaque);
	delete io;
}

// The PHYSFS_Io takes ownership of the stream; countedDestroy frees both.
PHYSFS_Io *makeCountingIo(std::unique_ptr<CountingStream> stream)
{
	auto *io = new PHYSFS_Io;
	io->version = 0;
	io->opaque = stream.release();
	io->read = countedRead;
	io->write = countedWrite;
	io->seek = countedSeek;
	io->tell = countedTell;
	io->length = countedLength;
	io->duplicate = countedDuplicate;
	io->flush = countedFlush;
	io->destroy = countedDestroy;
	return io;
}

// "KenSilverman", the file count, 16-byte entries (name padded to 12 bytes, size), then
// the files' bytes in entry order.
std::vector<uint8_t> groupArchive(const std::map<std::string, std::vector<uint8_t>> &files)
{
	std::vector<uint8_t> out;
	for (const char c : std::string_view("KenSilverman"))
		out.push_back(static_cast<uint8_t>(c));
	appendLE32(out, static_cast<uint32_t>(files.size()));
	for (const auto &[name, bytes] : files)
	{
		if (name.empty() || name.size() > 12)
			throw std::invalid_argument("group archive names have 1 to 12 characters: " + name);
		// Shorter names are filled with zero bytes, as each directory entry must be exactly 12 + 4
		// bytes long.
		std::string padded = name;
		padded.resize(12, '\0');
		out.insert(out.end(), padded.begin(), padded.end());
		appendLE32(out, static_cast<uint32_t>(bytes.size()));
	}
	for (const auto &entry : files)
		out.insert(out.end(), entry.second.begin(), entry.second.end());
	return out;
}

} // namespace

// The mount name contains the object's address, so two archives alive at once cannot unmount each
// other.
CountedArchive::CountedArchive(const std::map<std::string, std::vector<uint8_t>> &files)
    : archive(std::make_shared<const std::vector<uint8_t>>(groupArchive(files))),
      counter(std::make_shared<std::atomic<uint64_t>>(0)),
      mountName("counted-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".grp")
{
	auto stream = std::make_unique<CountingStream>();
	stream->bytes = archive;
	stream->counter = counter;
	PHYSFS_Io *io = makeCountingIo(std::move(stream));
	// The null mount point is the root of the virtual tree, and the final 0 puts the archive ahead
	// of the existing search path.
	if (!PHYSFS_mountIo(io, mountName.c_str(), nullptr, 0))
	{
		countedDestroy(io);
		throw std::runtime_error(std::string("mounting the counted archive failed: ") +
		                         PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
	}
	// Mounting already reads the header and directory, so the count starts again from zero here.
	counter->store(0);
}

CountedArchive::~CountedArchive() { PHYSFS_unmount(mountName.c_str()); }

} // namespace Vantorel::TestSupport
