#include "support/synthetic_cd_patch.h"
#include <fstream>

namespace Vantorel::TestSupport
{

namespace fs = std::filesystem;

bool writeStartingPatch(const fs::path &workingDir, const StartingPatch &patch)
{
	const fs::path dir = workingDir / "data/common_patch";
	std::error_code error;
	fs::create_directories(dir / "gamestate", error);
	std::ofstream root(dir / "gamestate.xml");
	root << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><gamestate>"
	     << "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"buildings.xml\"/>"
	     << "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"agent_generator.xml\"/>"
	     << "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"facility_types.xml\"/>"
	     << "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"ufo_growth_lists.xml\"/>"
	     << "<initial_agents><entry><key>Soldier</key><value>" << patch.soldiers
	     << "</value></entry><entry><key>Engineer</key><value>" << patch.engineers << "</value></entry></initial_agents>"
	     << "<initial_vehicles><entry><first>" << patch.craft << "</first><second/></entry></initial_vehicles>"
	     << "<initial_base_agent_equipment><entry><key>" << patch.storedItem << "</key><value>" << patch.storedCount
	     << "</value></entry></initial_base_agent_equipment><initial_facilities>";
	for (const auto &[id, count] : patch.initialFacilities)
		root << "<entry><key>" << id << "</key><value>" << count << "</value></entry>";
	root << "</initial_facilities></gamestate>";
	// The access lift every base has: a fixed facility of one cell (without a picture: the
	// extractor applies the patch without a resource manager).
	std::ofstream facilities(dir / "gamestate/facility_types.xml");
	facilities << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><facility_types><entry><key>" << patch.liftType
	           << "</key><value><name>Access Lift</name><fixed>true</fixed><size>1</size></value></entry></facility_types>";
	// The aliens' weekly fleet, which the CD does not hold: a few small craft a week.
	std::ofstream growth(dir / "gamestate/ufo_growth_lists.xml");
	growth << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ufo_growth_lists><entry><key>UFO_GROWTH_DEFAULT</key>"
	       << "<value><week>0</week><vehicleTypeList>"
	       << "<entry><first>VEHICLETYPE_ALIEN_PROBE</first><second>2</second></entry>"
	       << "<entry><first>VEHICLETYPE_ALIEN_SCOUT</first><second>1</second></entry>"
	       << "</vehicleTypeList></value></entry></ufo_growth_lists>";
	std::ofstream buildings(dir / "gamestate/buildings.xml");
	buildings << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><buildings>";
	for (const auto &id : patch.baseBuildings)
		buildings << "<entry><key>" << id << "</key><value><base_layout>" << patch.baseLayout
		          << "</base_layout></value></entry>";
	buildings << "</buildings>";
	std::ofstream names(dir / "gamestate/agent_generator.xml");
	names << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><agent_generator><first_names>"
	      << "<entry><key>Male</key><value><entry>Adam</entry><entry>Brian</entry></value></entry>"
	      << "<entry><key>Female</key><value><entry>Clara</entry><entry>Dana</entry></value></entry>"
	      << "</first_names><second_names><entry>Smith</entry><entry>Jones</entry></second_names></agent_generator>";
	root.close();
	buildings.close();
	names.close();
	facilities.close();
	growth.close();
	return root.good() && buildings.good() && names.good() && facilities.good() && growth.good();
}

} // namespace Vantorel::TestSupport
