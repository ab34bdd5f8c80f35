#pragma once

#include "framework/ustring.h"
#include <cstdint>
#include <istream>
#include <list>
#include <memory>
#include <vector>

namespace Vantorel
{

// Base of every file implementation; lets IFile own any of them.
class IFileImpl
{
  public:
	virtual ~IFileImpl();
};

// A read-only file of the virtual file system, read as a standard input stream.
// A file whose open failed has no implementation and no stream buffer and tests false.
class IFile : public std::istream
{
  private:
	std::unique_ptr<IFileImpl> f;
	IFile();
	friend class FileSystem;

  public:
	~IFile() override;
	// Takes over the implementation and the stream buffer; the source is left with
	// neither, in the failed state.
	IFile(IFile &&other);
	IFile(const IFile &) = delete;
	IFile &operator=(const IFile &) = delete;

	// The whole file in a new buffer of size() bytes, or an empty pointer on failure.
	// The stream position is kept.
	std::unique_ptr<char[]> readAll();
	// The file's length in bytes; 0 for a file that did not open.
	uint64_t size() const;
	// The mount that holds the file (a host directory or an archive file), "/", the virtual path.
	const UString &systemPath() const;
	// The virtual path under which the file was opened.
	const UString &fileName() const;
	// Reads a little-endian 32-bit number; true unless the stream has failed.
	bool readule32(uint32_t &val);
};

// The merged read-only tree of the CD, the data directory, the preference directory and
// the mods, over PhysicsFS. Mounts live in the library; this object only sets them up.
class FileSystem
{
  private:
	UString writeDir;
	std::list<UString> enumerateDirectoryImpl(const UString &path, const UString &extension) const;

  public:
	// Mounts the paths in the order given, each in front of the ones before it, then the
	// preference directory in front of them all.
	FileSystem(std::vector<UString> paths);
	// Mounts one more directory or archive in front of everything mounted so far.
	bool addPath(const UString &path);
	IFile open(const UString &path) const;
	// The host form of a virtual path: the mount that holds it, "/", the path.
	UString resolvePath(const UString &path) const;
	// Every entry below basePath (at any depth) whose name ends with extension, each as
	// basePath + "/" + its path below basePath.
	std::list<UString> enumerateDirectory(const UString &basePath, const UString &extension) const;
};

} // namespace Vantorel
