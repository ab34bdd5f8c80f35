#pragma once

#include "game/state/gamestate_serialize.h"
#include "game/state/support/memory_archive.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel::TestSupport
{

// Reads and writes single values through in-memory documents given as compact text.
class CodecTest : public ::testing::Test
{
  protected:
	MemoryArchive archive;
	LogCapture log;

	// Parses text as the document named after its root element ("<m>...</m>" is "m.xml") and
	// returns that root.
	SerializationNode *load(const std::string &text)
	{
		MemoryArchive probe;
		EXPECT_TRUE(probe.parse("probe.xml", text)) << "bad test document: " << text;
		const MemoryElement *root = probe.document("probe.xml");
		if (!root)
			return nullptr;
		const UString name = root->name;
		archive.parse(name + ".xml", text);
		return archive.getRoot("", name);
	}

	template <typename T> void read(const std::string &text, T &value) { Codec<T>::read(nullptr, load(text), value); }

	// value written against ref into an element "v", as compact text.
	template <typename T> std::string write(const T &value, const T &ref)
	{
		SerializationNode *root = archive.newRoot("", "v");
		Codec<T>::write(root, value, ref);
		return archive.print("v.xml");
	}
	template <typename T> std::string write(const T &value) { return write(value, defaultValue<T>()); }

	// The document at path (relative to the archive) as compact text.
	std::string document(const std::string &path) const { return archive.print(path); }
};

} // namespace Vantorel::TestSupport
