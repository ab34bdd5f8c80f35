/*
 * Groups the images, voxel shapes and sounds shared by the city into two data classes without
 * behaviour of their own. Each class pairs its fields with a schema name and a tuple of named
 * member pointers, through which generic code can reach the fields without knowing the class. A
 * field and its tuple entry are kept in step by hand.
 */
#pragma once

#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

// Declarations are enough here because the lists hold these types only through sp.
class Image;
class Sample;
class VoxelMap;

// Images and voxel shapes every city view shares.
class CityCommonImageList
{
  public:
	// The vector itself sits behind a pointer, so it can be null as a whole, unlike
	// portalStrategic, which starts as an empty vector.
	sp<std::vector<sp<Image>>> strategyImages;
	sp<VoxelMap> projectileVoxelMap;
	sp<VoxelMap> portalVoxelMap;
	sp<Image> agentIsometric;
	sp<Image> agentStrategic;
	std::vector<sp<Image>> portalStrategic;

	static constexpr std::string_view schemaName = "CityCommonImageList";
	template <typename C = CityCommonImageList> static constexpr auto serializedMembers()
	{
		return std::tuple{member("strategyImages", &C::strategyImages),
		                  member("projectileVoxelMap", &C::projectileVoxelMap),
		                  member("portalVoxelMap", &C::portalVoxelMap),
		                  member("agentIsometric", &C::agentIsometric),
		                  member("agentStrategic", &C::agentStrategic),
		                  member("portalStrategic", &C::portalStrategic)};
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
	template <typename C = CityCommonSampleList> static constexpr auto serializedMembers()
	{
		// The strings are independent of the field names: renaming a field leaves its string as it
		// was.
		return std::tuple{member("teleport", &C::teleport),
		                  member("vehicleExplosion", &C::vehicleExplosion),
		                  member("sceneryExplosion", &C::sceneryExplosion),
		                  member("shieldHit", &C::shieldHit),
		                  member("dimensionShiftIn", &C::dimensionShiftIn),
		                  member("dimensionShiftOut", &C::dimensionShiftOut),
		                  member("alertSounds", &C::alertSounds)};
	}
};

} // namespace Vantorel
