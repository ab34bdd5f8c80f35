#pragma once

#include "framework/serialization/serialize.h"
#include "game/state/gamestate_serialize.h"
#include "game/state/support/memory_archive.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel::TestSupport
{

// The compact text of value written against ref.
template <typename T> inline std::string writeAgainst(const T &value, const T &ref)
{
	MemoryArchive archive;
	serializeOut(archive.newRoot("", "object"), value, ref);
	return archive.print("object.xml");
}

// Reads the compact text over value (a patch).
template <typename T> inline void readOver(const std::string &text, T &value)
{
	MemoryArchive archive;
	ASSERT_TRUE(archive.parse("object.xml", text)) << text;
	serializeIn(nullptr, archive.getRoot("", "object"), value);
}

} // namespace Vantorel::TestSupport
