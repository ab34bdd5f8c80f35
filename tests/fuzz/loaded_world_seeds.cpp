// Writes the seed corpus of the loaded-world target: patches of members of the frozen save's
// objects, among them references that do not resolve. Each seed is read back as the target reads
// its input, and the program fails when a seed does not give back the documents it was made of.
#include "patched_save.h"
#include "support/fuzzing.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace Vantorel;

namespace
{

using Document = std::pair<std::string, std::string>;

std::string organisation(const std::string &id, const std::string &members)
{
	return "<organisations><entry><key>" + id + "</key><value>" + members + "</value></entry></organisations>";
}

} // namespace

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
	bool readBack = true;
	// Each seed as the target splits its input: three parts, each but the last with its length
	// first (a lone document joined alone would lose its first two bytes to a length).
	auto add = [&](const std::string &name, const std::vector<Document> &documents) {
		std::vector<std::vector<uint8_t>> parts(std::max<size_t>(documents.size(), 3));
		for (size_t i = 0; i < documents.size(); i++)
		{
			const std::string part = documents[i].first + "\n" + documents[i].second;
			parts[i].assign(part.begin(), part.end());
		}
		auto bytes = TestSupport::joinFuzzParts(parts);
		if (TestSupport::patchDocuments(bytes.data(), bytes.size()) != documents)
		{
			std::fprintf(stderr, "seed %s does not read back as its documents\n", name.c_str());
			readBack = false;
		}
		seeds.emplace_back(name, std::move(bytes));
	};
	add("unchanged", {});
	add("balance", {{"gamestate/organisations.xml", organisation("ORG_ALIEN", "<balance>-7</balance>")}});
	add("missing_relation",
	    {{"gamestate/organisations.xml",
	      organisation("ORG_ALIEN", "<current_relations><entry><key>ORG_MISSING</key><value>-50</value>"
	                                "</entry></current_relations>")}});
	add("missing_player", {{"gamestate.xml", "<gamestate><player>ORG_MISSING</player>"
	                                         "<current_city>CITYMAP_MISSING</current_city></gamestate>"}});
	add("deleted_organisations", {{"gamestate/organisations.xml", "<organisations op=\"delete\"/>"}});
	add("broken_xml", {{"gamestate/organisations.xml", "<organisations><entry><key>"}});
	if (!readBack)
		return 1;
	return TestSupport::writeSeedCorpus(argc, argv, seeds);
}
