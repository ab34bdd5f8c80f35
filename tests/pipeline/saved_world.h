#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace Vantorel
{
class GameState;
}

namespace Vantorel::TestSupport
{

// The state saved unpacked into dir/name against a fresh state (a failed save is a test
// failure): the documents to compare.
std::filesystem::path savedDocuments(const GameState &state, const std::filesystem::path &dir,
                                     const std::string &name);

// firstDifference of the two worlds' saved documents, written as "<stage>-a" and "<stage>-b".
std::string differenceOf(const GameState &a, const GameState &b, const std::filesystem::path &dir,
                         const std::string &stage);

// Where two saved worlds (unpacked save directories) first differ, for a failure message: the
// document, then the element path down to the first differing element, with each map entry
// named by its key ("organisations.xml: gamestate/organisations/ORG_X/balance: 5 / 7"); a
// document only one side has is named as such. Empty when every document is byte-identical.
// Unreadable or broken documents are reported as a difference, never thrown.
std::string firstDifference(const std::filesystem::path &a, const std::filesystem::path &b);

// Every element with text of the documents of an unpacked save, by "document|path", the path
// named as above ("gamestate/organisations/ORG_X/balance"; a repeated sibling name gets "#2",
// "#3", ...; map keys themselves are left out). Empty for a missing or unreadable directory.
std::map<std::string, std::string> savedValues(const std::filesystem::path &save);

} // namespace Vantorel::TestSupport
