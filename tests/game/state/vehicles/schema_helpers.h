#pragma once

// Small helpers of the vehicle and battle-map schema tests: writing an object against a
// reference as compact text, reading compact text over an object, and a round trip.

#include "game/state/gamestate_serialize.h"
#include "game/state/support/memory_archive.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Vantorel::SchemaTest
{

using TestSupport::MemoryArchive;

// The compact text of value written against ref under a root named "v".
template <typename T> std::string written(const T &value, const T &ref)
{
	MemoryArchive archive;
	serializeOut(archive.newRoot("", "v"), value, ref);
	return archive.print("v.xml");
}

// Reads the compact document text over value (the state is the one references bind to).
template <typename T> void readInto(const std::string &text, T &value, const GameState *state = nullptr)
{
	MemoryArchive archive;
	ASSERT_TRUE(archive.parse("v.xml", text)) << text;
	serializeIn(state, archive.getRoot("", "v"), value);
}

// value written against a default object and read back over another.
template <typename T> std::shared_ptr<T> roundTrip(const T &value)
{
	MemoryArchive archive;
	const std::shared_ptr<T> reference = std::make_shared<T>();
	serializeOut(archive.newRoot("", "v"), value, *reference);
	auto back = std::make_shared<T>();
	serializeIn(nullptr, archive.getRoot("", "v"), *back);
	return back;
}

// The entry text of one object of a reference map.
inline std::string entry(const std::string &key, const std::string &value)
{
	return "<entry><key>" + key + "</key><value>" + value + "</value></entry>";
}

} // namespace Vantorel::SchemaTest
