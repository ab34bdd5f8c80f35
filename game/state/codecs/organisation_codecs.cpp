// Organisations, bases, facilities, research and the market: their codecs, compiled here once (see
// gamestate_codecs.h).
#include "game/state/gamestate_codecs.h"

namespace Vantorel
{

VANTOREL_CODEC_INSTANTIATE(BaseLayout);
VANTOREL_CODEC_INSTANTIATE(Base);
VANTOREL_CODEC_INSTANTIATE(Cargo);
VANTOREL_CODEC_INSTANTIATE(MarketEntry);
VANTOREL_CODEC_INSTANTIATE(FacilityType);
VANTOREL_CODEC_INSTANTIATE(Facility);
VANTOREL_CODEC_INSTANTIATE(OrganisationRaid);
// The nested mission classes are stored by codecs of their own, so they need lines beside that of
// Organisation.
VANTOREL_CODEC_INSTANTIATE(Organisation::MissionPattern);
VANTOREL_CODEC_INSTANTIATE(Organisation::RecurringMission);
VANTOREL_CODEC_INSTANTIATE(Organisation::RaidMission);
VANTOREL_CODEC_INSTANTIATE(Organisation);
// VEquipmentType stores one of these as `research_dependency`, so a change to its stored form also
// reaches vehicle equipment, whose codec is compiled in vehicle_codecs.cpp.
VANTOREL_CODEC_INSTANTIATE(ResearchDependency);
VANTOREL_CODEC_INSTANTIATE(ItemRequirements);
VANTOREL_CODEC_INSTANTIATE(TopicDependencies);
VANTOREL_CODEC_INSTANTIATE(ResearchTopic);
VANTOREL_CODEC_INSTANTIATE(Lab);
VANTOREL_CODEC_INSTANTIATE(ResearchBook);

} // namespace Vantorel
