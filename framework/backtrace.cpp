#include "framework/backtrace.h"
#include "framework/format.h"
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Vantorel
{

namespace
{

constexpr int maxFrames = 100;

class linux_backtrace : public backtrace
{
  public:
	std::vector<void *> frames;
};

UString demangle(const char *name)
{
	int status = 0;
	char *demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
	if (status != 0 || !demangled)
		return name;
	UString result = demangled;
	std::free(demangled);
	return result;
}

UString nameFrame(void *frame)
{
	const auto address = reinterpret_cast<uintptr_t>(frame);
	UString name;
	uintptr_t start = 0;
	Dl_info info = {};
	if (dladdr(frame, &info) != 0)
	{
		if (info.dli_sname && info.dli_saddr)
		{
			name = demangle(info.dli_sname);
			start = reinterpret_cast<uintptr_t>(info.dli_saddr);
		}
		else if (info.dli_fname)
		{
			// Without an exported symbol the module and the offset into it still let
			// addr2line find the place.
			name = info.dli_fname;
			start = reinterpret_cast<uintptr_t>(info.dli_fbase);
		}
	}
	return format("  0x{0:x} {1}+0x{2:x}\n", address, name, address - start);
}

// Naming a frame searches the modules' symbol tables (a large part of a millisecond per
// trace): each address is named once, as the same places log again and again. The cache is
// bounded and emptied when full; a writer that cannot take it at once (a crash while it is
// held) names the frame without it.
constexpr size_t maxNamedFrames = 4096;

UString frameLine(void *frame)
{
	static std::mutex mutex;
	static std::unordered_map<void *, UString> named;
	std::unique_lock lock(mutex, std::try_to_lock);
	if (!lock.owns_lock())
		return nameFrame(frame);
	if (const auto it = named.find(frame); it != named.end())
		return it->second;
	if (named.size() >= maxNamedFrames)
		named.clear();
	return named.emplace(frame, nameFrame(frame)).first->second;
}

} // namespace

backtrace::~backtrace() = default;

std::unique_ptr<backtrace> getBacktrace()
{
	auto trace = std::make_unique<linux_backtrace>();
	// A few spare frames: the capture itself and, under a sanitizer, its interceptor.
	constexpr int spare = 4;
	void *buffer[maxFrames + spare];
	const int count = ::backtrace(buffer, maxFrames + spare);
	int first = 1;
	for (int i = 0; i < count && i < spare; i++)
	{
		Dl_info info = {};
		if (dladdr(buffer[i], &info) != 0 &&
		    info.dli_saddr == reinterpret_cast<void *>(&getBacktrace))
		{
			first = i + 1;
			break;
		}
	}
	for (int i = first; i < count && trace->frames.size() < maxFrames; i++)
		trace->frames.push_back(buffer[i]);
	return trace;
}

std::ostream &operator<<(std::ostream &stream, const backtrace &trace)
{
	const auto *frames = dynamic_cast<const linux_backtrace *>(&trace);
	if (!frames)
	{
		stream << "invalid backtrace object";
		return stream;
	}
	for (void *frame : frames->frames)
		stream << frameLine(frame) << "\n";
	return stream;
}

} // namespace Vantorel
