#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// Files served from memory through the virtual file system, counting every byte the
// library reads of them. The files are laid out as a Build-engine group archive (names
// of at most 12 characters), which PhysicsFS reads itself, and mounted in front of the
// search path while the object lives. PhysicsFS must be initialised.
class CountedArchive
{
  public:
	explicit CountedArchive(const std::map<std::string, std::vector<uint8_t>> &files);
	~CountedArchive();
	CountedArchive(const CountedArchive &) = delete;
	CountedArchive &operator=(const CountedArchive &) = delete;

	// Bytes read through the archive (its directory included) since the last reset.
	uint64_t bytesRead() const { return counter->load(); }
	void resetCount() { counter->store(0); }
	uint64_t archiveSize() const { return archive->size(); }

  private:
	std::shared_ptr<const std::vector<uint8_t>> archive;
	std::shared_ptr<std::atomic<uint64_t>> counter;
	std::string mountName;
};

} // namespace Vantorel::TestSupport
