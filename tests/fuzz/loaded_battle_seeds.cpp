// Writes the seed corpus of the loaded-battle target: patches of members of the frozen battle's
// units and their AI and of its line-of-sight blocks' patrol priorities, among them references
// that do not resolve and values out of range.
#include "support/fuzzing.h"
#include <algorithm>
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

// A patch of the battle's line-of-sight blocks: one block over the first tiles per patrol priority.
std::vector<uint8_t> patrolPriorities(const std::vector<std::string> &priorities)
{
	std::string blocks;
	for (size_t i = 0; i < priorities.size(); i++)
		blocks += "<entry><start><x>0</x><y>" + std::to_string(i) + "</y><z>0</z></start><end><x>4</x><y>" +
		          std::to_string(i + 1) + "</y><z>2</z></end><ai_patrol_priority>" + priorities[i] +
		          "</ai_patrol_priority><spawn_type>Enemy</spawn_type></entry>";
	return document("gamestate/current_battle.xml",
	                "<current_battle><losBlocks>" + blocks + "</losBlocks></current_battle>");
}

} // namespace

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
	// Each seed as the target splits its input: three parts, each document but the last with its
	// length first (a single document joined alone would lose its first two bytes to a length).
	auto add = [&](const std::string &name, std::vector<std::vector<uint8_t>> parts) {
		parts.resize(std::max<size_t>(parts.size(), 3));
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
	// Patrol priorities at the ends of the int range and past it.
	add("patrol_largest", {patrolPriorities({"2147483647", "2147483647", "2147483647", "2147483647"})});
	add("patrol_mixed", {patrolPriorities({"-2147483648", "0", "2147483647", "1", "-1"})});
	add("patrol_past_int", {patrolPriorities({"99999999999", "-99999999999", "1e9", "x"})});
	add("broken_xml", {document("gamestate/current_battle/units.xml", "<units><entry><key>")});
	return TestSupport::writeSeedCorpus(argc, argv, seeds);
}
