#pragma once

#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

class Image;
class Sample;
class VoxelMap;

// Images and voxel shapes every city view shares.
class CityCommonImageList
{
  public:
	sp<std::vector<sp<Image>>> strategyImages;
	sp<VoxelMap> projectileVoxelMap;
	sp<VoxelMap> portalVoxelMap;
	sp<Image> agentIsometric;
	sp<Image> agentStrategic;
	std::vector<sp<Image>> portalStrategic;

	static constexpr std::string_view schemaName = "CityCommonImageList";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("strategyImages", &CityCommonImageList::strategyImages),
		                  member("projectileVoxelMap", &CityCommonImageList::projectileVoxelMap),
		                  member("portalVoxelMap", &CityCommonImageList::portalVoxelMap),
		                  member("agentIsometric", &CityCommonImageList::agentIsometric),
		                  member("agentStrategic", &CityCommonImageList::agentStrategic),
		                  member("portalStrategic", &CityCommonImageList::portalStrategic)};
	}
};

// Sounds the city game shares.
class CityCommonSampleList
{
  public:
	sp<Sample> teleport;
	sp<Sample> vehicleExplosion;
	sp<Sample> sceneryExplosion;
	sp<Sample> shieldHit;
	sp<Sample> dimensionShiftIn;
	sp<Sample> dimensionShiftOut;
	std::list<sp<Sample>> alertSounds;

	static constexpr std::string_view schemaName = "CityCommonSampleList";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("teleport", &CityCommonSampleList::teleport),
		                  member("vehicleExplosion", &CityCommonSampleList::vehicleExplosion),
		                  member("sceneryExplosion", &CityCommonSampleList::sceneryExplosion),
		                  member("shieldHit", &CityCommonSampleList::shieldHit),
		                  member("dimensionShiftIn", &CityCommonSampleList::dimensionShiftIn),
		                  member("dimensionShiftOut", &CityCommonSampleList::dimensionShiftOut),
		                  member("alertSounds", &CityCommonSampleList::alertSounds)};
	}
};

} // namespace Vantorel
