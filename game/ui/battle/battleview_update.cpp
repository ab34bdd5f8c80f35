#include "framework/configfile.h"
#include "forms/form.h"
#include "framework/format.h"
#include "forms/radiobutton.h"
#include "game/state/gamestate.h"
#include "game/ui/battle/battleview.h"

namespace Vantorel
{

// A first form: the battle is not advanced yet.
void BattleView::update() { BattleTileView::update(); }

void BattleView::resume()
{
	state->skipTurboCalculations = config().getBool("Vantorel.NewFeature.SkipTurboMovement");
	BattleTileView::resume();
	modifierLShift = modifierRShift = modifierLAlt = modifierRAlt = modifierLCtrl = modifierRCtrl = false;
}

void BattleView::setUpdateSpeed(int speed)
{
	if (speed == updateSpeed || speed < 0 || speed > 3 || !baseForm)
		return;
	if (auto button = baseForm->findControlTyped<RadioButton>(format("BUTTON_SPEED{0}", speed)))
		button->setChecked(true);
}

void BattleView::setActiveTab(std::shared_ptr<Form> tab)
{
	for (auto &t : realTimeTabs)
		if (t)
			t->setVisible(false);
	for (auto &t : turnBasedTabs)
		if (t)
			t->setVisible(false);
	if (tab)
		tab->setVisible(true);
	activeTab = std::move(tab);
}

void BattleView::zoomAt(Vec3<int>) {}

void BattleView::zoomLastEvent() {}

void BattleView::endBattle() {}

} // namespace Vantorel
