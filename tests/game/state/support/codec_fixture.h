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

	// Parses text as the document "test.xml" (plus any section documents given as path and text)
	// and returns its root.
	SerializationNode *load(const std::string &text)
	{
		EXPECT_TRUE(archive.parse("test.xml", text)) << "bad test document: " << text;
		const MemoryElement *root = archive.document("test.xml");
		return root ? archive.getRoot("", root->name) : nullptr;
	}
	// Adds a section document below the root "test" (path relative to "test/").
	void addSection(const std::string &path, const std::string &text)
	{
		EXPECT_TRUE(archive.parse("test/" + path, text)) << "bad section document: " << text;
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
