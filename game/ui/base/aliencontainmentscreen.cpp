#include "game/ui/base/aliencontainmentscreen.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/facility.h"
#include "game/state/gamestate.h"
#include "game/ui/components/transactioncontrol.h"
#include "game/ui/general/messagebox.h"
#include <algorithm>

namespace Vantorel
{

AlienContainmentScreen::AlienContainmentScreen(std::shared_ptr<GameState> state, bool alwaysCheckLimits)
    : TransactionScreen(std::move(state), alwaysCheckLimits)
{
	if (!form)
		return;
	if (auto title = form->findControlTyped<Label>("TITLE"))
		title->setText(tr("ALIEN CONTAINMENT"));
	if (auto bg = form->findControlTyped<Graphic>("BG"))
		if (Framework::hasInstance() && Framework::getInstance().data)
			bg->setImage(Framework::getInstance().data->loadImage("ordaxis3/citydata/aliencon.pcx"));
	for (const char *id : {"DOLLAR_ICON", "DELTA_UNDERPANTS"})
		if (auto graphic = form->findControlTyped<Graphic>(id))
			graphic->setVisible(false);
	if (auto delta = form->findControlTyped<Label>("TEXT_FUNDS_DELTA"))
		delta->setVisible(false);
	for (const char *id : {"BUTTON_SOLDIERS", "BUTTON_BIOSCIS", "BUTTON_PHYSCIS", "BUTTON_ENGINRS", "BUTTON_ALIENS",
	                       "BUTTON_VEHICLES", "BUTTON_AGENTS", "BUTTON_FLYING", "BUTTON_GROUND"})
		if (auto button = form->findControlTyped<RadioButton>(id))
			button->setVisible(false);
	confirmTitle = tr("Confirm Alien Containment Orders");
	listType = ListType::Aliens;
	if (auto aliens = form->findControlTyped<RadioButton>("BUTTON_ALIENS"))
		aliens->setChecked(true);
}

AlienContainmentScreen::~AlienContainmentScreen() = default;

void AlienContainmentScreen::closeScreen()
{
	if (auto fault = firstBaseOverCapacity(
	        int(FacilityType::Capacity::Aliens),
	        [](const TransactionControl &row, int i) { return row.getAlienSpaceDelta(i); }, false, alwaysCheckLimits))
	{
		pushBox(tr("Alien Containment space exceeded"), tr("Alien Containment space exceeded. Destroy more Aliens!"),
		        MessageBox::Ok);
		showBase(fault);
		return;
	}
	executeOrders();
	popScreen();
}

void AlienContainmentScreen::executeOrders()
{
	const int right = getRightIndex();
	const auto *rows = getRows(ListType::Aliens);
	if (!rows)
		return;
	for (const auto &row : *rows)
	{
		int i = 0;
		for (const auto &entry : state->player_bases)
		{
			if (i >= MaxPlayerBases)
				break;
			if (entry.second && row->getPositiveOutgoing(i, -1) > 0)
				entry.second->inventoryBioEquipment[row->itemId] = unsigned(std::max(row->getStock(i, right, true), 0));
			i++;
		}
	}
}

} // namespace Vantorel
