// Writes the seed corpus of the loaded-world target: patches of members of the frozen save's
// objects, among them references that do not resolve.
#include "support/fuzzing.h"
#include <string>
#include <vector>

using namespace Vantorel;

namespace
{

std::vector<uint8_t> document(const std::string &path, const std::string &text)
{
	const std::string part = path + "\n" + text;
	return {part.begin(), part.end()};
}

std::string organisation(const std::string &id, const std::string &members)
{
	return "<organisations><entry><key>" + id + "</key><value>" + members + "</value></entry></organisations>";
}

} // namespace

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
	auto add = [&](const std::string &name, const std::vector<std::vector<uint8_t>> &parts) {
		seeds.emplace_back(name, TestSupport::joinFuzzParts(parts));
	};
	add("unchanged", {});
	add("balance", {document("gamestate/organisations.xml", organisation("ORG_ALIEN", "<balance>-7</balance>"))});
	add("missing_relation",
	    {document("gamestate/organisations.xml",
	              organisation("ORG_ALIEN", "<current_relations><entry><key>ORG_MISSING</key><value>-50</value>"
	                                        "</entry></current_relations>"))});
	add("missing_player", {document("gamestate.xml", "<gamestate><player>ORG_MISSING</player>"
	                                                 "<current_city>CITYMAP_MISSING</current_city></gamestate>")});
	add("deleted_organisations", {document("gamestate/organisations.xml", "<organisations op=\"delete\"/>")});
	add("broken_xml", {document("gamestate/organisations.xml", "<organisations><entry><key>")});
	return TestSupport::writeSeedCorpus(argc, argv, seeds);
}
