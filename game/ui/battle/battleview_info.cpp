/*
 * Turns the state of the running battle into what the battle view's panels show: plain records for
 * hands, squads, psi and scanners, and small images for the scanner grid and the psi bars. The
 * record builders start from a default record, fill it from the first selected unit, a scanner or
 * the current player's forces, and return early with what they have when something is absent.
 * Selection always goes through the same lookup, so hand, psi and scanner records agree on which
 * unit they describe. The image functions first reduce their input to bounded levels or lengths,
 * so pixel writes stay inside the image.
 */
#include "game/ui/battle/battleview_info.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battlescanner.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/research.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include <algorithm>
#include <array>

namespace Vantorel
{

namespace
{

// Bar divisors that come from data: none at or below 0.
constexpr int ammoScaleArmour = 30;
constexpr int ammoScaleShield = 30;
constexpr int ammoScaleTeleporter = 3;
// A scanner cell's value for full brightness.
constexpr int scannerFullTicks = 288;
// The ramp steps by 16, so these 16 levels run from 0 to 240 and still fit in a uint8_t.
constexpr int greyLevels = 16;

const std::array<Colour, greyLevels> &greyRamp()
{
	// Built once, on the first call, and shared by later calls through the returned reference.
	static const std::array<Colour, greyLevels> ramp = [] {
		std::array<Colour, greyLevels> r{};
		for (int i = 0; i < greyLevels; i++)
		{
			const auto v = static_cast<uint8_t>(16 * i);
			r[static_cast<size_t>(i)] = Colour(v, v, v, 255);
		}
		return r;
	}();
	return ramp;
}

// The grid of cell levels 0..15 drawn as 2 x 2 pixel blocks.
std::shared_ptr<RGBImage> drawScannerGrid(const std::vector<int> &levels)
{
	// The size must stay twice the grid, 2 * 38 = 76 by 2 * 39 = 78. A larger grid would write
	// outside the image, a smaller one would leave pixels unset.
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{motionScannerWidth, motionScannerHeight});
	RGBImageLock lock(image, ImageLockUse::Write);
	for (int j = 0; j < motionScannerRows; j++)
		for (int i = 0; i < motionScannerColumns; i++)
		{
			// Cells are stored row by row, so column 3 of row 2 is entry 2 * 38 + 3 = 79. The
			// clamp keeps a bad level from indexing outside the ramp.
			const int level = std::clamp(levels[static_cast<size_t>(j * motionScannerColumns + i)], 0, greyLevels - 1);
			const auto colour = greyRamp()[static_cast<size_t>(level)];
			for (int dy = 0; dy < 2; dy++)
				for (int dx = 0; dx < 2; dx++)
					lock.set({static_cast<unsigned>(2 * i + dx), static_cast<unsigned>(2 * j + dy)}, colour);
		}
	return image;
}

// value / divisor scaled to `scale`; a divisor at or below 0 gives 0.
// value / divisor scaled to `scale` into the record; a divisor at or below 0 gives no bar.
void setScaled(HandInfo &info, int value, int scale, int divisor)
{
	// Leaving the record untouched keeps its scale at 0, which createHandInfo reads as no bar.
	if (divisor <= 0)
		return;
	info.ammoScale = scale;
	// The product is formed in 64 bits so that a large value cannot overflow, and the division
	// drops the fraction: 7 of 20 on a scale of 30 gives 210 / 20 = 10.
	info.ammoValue = static_cast<int>(static_cast<int64_t>(value) * scale / divisor);
}

} // namespace

UString unitName(const BattleUnit &unit) { return unit.agent ? unit.agent->name : UString(unit.id); }

sp<BattleUnit> firstSelectedUnit(const Battle *battle)
{
	if (!battle || battle->battleViewSelectedUnits.empty())
		return nullptr;
	// The reference may no longer resolve, so callers must check for null even when the selection
	// is not empty.
	return battle->battleViewSelectedUnits.front().getSp();
}

std::vector<sp<BattleUnit>> selectedUnitsOf(const Battle *battle)
{
	std::vector<sp<BattleUnit>> units;
	if (battle)
		for (const auto &ref : battle->battleViewSelectedUnits)
			if (auto unit = ref.getSp())
				units.push_back(unit);
	return units;
}

sp<AEquipment> handItemOf(const BattleUnit &unit, bool right)
{
	if (!unit.agent)
		return nullptr;
	return unit.agent->getFirstItemInSlot(right ? EquipmentSlotType::RightHand : EquipmentSlotType::LeftHand);
}

bool HandInfo::operator!=(const HandInfo &other) const
{
	return accuracy != other.accuracy || ammoValue != other.ammoValue || itemType.id != other.itemType.id ||
	       damageType.id != other.damageType.id || selected != other.selected;
}

bool SquadInfo::operator!=(const SquadInfo &other) const
{
	return units != other.units || selectionState != other.selectionState;
}

int facingIndexOf(Vec2<int> facing)
{
	// The position in this table is the result, so the order must stay as it is: {1, 0} gives 2
	// and {-1, -1} gives 7.
	static const std::array<Vec2<int>, 8> facings{Vec2<int>{0, -1}, Vec2<int>{1, -1}, Vec2<int>{1, 0},
	                                              Vec2<int>{1, 1},  Vec2<int>{0, 1},  Vec2<int>{-1, 1},
	                                              Vec2<int>{-1, 0}, Vec2<int>{-1, -1}};
	for (size_t i = 0; i < facings.size(); i++)
		if (facings[i] == facing)
			return static_cast<int>(i);
	LogError("Facing {0},{1} is no unit facing", facing.x, facing.y);
	return 0;
}

// Fills the record in steps, from item type through payload and bar to active hand and accuracy.
// Each early return leaves the later fields at their defaults.
HandInfo createHandInfo(GameState &state, bool right, BattleSelectionState selectionState)
{
	HandInfo info;
	auto unit = firstSelectedUnit(state.current_battle.get());
	if (!unit || !unit->agent)
		return info;
	auto item = handItemOf(*unit, right);
	if (!item)
		return info;
	// Set before the research check, so an item that is not yet understood still has its type in
	// the record while bar, damage type and accuracy stay empty.
	info.itemType = item->type;
	auto type = item->type.getSp();
	if (!type || !type->research_dependency.satisfied())
		return info;
	auto payload = item->getPayloadType().getSp();
	if (payload)
	{
		info.damageType = payload->damage_type;
		// Armour, shields and teleporters are brought to a fixed scale, while weapons and ammo
		// keep their real round counts. Armour with 45 of 60 points left gives 45 * 30 / 60 = 22
		// out of 30.
		switch (type->type)
		{
			case AEquipmentType::Type::Armor:
				setScaled(info, item->armor, ammoScaleArmour, payload->armor);
				break;
			case AEquipmentType::Type::Weapon:
			case AEquipmentType::Type::Ammo:
				info.ammoScale = payload->max_ammo;
				info.ammoValue = item->ammo;
				break;
			case AEquipmentType::Type::DisruptorShield:
				setScaled(info, item->ammo, ammoScaleShield, payload->max_ammo);
				break;
			case AEquipmentType::Type::Teleporter:
				setScaled(info, item->ammo, ammoScaleTeleporter, payload->max_ammo);
				break;
			default:
				break;
		}
		// A scale of 0 or below draws no bar; a value beyond the scale fills it.
		if (info.ammoScale <= 0)
			info.ammoScale = info.ammoValue = 0;
		// std::clamp needs an upper bound that is not below the lower one; the reset just before
		// guarantees this.
		info.ammoValue = std::clamp(info.ammoValue, 0, info.ammoScale);
		// Without a payload (a clip weapon whose clip ran out) only the accuracy is shown.
		if (item->inUse || item->primed)
			info.selected = true;
		else if (unit->psiStatus != PsiStatus::NotEngaged && unit->psiItem.id == item->type.id)
			info.selected = true;
		else if (!right && (selectionState == BattleSelectionState::FireLeft ||
		                    selectionState == BattleSelectionState::TeleportLeft))
			info.selected = true;
		else if (right && (selectionState == BattleSelectionState::FireRight ||
		                   selectionState == BattleSelectionState::TeleportRight))
			info.selected = true;
	}
	const int a = getAccuracy(*item, unit->current_body_state, unit->current_movement_state, unit->fire_aiming_mode,
	                          type->type != AEquipmentType::Type::Weapon);
	// The accuracy bar has half the resolution of the accuracy: 75 gives 37, while 1, 0 and
	// negative values give 0.
	info.accuracy = a / 2 >= 1 ? a / 2 : 0;
	return info;
}

// Without a selected unit the facing stays 0, but id and ticks are still taken from the scanner.
// The id is that of the scanner's holder, not of the scanner itself.
MotionScannerInfo createScannerInfo(GameState &state, const BattleScanner &scanner)
{
	MotionScannerInfo info;
	auto unit = firstSelectedUnit(state.current_battle.get());
	if (unit)
		info.facingIndex = facingIndexOf(unit->facing);
	info.id = scanner.holder.id;
	info.ticks = scanner.updateTicksAccumulated;
	return info;
}

MotionScannerInfo createTurnBasedScannerInfo(GameState &state)
{
	MotionScannerInfo info;
	auto unit = firstSelectedUnit(state.current_battle.get());
	if (!unit)
		return info;
	info.facingIndex = facingIndexOf(unit->facing);
	info.id = unit->id;
	// The integer division makes the value change once per 288 game ticks: 575 gives 1, 576 gives
	// 2. Records compared between those steps stay equal if the unit neither turns nor moves to
	// another tile.
	info.ticks = state.gameTime.getTicks() / 288;
	info.position = {static_cast<int>(unit->position.x), static_cast<int>(unit->position.y)};
	return info;
}

PsiInfo createPsiInfo(GameState &state)
{
	PsiInfo info;
	auto unit = firstSelectedUnit(state.current_battle.get());
	if (!unit || !unit->agent)
		return info;
	info.status = unit->psiStatus;
	const auto &agent = *unit->agent;
	// Mind the names: current_stats supplies the maxima, and modified_stats supplies the values in
	// effect now.
	info.maxEnergy = agent.current_stats.psi_energy;
	info.maxAttack = agent.current_stats.psi_attack;
	info.maxDefence = agent.current_stats.psi_defence;
	info.currentEnergy = agent.modified_stats.psi_energy;
	info.currentAttack = agent.modified_stats.psi_attack;
	info.currentDefence = agent.modified_stats.psi_defence;
	return info;
}

SquadInfo createSquadInfo(GameState &state, int squad)
{
	SquadInfo info;
	auto battle = state.current_battle;
	if (!battle || squad < 0 || squad >= BattleForces::squadCount)
		return info;
	auto forces = battle->forces.find(battle->currentPlayer);
	if (forces == battle->forces.end())
		return info;
	info.units = forces->second.getSquadSize(squad);
	// An empty squad returns here with selection state 0, even when it is the current squad.
	if (info.units == 0)
		return info;
	// Being the current squad outranks holding a selected unit, so the units are only searched for
	// the other squads.
	if (squad == battle->battleViewSquadIndex)
		info.selectionState = 2;
	else
		for (const auto &ref : battle->battleViewSelectedUnits)
			if (auto unit = ref.getSp(); unit && unit->squadNumber == squad)
			{
				info.selectionState = 1;
				break;
			}
	return info;
}

AgentInfo createSquadMemberInfo(GameState &state, int position)
{
	auto battle = state.current_battle;
	// Stays null when the squad or position is out of range or the slot is empty; createAgentInfo
	// is called in those cases too.
	sp<Agent> agent;
	if (battle && battle->battleViewSquadIndex >= 0 && battle->battleViewSquadIndex < BattleForces::squadCount &&
	    position >= 0)
	{
		auto forces = battle->forces.find(battle->currentPlayer);
		if (forces != battle->forces.end())
		{
			const auto &squad = forces->second.squads[static_cast<size_t>(battle->battleViewSquadIndex)];
			if (static_cast<size_t>(position) < squad.size() && squad[static_cast<size_t>(position)])
				agent = squad[static_cast<size_t>(position)]->agent.getSp();
		}
	}
	return ControlGenerator::createAgentInfo(state, agent, -1, false);
}

int firstSquadWithUnits(GameState &state)
{
	auto battle = state.current_battle;
	if (!battle)
		return -1;
	auto forces = battle->forces.find(battle->currentPlayer);
	if (forces == battle->forces.end())
		return -1;
	for (int squad = 0; squad < BattleForces::squadCount; squad++)
		if (forces->second.getSquadSize(squad) > 0)
			return squad;
	return -1;
}

std::shared_ptr<RGBImage> drawMotionScannerImage(const BattleScanner &scanner)
{
	std::vector<int> levels(static_cast<size_t>(motionScannerColumns * motionScannerRows), 0);
	// The shorter of the two lengths is used, so a tick list of unexpected size neither overruns
	// the grid nor is read past its end. Cells without data stay black.
	const size_t cells = std::min(levels.size(), scanner.movementTicks.size());
	for (size_t c = 0; c < cells; c++)
	{
		// A full cell holds 288 ticks and each level covers 18 of them: 17 gives 0, 144 gives 8,
		// and 288 would give 16 but is capped at 15.
		const int v = scanner.movementTicks[c];
		// A negative count (a broken save) shows black.
		levels[c] = v <= 0 ? 0 : std::min(greyLevels - 1, static_cast<int>(static_cast<int64_t>(16) * v / scannerFullTicks));
	}
	return drawScannerGrid(levels);
}

std::shared_ptr<RGBImage> drawTurnBasedScannerImage(const Battle &battle, Vec2<int> centre)
{
	std::vector<int> cells(static_cast<size_t>(motionScannerColumns * motionScannerRows), 0);
	for (const auto &[id, unit] : battle.units)
	{
		// A unit that has not moved leaves no mark, and neither does one that is unconscious or
		// dead.
		if (!unit || !unit->isConscious() || unit->tilesMoved == 0)
			continue;
		const int64_t dx = static_cast<int64_t>(unit->position.x) - centre.x;
		const int64_t dy = static_cast<int64_t>(unit->position.y) - centre.y;
		// The bounds differ because the grid has 38 columns but 39 rows: dx from -19 to 18 maps to
		// columns 0 to 37, dy from -19 to 19 to rows 0 to 38. The centre lands on column 19, row
		// 19.
		if (dx < -19 || dx > 18 || dy < -19 || dy > 19)
			continue;
		auto &cell = cells[static_cast<size_t>((dy + 19) * motionScannerColumns + dx + 19)];
		// When several units share a cell the one that moved furthest counts. The cap keeps the
		// doubling in the next step within an int.
		cell = std::max(cell, static_cast<int>(std::min(unit->tilesMoved, 1000000u)));
	}
	// One tile moved already gives level 5, so slight movement is visible; 3 tiles give 7, and 15
	// or more give the top level 15.
	for (auto &e : cells)
		if (e > 0)
			e = std::min(greyLevels - 1, 2 * e / 3 + 5);
	return drawScannerGrid(cells);
}

std::shared_ptr<RGBImage> drawPsiBar(int value, int maximum)
{
	const Colour fill(180, 120, 150, 255), frame(150, 70, 150, 255), black(0, 0, 0, 255);
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{psiBarWidth, psiBarHeight});
	RGBImageLock lock(image, ImageLockUse::Write);
	// Stats are stretched from 100 points to 134 pixels, so 50 becomes 67. The 64-bit product
	// keeps extreme inputs from overflowing.
	const int64_t v = static_cast<int64_t>(value) * 134 / 100;
	const int64_t m = static_cast<int64_t>(maximum) * 134 / 100;
	// The last filled column. It is at least 1, so a value of 0 still shows one filled column; 50
	// fills up to column 68.
	const int f = v < 0 ? 1 : (v < 135 ? static_cast<int>(v) + 1 : 135);
	// The maximum sets how long the framed part is. At 100 the inside spans columns 1 to 135 and
	// the right edge falls on 136, the image's last column.
	const int length = static_cast<int>(std::clamp<int64_t>(m, 0, 134));
	auto set = [&lock](int x, int y, Colour c) { lock.set({static_cast<unsigned>(x), static_cast<unsigned>(y)}, c); };
	// The inside ends at length + 1, so a value above the maximum fills the bar without running
	// over its frame.
	for (int y = 1; y <= 4; y++)
		for (int x = 1; x <= length + 1; x++)
			set(x, y, x <= f ? fill : black);
	for (int y = 1; y <= 4; y++)
	{
		set(0, y, frame);
		set(length + 2, y, frame);
	}
	for (int x = 0; x <= length + 2; x++)
	{
		set(x, 0, frame);
		set(x, 5, frame);
	}
	// A maximum below 100 leaves columns to the right of the frame, and these are painted too so
	// that no pixel stays unset.
	for (int x = length + 3; x < psiBarWidth; x++)
		for (int y = 0; y < psiBarHeight; y++)
			set(x, y, black);
	return image;
}

} // namespace Vantorel
