#include "framework/rng.h"
#include "framework/sample.h"
#include "game/state/city/city.h"
#include "game/state/city/city_world.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "support/logcapture.h"
#include "support/tilemap_voxels.h"
#include <gtest/gtest.h>
#include <cmath>

namespace Vantorel
{
namespace
{

using TestSupport::CityWorld;

constexpr float pi = 3.14159265358979f;

// A city shot with no firer: velocity in scaled units per 36 ticks (32 a tile across).
sp<Projectile> cityShot(Vec3<float> position, Vec3<float> velocity, float lifetime = 10000.0f, int turnRate = 0,
                        unsigned int delay = 0, unsigned int tail = 0)
{
	return std::make_shared<Projectile>(Projectile::Type::Beam, StateRef<Vehicle>{}, StateRef<Vehicle>{},
	                                    position + Vec3<float>{100, 0, 0}, position, velocity, turnRate, lifetime,
	                                    0, delay, 0, tail, std::list<sp<Image>>{}, nullptr, StateRef<DoodadType>{},
	                                    nullptr, 0, std::list<StateRef<VEquipmentType>>{}, false);
}

float angleBetween(Vec3<float> a, Vec3<float> b)
{
	return std::acos(std::clamp(glm::dot(a, b) / (glm::length(a) * glm::length(b)), -1.0f, 1.0f));
}

TEST(ProjectileTest, ADelayedShotStartsWithTheTicksLeftOverFromItsDelay)
{
	GameState state;
	auto shot = cityShot({1, 1, 1}, {36, 0, 0}, 10000, 0, 10);
	shot->update(state, 4);
	shot->update(state, 4);
	EXPECT_EQ(shot->position, (Vec3<float>{1, 1, 1}));
	shot->update(state, 4);
	// 2 ticks of 1 scaled unit, 1/32 tile each.
	EXPECT_FLOAT_EQ(shot->position.x, 1.0f + 2.0f / 32.0f);
	EXPECT_FLOAT_EQ(shot->age, 2.0f);
	EXPECT_EQ(shot->delay_ticks_remaining, 0u);
}

TEST(ProjectileTest, AGuidedShotTurnsWithinItsRate)
{
	GameState state;
	auto shot = cityShot({5, 5, 5}, {36, 0, 0}, 10000, 10);
	shot->targetPosition = {5, 15, 5};
	const Vec3<float> before = shot->velocity;
	shot->update(state, 4);
	// The target is 90° off; 4 ticks × rate 10 × π/2880 is all it may turn.
	EXPECT_NEAR(angleBetween(before, shot->velocity), 4 * 10 * pi / 2880, 1e-4);
	EXPECT_NEAR(glm::length(shot->velocity), 36.0f, 1e-3);
	EXPECT_GT(shot->velocity.y, 0.0f) << "towards the target";
	// Close to the target's direction it turns only the angle that is left.
	auto near = cityShot({5, 5, 5}, {36, 0, 0}, 10000, 1000);
	near->targetPosition = {15, 5.1f, 5};
	near->update(state, 4);
	EXPECT_NEAR(angleBetween(near->velocity, Vec3<float>{10, 0.1f, 0}), 0.0f, 2e-3);
	// Without a tracked object it stops turning in the target's tile.
	auto arrived = cityShot({5.2f, 5.2f, 5.2f}, {36, 0, 0}, 10000, 10);
	arrived->targetPosition = {5.7f, 5.9f, 5.1f};
	arrived->update(state, 1);
	EXPECT_EQ(arrived->turnRate, 0);
	EXPECT_EQ(arrived->velocity, (Vec3<float>{36, 0, 0}));
}

TEST(ProjectileTest, TheTailKeepsItsSpacingAndLength)
{
	GameState state;
	auto shot = cityShot({1, 1, 1}, {36 * 5, 0, 0}, 10000, 0, 0, 6);
	for (int i = 0; i < 10; i++)
		shot->update(state, 1);
	ASSERT_EQ(shot->spritePositions.size(), 6u);
	const float spacing = 1.0f / 32.0f;
	auto it = shot->spritePositions.begin();
	Vec3<float> previous = *it++;
	EXPECT_LE(glm::length(shot->position - previous), spacing);
	for (; it != shot->spritePositions.end(); ++it)
	{
		EXPECT_NEAR(glm::length(previous - *it), spacing, 1e-5);
		EXPECT_LT(it->x, previous.x) << "newest first";
		previous = *it;
	}
}

TEST(ProjectileTest, ALoadedShotMovesWithTheUnitScaleAndAShotThatCannotMoveEnds)
{
	// A shot read without a velocity scale moves a scaled unit a tile.
	const Projectile loaded;
	EXPECT_EQ(loaded.velocityScale, (Vec3<float>{1, 1, 1}));
	GameState state;
	auto shot = std::make_shared<Projectile>();
	shot->position = {5, 5, 5};
	shot->velocity = {36, 0, 0};
	shot->lifetime = 100;
	shot->update(state, 1);
	EXPECT_FLOAT_EQ(shot->position.x, 6.0f);
	EXPECT_FLOAT_EQ(shot->age, 1.0f);
	// One with a zero scale logs once and ends instead of staying in flight for ever.
	CityWorld w({"###", "..."});
	auto stuck = cityShot({0.5f, 0.5f, 1.5f}, {36, 0, 0});
	stuck->velocityScale = {0, 0, 0};
	w.city.map->addObjectToMap(stuck);
	w.city.projectiles.insert(stuck);
	TestSupport::LogCapture log;
	w.run(3);
	EXPECT_FALSE(w.city.projectiles.contains(stuck));
	size_t lines = 0;
	for (const auto &r : log.records())
		lines += r.text.find("Projectile with a zero velocity scale") != std::string::npos ? 1 : 0;
	EXPECT_EQ(lines, 1u);
}

TEST(ProjectileTest, TheTailWalkEndsForAnySavedSpacingOrTailPoint)
{
	GameState state;
	struct Case
	{
		float spacing;
		Vec3<float> tailPoint;
		unsigned int tailLength;
	};
	for (const Case &c : {Case{1.0e-9f, {1, 1, 1}, 6}, Case{1.0f / 32.0f, {1.0e7f, 1, 1}, 6},
	                      Case{1.0e-9f, {1.0e7f, 1, 1}, 4000000000u}})
	{
		auto shot = cityShot({1, 1, 1}, {36 * 5, 0, 0}, 1.0e9f, 0, 0, c.tailLength);
		shot->sprite_distance = c.spacing;
		shot->spritePositions = {c.tailPoint};
		shot->update(state, 1);
		EXPECT_FLOAT_EQ(shot->position.x, 1.0f + 5.0f / 32.0f);
		EXPECT_LE(shot->spritePositions.size(), std::min(c.tailLength, 5000u));
		EXPECT_FALSE(shot->spritePositions.empty());
	}
	// A far point restarts the tail behind the shot with its spacing, as a near one would.
	auto shot = cityShot({1, 1, 1}, {36, 0, 0}, 1.0e9f, 0, 0, 3);
	shot->spritePositions = {{-50, 1, 1}};
	shot->update(state, 1);
	ASSERT_EQ(shot->spritePositions.size(), 3u);
	for (const auto &point : shot->spritePositions)
	{
		EXPECT_LT(point.x, shot->position.x + 1e-4f);
		EXPECT_GT(point.x, shot->position.x - 4.0f / 32.0f - 1e-4f);
	}
}

struct ShotWorld : CityWorld
{
	ShotWorld() : CityWorld({"#####\n#####\n#####", ".....\n....#\n....."})
	{
		impact = std::make_shared<Sample>();
		text.partAt({4, 1, 1})->type->voxelMap = TestSupport::solidVoxels({32, 32, 16});
	}
	sp<Projectile> fire(Vec3<float> position, Vec3<float> velocity, float lifetime = 10000.0f)
	{
		auto shot = cityShot(position, velocity, lifetime);
		shot->impactSfx = impact;
		shot->doodadType = StateRef<DoodadType>(&state, "DOODAD_IMPACT");
		city.map->addObjectToMap(shot);
		city.projectiles.insert(shot);
		return shot;
	}
	sp<Sample> impact;
};

TEST(ProjectileTest, AHitOnSceneryMakesTheImpactDoodadAndSoundOnce)
{
	ShotWorld w;
	auto shot = w.fire({0.5f, 1.5f, 1.5f}, {36 * 8, 0, 0});
	for (int i = 0; i < 40 && !w.city.projectiles.empty(); i++)
		w.run(1);
	EXPECT_TRUE(w.city.projectiles.empty());
	EXPECT_FALSE(shot->tileObject);
	EXPECT_EQ(w.countDoodads("DOODAD_IMPACT"), 1u);
	EXPECT_EQ(w.recorder.timesPlayed(w.impact), 1u);
	// It ended at the block's face, not beyond it.
	EXPECT_GE(shot->position.x, 3.5f);
	EXPECT_LE(shot->position.x, 4.5f);
	// A hit without damage leaves the block standing.
	EXPECT_TRUE(w.text.partAt({4, 1, 1})->isAlive());
}

TEST(ProjectileTest, AShotEndsWhenItOutlivesItsLifetimeOrLeavesTheMap)
{
	ShotWorld w;
	// 1 scaled unit a tick with a lifetime of 3: the third tick ends it, with doodad and sound.
	auto shot = w.fire({0.5f, 0.5f, 1.5f}, {36, 0, 0}, 3.0f);
	w.run(2);
	EXPECT_TRUE(w.city.projectiles.contains(shot));
	w.run(1);
	EXPECT_FALSE(w.city.projectiles.contains(shot));
	EXPECT_EQ(w.countDoodads("DOODAD_IMPACT"), 1u);
	EXPECT_EQ(w.recorder.timesPlayed(w.impact), 1u);
	// Leaving the map ends it at once, at its last position inside.
	auto away = w.fire({0.1f, 0.5f, 1.5f}, {-36 * 8, 0, 0});
	w.run(1);
	EXPECT_FALSE(w.city.projectiles.contains(away));
	EXPECT_FLOAT_EQ(away->position.x, 0.1f);
	EXPECT_EQ(w.countDoodads("DOODAD_IMPACT"), 2u);
}

TEST(ProjectileTest, ASplitShotFiresItsTypesAndTheirSoundOnce)
{
	ShotWorld w;
	auto fireSound = std::make_shared<Sample>();
	for (const char *id : {"VEQUIPMENTTYPE_A", "VEQUIPMENTTYPE_B", "VEQUIPMENTTYPE_C"})
	{
		auto type = std::make_shared<VEquipmentType>();
		type->speed = 10;
		type->ttl = 500;
		type->fire_sfx = fireSound;
		w.state.vehicle_equipment[id] = type;
	}
	auto shot = w.fire({2.5f, 0.5f, 1.5f}, {36, 0, 0});
	for (const char *id : {"VEQUIPMENTTYPE_A", "VEQUIPMENTTYPE_B", "VEQUIPMENTTYPE_C"})
		shot->splitIntoTypesCity.emplace_back(&w.state, id);
	w.city.handleProjectileHit(w.state, shot, true, true, true);
	EXPECT_FALSE(w.city.projectiles.contains(shot));
	ASSERT_EQ(w.city.projectiles.size(), 3u);
	for (const auto &child : w.city.projectiles)
	{
		EXPECT_EQ(child->position, shot->position);
		EXPECT_NEAR(glm::length(child->velocity), 40.0f, 1e-3) << "speed × 4";
		EXPECT_TRUE(child->tileObject);
		EXPECT_EQ(child->lifetime, 500.0f);
	}
	EXPECT_EQ(w.recorder.timesPlayed(fireSound), 1u);
	EXPECT_EQ(w.recorder.timesPlayed(w.impact), 0u);
	EXPECT_EQ(w.countDoodads("DOODAD_IMPACT"), 1u);
	// With nothing to split into the impact sounds; a shot handled already does nothing.
	auto plain = w.fire({1.5f, 0.5f, 1.5f}, {36, 0, 0});
	w.city.handleProjectileHit(w.state, plain, false, true, true);
	EXPECT_EQ(w.recorder.timesPlayed(w.impact), 1u);
	EXPECT_EQ(w.countDoodads("DOODAD_IMPACT"), 1u) << "no doodad when not asked";
	w.city.handleProjectileHit(w.state, plain, true, true, true);
	EXPECT_EQ(w.recorder.timesPlayed(w.impact), 1u);
	EXPECT_EQ(w.countDoodads("DOODAD_IMPACT"), 1u);
}

TEST(ProjectileTest, SplitTypesThatLeadBackToThemselvesAreRefused)
{
	ShotWorld w;
	for (const char *id : {"VEQUIPMENTTYPE_SELF", "VEQUIPMENTTYPE_LEAF", "VEQUIPMENTTYPE_FAN"})
	{
		auto type = std::make_shared<VEquipmentType>();
		type->speed = 10;
		type->ttl = 500;
		w.state.vehicle_equipment[id] = type;
	}
	const StateRef<VEquipmentType> self(&w.state, "VEQUIPMENTTYPE_SELF"), leaf(&w.state, "VEQUIPMENTTYPE_LEAF"),
	    fan(&w.state, "VEQUIPMENTTYPE_FAN");
	// Fresh references inside the types: one holding a resolved reference to itself is never freed.
	w.state.vehicle_equipment["VEQUIPMENTTYPE_SELF"]->splitIntoTypes = {{&w.state, "VEQUIPMENTTYPE_SELF"},
	                                                                     {&w.state, "VEQUIPMENTTYPE_SELF"}};
	// 300 leaves from one fan: beyond the limit of shots a split makes.
	for (int i = 0; i < 300; i++)
		w.state.vehicle_equipment["VEQUIPMENTTYPE_FAN"]->splitIntoTypes.emplace_back(&w.state, "VEQUIPMENTTYPE_LEAF");
	struct Case
	{
		StateRef<VEquipmentType> type;
		size_t shots;
	};
	for (const Case &c : {Case{self, 0}, Case{fan, 0}, Case{leaf, 1}})
	{
		w.city.projectiles.clear();
		auto shot = w.fire({2.5f, 0.5f, 1.5f}, {36, 0, 0});
		shot->splitIntoTypesCity = {c.type};
		TestSupport::LogCapture log;
		w.city.handleProjectileHit(w.state, shot, true, true, true);
		EXPECT_EQ(w.city.projectiles.size(), c.shots) << c.type.id;
		EXPECT_EQ(log.contains(LogLevel::Error, "not split"), c.shots == 0) << c.type.id;
	}
	for (const char *id : {"VEQUIPMENTTYPE_SELF", "VEQUIPMENTTYPE_FAN"})
		w.state.vehicle_equipment[id]->splitIntoTypes.clear();
}

// The scatter as the rules give it, drawn from a copy of the generator.
Vec3<float> expectedScatter(Xorshift128Plus rng, Vec3<float> origin, Vec3<float> target, float q)
{
	const Vec3<float> v = (target - origin) * q / 1000.0f;
	const float h = v.x * v.x + v.y * v.y;
	const float r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	float s1, s2, sum;
	do
	{
		s1 = static_cast<float>(randomBelow(rng, 100000)) / 100000.0f;
		s2 = static_cast<float>(randomBelow(rng, 100000)) / 100000.0f;
		sum = s1 * s1 + s2 * s2;
	} while (!(sum > 0 && sum < 1));
	const float f = std::sqrt(-2.0f * std::log(sum) / sum);
	const float g1 = f * (2.0f * static_cast<float>(randomBelow(rng, 2)) - 1.0f) * s1;
	const float g2 = f * (2.0f * static_cast<float>(randomBelow(rng, 2)) - 1.0f) * s2;
	return target + Vec3<float>{(v.x / r) * v.z * g1 - g2 * v.y, (v.y / r) * v.z * g1 + g2 * v.x, -(h / r) * g1 * 0.33f};
}

TEST(ProjectileTest, AccuracyScattersTheTargetAcrossTheLineOfFire)
{
	GameState state;
	state.rng.seed(7);
	// Perfect aim at a visible target: unchanged, nothing drawn.
	Vec3<float> target{50, 20, 3};
	const auto before = state.rng;
	applyAccuracy(state, {0, 0, 0}, target, 100, false);
	EXPECT_EQ(target, (Vec3<float>{50, 20, 3}));
	EXPECT_EQ(state.rng, before);
	// Perfect aim at a cloaked target 97 away: q = 2000 / 100 = 20.
	Vec3<float> cloaked{97, 0, 0};
	const auto expected = expectedScatter(state.rng, {0, 0, 0}, cloaked, 20.0f);
	applyAccuracy(state, {0, 0, 0}, cloaked, 100, true);
	EXPECT_NEAR(cloaked.x, expected.x, 1e-4);
	EXPECT_NEAR(cloaked.y, expected.y, 1e-4);
	EXPECT_NEAR(cloaked.z, expected.z, 1e-4);
	EXPECT_NE(cloaked, (Vec3<float>{97, 0, 0}));
	// Accuracy 60 (q = 40): every scatter stays within 7 × the offset's size (the polar draw's
	// factor never exceeds sqrt(2 ln 10^10)).
	for (int i = 0; i < 200; i++)
	{
		Vec3<float> t{30, 40, 10};
		const Vec3<float> v = t * 40.0f / 1000.0f;
		const auto copy = state.rng;
		applyAccuracy(state, {0, 0, 0}, t, 60, false);
		const auto e = expectedScatter(copy, {0, 0, 0}, {30, 40, 10}, 40.0f);
		EXPECT_NEAR(glm::length(t - e), 0.0f, 1e-3);
		EXPECT_LE(glm::length(t - Vec3<float>{30, 40, 10}), 7.0f * glm::length(v) * 2.0f);
	}
}

} // namespace
} // namespace Vantorel
