#include "framework/backtrace.h"
#include "framework/format.h"
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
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

UString frameLine(void *frame)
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

} // namespace

backtrace::~backtrace() = default;

std::unique_ptr<backtrace> getBacktrace()
{
	auto trace = std::make_unique<linux_backtrace>();
	void *buffer[maxFrames + 1];
	const int count = ::backtrace(buffer, maxFrames + 1);
	for (int i = 1; i < count; i++)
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
