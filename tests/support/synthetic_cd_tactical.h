#pragma once

#include "support/synthetic_cd.h"
#include <cstdint>
#include <vector>

// The agent and equipment records of the synthetic CD's executables: cases the battle
// extraction must meet, written over the tables before the checksum is forged, and every
// record of these tables in the manifest.
namespace Vantorel::TestSupport
{

// Rewrites records of the tactical executable's equipment, damage, set and sprite tables
// (the tables must be in place) and adds to the manifest, for each table <t> and record i,
//   tacp.record.<t>.<i> = the record's fields in the order of its layout, as decimal numbers
// (see the field lists in the source), and tacp.agent.edge.<case> = the record (or item)
// index that holds each case.
void addSyntheticTacticalAgentCases(std::vector<uint8_t> &tacp, SyntheticCdManifest &manifest);

// Likewise for the city executable's agent type and infiltration records:
//   cityp.record.agent_type_data.<i>, cityp.record.agent_infiltration_speed_data.<i> and
//   cityp.agent_type.edge.<case>.
void addSyntheticCityAgentCases(std::vector<uint8_t> &cityp, SyntheticCdManifest &manifest);

} // namespace Vantorel::TestSupport
