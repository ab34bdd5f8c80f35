/*
 * Two plain records of shared battle assets, one for images and one for sounds, each with a table
 * that pairs a saved name with a member pointer.
 */
#pragma once

#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

class DoodadType;
class Image;
class Sample;

// The images every battle shares: the map view's unit markers, the loading screen, the focus
// arrows and the doodad of burning things. Constructed empty.
class BattleCommonImageList
{
  public:
	// Held through a pointer, so it is null until filled and needs a test before its elements are
	// used; focusArrows is simply an empty vector.
	sp<std::vector<sp<Image>>> strategyImages;
	sp<Image> loadingImage;
	std::vector<sp<Image>> focusArrows;
	StateRef<DoodadType> burningDoodad;

	static constexpr std::string_view schemaName = "BattleCommonImageList";
	// The member pointers go through the parameter L, so they are looked up only when the template
	// is used, by which time the class is complete.
	template <typename L = BattleCommonImageList> static constexpr auto serializedMembers()
	{
		return std::tuple{member("strategyImages", &L::strategyImages), member("loadingImage", &L::loadingImage),
		                  member("focusArrows", &L::focusArrows), member("burningDoodad", &L::burningDoodad)};
	}
};

// The sounds every battle shares. Constructed empty.
class BattleCommonSampleList
{
  public:
	sp<Sample> gravlift;
	sp<Sample> door;
	sp<Sample> brainsuckerHatch;
	sp<Sample> brainsuckerSuck;
	sp<Sample> teleport;
	sp<Sample> burn;
	// Null until set, like the two psi lists below; the other collections here start empty
	// instead.
	sp<std::list<sp<Sample>>> genericHitSounds;
	// Both levels start empty, so check the outer and the inner size before indexing.
	std::vector<std::vector<sp<Sample>>> walkSounds;
	std::vector<sp<Sample>> objectDropSounds;
	std::list<sp<Sample>> throwSounds;
	sp<std::list<sp<Sample>>> psiFailSounds;
	sp<std::list<sp<Sample>>> psiSuccessSounds;

	static constexpr std::string_view schemaName = "BattleCommonSampleList";
	// A sound added to the class must be named here as well, or it is absent from the tuple.
	template <typename L = BattleCommonSampleList> static constexpr auto serializedMembers()
	{
		return std::tuple{member("gravlift", &L::gravlift),
		                  member("door", &L::door),
		                  member("brainsuckerHatch", &L::brainsuckerHatch),
		                  member("brainsuckerSuck", &L::brainsuckerSuck),
		                  member("teleport", &L::teleport),
		                  member("burn", &L::burn),
		                  member("genericHitSounds", &L::genericHitSounds),
		                  member("walkSounds", &L::walkSounds),
		                  member("objectDropSounds", &L::objectDropSounds),
		                  member("throwSounds", &L::throwSounds),
		                  member("psiFailSounds", &L::psiFailSounds),
		                  member("psiSuccessSounds", &L::psiSuccessSounds)};
	}
};

} // namespace Vantorel
