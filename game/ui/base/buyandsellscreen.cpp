/*
 * Trades between the player's bases and the city market on top of TransactionScreen, whose rows
 * hold the ordered amounts. The constructor sets the heading and ties four buttons to the lists
 * they show. updateOrderTotals keeps the two funds labels in step with fundsDelta. closeScreen is
 * a chain of checks in which the first failure ends the attempt with the orders still pending.
 * Only a passed chain, or a Yes to the transport question, goes on to the execution, where sales
 * take effect at once and purchases are handed to their makers.
 */
#include "game/ui/base/buyandsellscreen.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "framework/data.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/saturate.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/ui/components/transactioncontrol.h"
#include "game/ui/general/messagebox.h"
#include <algorithm>
#include <array>
#include <set>

namespace Vantorel
{

namespace
{

constexpr int Market = TransactionStockLedger::MarketIndex;

} // namespace

BuyAndSellScreen::BuyAndSellScreen(std::shared_ptr<GameState> state, bool alwaysCheckLimits)
    : TransactionScreen(std::move(state), alwaysCheckLimits)
{
	// Without a form nothing is set up here, and the title and list type keep what
	// TransactionScreen gave them.
	if (!form)
		return;
	setUpHeading(tr("BUY AND SELL"), "ordaxis3/citydata/buy&sell.pcx", true,
	             {"BUTTON_VEHICLES", "BUTTON_AGENTS", "BUTTON_FLYING", "BUTTON_GROUND"});
	// Pairs each button with the list it opens; the order here is also their order from top to
	// bottom.
	const std::pair<const char *, ListType> lists[] = {{"BUTTON_VEHICLES", ListType::Vehicles},
	                                                   {"BUTTON_AGENTS", ListType::AgentEquipment},
	                                                   {"BUTTON_FLYING", ListType::FlyingVehicleEquipment},
	                                                   {"BUTTON_GROUND", ListType::GroundVehicleEquipment}};
	// Checked before the buttons call back: the list itself is built when the screen begins.
	if (auto vehicles = form->findControlTyped<RadioButton>("BUTTON_VEHICLES"))
		vehicles->setChecked(true);
	// The buttons stand at 40, 80, 120 and 160. A missing one is skipped before y advances, so the
	// rest close up without a gap.
	int y = 40;
	for (const auto &[id, type] : lists)
	{
		auto button = form->findControlTyped<RadioButton>(id);
		if (!button)
			continue;
		button->Location.y = y;
		y += 40;
		// Copied, because type refers into the local lists array, which is gone when the callback
		// runs.
		const ListType shown = type;
		TransactionScreen *self = this;
		// The screen owns its form and so outlives the button's callbacks.
		button->addCallback(FormEventType::CheckBoxSelected, [self, shown](FormsEvent *) { self->showListType(shown); });
	}
	confirmTitle = tr("Confirm Sales/Purchases");
	// Set by hand: the radio button was checked before it had a callback, so that check could not
	// choose the list.
	listType = ListType::Vehicles;
}

BuyAndSellScreen::~BuyAndSellScreen() = default;

// One side is the market and the other is what TransactionScreen counts as its left. The two
// getters mirror each other and have to change together, or both sides would show the same place.
int BuyAndSellScreen::getLeftIndex()
{
	return Options::marketOnRightOption.get() ? TransactionScreen::getLeftIndex() : Market;
}

int BuyAndSellScreen::getRightIndex()
{
	return Options::marketOnRightOption.get() ? Market : TransactionScreen::getLeftIndex();
}

void BuyAndSellScreen::updateOrderTotals(bool delayRefresh)
{
	// Goes first: the labels below show fundsDelta as this call leaves it.
	TransactionScreen::updateOrderTotals(delayRefresh);
	if (!form || !state)
		return;
	const auto player = state->getPlayer();
	const int64_t balance = player ? player->balance : 0;
	// The sum is made in 64 bits and clamped only for display, so a balance near the int limit
	// plus a large sale shows the limit instead of wrapping.
	auto shown = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
	if (auto funds = form->findControlTyped<Label>("TEXT_FUNDS"))
		funds->setText(formatAsCurrency(shown(balance + fundsDelta)));
	// A plus sign is put in front from 1 upwards; zero and losses get none here.
	if (auto delta = form->findControlTyped<Label>("TEXT_FUNDS_DELTA"))
		delta->setText(format("{0}{1}", fundsDelta >= 1 ? "+" : "", formatAsCurrency(shown(fundsDelta))));
}

// Each refusal returns before executeOrders has run, so the player can correct the rows and close
// again.
void BuyAndSellScreen::closeScreen()
{
	const auto player = state->getPlayer();
	// 1. Funds.
	if (!balanceCovers(player ? player->balance : 0, fundsDelta))
	{
		pushBox(tr("Funds exceeded"), tr("Order limited by your available funds."), MessageBox::Ok);
		return;
	}

	// 2. Stores: only a base whose stores grow can be at fault.
	if (auto fault = firstBaseOverCapacity(
	        int(FacilityType::Capacity::Stores),
	        [](const TransactionControl &row, int i) { return row.getStoreSpaceDelta(i); }, true, false))
	{
		pushBox(tr("Storage space exceeded"),
		        alwaysCheckLimits ? tr("Storage space exceeded. Sell off more items!")
		                          : tr("Order limited by the available storage space at this base."),
		        MessageBox::Ok);
		// Brings the base at fault into view, which need not be the one selected when closing.
		showBase(fault);
		return;
	}

	// 3. Makers of what is bought.
	using T = TransactionControl::Type;
	// Keyed by organisation id, so a maker behind several rows is checked once.
	std::map<UString, StateRef<Organisation>> makers;
	// Only goods leaving the market count, and a bought vehicle type adds no maker. An order of
	// new vehicles alone therefore leaves the map empty and skips both the ferry check and step 4.
	forEachCountedRow([&](const std::shared_ptr<TransactionControl> &row) {
		if ((row->itemType == T::AgentEquipment || row->itemType == T::VehicleEquipment ||
		     row->itemType == T::VehicleAmmo) &&
		    row->getPositiveOutgoing(Market, -1) > 0 && !row->manufacturer.id.empty())
			makers[row->manufacturer.id] = row->manufacturer;
	});
	const bool manualFerry = Options::allowManualCargoFerryOption.get();
	// Weak, so that a callback kept by the box does not keep the screen alive.
	const std::weak_ptr<TransactionScreen> weak = std::static_pointer_cast<TransactionScreen>(shared_from_this());
	// Runs on a Yes. This call of closeScreen has returned by then, so its step 4 is not reached.
	auto proceed = [weak]() {
		if (auto self = weak.lock())
			std::static_pointer_cast<BuyAndSellScreen>(self)->executeOrdersAndClose();
	};
	const UString noFreeTransport = tr("No free transport to carry out the requested transportation detected in the city.");
	std::vector<StateRef<Organisation>> problems;
	bool hostileRefusal = false;
	const auto base = currentBase();
	for (const auto &[id, maker] : makers)
	{
		// The player's own organisation is not asked, nor is an id that resolves to nothing.
		if (id == player.id || !maker)
			continue;
		switch (maker->checkPurchase(*state, base ? base->building : StateRef<Building>(), false))
		{
			case Organisation::purchaseNoTransportCompany:
				// One refusal of this kind decides the wording for the whole list of problems.
				hostileRefusal = true;
				problems.push_back(maker);
				break;
			case Organisation::purchaseNoIdleFerry:
				problems.push_back(maker);
				break;
			// Logged but not added to problems, so such a maker does not stop the close;
			// executeOrders tests for hostile makers again.
			case Organisation::purchaseSellerHostile:
			case Organisation::purchaseNoSourceBuilding:
				LogError("How did we end up buying from an org we can't buy from!?");
				break;
			default:
				break;
		}
	}
	if (!problems.empty())
	{
		const UString hostileText =
		    tr("Hostile organization refuses to carry out the requested transportation for this company.");
		// With the manual ferry option a Yes overrides either problem. Without it a hostile
		// refusal offers OK alone. For example, if one maker has no idle ferry and another no
		// transport company, both are passed to the title, but the box shows the hostile text and
		// cannot be overridden.
		if (manualFerry)
			pushBox(transportProblemTitle(problems),
			        format("{0} {1}", hostileRefusal ? hostileText : noFreeTransport, tr("Proceed?")),
			        MessageBox::YesNo, proceed);
		else if (hostileRefusal)
			pushBox(transportProblemTitle(problems), hostileText, MessageBox::Ok);
		else
			pushBox(transportProblemTitle(problems), format("{0} {1}", noFreeTransport, tr("Proceed?")), MessageBox::YesNo,
			        proceed);
		return;
	}

	// 4. Transport companies, when goods are bought.
	if (!makers.empty() && !transportAvailable())
		return;

	// 5. Carry out.
	executeOrders();
	popScreen();
}

void BuyAndSellScreen::executeOrders()
{
	using T = TransactionControl::Type;
	const auto player = state->getPlayer();
	// Numbered in the map's order, the index by which the rows are asked for their amounts. The
	// cut at MaxPlayerBases keeps the market's index 8 out of the loop.
	std::vector<std::pair<int, std::shared_ptr<Base>>> bases;
	for (const auto &entry : state->player_bases)
	{
		if (bases.size() >= size_t(MaxPlayerBases))
			break;
		bases.push_back({int(bases.size()), entry.second});
	}
	auto credit = [&](int64_t amount) {
		if (player)
			player->balance = int(std::clamp<int64_t>(int64_t(player->balance) + amount, INT32_MIN, INT32_MAX));
	};
	forEachCountedRow([&](const std::shared_ptr<TransactionControl> &row) {
		const auto kind = row->itemType;
		MarketEntry *entry = nullptr;
		if (kind != T::Vehicle)
		{
			// A row without a market entry is left out altogether, its purchases included. A
			// vehicle of the player's sells at its row's price and needs no entry.
			const auto it = state->economy.find(row->itemId);
			if (it == state->economy.end())
			{
				LogError("Economy not found for {0}: How are we selling it then!?", row->itemId);
				return;
			}
			entry = &it->second;
		}
		for (const auto &[i, base] : bases)
		{
			// Positive amounts leave the base and are sold, negative ones arrive and are bought:
			// -4 means four bought.
			const int q = row->getNetShipped(i);
			if (q == 0 || !base)
				continue;
			if (q > 0)
			{
				// Subtracts in signed 64 bits and stops at zero. The counts are unsigned, so 3
				// held minus 5 would otherwise wrap to a huge stock.
				auto takeFrom = [](std::map<UString, unsigned int> &inventory, const UString &id, int64_t amount) {
					auto &held = inventory[id];
					held = unsigned(std::max<int64_t>(int64_t(held) - amount, 0));
				};
				switch (kind)
				{
					case T::VehicleType:
						LogError("How did we manage to sell a vehicle type {0}!?", row->itemId);
						break;
					case T::Vehicle:
					{
						const auto it = state->vehicles.find(row->itemId);
						if (it == state->vehicles.end() || !it->second)
							break;
						auto vehicle = it->second;
						const auto building = vehicle->currentBuilding;
						// Crew and cargo go to the building before die is called. Without a
						// building the crew list is only emptied and the cargo stays in the
						// vehicle.
						while (!vehicle->currentAgents.empty())
						{
							const auto agent = *vehicle->currentAgents.begin();
							if (agent && building)
								agent->enterBuilding(*state, building);
							// An agent that cannot leave (gone, or no building) must not hold the loop.
							vehicle->currentAgents.erase(agent);
						}
						if (building)
							for (const auto &cargo : vehicle->cargo)
								building->cargo.push_back(cargo);
						vehicle->die(*state, true, {});
						credit(row->price);
						break;
					}
					case T::BioEquipment:
						takeFrom(base->inventoryBioEquipment, row->itemId, q);
						break;
					case T::AgentEquipment:
					{
						entry->currentStock = saturatedInt(int64_t(entry->currentStock) + q);
						credit(int64_t(q) * entry->currentPrice);
						// Ammunition is held in rounds but traded in clips: 3 clips of a type with
						// max_ammo 20 take 60 from the inventory, while market stock and payment
						// count 3. The floor of 1 keeps a type without a clip size from taking
						// nothing.
						int64_t amount = q;
						const auto type = state->agent_equipment.find(row->itemId);
						if (type != state->agent_equipment.end() && type->second &&
						    type->second->type == AEquipmentType::Type::Ammo)
							amount = int64_t(q) * std::max(type->second->max_ammo, 1);
						takeFrom(base->inventoryAgentEquipment, row->itemId, amount);
						break;
					}
					case T::VehicleEquipment:
						entry->currentStock = saturatedInt(int64_t(entry->currentStock) + q);
						credit(int64_t(q) * entry->currentPrice);
						takeFrom(base->inventoryVehicleEquipment, row->itemId, q);
						break;
					case T::VehicleAmmo:
						entry->currentStock = saturatedInt(int64_t(entry->currentStock) + q);
						credit(int64_t(q) * entry->currentPrice);
						takeFrom(base->inventoryVehicleAmmo, row->itemId, q);
						break;
					default:
						LogError("How did we manage to sell an agent type {0}!", row->itemId);
						break;
				}
				continue;
			}
			const int bought = -q;
			// An empty or hostile manufacturer is logged and passed over; the row's other bases
			// still get their turn.
			if (!row->manufacturer || row->manufacturer->isRelatedTo(player) == Organisation::Relation::Hostile)
			{
				LogError("How the hell is being bought from a hostile org {0}?", row->manufacturerName);
				continue;
			}
			// Neither the balance nor the market stock is changed here for a purchase; that is
			// left to the maker.
			auto &maker = *row->manufacturer;
			switch (kind)
			{
				case T::VehicleType:
					maker.purchase(*state, base->building, StateRef<VehicleType>(state.get(), row->itemId), bought);
					break;
				case T::AgentEquipment:
					maker.purchase(*state, base->building, StateRef<AEquipmentType>(state.get(), row->itemId), bought);
					break;
				case T::VehicleEquipment:
					maker.purchase(*state, base->building, StateRef<VEquipmentType>(state.get(), row->itemId), bought);
					break;
				case T::VehicleAmmo:
					maker.purchase(*state, base->building, StateRef<VAmmoType>(state.get(), row->itemId), bought);
					break;
				case T::Vehicle:
					LogError("It should be impossible to buy a particular vehicle {0}.", row->itemId);
					break;
				case T::BioEquipment:
					LogError("Alien {0}: How are we buying it!?", row->itemId);
					break;
				default:
					LogError("How did we manage to sell an agent type {0}!", row->itemId);
					break;
			}
		}
	});
	// Runs once after the last row, because entry and the vehicle lookups point into the state
	// while rows are being worked on.
	state->cleanUp();
}

} // namespace Vantorel
