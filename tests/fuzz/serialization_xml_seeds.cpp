/*
 * Builds four seeds for the XML serialization target: one small archive rendered compact and
 * indented, a synthetic gamestate section renamed to the root the target reads, and a set of
 * malformed documents. Each seed joins three parts in the order doc.xml, doc/a.xml, doc/b.xml,
 * because the target names its parts by position.
 */
#include "framework/serialization/xml_serialization.h"
#include "support/fuzzing.h"
#include "support/serialization_archives.h"

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{
std::vector<uint8_t> bytesOf(const std::string &text) { return {text.begin(), text.end()}; }
} // namespace

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
	// Documents written by the archive itself, compact and indented.
	auto archive = SerializationArchive::createArchive();
	auto *root = archive->newRoot("", "doc");
	root->addNode("int")->setValueInt(-5);
	// Bit 40 lies beyond 32 bits, so this number needs the 64-bit getter to be read whole.
	root->addNode("uint64")->setValueUInt64(1ull << 40);
	root->addNode("float")->setValueFloat(0.1f);
	root->addNode("bool")->setValueBool(true);
	root->addNode("bits")->setValueBoolVector({true, false, true});
	root->addNode("colour")->addNode("r")->setValueUChar(200);
	auto *list = root->addNode("list");
	list->setAttribute("op", "delete");
	for (int i = 0; i < 3; i++)
		list->addNode("entry", std::to_string(i));
	// Each section is rendered as a document of its own, which is why doc/a.xml and doc/b.xml can
	// be looked up below.
	root->addSection("a")->addNode("entry")->addNode("key", "ID_A");
	root->addSection("b")->addNode("value", "300");
	// Rendering to memory needs the concrete type. The reference cast throws if the archive is of
	// another kind, which ends the program before any seed is written.
	auto &xml = dynamic_cast<XMLSerializationArchive &>(*archive);
	for (bool pretty : {false, true})
	{
		const auto docs = xml.renderDocuments(pretty);
		seeds.push_back({pretty ? "written_pretty" : "written_compact",
		                 joinFuzzParts({bytesOf(docs.at("doc.xml")), bytesOf(docs.at("doc/a.xml")),
		                                bytesOf(docs.at("doc/b.xml"))})});
	}
	// A gamestate-shaped document under the root name the target reads.
	auto synthetic = makeSyntheticArchive(1, 3000, true);
	// Entry 1 has to be the document rooted at section0; with another one the renames would find
	// nothing and the target would miss its root.
	std::string section = synthetic[1].second;
	const auto rename = [&section](const std::string &from, const std::string &to) {
		// The search resumes behind the inserted text, so the loop ends even if a replacement
		// contains the text it replaces.
		for (size_t at = section.find(from); at != std::string::npos; at = section.find(from, at + to.size()))
			section.replace(at, from.size(), to);
	};
	rename("<section0>", "<doc>");
	rename("</section0>", "</doc>");
	seeds.push_back({"synthetic", joinFuzzParts({bytesOf(section), {}, {}})});
	// Broken values and hostile section names.
	seeds.push_back({"hostile", joinFuzzParts({bytesOf("<doc><c>300</c><bits>01x</bits>"
	                                                   "<xi:include href=\"../x.xml\"/>"
	                                                   "<xi:include href=\"/etc/passwd.xml\"/>"
	                                                   "<xi:include href=\"a.xml\"/></doc>"),
	                                           bytesOf("<a><unclosed>"), bytesOf("<wrong/>")})});
	return writeSeedCorpus(argc, argv, seeds);
}
