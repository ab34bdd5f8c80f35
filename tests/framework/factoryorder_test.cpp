/*
 * Checks how a colon-separated preference list is split and how createInPreferenceOrder walks it
 * over a map of factories. The walk stops at the first factory that returns an object, and calls
 * one callback for names without a factory and another for factories that return nothing.
 */
#include "framework/factoryorder.h"
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Vantorel;

// Leading, trailing and doubled colons add no entry, but a repeated name is kept, so "a:a" lists
// it twice.
TEST(FactoryOrderTest, ListsNameTheirEntriesInOrderWithoutEmptyOnes)
{
	struct Case
	{
		const char *order;
		std::vector<UString> names;
	};
	const Case cases[] = {
	    {"", {}},
	    {":", {}},
	    {"SDLRaw", {"SDLRaw"}},
	    {"SDLRaw:null", {"SDLRaw", "null"}},
	    {"::GLES_3_0::GL_2_0:", {"GLES_3_0", "GL_2_0"}},
	    {"a:a", {"a", "a"}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.order);
		EXPECT_EQ(preferenceOrder(c.order), c.names);
	}
}

namespace
{

// Makes its number, or nothing when it is 0.
struct NumberFactory
{
	int number;
};

} // namespace

TEST(FactoryOrderTest, FirstFactoryThatMakesSomethingWins)
{
	std::map<UString, std::unique_ptr<NumberFactory>> factories;
	factories["broken"] = std::make_unique<NumberFactory>(NumberFactory{0});
	factories["one"] = std::make_unique<NumberFactory>(NumberFactory{1});
	factories["two"] = std::make_unique<NumberFactory>(NumberFactory{2});
	// A null factory under a known name is treated like an unknown name: it is reported as missing
	// and not called.
	factories["empty"] = nullptr;
	struct Case
	{
		const char *order;
		UString chosen;
		int made;
		// The exact sequence of callbacks, which also shows that nothing after the winner is
		// tried.
		std::vector<std::string> journal;
	};
	const Case cases[] = {
	    {"two:one", "two", 2, {"try two"}},
	    {"unknown:broken:one:two", "one", 1, {"missing unknown", "try broken", "failed broken", "try one"}},
	    {"empty:two", "two", 2, {"missing empty", "try two"}},
	    {"broken:unknown", "", 0, {"try broken", "failed broken", "missing unknown"}},
	    {"", "", 0, {}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.order);
		std::vector<std::string> journal;
		auto [name, made] = createInPreferenceOrder(
		    factories, c.order,
		    [&](NumberFactory &factory) {
			    // The callback receives the factory without its name, so the name for the journal
			    // is worked out from the number.
			    journal.push_back("try " + std::string(factory.number == 0 ? "broken" : factory.number == 1 ? "one" : "two"));
			    return factory.number ? std::make_unique<int>(factory.number) : nullptr;
		    },
		    [&](const UString &missing) { journal.push_back("missing " + missing); },
		    [&](const UString &failed) { journal.push_back("failed " + failed); });
		EXPECT_EQ(name, c.chosen);
		// When the list runs out, both the name and the object come back empty.
		EXPECT_EQ(made ? *made : 0, c.made);
		EXPECT_EQ(journal, c.journal);
	}
}
