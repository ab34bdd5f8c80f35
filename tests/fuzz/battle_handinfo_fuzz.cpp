// The battle screen's hand record and overlay from an item of any kind with any numbers (clip
// sizes and armour of 0 or below, ammunition beyond the clip, negative counts), and the scanner
// and psi pictures from any cells and values: every record's bar stays within its scale and every
// picture is drawn whole.
#include "framework/image.h"
#include "game/state/battle/battlescanner.h"
#include "game/ui/battle/battleview_info.h"
#include "game/ui/battle/battleview_refresh.h"
#include "support/battleunit_world.h"
#include "support/fuzzing.h"

using namespace Vantorel;
using TestSupport::BattleUnitWorld;
using TestSupport::FuzzReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	FuzzReader in(data, size);
	BattleUnitWorld world;
	auto unit = world.addUnit({1, 1, 0});
	world.battle->battleViewSelectedUnits = {StateRef<BattleUnit>(&world.state, unit->id)};
	const bool right = in.below(2) == 1;
	auto type = world.addItemType(static_cast<AEquipmentType::Type>(in.below(20)));
	type->max_ammo = in.word();
	type->armor = in.word();
	auto item = world.giveItem(*unit, type, right ? EquipmentSlotType::RightHand : EquipmentSlotType::LeftHand);
	item->ammo = in.word();
	item->armor = in.word();
	item->primed = in.below(2) == 1;
	unit->agent->modified_stats.accuracy = in.word();
	const auto mode = static_cast<BattleSelectionState>(in.below(15));
	auto info = createHandInfo(world.state, right, mode);
	TestSupport::fuzzCheck(info.ammoScale >= 0 && info.ammoValue >= 0 && info.ammoValue <= info.ammoScale,
	                       "an ammunition bar beyond its scale");
	// Any record, not only the ones the builder makes, draws a whole overlay.
	info.ammoValue = in.word();
	info.ammoScale = in.word();
	info.accuracy = in.word();
	auto overlay = drawHandOverlay(info, right, {{1, 2, 3, 255}, {4, 5, 6, 255}}, {7, 8, 9, 255});
	TestSupport::fuzzCheck(overlay && overlay->size == Vec2<unsigned>{50, 95}, "a hand overlay of another size");

	BattleScanner scanner;
	scanner.movementTicks.resize(static_cast<size_t>(in.below(38 * 39 + 20)));
	for (auto &cell : scanner.movementTicks)
		cell = in.done() ? 0 : in.word();
	TestSupport::fuzzCheck(static_cast<bool>(drawMotionScannerImage(scanner)), "no scanner picture");
	unit->tilesMoved = static_cast<unsigned>(in.word());
	TestSupport::fuzzCheck(static_cast<bool>(drawTurnBasedScannerImage(*world.battle, {in.word(), in.word()})),
	                       "no turn-based scanner picture");
	TestSupport::fuzzCheck(static_cast<bool>(drawPsiBar(in.word(), in.word())), "no psi bar");
	return 0;
}
