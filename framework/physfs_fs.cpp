/*
 * Gives the program one file tree, made of mounted directories and archives, and its files as
 * std::istream objects. FileSystem::open builds a PhysfsIFileImpl, which is both the stream buffer
 * and the owner of the library's file handle; the IFile keeps it in f and has rdbuf point at the
 * same object, so the two must change together. PhysFS has to be initialised before the FileSystem
 * constructor's body runs, and that body registers the archivers before it mounts paths, since a
 * mount chooses among the registered ones.
 */
#include "framework/physfs_fs.h"
#include "framework/logger.h"
#include "framework/physfs_archiver_cue.h"
#include "framework/strings.h"
#include <filesystem>
#include <new>
#include <physfs.h>
#include <streambuf>
#include <system_error>

namespace Vantorel
{

namespace
{

const UString emptyString;

// Call this once per failure: fetching the library's error code also resets it.
const char *lastPhysfsError()
{
	auto text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
	return text ? text : "unknown error";
}


// The library's file position is at the end of the buffered bytes, so the reader's own position is
// PHYSFS_tell minus what is left between gptr and egptr. Code that moves the file must therefore
// reset or refill the buffer. A failed open shows only in file staying null.
class PhysfsIFileImpl : public std::streambuf, public IFileImpl
{
  public:
	uint64_t bufferSize;
	std::unique_ptr<char[]> buffer;
	UString systemPath;
	UString suppliedPath;
	PHYSFS_File *file = nullptr;

	PhysfsIFileImpl(const UString &path, uint64_t bufferSize)
	    : bufferSize(bufferSize), buffer(new char[bufferSize]), suppliedPath(path)
	{
		PHYSFS_Stat stat;
		if (PHYSFS_stat(path.c_str(), &stat) && stat.filetype == PHYSFS_FILETYPE_DIRECTORY)
		{
			LogError("Failed to open file \"{0}\" : \"{1}\"", path,
			         PHYSFS_getErrorByCode(PHYSFS_ERR_NOT_A_FILE));
			return;
		}
		file = PHYSFS_openRead(path.c_str());
		if (!file)
		{
			LogError("Failed to open file \"{0}\" : \"{1}\"", path, lastPhysfsError());
			return;
		}
		auto realDir = PHYSFS_getRealDir(path.c_str());
		// For a file inside an archive this is the archive's host path followed by the path within
		// it.
		systemPath = UString(realDir ? realDir : "") + "/" + path;
	}

	~PhysfsIFileImpl() override
	{
		if (file)
			PHYSFS_close(file);
	}

	int_type overflow(int_type) override
	{
		LogError("overflow called on read-only IFile \"{0}\"", systemPath);
		LogAssert(false);
		return traits_type::eof();
	}

	int_type underflow() override
	{
		if (PHYSFS_eof(file))
			return traits_type::eof();
		auto got = PHYSFS_readBytes(file, buffer.get(), bufferSize);
		if (got <= 0)
			return traits_type::eof();
		setg(buffer.get(), buffer.get(), buffer.get() + got);
		// The conversion keeps a 0xFF byte from being taken for end of file.
		return traits_type::to_int_type(*gptr());
	}

	// Large reads go straight from the library into the caller's memory, past the buffer.
	std::streamsize xsgetn(char *s, std::streamsize n) override
	{
		// With a 512-byte buffer holding 100 unread bytes, a read of 1000 copies those and fetches
		// 900 directly; a read of 300 leaves 200, less than the buffer size, and goes through
		// underflow.
		std::streamsize total = 0;
		std::streamsize buffered = std::min<std::streamsize>(egptr() - gptr(), n);
		if (buffered > 0)
		{
			traits_type::copy(s, gptr(), static_cast<size_t>(buffered));
			gbump(static_cast<int>(buffered));
			total = buffered;
		}
		if (total < n && static_cast<uint64_t>(n - total) >= bufferSize)
		{
			setg(buffer.get(), buffer.get(), buffer.get());
			while (total < n && !PHYSFS_eof(file))
			{
				auto got = PHYSFS_readBytes(file, s + total, static_cast<PHYSFS_uint64>(n - total));
				if (got <= 0)
					break;
				total += got;
			}
			return total;
		}
		if (total < n)
			total += std::streambuf::xsgetn(s + total, n - total);
		return total;
	}

	pos_type seekoff(off_type off, std::ios_base::seekdir way, std::ios_base::openmode which) override
	{
		int64_t target;
		switch (way)
		{
			case std::ios_base::beg:
				target = off;
				break;
			case std::ios_base::cur:
				// After a first fill of 512 bytes with 100 consumed, offset 0 gives 0 + 512 - 412
				// = 100.
				target = off + PHYSFS_tell(file) - (egptr() - gptr());
				break;
			case std::ios_base::end:
				target = off + PHYSFS_fileLength(file);
				break;
			default:
				LogError("Unknown direction in seekoff ({0})", static_cast<int>(way));
				LogAssert(false);
				return pos_type(off_type(-1));
		}
		return seekTo(target, which);
	}

	pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
	{
		return seekTo(static_cast<int64_t>(pos), which);
	}

  private:
	// A failed seek leaves the stream where it was and reports the failure.
	pos_type seekTo(int64_t target, std::ios_base::openmode which)
	{
		// The seeks of std::istream pass only in; a direct pubseekoff or pubseekpos call must do
		// so too, as their default includes out.
		if (which & std::ios_base::out)
		{
			LogError("ios::out set on read-only IFile \"{0}\"", systemPath);
			LogAssert(false);
			return pos_type(off_type(-1));
		}
		if (target < 0 || !PHYSFS_seek(file, static_cast<PHYSFS_uint64>(target)))
			return pos_type(off_type(-1));
		if (which & std::ios_base::in)
			setg(buffer.get(), buffer.get(), buffer.get());
		return pos_type(off_type(PHYSFS_tell(file)));
	}
};

} // namespace

IFileImpl::~IFileImpl() = default;

// A null buffer sets badbit, so an IFile tests false until open() attaches a file.
IFile::IFile() : std::istream(nullptr) {}

IFile::~IFile() = default;

IFile::IFile(IFile &&other) : std::istream(std::move(other)), f(std::move(other.f))
{
	// Moving the stream base does not carry the buffer over. Unlike rdbuf, set_rdbuf keeps the
	// error state that was just moved.
	set_rdbuf(dynamic_cast<std::streambuf *>(f.get()));
	other.set_rdbuf(nullptr);
	other.setstate(std::ios::badbit);
}

// Reads the whole file whatever the current position, then restores position and state flags. An
// empty file gives a non-null pointer to no bytes; null means failure.
std::unique_ptr<char[]> IFile::readAll()
{
	if (!f)
	{
		LogError("Cannot read a file that did not open");
		return nullptr;
	}
	auto n = size();
	std::unique_ptr<char[]> data(new (std::nothrow) char[n]);
	if (!data)
	{
		LogError("Failed to allocate memory for {0} bytes", n);
		return nullptr;
	}
	// The flags are cleared first because tellg and seekg fail on a failed stream, and again after
	// the read, which sets them when it falls short.
	auto previousState = rdstate();
	clear();
	auto position = tellg();
	seekg(0, std::ios::beg);
	read(data.get(), static_cast<std::streamsize>(n));
	auto got = gcount();
	clear();
	if (position != pos_type(off_type(-1)))
		seekg(position);
	setstate(previousState);
	if (static_cast<uint64_t>(got) != n)
	{
		LogError("Failed to read \"{0}\": got {1} of {2} bytes", fileName(), got, n);
		return nullptr;
	}
	return data;
}

uint64_t IFile::size() const
{
	auto impl = dynamic_cast<PhysfsIFileImpl *>(f.get());
	if (!impl)
		return 0;
	auto length = PHYSFS_fileLength(impl->file);
	return length < 0 ? 0 : static_cast<uint64_t>(length);
}

const UString &IFile::systemPath() const
{
	auto impl = dynamic_cast<PhysfsIFileImpl *>(f.get());
	return impl ? impl->systemPath : emptyString;
}

const UString &IFile::fileName() const
{
	auto impl = dynamic_cast<PhysfsIFileImpl *>(f.get());
	return impl ? impl->suppliedPath : emptyString;
}

// Builds the value byte by byte, so the host's byte order does not matter; a short read leaves val
// untouched.
bool IFile::readule32(uint32_t &val)
{
	unsigned char bytes[4];
	read(reinterpret_cast<char *>(bytes), 4);
	if (!*this)
		return false;
	val = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
	      (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
	return true;
}

FileSystem::FileSystem(std::vector<UString> paths)
{
	LogInfo("Registering external archivers...");
	PHYSFS_registerArchiver(CueArchiver::archiver());
	// The library's own ISO 9660 archiver refuses every image as corrupt; plain ISO images
	// are read by the same reader as the sectors of a cue sheet's image.
	if (PHYSFS_deregisterArchiver("ISO"))
		PHYSFS_registerArchiver(CueArchiver::isoArchiver());

	// Each mount goes in front of the earlier ones, and the write directory is mounted last: with
	// paths a and b the search order is write directory, b, a.
	for (auto &path : paths)
		addPath(path);

	std::error_code ec;
	auto current = std::filesystem::canonical(std::filesystem::current_path(ec), ec);
	LogInfo("Current path: \"{0}\"", current.string());

	LogInfo("Physfs search dirs:");
	if (auto searchPath = PHYSFS_getSearchPath())
	{
		for (int i = 0; searchPath[i]; i++)
			LogInfo("{0}: \"{1}\"", i, searchPath[i]);
		PHYSFS_freeList(searchPath);
	}

	auto prefDir = PHYSFS_getPrefDir("Vantorel", "Vantorel");
	if (!prefDir)
	{
		LogError("No preference directory: {0}", lastPhysfsError());
		return;
	}
	writeDir = prefDir;
	LogInfo("Setting write directory to \"{0}\"", writeDir);
	PHYSFS_setWriteDir(writeDir.c_str());
	PHYSFS_mount(writeDir.c_str(), "/", 0);
}

bool FileSystem::addPath(const UString &path)
{
	if (!PHYSFS_mount(path.c_str(), "/", 0))
	{
		LogInfo("Failed to add resource dir \"{0}\", error: {1}", path, lastPhysfsError());
		return false;
	}
	auto mountPoint = PHYSFS_getMountPoint(path.c_str());
	LogInfo("Resource dir \"{0}\" mounted to \"{1}\"", path, mountPoint ? mountPoint : "");
	return true;
}

IFile FileSystem::open(const UString &path) const
{
	IFile file;
	if (toLower(path) != path)
		LogError("Path \"{0}\" contains CAPITAL - cut it out!", path);
	if (!PHYSFS_exists(path.c_str()))
	{
		LogInfo("Failed to find \"{0}\"", path);
		return file;
	}
	auto impl = std::make_unique<PhysfsIFileImpl>(path, 512);
	if (!impl->file)
		return file;
	file.f = std::move(impl);
	// Besides attaching the buffer, rdbuf clears the badbit left by the default constructor, so
	// the file now tests true.
	file.rdbuf(dynamic_cast<std::streambuf *>(file.f.get()));
	LogInfo("Loading \"{0}\" from \"{1}\"", path, file.systemPath());
	return file;
}

UString FileSystem::resolvePath(const UString &path) const
{
	auto realDir = PHYSFS_getRealDir(path.c_str());
	if (!realDir)
	{
		// No mount holds the path: answer with nothing rather than a made-up host path.
		LogInfo("Failed to resolve \"{0}\"", path);
		return "";
	}
	return UString(realDir) + "/" + path;
}

std::list<UString> FileSystem::enumerateDirectoryImpl(const UString &path, const UString &extension) const
{
	std::list<UString> result;
	auto names = PHYSFS_enumerateFiles(path.c_str());
	if (!names)
		return result;
	for (int i = 0; names[i]; i++)
	{
		UString name = names[i];
		if (extension.empty() || name.ends_with(extension))
			result.push_back(std::move(name));
	}
	PHYSFS_freeList(names);
	return result;
}

// A name that ends with extension is listed, and not entered if it is a directory; any other is
// tried as a directory, where a plain file adds nothing. An empty extension matches every name, so
// only one level is listed.
std::list<UString> FileSystem::enumerateDirectory(const UString &basePath, const UString &extension) const
{
	std::list<UString> result;
	for (auto &name : enumerateDirectoryImpl(basePath, ""))
	{
		auto path = basePath + "/" + name;
		if (name.ends_with(extension))
			result.push_back(std::move(path));
		else
			result.splice(result.end(), enumerateDirectory(path, extension));
	}
	return result;
}

} // namespace Vantorel
