/*
 * Runs the transaction screen over its aliens list and turns the player's choices into new stock
 * numbers on closing. closeScreen() first asks for a base over its alien capacity; if there is
 * one, it reports it and stays open with nothing written, otherwise executeOrders() writes the
 * stores before the screen is popped.
 */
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
	setUpHeading(tr("ALIEN CONTAINMENT"), "ordaxis3/citydata/aliencon.pcx", false, {});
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
		// Counts null bases too, so that i keeps matching the base's place in the order of
		// player_bases.
		int i = 0;
		for (const auto &entry : state->player_bases)
		{
			if (i >= MaxPlayerBases)
				break;
			// Bases with nothing outgoing keep their stored number. The clamp comes before the
			// conversion, since a negative stock would become a huge unsigned count.
			if (entry.second && row->getPositiveOutgoing(i, -1) > 0)
				entry.second->inventoryBioEquipment[row->itemId] = unsigned(std::max(row->getStock(i, right, true), 0));
			i++;
		}
	}
}

} // namespace Vantorel
