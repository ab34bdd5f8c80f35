#pragma once

// Objects written and read as compact document text, for the schema tests: an object written
// against a reference, text read over an object (a patch), and a round trip. The root element
// is named root ("object" unless a test says otherwise), and its document is root + ".xml".

#include "framework/serialization/serialize.h"
#include "game/state/gamestate_serialize.h"
#include "game/state/support/memory_archive.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Vantorel::TestSupport
{

// The compact text of value written against ref under a root element named root.
template <typename T> std::string writeAgainst(const T &value, const T &ref, const char *root = "object")
{
	MemoryArchive archive;
	serializeOut(archive.newRoot("", root), value, ref);
	return archive.print(UString(root) + ".xml");
}

// Reads the compact text over value (a patch); references bind to state. Text that does not
// parse fails the test and leaves value as it was.
template <typename T>
void readOver(const std::string &text, T &value, const GameState *state = nullptr, const char *root = "object")
{
	MemoryArchive archive;
	ASSERT_TRUE(archive.parse(UString(root) + ".xml", text)) << text;
	serializeIn(state, archive.getRoot("", root), value);
}

// value written against a default object and read back over another.
template <typename T> std::shared_ptr<T> roundTrip(const T &value, const char *root = "object")
{
	MemoryArchive archive;
	const std::shared_ptr<T> reference = std::make_shared<T>();
	serializeOut(archive.newRoot("", root), value, *reference);
	auto back = std::make_shared<T>();
	serializeIn(nullptr, archive.getRoot("", root), *back);
	return back;
}

} // namespace Vantorel::TestSupport
