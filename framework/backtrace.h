#pragma once

#include <memory>
#include <ostream>

namespace Vantorel
{

// A captured call stack of one thread.
class backtrace
{
  public:
	virtual ~backtrace();
};

// The frames of the calling thread, innermost first, at most 100 (the capture itself excluded).
std::unique_ptr<backtrace> getBacktrace();

// One line per frame ("  0x<address> <symbol>+0x<offset>"), each followed by an empty line.
// Frames without a symbol name show the file of their module and the offset into it.
std::ostream &operator<<(std::ostream &stream, const backtrace &trace);

} // namespace Vantorel
