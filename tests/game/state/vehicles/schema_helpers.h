#pragma once

// The vehicle and battle-map schema tests' names for the compact-text helpers
// (support/schema_text.h), with their documents rooted at an element "v".

#include "game/state/support/schema_text.h"
#include <memory>
#include <string>

namespace Vantorel::SchemaTest
{

using TestSupport::MemoryArchive;

// The compact text of value written against ref under a root named "v".
template <typename T> std::string written(const T &value, const T &ref)
{
	return TestSupport::writeAgainst(value, ref, "v");
}

// Reads the compact document text over value (the state is the one references bind to).
template <typename T> void readInto(const std::string &text, T &value, const GameState *state = nullptr)
{
	TestSupport::readOver(text, value, state, "v");
}

// value written against a default object and read back over another.
template <typename T> std::shared_ptr<T> roundTrip(const T &value) { return TestSupport::roundTrip(value, "v"); }

// The entry text of one object of a reference map.
inline std::string entry(const std::string &key, const std::string &value)
{
	return "<entry><key>" + key + "</key><value>" + value + "</value></entry>";
}

} // namespace Vantorel::SchemaTest
