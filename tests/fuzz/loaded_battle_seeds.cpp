// Writes the seed corpus of the loaded-battle target: patches of members of the frozen battle's
// units and their AI, among them references that do not resolve and values out of range.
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

// A patch of the first unit of the frozen battle.
std::vector<uint8_t> unit(const std::string &members)
{
	return document("gamestate/current_battle/units.xml",
	                "<units><entry><key>BATTLEUNIT_0</key><value>" + members + "</value></entry></units>");
}

std::string vanilla(const std::string &members)
{
	return "<aiList><aiList op=\"delete\"/><aiList><entry><type>Vanilla</type><active>true</active>" + members +
	       "</entry></aiList></aiList>";
}

} // namespace

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
	auto add = [&](const std::string &name, const std::vector<std::vector<uint8_t>> &parts) {
		seeds.emplace_back(name, TestSupport::joinFuzzParts(parts));
	};
	add("unchanged", {});
	add("missing_target", {unit("<targetUnit>BATTLEUNIT_MISSING</targetUnit><targetingMode>Unit</targetingMode>"
	                            "<weaponStatus>FiringRightHand</weaponStatus>")});
	add("missing_decision_target",
	    {unit(vanilla("<lastDecision><action><type>AttackPsiMC</type><targetUnit>BATTLEUNIT_MISSING</targetUnit>"
	                  "</action></lastDecision>"))});
	add("decision_far_away",
	    {unit(vanilla("<lastDecision><movement><type>Patrol</type><targetLocation><x>100000</x><y>-5</y>"
	                  "<z>9</z></targetLocation></movement></lastDecision><ticksUntilReThink>0</ticksUntilReThink>"))});
	add("seen_missing", {unit("<visibleEnemies><entry>BATTLEUNIT_MISSING</entry></visibleEnemies>"
	                          "<visibleUnits><entry>BATTLEUNIT_MISSING</entry></visibleUnits>")});
	add("timers_huge", {unit("<aiList><ticksLastThink>18446744073709551615</ticksLastThink>"
	                         "<ticksUntilReThink>18446744073709551615</ticksUntilReThink></aiList>")});
	add("turns", {document("gamestate/current_battle.xml", "<current_battle><mode>TurnBased</mode></current_battle>")});
	add("broken_xml", {document("gamestate/current_battle/units.xml", "<units><entry><key>")});
	return TestSupport::writeSeedCorpus(argc, argv, seeds);
}
