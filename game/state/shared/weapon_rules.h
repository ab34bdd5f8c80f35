#pragma once

#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <memory>
#include <tuple>

namespace Vantorel
{

class Image;

// What agent and vehicle equipment types alike say about the shots a weapon fires: their speed,
// sprites, damage and accuracy, the delay between shots, and how a shot flies (tail, guidance,
// turn rate, range and time to live). Constructed with every member zero, empty or false.
struct WeaponRules
{
	int speed = 0;
	std::list<sp<Image>> projectile_sprites;
	int damage = 0;
	int accuracy = 0;
	// Ticks between shots.
	int fire_delay = 0;
	int tail_size = 0;
	bool guided = false;
	int turn_rate = 0;
	int range = 0;
	float ttl = 0.0f;

	// The stored members "speed" to "fire_delay", as members of T (a class deriving from this),
	// in their stored order.
	template <typename T> static constexpr auto shotMembers()
	{
		return std::tuple{member("speed", static_cast<int T::*>(&WeaponRules::speed)),
		                  member("projectile_sprites",
		                         static_cast<std::list<sp<Image>> T::*>(&WeaponRules::projectile_sprites)),
		                  member("damage", static_cast<int T::*>(&WeaponRules::damage)),
		                  member("accuracy", static_cast<int T::*>(&WeaponRules::accuracy)),
		                  member("fire_delay", static_cast<int T::*>(&WeaponRules::fire_delay))};
	}
	// The stored members "tail_size" to "ttl", as members of T, in their stored order.
	template <typename T> static constexpr auto flightMembers()
	{
		return std::tuple{member("tail_size", static_cast<int T::*>(&WeaponRules::tail_size)),
		                  member("guided", static_cast<bool T::*>(&WeaponRules::guided)),
		                  member("turn_rate", static_cast<int T::*>(&WeaponRules::turn_rate)),
		                  member("range", static_cast<int T::*>(&WeaponRules::range)),
		                  member("ttl", static_cast<float T::*>(&WeaponRules::ttl))};
	}
};

} // namespace Vantorel
