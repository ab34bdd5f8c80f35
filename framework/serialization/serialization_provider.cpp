#include "framework/serialization/serialization_provider.h"
#include "framework/logger.h"
#include "framework/serialization/parallel_work.h"
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace stdfs = std::filesystem;

namespace Vantorel
{

namespace
{

bool isDeviceName(std::string_view name)
{
	// Windows refuses these as file names with any extension.
	const auto dot = name.find('.');
	std::string stem(name.substr(0, dot));
	std::transform(stem.begin(), stem.end(), stem.begin(),
	               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
	if (std::find(plain.begin(), plain.end(), stem) != plain.end())
		return true;
	return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
	       stem[3] >= '0' && stem[3] <= '9';
}

// The directory path joined with a document path that was checked to stay below it.
stdfs::path documentFile(const UString &root, const UString &document)
{
	return stdfs::path(root) / stdfs::path(document);
}

// True when the file's resolved location (symbolic links followed) stays below the root.
bool staysBelow(const stdfs::path &root, const stdfs::path &file)
{
	std::error_code error;
	const auto base = stdfs::weakly_canonical(root, error);
	if (error)
		return false;
	const auto resolved = stdfs::weakly_canonical(file, error);
	if (error)
		return false;
	auto b = base.begin();
	auto r = resolved.begin();
	for (; b != base.end(); ++b, ++r)
	{
		if (b->empty() && std::next(b) == base.end())
			break; // a trailing separator
		if (r == resolved.end() || *r != *b)
			return false;
	}
	return true;
}

UString zipErrorText(int code)
{
	zip_error_t error;
	zip_error_init_with_code(&error, code);
	UString text = zip_error_strerror(&error);
	zip_error_fini(&error);
	return text;
}

} // namespace

bool isSafeSectionName(std::string_view name)
{
	if (name.empty() || name.size() > maxSectionNameLength || name.back() == '.')
		return false;
	// The name is also the root element's name: it must start an XML name (a letter, "_" or
	// a UTF-8 sequence) and go on with letters, digits, "_", "-", "." or UTF-8 sequences.
	// This leaves out separators, blanks, quotes, wildcards, "." and "..".
	const auto isLetter = [](unsigned char c) {
		return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
	};
	const auto first = static_cast<unsigned char>(name.front());
	if (!isLetter(first))
		return false;
	for (const char ch : name)
	{
		const auto c = static_cast<unsigned char>(ch);
		if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
			return false;
	}
	return !isDeviceName(name);
}

bool isSafeDocumentPath(std::string_view path)
{
	if (path.empty())
		return false;
	size_t start = 0;
	while (true)
	{
		const auto slash = path.find('/', start);
		const auto part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos
		                                                                       : slash - start);
		if (!isSafeSectionName(part))
			return false;
		if (slash == std::string_view::npos)
			return true;
		start = slash + 1;
	}
}

bool isSafeDocumentPrefix(std::string_view prefix)
{
	if (prefix.empty())
		return true;
	if (prefix.back() != '/')
		return false;
	return isSafeDocumentPath(prefix.substr(0, prefix.size() - 1));
}

// ---- directory ----

namespace
{

// A name for a temporary beside the target that no other write uses.
UString uniqueSuffix()
{
	static std::atomic<uint64_t> counter{0};
	const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
	return fmt::format("{:x}-{:x}-{:x}", static_cast<unsigned long>(::getpid()), ticks, counter++);
}

// ".<name of the target><kind><unique suffix>": a hidden name beside the target. Appended piece
// by piece: g++ 12 takes "." + a temporary string for an overlapping copy and warns.
std::string hiddenSiblingName(const stdfs::path &target, const char *kind)
{
	std::string name = ".";
	name += target.filename().string();
	name += kind;
	name += uniqueSuffix();
	return name;
}

// Flushes one file or folder to disk. File systems that cannot flush (EINVAL, EROFS) do not fail.
bool flushToDisk(const UString &path, bool folder)
{
	const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
	if (fd < 0)
		return false;
	const bool flushed = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
	::close(fd);
	return flushed;
}

// Flushes every file, from up to maxFlushThreads threads; false (logged) when one fails.
bool flushAll(const std::vector<UString> &files)
{
	constexpr size_t maxFlushThreads = 8;
	constexpr size_t filesPerThread = 4;
	return forEachInParallel(files.size(), std::min(maxFlushThreads, files.size() / filesPerThread), [&](size_t i) {
		if (flushToDisk(files[i], false))
			return true;
		LogWarning("Failed to flush \"{0}\": {1}", files[i], std::strerror(errno));
		return false;
	});
}

// True when everything below the directory is a folder or an ".xml" file: what an archive holds.
bool holdsOnlyDocuments(const stdfs::path &directory)
{
	std::error_code error;
	for (stdfs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
	{
		const auto status = it->symlink_status(error);
		if (error)
			return false;
		if (stdfs::is_directory(status))
			continue;
		if (!stdfs::is_regular_file(status) || it->path().extension() != ".xml")
			return false;
	}
	return !error;
}

// Swaps two existing paths in one step; false where the system cannot.
bool exchangePaths(const stdfs::path &a, const stdfs::path &b)
{
#if defined(__linux__) && defined(SYS_renameat2)
	constexpr unsigned int renameExchange = 1u << 1;
	return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), renameExchange) == 0;
#else
	(void)a;
	(void)b;
	return false;
#endif
}

} // namespace

FileDataProvider::~FileDataProvider() { discardStaging(); }

void FileDataProvider::discardStaging()
{
	if (stagingPath.empty())
		return;
	std::error_code error;
	stdfs::remove_all(stagingPath, error);
	stagingPath.clear();
	stagingIsTarget = false;
	stagedFiles.clear();
	stagedFolders.clear();
}

bool FileDataProvider::openArchive(const UString &path, bool write)
{
	discardStaging();
	archivePath = path;
	std::error_code error;
	if (write)
	{
		stdfs::path target(path);
		if (target.filename().empty())
			target = target.parent_path();
		const auto status = stdfs::status(target, error);
		if (stdfs::exists(status))
		{
			if (!stdfs::is_directory(status))
			{
				LogWarning("Failed to create directory \"{0}\"", path);
				return false;
			}
			// A link to a directory: the directory it leads to is replaced, the link stays.
			if (stdfs::is_symlink(stdfs::symlink_status(target, error)))
				target = stdfs::canonical(target, error);
			if (error || !holdsOnlyDocuments(target))
			{
				LogWarning("Refusing to replace \"{0}\": it holds files that are not documents", path);
				return false;
			}
		}
		const auto parent = target.has_parent_path() ? target.parent_path() : stdfs::path(".");
		if (!stdfs::is_directory(parent, error))
			stdfs::create_directories(parent, error);
		archivePath = target.string();
		// The fresh directory is made here so that an impossible target fails before any
		// document is rendered. A new target is written in place (a failed write removes it);
		// an existing one gets a temporary beside it.
		if (!stdfs::exists(status) && ::mkdir(target.c_str(), 0755) == 0)
		{
			stagingPath = archivePath;
			stagingIsTarget = true;
			return true;
		}
		for (int attempt = 0; attempt < 5 && stagingPath.empty(); attempt++)
		{
			const auto candidate = parent / hiddenSiblingName(target, ".tmp-");
			if (::mkdir(candidate.c_str(), 0755) == 0)
				stagingPath = candidate.string();
			else if (errno != EEXIST)
				break;
		}
		if (stagingPath.empty())
		{
			LogWarning("Failed to create directory \"{0}\"", path);
			return false;
		}
		return true;
	}
	if (!stdfs::is_directory(path, error))
	{
		LogWarning("Attempt to open not existing directory \"{0}\"", path);
		return false;
	}
	return true;
}

DocumentRead FileDataProvider::readDocument(const UString &path, UString &text)
{
	text.clear();
	if (!isSafeDocumentPath(path))
	{
		LogError("Refusing document path \"{0}\" in \"{1}\"", path, archivePath);
		return DocumentRead::Failed;
	}
	const auto file = documentFile(archivePath, path);
	std::error_code error;
	const auto status = stdfs::status(file, error);
	if (!stdfs::exists(status))
		return DocumentRead::Missing;
	if (!staysBelow(archivePath, file))
	{
		LogError("Refusing document \"{0}\" that leads outside \"{1}\"", path, archivePath);
		return DocumentRead::Failed;
	}
	if (!stdfs::is_regular_file(status))
	{
		LogWarning("Document \"{0}\" in \"{1}\" is not a file", path, archivePath);
		return DocumentRead::Failed;
	}
	const auto size = stdfs::file_size(file, error);
	if (error || size > maxSerializationDocumentSize)
	{
		LogWarning("Document \"{0}\" in \"{1}\" is too large or unreadable", path, archivePath);
		return DocumentRead::Failed;
	}
	std::ifstream in(file, std::ios::binary);
	if (!in)
	{
		LogWarning("Failed to open \"{0}\" in \"{1}\"", path, archivePath);
		return DocumentRead::Failed;
	}
	text.resize(size);
	in.read(text.data(), static_cast<std::streamsize>(size));
	if (static_cast<uint64_t>(in.gcount()) != size)
	{
		LogWarning("Failed to read \"{0}\" in \"{1}\"", path, archivePath);
		UString().swap(text);
		return DocumentRead::Failed;
	}
	return DocumentRead::Read;
}

bool FileDataProvider::saveDocument(const UString &path, const UString &text)
{
	if (stagingPath.empty())
		return false;
	if (!isSafeDocumentPath(path))
	{
		LogError("Refusing document path \"{0}\" in \"{1}\"", path, archivePath);
		return false;
	}
	const stdfs::path root(stagingPath);
	const auto file = documentFile(stagingPath, path);
	// Each folder on the way is checked to lead below the root before anything is made in it.
	stdfs::path folder = root;
	for (const auto &part : stdfs::path(path).parent_path())
	{
		folder /= part;
		std::error_code error;
		const auto status = stdfs::symlink_status(folder, error);
		if (!stdfs::exists(status))
		{
			if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
			{
				LogWarning("Failed to create directory \"{0}\"", folder.string());
				return false;
			}
			stagedFolders.push_back(folder.string());
		}
		if (!staysBelow(root, folder))
		{
			LogError("Refusing document \"{0}\" that leads outside \"{1}\"", path, archivePath);
			return false;
		}
		if (!stdfs::is_directory(stdfs::symlink_status(folder, error)))
		{
			LogWarning("Failed to create directory \"{0}\"", folder.string());
			return false;
		}
	}
	const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
	if (fd < 0)
	{
		LogWarning("Failed to write \"{0}\": {1}", file.string(), std::strerror(errno));
		return false;
	}
	const char *data = text.data();
	size_t left = text.size();
	while (left > 0)
	{
		const ssize_t n = ::write(fd, data, left);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
		{
			const int errorNumber = n < 0 ? errno : ENOSPC;
			::close(fd);
			LogWarning("Failed to write \"{0}\": {1}", file.string(), std::strerror(errorNumber));
			return false;
		}
		data += n;
		left -= static_cast<size_t>(n);
	}
#ifdef SYNC_FILE_RANGE_WRITE
	// Starts writing the document out now; the flush at the end then mostly waits for what
	// is already under way.
	::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
	if (::close(fd) != 0)
	{
		LogWarning("Failed to write \"{0}\": {1}", file.string(), std::strerror(errno));
		return false;
	}
	stagedFiles.push_back(file.string());
	return true;
}

bool FileDataProvider::finalizeSave()
{
	if (stagingPath.empty())
		return true; // opened for reading
	// One pass of flushes: the documents, then the folders deepest first, then the directory.
	// The documents are flushed from a few threads at once, so that the file system can serve
	// their flushes together instead of one disk flush after another.
	if (!flushAll(stagedFiles))
	{
		discardStaging();
		return false;
	}
	for (auto it = stagedFolders.rbegin(); it != stagedFolders.rend(); ++it)
		flushToDisk(*it, true);
	flushToDisk(stagingPath, true);

	const stdfs::path target(archivePath);
	const stdfs::path staging(stagingPath);
	const auto parent = target.has_parent_path() ? target.parent_path() : stdfs::path(".");
	std::error_code error;
	const bool exists = stdfs::exists(stdfs::symlink_status(target, error));
	if (stagingIsTarget)
	{
		stagingPath.clear();
		stagingIsTarget = false;
	}
	else if (!exists)
	{
		if (::rename(staging.c_str(), target.c_str()) != 0)
		{
			LogWarning("Failed to move \"{0}\" into place: {1}", archivePath, std::strerror(errno));
			discardStaging();
			return false;
		}
		stagingPath.clear();
	}
	else if (exchangePaths(staging, target))
	{
		// The new directory is in place; the old one lies under the temporary name.
		flushToDisk(parent.string(), true);
		discardStaging();
	}
	else
	{
		// No atomic swap here: set the old directory aside, put the new one in place, and bring
		// the old one back when that fails.
		const auto aside = parent / hiddenSiblingName(target, ".old-");
		if (::rename(target.c_str(), aside.c_str()) != 0)
		{
			LogWarning("Failed to replace \"{0}\": {1}", archivePath, std::strerror(errno));
			discardStaging();
			return false;
		}
		if (::rename(staging.c_str(), target.c_str()) != 0)
		{
			const int errorNumber = errno;
			::rename(aside.c_str(), target.c_str());
			LogWarning("Failed to replace \"{0}\": {1}", archivePath, std::strerror(errorNumber));
			discardStaging();
			return false;
		}
		stagingPath.clear();
		flushToDisk(parent.string(), true);
		stdfs::remove_all(aside, error);
	}
	stagedFiles.clear();
	stagedFolders.clear();
	flushToDisk(parent.string(), true);
	return true;
}

// ---- zip ----

struct ZipDataProvider::PendingDocument
{
	UString path;
	// The text until it is deflated.
	UString text;
	// The raw deflate stream of the text, the text's size and checksum, and how much of the
	// stream the zip writer has read.
	std::vector<unsigned char> deflated;
	uint64_t size = 0;
	uint32_t crc = 0;
	size_t offset = 0;
	zip_error_t error;

	PendingDocument() { zip_error_init(&error); }
	~PendingDocument() { zip_error_fini(&error); }
	PendingDocument(const PendingDocument &) = delete;
	PendingDocument &operator=(const PendingDocument &) = delete;
};

namespace
{

static_assert(maxSerializationDocumentSize < (uint64_t{1} << 31), "a document's deflate counts fit zlib's");

// Deflates the text into a raw stream, as the zip writer would itself at zipCompressionLevel.
bool deflateDocument(ZipDataProvider::PendingDocument &document)
{
	const auto &text = document.text;
	document.crc = static_cast<uint32_t>(
	    crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(text.data()), text.size()));
	z_stream stream{};
	if (deflateInit2(&stream, zipCompressionLevel, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
		return false;
	// takeDocument keeps texts to maxSerializationDocumentSize, so the sizes fit zlib's counts.
	document.deflated.resize(deflateBound(&stream, static_cast<uLong>(text.size())));
	stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
	stream.avail_in = static_cast<uInt>(text.size());
	stream.next_out = document.deflated.data();
	stream.avail_out = static_cast<uInt>(document.deflated.size());
	const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
	document.deflated.resize(done ? stream.total_out : 0);
	// The buffer was sized for the worst case; keep only the stream until the zip is written.
	document.deflated.shrink_to_fit();
	deflateEnd(&stream);
	document.size = text.size();
	UString().swap(document.text);
	return done;
}

// A zip source over a deflated document: the zip writer copies the stream as it is.
zip_int64_t deflatedSource(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
	auto &document = *static_cast<ZipDataProvider::PendingDocument *>(userdata);
	switch (command)
	{
		case ZIP_SOURCE_OPEN:
			document.offset = 0;
			return 0;
		case ZIP_SOURCE_READ:
		{
			const size_t n = static_cast<size_t>(
			    std::min<zip_uint64_t>(length, document.deflated.size() - document.offset));
			std::memcpy(data, document.deflated.data() + document.offset, n);
			document.offset += n;
			return static_cast<zip_int64_t>(n);
		}
		case ZIP_SOURCE_CLOSE:
		case ZIP_SOURCE_FREE:
			return 0;
		case ZIP_SOURCE_STAT:
		{
			if (length < sizeof(zip_stat_t))
			{
				zip_error_set(&document.error, ZIP_ER_INVAL, 0);
				return -1;
			}
			auto *stat = static_cast<zip_stat_t *>(data);
			zip_stat_init(stat);
			stat->size = document.size;
			stat->comp_size = document.deflated.size();
			stat->comp_method = ZIP_CM_DEFLATE;
			stat->crc = document.crc;
			stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
			return sizeof(zip_stat_t);
		}
		case ZIP_SOURCE_ERROR:
			return zip_error_to_data(&document.error, data, length);
		case ZIP_SOURCE_SUPPORTS:
			return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
			                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
		default:
			zip_error_set(&document.error, ZIP_ER_OPNOTSUPP, 0);
			return -1;
	}
}

} // namespace

ZipDataProvider::ZipDataProvider() = default;

ZipDataProvider::~ZipDataProvider()
{
	if (archive)
		zip_discard(archive);
}

bool ZipDataProvider::openArchive(const UString &path, bool write)
{
	if (archive)
	{
		zip_discard(archive);
		archive = nullptr;
	}
	zipPath = path;
	writing = write;
	entries.clear();
	pendingDocuments.clear();
	int errorCode = 0;
	if (write)
	{
		std::error_code error;
		const auto parent = stdfs::path(path).parent_path();
		if (!parent.empty() && !stdfs::is_directory(parent, error))
			stdfs::create_directories(parent, error);
		// libzip creates the file only when it is closed: a folder that cannot be made fails
		// here rather than after every document has been rendered.
		if (!parent.empty() && !stdfs::is_directory(parent, error))
		{
			LogWarning("Failed to init zip file \"{0}\" for writing", path);
			return false;
		}
		archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
		if (!archive)
		{
			LogWarning("Failed to init zip file \"{0}\" for writing", path);
			return false;
		}
		return true;
	}
	archive = zip_open(path.c_str(), ZIP_RDONLY, &errorCode);
	if (!archive)
	{
		LogWarning("Failed to init zip file \"{0}\" for reading", path);
		LogInfo("zip: {0}", zipErrorText(errorCode));
		return false;
	}
	std::error_code sizeError;
	const uint64_t fileSize = stdfs::file_size(path, sizeError);
	budget = sizeError ? zipBudgetAllowance
	                   : std::min(maxZipArchiveBytes, fileSize * maxZipCompressionRatio + zipBudgetAllowance);
	const auto count = zip_get_num_entries(archive, 0);
	for (zip_int64_t i = 0; i < count; i++)
	{
		const char *name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
		if (name)
			entries[name] = static_cast<uint64_t>(i); // a repeated name keeps the last
	}
	return true;
}

DocumentRead ZipDataProvider::readDocument(const UString &path, UString &text)
{
	text.clear();
	if (!archive || writing)
		return DocumentRead::Failed;
	if (!isSafeDocumentPath(path))
	{
		LogError("Refusing document path \"{0}\" in \"{1}\"", path, zipPath);
		return DocumentRead::Failed;
	}
	const auto found = entries.find(path);
	if (found == entries.end())
	{
		LogInfo("File \"{0}\" not found in zip in zip \"{1}\"", path, zipPath);
		return DocumentRead::Missing;
	}
	zip_stat_t stat;
	zip_stat_init(&stat);
	if (zip_stat_index(archive, found->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
	{
		LogWarning("Failed to stat file \"{0}\" in zip \"{1}\"", path, zipPath);
		return DocumentRead::Failed;
	}
	if (stat.size == 0)
	{
		LogWarning("Skipping {0} - possibly a directory?", path);
		return DocumentRead::Failed;
	}
	if (stat.size > maxSerializationDocumentSize)
	{
		LogWarning("Failed to extract file \"{0}\" in zip \"{1}\"", path, zipPath);
		LogWarning("\"{0}\" states {1} bytes, more than the {2} a document may have", path,
		           stat.size, maxSerializationDocumentSize);
		return DocumentRead::Failed;
	}
	if (stat.size > budget)
	{
		LogWarning("Failed to extract file \"{0}\" in zip \"{1}\"", path, zipPath);
		LogWarning("\"{0}\" states {1} bytes, more than the {2} left to the documents of a zip of its size", path,
		           stat.size, budget);
		return DocumentRead::Failed;
	}
	budget -= stat.size;
	LogInfo("Reading {0} bytes for file \"{1}\" in zip \"{2}\"", stat.size, path, zipPath);
	zip_file_t *file = zip_fopen_index(archive, found->second, 0);
	bool ok = file != nullptr;
	if (ok)
	{
		text.resize(stat.size);
		uint64_t done = 0;
		while (ok && done < stat.size)
		{
			const auto n = zip_fread(file, text.data() + done, stat.size - done);
			if (n <= 0)
				ok = false;
			else
				done += static_cast<uint64_t>(n);
		}
		// One more read ends the stream: it checks the checksum and catches an entry that
		// holds more than it states.
		char extra;
		if (ok && zip_fread(file, &extra, 1) != 0)
			ok = false;
		zip_fclose(file);
	}
	if (!ok)
	{
		LogWarning("Failed to extract file \"{0}\" in zip \"{1}\"", path, zipPath);
		// The buffer is given back, not only emptied, and its bytes return to the budget.
		UString().swap(text);
		budget += stat.size;
		return DocumentRead::Failed;
	}
	return DocumentRead::Read;
}

bool ZipDataProvider::saveDocument(const UString &path, const UString &text)
{
	return takeDocument(path, UString(text));
}

bool ZipDataProvider::takeDocument(const UString &path, UString &&text)
{
	if (!archive || !writing)
		return false;
	if (!isSafeDocumentPath(path))
	{
		LogError("Refusing document path \"{0}\" in \"{1}\"", path, zipPath);
		return false;
	}
	if (text.size() > maxSerializationDocumentSize)
	{
		// No reader would take it back.
		LogError("Refusing document \"{0}\" of {1} bytes in \"{2}\": more than the {3} a document may have", path,
		         text.size(), zipPath, maxSerializationDocumentSize);
		return false;
	}
	auto &document = *pendingDocuments.emplace_back(std::make_unique<PendingDocument>());
	document.path = path;
	document.text = std::move(text);
	return true;
}

void ZipDataProvider::discardWrite()
{
	if (archive)
		zip_discard(archive);
	archive = nullptr;
	pendingDocuments.clear();
}

bool ZipDataProvider::finalizeSave()
{
	if (!writing)
		return true;
	if (!archive)
		return false;
	// The largest documents first, so that no thread is left with a large one at the end.
	std::vector<PendingDocument *> order;
	order.reserve(pendingDocuments.size());
	for (const auto &document : pendingDocuments)
		order.push_back(document.get());
	std::stable_sort(order.begin(), order.end(),
	                 [](const PendingDocument *a, const PendingDocument *b) { return a->text.size() > b->text.size(); });
	if (!forEachInParallel(order.size(), archiveWriteThreads(), [&](size_t i) { return deflateDocument(*order[i]); }))
	{
		LogWarning("Failed to deflate the documents of zip file \"{0}\"", zipPath);
		discardWrite();
		return false;
	}
	for (const auto &document : pendingDocuments)
	{
		zip_source_t *source = zip_source_function(archive, deflatedSource, document.get());
		const zip_int64_t index = source ? zip_file_add(archive, document->path.c_str(), source,
		                                                ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
		                                 : -1;
		if (index < 0)
		{
			if (source)
				zip_source_free(source);
			LogWarning("Failed to insert \"{0}\" into zip file \"{1}\"", document->path, zipPath);
			discardWrite();
			return false;
		}
	}
	if (zip_close(archive) != 0)
	{
		LogWarning("Failed to finalize archive \"{0}\"", zipPath);
		LogInfo("zip: {0}", zip_strerror(archive));
		discardWrite();
		return false;
	}
	archive = nullptr;
	pendingDocuments.clear();
	return true;
}

// ---- memory ----

bool MemoryDataProvider::openArchive(const UString &, bool) { return true; }

DocumentRead MemoryDataProvider::readDocument(const UString &path, UString &text)
{
	text.clear();
	if (!isSafeDocumentPath(path))
	{
		LogError("Refusing document path \"{0}\"", path);
		return DocumentRead::Failed;
	}
	if (failing.count(path))
		return DocumentRead::Failed;
	const auto found = documents.find(path);
	if (found == documents.end())
		return DocumentRead::Missing;
	text = found->second;
	return DocumentRead::Read;
}

bool MemoryDataProvider::saveDocument(const UString &path, const UString &text)
{
	if (!isSafeDocumentPath(path))
	{
		LogError("Refusing document path \"{0}\"", path);
		return false;
	}
	documents[path] = text;
	return true;
}

bool MemoryDataProvider::finalizeSave() { return true; }

} // namespace Vantorel
