// A battle unit on the test world with its stored members patched from the input (numbers,
// states, facings, positions, references to units and agents that may not exist, missions with
// any type, path and delta), then 144 ticks of it and a friend: nothing may crash, and a reference
// that does not resolve is reported and not followed.
#include "support/battleunit_world.h"
#include "support/fuzzing.h"

using namespace Vantorel;
using TestSupport::BattleUnitWorld;
using TestSupport::FuzzReader;

namespace
{

// Yields -1 to count, so both ends fall just outside an enum numbered 0 to count - 1: a count of 8
// gives -1 to 8.
template <typename E> E anyEnum(FuzzReader &in, int count) { return static_cast<E>(in.below(count + 2) - 1); }

Vec3<float> anyPosition(FuzzReader &in)
{
	// Mostly inside the map, sometimes far out or at odd fractions.
	const auto c = [&in](int n) { return static_cast<float>(in.below(n * 4) - n) / 2.0f + in.below(4) * 0.25f; };
	return {c(10), c(10), c(3)};
}

StateRef<BattleUnit> anyUnit(GameState &state, FuzzReader &in)
{
	// The last two names are there for references that may fail to resolve; the empty one tests a
	// reference without a name.
	static const char *ids[] = {"BATTLEUNIT_1", "BATTLEUNIT_2", "BATTLEUNIT_99", ""};
	return StateRef<BattleUnit>(&state, UString(ids[in.below(4)]));
}

// Applies one change: the first value read picks the case, and that case reads its own values from
// the same stream. Fields are written directly, without the unit's methods, so combinations that
// normal play may never produce can arise.
void patch(BattleUnitWorld &world, BattleUnit &u, FuzzReader &in)
{
	auto &state = world.state;
	// The seed files select cases by number (0x13 is 19, a mission), so renumbering the cases
	// changes what existing seeds do.
	switch (in.below(24))
	{
		case 0:
			u.position = anyPosition(in);
			break;
		case 1:
			u.goalPosition = anyPosition(in);
			break;
		case 2:
			u.facing = {in.below(5) - 2, in.below(5) - 2};
			break;
		case 3:
			u.goalFacing = {in.below(5) - 2, in.below(5) - 2};
			break;
		case 4:
			u.current_body_state = anyEnum<BodyState>(in, 8);
			break;
		case 5:
			u.target_body_state = anyEnum<BodyState>(in, 8);
			break;
		case 6:
			u.current_movement_state = anyEnum<MovementState>(in, 6);
			break;
		case 7:
			u.current_hand_state = anyEnum<HandState>(in, 3);
			u.target_hand_state = anyEnum<HandState>(in, 3);
			break;
		case 8:
			// The cast turns a negative word into a huge tick count: -1 becomes 4294967295.
			u.body_animation_ticks_remaining = static_cast<unsigned>(in.word());
			break;
		case 9:
			u.turning_animation_ticks_remaining = static_cast<unsigned>(in.below(64));
			u.hand_animation_ticks_remaining = static_cast<unsigned>(in.below(64));
			u.firing_animation_ticks_remaining = static_cast<unsigned>(in.below(64));
			break;
		case 10:
			// Gives -2 to 7, so the squad number can be negative when the entry point later passes
			// it to insertAt.
			u.squadNumber = in.below(10) - 2;
			u.squadPosition = static_cast<unsigned>(in.below(10));
			break;
		case 11:
			u.targetUnit = anyUnit(state, in);
			u.focusUnit = anyUnit(state, in);
			break;
		case 12:
			u.agent = StateRef<Agent>(&state, UString(in.below(3) ? "AGENT_1" : "AGENT_404"));
			break;
		case 13:
			u.stunDamage = in.word();
			break;
		case 14:
			u.movement_mode = anyEnum<MovementMode>(in, 3);
			break;
		case 15:
			u.falling = in.below(2);
			u.atGoal = in.below(2);
			break;
		case 16:
			// One value in eight sets each flag, which leaves most inputs a unit still in play; a
			// later patch can clear it again.
			u.retreated = in.below(8) == 0;
			u.destroyed = in.below(8) == 0;
			break;
		case 17:
			u.flyingSpeedModifier = static_cast<unsigned>(in.word());
			u.movement_ticks_passed = static_cast<unsigned>(in.word());
			break;
		case 18:
			u.enzymeDebuffIntensity = in.word();
			u.tilesMoved = static_cast<unsigned>(in.word());
			break;
		case 19:
		// Three of the 24 cases build a mission, making it the likeliest patch.
		case 20:
		case 21:
		{
			auto m = std::make_unique<BattleUnitMission>();
			m->type = anyEnum<BattleUnitMission::Type>(in, 12);
			m->targetLocation = {in.below(14) - 2, in.below(14) - 2, in.below(5) - 1};
			m->facingDelta = in.below(12) - 4;
			m->giveWayAttemptsRemaining = in.below(4);
			m->targetFacing = {in.below(5) - 2, in.below(5) - 2};
			m->targetBodyState = anyEnum<BodyState>(in, 8);
			m->timeToSnooze = static_cast<unsigned>(in.below(300));
			m->costPaidUpFront = in.word();
			m->targetUnit = anyUnit(state, in);
			// The loop reads its count once, then adds up to four waypoints, some of which can lie
			// at negative coordinates.
			for (int n = in.below(5); n > 0; n--)
				m->currentPlannedPath.push_back({in.below(14) - 2, in.below(14) - 2, in.below(5) - 1});
			// Missions are appended, so repeated patches build a queue in input order.
			u.missions.push_back(std::move(m));
			break;
		}
		case 22:
			world.battle->mode = in.below(2) ? Battle::Mode::TurnBased : Battle::Mode::RealTime;
			break;
		default:
			u.reserve_kneel_mode = anyEnum<KneelingMode>(in, 2);
			u.reserve_shot_mode = anyEnum<ReserveShotMode>(in, 5);
			u.reserveShotCost = in.word();
			break;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	FuzzReader in(data, size);
	BattleUnitWorld world;
	auto unit = world.addUnit({1, 1, 0});
	auto other = world.addUnit({3, 3, 0});
	// Stops at the end of the input, or after 64 patches so that a long input stays bounded.
	for (int i = 0; i < 64 && !in.done(); i++)
		patch(world, *unit, in);
	// A patched position can lie off the map; it is replaced by the middle of tile (1, 1, 0),
	// where the unit was added, before setPosition uses it.
	if (!world.map->tileIsValid(unit->tilePosition()))
		unit->position = {1.5f, 1.5f, 0.0f};
	unit->setPosition(world.state, unit->position);
	// The friend goes in at the patched unit's squad and slot, whatever they hold, before that
	// unit is removed.
	world.battle->forces[world.us].insertAt(unit->squadNumber, static_cast<int>(unit->squadPosition), other);
	unit->removeFromSquad(*world.battle);
	world.run(144);
	TestSupport::fuzzCheck(!unit->tileObject || std::isfinite(unit->position.x), "a unit left the number line");
	// Only two units were added and one has left its squad, so squad 0 can hold at most the
	// friend.
	TestSupport::fuzzCheck(world.battle->forces[world.us].getSquadSize(0) <= 1, "a squad grew from nowhere");
	return 0;
}
