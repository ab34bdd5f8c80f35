/*
 * Runs the transfer of people, vehicles, equipment and aliens between two of the player's bases,
 * with the second base taking the right-hand side of the lists. The constructor picks that base
 * and wires the list buttons; choosing another one points the built rows at its index and shows
 * the list again. Rows, capacity checks and execution share one numbering, the position of a base
 * in player_bases, so its order must not change while the screen is open. Closing checks capacity,
 * then parking room, then transport, and a failed check leaves the screen open with a box. The
 * orders are carried out only after these checks.
 */
#include "game/ui/base/transferscreen.h"
#include "game/ui/base/recruitscreen.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "framework/data.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/facility.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/ui/components/agentsheet.h"
#include "game/ui/components/transactioncontrol.h"
#include "game/ui/general/messagebox.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace Vantorel
{

// Names at most the first three rows and counts the rest: five rows A to E give "A, B, C and 2
// more" in English. An empty list gives an empty string, which offerTransferWithout takes as
// having nothing to hold back.
UString heldRowNames(const std::vector<std::shared_ptr<TransactionControl>> &rows)
{
	constexpr size_t Named = 3;
	UString names;
	for (size_t i = 0; i < rows.size() && i < Named; i++)
		if (rows[i])
			names += (names.empty() ? "" : ", ") + rows[i]->shownName;
	if (rows.size() > Named)
		names += formatRuntime(tr(" and {0} more"), rows.size() - Named);
	return names;
}

// A ground vehicle needs a car entrance whose three coordinates are all 0 or more, so a single
// negative one means there is none. Other vehicles, and a null type, need at least one landing
// pad.
bool buildingTakesVehicle(const Building &building, const VehicleType *type)
{
	if (type && type->isGround())
		return building.carEntranceLocation.x >= 0 && building.carEntranceLocation.y >= 0 &&
		       building.carEntranceLocation.z >= 0;
	return !building.landingPadLocations.empty();
}

// Without a form the body stops at once, leaving the second base unset and listType as the base
// class had it. initViewSecondBase cannot be called from here, because it needs shared_from_this,
// which works only once a shared_ptr owns the screen.
TransferScreen::TransferScreen(std::shared_ptr<GameState> state, bool alwaysCheckLimits)
    : TransactionScreen(std::move(state), alwaysCheckLimits), rankIcons(RecruitScreen::loadRankIcons())
{
	if (!form)
		return;
	setUpHeading(tr("TRANSFER"), "ordaxis3/citydata/transfer.pcx", false,
	             {"BUTTON_SOLDIERS", "BUTTON_BIOSCIS", "BUTTON_PHYSCIS", "BUTTON_ENGINRS", "BUTTON_ALIENS",
	              "BUTTON_VEHICLES", "BUTTON_AGENTS", "BUTTON_FLYING", "BUTTON_GROUND"});
	secondBaseStaticLabel = form->findControlTyped<Label>("TEXT_BUTTON_SECOND_BASE_STATIC");
	if (secondBaseStaticLabel)
		secondBaseStaticLabel->setVisible(true);
	// The first list is built when the screen begins: checked before the buttons call back.
	if (auto soldiers = form->findControlTyped<RadioButton>("BUTTON_SOLDIERS"))
		soldiers->setChecked(true);
	const std::pair<const char *, ListType> lists[] = {
	    {"BUTTON_SOLDIERS", ListType::Soldiers},
	    {"BUTTON_BIOSCIS", ListType::BioChemists},
	    {"BUTTON_PHYSCIS", ListType::Physicists},
	    {"BUTTON_ENGINRS", ListType::Engineers},
	    {"BUTTON_ALIENS", ListType::Aliens},
	    {"BUTTON_VEHICLES", ListType::Vehicles},
	    {"BUTTON_AGENTS", ListType::AgentEquipment},
	    {"BUTTON_FLYING", ListType::FlyingVehicleEquipment},
	    {"BUTTON_GROUND", ListType::GroundVehicleEquipment},
	};
	// The four vehicle and equipment buttons are stacked 40 pixels apart in table order: 200, 240,
	// 280 and 320. A button absent from the form is skipped before this step and leaves no gap.
	// The other buttons keep the place the form gives them.
	int lower = 200;
	for (const auto &[id, type] : lists)
	{
		auto button = form->findControlTyped<RadioButton>(id);
		if (!button)
			continue;
		if (type == ListType::Vehicles || type == ListType::AgentEquipment ||
		    type == ListType::FlyingVehicleEquipment || type == ListType::GroundVehicleEquipment)
		{
			button->Location.y = lower;
			lower += 40;
		}
		// A plain copy for the lambda to capture, since C++17 does not allow a structured binding
		// in a capture list.
		const ListType shown = type;
		TransactionScreen *self = this;
		// The screen owns its form and so outlives the button's callbacks.
		button->addCallback(FormEventType::CheckBoxSelected, [self, shown](FormsEvent *) { self->showListType(shown); });
	}
	// The right side starts with the first base, in player_bases order, that is not the current
	// one. With a single base the reference stays empty, and getRightIndex then falls back to the
	// left index.
	for (const auto &entry : this->state->player_bases)
		if (entry.first != this->state->current_base.id)
		{
			secondBase = StateRef<Base>(this->state.get(), entry.first);
			break;
		}
	if (secondBaseStaticLabel && secondBase)
		secondBaseStaticLabel->setText(secondBase->name);
	confirmTitle = tr("Confirm Transfers");
	// Must agree with the radio button checked above; the base class would otherwise start with
	// Vehicles.
	listType = ListType::Soldiers;
}

TransferScreen::~TransferScreen() = default;

// Looks the base up by id on each call instead of following the reference, so an unset second
// base, or one that is no longer in player_bases, gives null and not a failed dereference.
std::shared_ptr<Base> TransferScreen::getSecondBase() const
{
	const auto it = state->player_bases.find(secondBase.id);
	return it == state->player_bases.end() ? nullptr : it->second;
}

// Counts through player_bases up to MaxPlayerBases, giving the same index that the rows use for
// their orders. With bases A, B and C and B as the second base the result is 1.
int TransferScreen::getRightIndex()
{
	int index = 0;
	for (const auto &entry : state->player_bases)
	{
		if (index >= MaxPlayerBases)
			break;
		if (entry.first == secondBase.id)
			return index;
		index++;
	}
	// Remembering the id keeps repeated calls from filling the log with the same missing base. The
	// left index returned below is still a valid one, but both sides then stand for the same base.
	if (reportedMissingBase != secondBase.id)
		LogError("The right side base wasn't found.");
	reportedMissingBase = secondBase.id;
	return getLeftIndex();
}

// Pairs the buttons, numbered from 1, with the bases in player_bases order and stops at the first
// number the form lacks. The callbacks hold weak references: the screen owns the form and the form
// its buttons, so a strong one would form a cycle and keep them all alive.
void TransferScreen::initViewSecondBase()
{
	if (!form)
		return;
	std::weak_ptr<TransferScreen> weak = std::static_pointer_cast<TransferScreen>(shared_from_this());
	int n = 1;
	for (const auto &entry : state->player_bases)
	{
		auto button = form->findControlTyped<GraphicButton>(format("BUTTON_SECOND_BASE_{0}", n++));
		if (!button)
			break;
		const auto &base = entry.second;
		button->setVisible(true);
		if (entry.first == secondBase.id)
			selectedSecondBaseButton = button;
		// The button carries its base, so the callbacks and render can tell which base it stands
		// for without counting again.
		button->setData(base);
		if (base)
			paintBaseButton(*button, *base);
		std::weak_ptr<GraphicButton> weakButton = button;
		button->addCallback(FormEventType::ButtonClick, [weak, weakButton](FormsEvent *) {
			auto self = weak.lock();
			auto clicked = weakButton.lock();
			if (!self || !clicked)
				return;
			auto target = clicked->getData<Base>();
			if (!target || target == self->getSecondBase())
				return;
			self->setSecondBase(target);
			self->selectedSecondBaseButton = clicked;
		});
		// Two labels take turns: the static one names the chosen second base, and the other names
		// the base under the pointer while it hovers. Leaving the button swaps them back.
		button->addCallback(FormEventType::MouseEnter, [weak, weakButton](FormsEvent *) {
			auto self = weak.lock();
			auto hovered = weakButton.lock();
			if (!self || !hovered)
				return;
			auto target = hovered->getData<Base>();
			if (self->secondBaseNameLabel)
			{
				self->secondBaseNameLabel->setText(target ? target->name : UString());
				self->secondBaseNameLabel->setVisible(true);
			}
			if (self->secondBaseStaticLabel)
				self->secondBaseStaticLabel->setVisible(false);
		});
		button->addCallback(FormEventType::MouseLeave, [weak](FormsEvent *) {
			auto self = weak.lock();
			if (!self)
				return;
			if (self->secondBaseNameLabel)
				self->secondBaseNameLabel->setVisible(false);
			if (self->secondBaseStaticLabel)
				self->secondBaseStaticLabel->setVisible(true);
		});
	}
	secondBaseNameLabel = form->findControlTyped<Label>("TEXT_BUTTON_SECOND_BASE");
	if (secondBaseNameLabel)
		secondBaseNameLabel->setVisible(false);
}

// secondBase has to change before getRightIndex is called, since the index is worked out from it.
// The rows of all built lists are moved to the new index, not just those of the shown list,
// because hidden lists keep their rows. Null or the base already chosen changes nothing.
void TransferScreen::setSecondBase(const std::shared_ptr<Base> &base)
{
	if (!base || base == getSecondBase())
		return;
	secondBase = StateRef<Base>(state.get(), base);
	if (secondBaseStaticLabel)
		secondBaseStaticLabel->setText(base->name);
	const int right = getRightIndex();
	for (auto &entry : rowsByType)
		for (auto &row : entry.second)
			row->setIndexRight(right);
	showListType(listType);
}

void TransferScreen::render()
{
	TransactionScreen::render();
	// The frame is drawn only while the remembered button still stands for the second base.
	if (!selectedSecondBaseButton || selectedSecondBaseButton->getData<Base>() != getSecondBase())
		return;
	auto &fw = Framework::getInstance();
	if (!fw.renderer)
		return;
	const auto &b = *selectedSecondBaseButton;
	// The frame lies 2 pixels outside the button on each side, hence 4 more in width and height: a
	// 30 by 30 button at (100, 50) gets a 34 by 34 frame at (98, 48).
	fw.renderer->drawRect({float(b.resolvedLocation.x - 2), float(b.resolvedLocation.y - 2)},
	                      {float(b.Size.x + 4), float(b.Size.y + 4)}, Colour(255, 0, 0, 255), 1.0f);
}

void TransferScreen::refreshBaseUsage()
{
	if (!form)
		return;
	// This override does not set drawnHighlight itself, so the comparison stays ahead of the base
	// class call, which deals with the same highlight change for its own buttons.
	if (highlight != drawnHighlight)
	{
		int n = 1;
		for (const auto &entry : state->player_bases)
		{
			auto button = form->findControlTyped<GraphicButton>(format("BUTTON_SECOND_BASE_{0}", n++));
			if (!button)
				break;
			if (entry.second)
				paintBaseButton(*button, *entry.second);
		}
	}
	TransactionScreen::refreshBaseUsage();
	showFacilityBar(false, getSecondBase(), secondQuartersDelta, secondStoresDelta, secondAliensDelta);
}

// The base class shows no sheet for personnel, so this adds one, using the row's itemId as the
// agent's id. Soldiers get the profile and stats views, which are needed together; staff get the
// personnel view, and the two soldier views are hidden so that they do not stay up beside it.
void TransferScreen::showRowInfo(std::shared_ptr<TransactionControl> row)
{
	TransactionScreen::showRowInfo(row);
	if (!row || !row->isPersonnel)
		return;
	const auto it = state->agents.find(row->itemId);
	if (it == state->agents.end() || !it->second)
		return;
	if (row->itemType == TransactionControl::Type::Soldier)
	{
		if (!agentProfileView || !agentStatsView)
			return;
		AgentSheet(agentProfileView, agentStatsView).display(*it->second, rankIcons, false);
		agentStatsView->setVisible(true);
		agentProfileView->setVisible(true);
		return;
	}
	// Staff show the personnel sheet: name, portrait and skill.
	if (personnelStatsView)
	{
		RecruitScreen::personnelSheet(*it->second, personnelStatsView);
		personnelStatsView->setVisible(true);
	}
	if (agentStatsView)
		agentStatsView->setVisible(false);
	if (agentProfileView)
		agentProfileView->setVisible(false);
}

// Works as a chain of checks, each of which returns after putting up its box. It may run several
// times for one closing: accepting an offer to leave rows behind drops their orders and calls it
// again, so the next problem gets its own box.
void TransferScreen::closeScreen()
{
	struct Kind
	{
		FacilityType::Capacity capacity;
		// A pointer to the row method that gives the change in this capacity at a base index. It
		// lets one loop check all three kinds, and later picks out the rows to blame.
		int64_t (TransactionControl::*delta)(int) const;
		const char *title;
		const char *text;
	};
	const Kind kinds[] = {
	    {FacilityType::Capacity::Quarters, &TransactionControl::getQuartersDelta, "Accomodation exceeded",
	     "Transfer limited by available accommodation."},
	    {FacilityType::Capacity::Stores, &TransactionControl::getStoreSpaceDelta, "Storage space exceeded",
	     "Transfer limited by available storage space."},
	    {FacilityType::Capacity::Aliens, &TransactionControl::getAlienSpaceDelta, "Alien Containment space exceeded",
	     "Transfer limited by available Alien Containment space."},
	};
	// The first base in order over any capacity, with the first kind it fails.
	std::shared_ptr<Base> fault;
	const Kind *failed = nullptr;
	{
		std::map<const Base *, const Kind *> firstKind;
		std::map<const Base *, int> order;
		int i = 0;
		for (const auto &entry : state->player_bases)
			order[entry.second.get()] = i++;
		for (const auto &kind : kinds)
		{
			const auto delta = kind.delta;
			// Only bases that the orders make grow are considered, so a base already over its
			// limit does not stop the player from moving things out of it.
			auto base = firstBaseOverCapacity(
			    int(kind.capacity), [delta](const TransactionControl &row, int index) { return (row.*delta)(index); },
			    true, false);
			// The earliest base wins over the earliest kind: if quarters fail at base 1 and stores
			// at base 0, the second pass replaces the first result with base 0. The strict
			// comparison keeps the first kind in table order when one base fails several.
			if (base && (!fault || order[base.get()] < order[fault.get()]))
			{
				fault = base;
				failed = &kind;
			}
		}
	}
	// Built in the same order and with the same limit as the row indices, so bases[i] is the base
	// that index i means in the rows.
	std::vector<std::shared_ptr<Base>> bases;
	for (const auto &entry : state->player_bases)
		if (bases.size() < size_t(MaxPlayerBases))
			bases.push_back(entry.second);
	if (fault && failed)
	{
		const int at = int(std::find(bases.begin(), bases.end(), fault) - bases.begin());
		std::vector<std::shared_ptr<TransactionControl>> held;
		const auto delta = failed->delta;
		// Collects just the rows that add to the exceeded capacity at this base. Rows that free
		// space there are left alone, since dropping them would make matters worse.
		forEachCountedRow([&](const std::shared_ptr<TransactionControl> &row) {
			if (((*row).*delta)(at) > 0)
				held.push_back(row);
		});
		offerTransferWithout(tr(failed->title), tr(failed->text), held, at, fault->name);
		// When the base at fault is on neither side of the screen, it is made current so that the
		// player can see what the box is about.
		if (fault != currentBase() && fault != getSecondBase())
			showBase(fault);
		return;
	}
	// A vehicle goes only to a base whose building has a place for it to park.
	if (const auto *rows = getRows(ListType::Vehicles))
		for (const auto &row : *rows)
		{
			const auto it = state->vehicles.find(row->itemId);
			if (row->itemType != TransactionControl::Type::Vehicle || it == state->vehicles.end() || !it->second)
				continue;
			for (size_t i = 0; i < bases.size(); i++)
			{
				const auto building = bases[i] ? bases[i]->building.getSp() : nullptr;
				// A row stands for a single vehicle, so a net shipment of -1 marks the base that
				// receives it; executeOrders uses the same test. A base without a building is
				// passed over.
				if (row->getNetShipped(int(i)) != -1 || !building ||
				    buildingTakesVehicle(*building, it->second->type.getSp().get()))
					continue;
				offerTransferWithout(tr("No room for the vehicle"),
				                     formatRuntime(tr("{0} has no place where {1} can park."), bases[i]->name,
				                                   it->second->name),
				                     {row}, int(i), bases[i]->name);
				return;
			}
		}
	// On failure transportAvailable has already pushed its own warning, so there is nothing more
	// to show here.
	if (!transportAvailable())
		return;
	executeOrders();
	popScreen();
}

// Offers to drop the orders that cause a problem and send the rest. With no names to show there is
// nothing to leave out, so the box only informs. The callback holds the rows by shared pointer but
// the screen weakly, and does nothing if the screen is gone by the time of the answer.
void TransferScreen::offerTransferWithout(const UString &title, const UString &text,
                                          const std::vector<std::shared_ptr<TransactionControl>> &held, int base,
                                          const UString &baseName)
{
	const UString names = heldRowNames(held);
	if (names.empty())
	{
		pushBox(title, text, MessageBox::Ok);
		return;
	}
	std::weak_ptr<TransferScreen> weak = std::static_pointer_cast<TransferScreen>(shared_from_this());
	pushBox(title,
	        formatRuntime("{0}\n{1}\n{2}", text, formatRuntime(tr("Held back: {0} to {1}."), names, baseName),
	                      tr("Transfer the rest without them?")),
	        MessageBox::YesNo, [weak, held, base] {
		        auto self = weak.lock();
		        if (!self)
			        return;
		        // The held rows' orders into the base are dropped; the rest is checked again.
		        for (const auto &row : held)
			        for (const auto &member : row->linkedRows())
			        {
				        // Goes through all source places, as a row may bring goods into this base
				        // from several. Only positive orders into the base are cancelled, so what
				        // leaves it stays ordered.
				        for (int from = 0; from < TransactionStockLedger::PlaceCount; from++)
					        if (from != base && member->getOrder(from, base) > 0)
						        member->cancelOrder(from, base);
				        member->refreshScrollBar();
			        }
		        // The totals must match the reduced orders before the checks run again, and the
		        // usage bar is refreshed without the delay.
		        self->updateOrderTotals(false);
		        self->closeScreen();
	        });
}

// Makes two passes: people and vehicles get a new home and travel themselves, while goods become
// cargo at the source building. It checks no limits, so closeScreen must have done that before.
void TransferScreen::executeOrders()
{
	using T = TransactionControl::Type;
	const auto player = state->getPlayer();
	std::vector<std::shared_ptr<Base>> bases;
	for (const auto &entry : state->player_bases)
	{
		if (bases.size() >= size_t(MaxPlayerBases))
			break;
		bases.push_back(entry.second);
	}
	// Calls f for the first row of each linked group and marks the group's members as covered,
	// also across the given lists. An item shown in two lists as linked rows is thus shipped once,
	// not twice. Lists that were never built are skipped, as they can hold no orders.
	auto eachRowOnce = [this](std::initializer_list<ListType> lists,
	                          const std::function<void(const std::shared_ptr<TransactionControl> &)> &f) {
		std::set<const TransactionControl *> covered;
		for (const auto type : lists)
		{
			const auto *rows = getRows(type);
			if (!rows)
				continue;
			for (const auto &row : *rows)
			{
				if (covered.count(row.get()))
					continue;
				f(row);
				for (const auto &member : row->linkedRows())
					covered.insert(member.get());
			}
		}
	};

	// People and vehicles go to their new homes by themselves.
	eachRowOnce({ListType::Soldiers, ListType::BioChemists, ListType::Physicists, ListType::Engineers, ListType::Vehicles},
	            [&](const std::shared_ptr<TransactionControl> &row) {
		            std::shared_ptr<Base> destination;
		            for (size_t i = 0; i < bases.size() && !destination; i++)
			            if (row->getNetShipped(int(i)) == -1)
				            destination = bases[i];
		            if (!destination)
			            return;
		            const StateRef<Building> home = destination->building;
		            if (row->isPersonnel)
		            {
			            const auto it = state->agents.find(row->itemId);
			            if (it == state->agents.end() || !it->second)
				            return;
			            auto &agent = *it->second;
			            // Staff assigned to a lab are taken off it before they move; soldiers skip
			            // this step.
			            if (row->itemType != T::Soldier && agent.lab_assigned)
				            Lab::removeAgent(agent.lab_assigned, StateRef<Agent>(state.get(), row->itemId));
			            agent.transfer(*state, home);
		            }
		            else if (row->itemType == T::Vehicle)
		            {
			            const auto it = state->vehicles.find(row->itemId);
			            if (it == state->vehicles.end() || !it->second)
				            return;
			            auto &vehicle = *it->second;
			            if (vehicle.homeBuilding.id == home.id)
				            return;
			            // Has to be read before homeBuilding is overwritten, or the vehicle would
			            // be compared with its new home. Only a vehicle standing at its old home
			            // gets a mission at once; one that is elsewhere keeps what it is doing and
			            // just has a new home.
			            const bool atHome = vehicle.currentBuilding.id == vehicle.homeBuilding.id;
			            vehicle.homeBuilding = home;
			            if (atHome)
				            vehicle.setMission(*state, VehicleMission::gotoBuilding(*state, vehicle, {}, false));
		            }
	            });

	// Goods and aliens wait at the source base as cargo for a ferry.
	eachRowOnce({ListType::AgentEquipment, ListType::FlyingVehicleEquipment, ListType::GroundVehicleEquipment,
	             ListType::Aliens},
	            [&](const std::shared_ptr<TransactionControl> &row) {
		            for (size_t s = 0; s < bases.size(); s++)
		            {
			            const auto &source = bases[s];
			            if (!source || !source->building || row->getPositiveOutgoing(int(s), -1) <= 0)
				            continue;
			            for (size_t d = 0; d < bases.size(); d++)
			            {
				            // Each pair of source and destination is handled separately, so one
				            // row can send 2 items to one base and 3 to another as two cargo
				            // entries.
				            const int e = row->getOrder(int(s), int(d));
				            if (d == s || e <= 0 || !bases[d])
					            continue;
				            const auto destination = bases[d]->building;
				            // Takes no more than the base holds and returns the number taken.
				            // Asked for 5 with 3 in store, it takes 3 and leaves 0, where a plain
				            // subtraction would wrap the unsigned count round to a huge value.
				            auto take = [](std::map<UString, unsigned int> &inventory, const UString &id, int64_t n) {
					            auto &held = inventory[id];
					            const int64_t taken = std::min<int64_t>(n, held);
					            held -= unsigned(taken);
					            return int(taken);
				            };
				            switch (row->itemType)
				            {
					            case T::BioEquipment:
						            source->building->cargo.emplace_back(
						                *state, StateRef<AEquipmentType>(state.get(), row->itemId), e, 0, player,
						                destination);
						            take(source->inventoryBioEquipment, row->itemId, e);
						            break;
					            case T::AgentEquipment:
					            {
						            int64_t amount = e;
						            const auto type = state->agent_equipment.find(row->itemId);
						            // Ammunition is ordered in clips but stored in rounds: 3 clips
						            // with a max_ammo of 20 take 60 from the inventory. The lower
						            // bound of 1 keeps a max_ammo of 0 from turning the order into
						            // nothing, and the product is formed in 64 bits so that it
						            // cannot overflow an int.
						            if (type != state->agent_equipment.end() && type->second &&
						                type->second->type == AEquipmentType::Type::Ammo)
							            amount = int64_t(e) * std::max(type->second->max_ammo, 1);
						            // The stock is reduced first because the cargo carries the
						            // number really taken, in rounds for ammunition.
						            const int sent = take(source->inventoryAgentEquipment, row->itemId, amount);
						            source->building->cargo.emplace_back(
						                *state, StateRef<AEquipmentType>(state.get(), row->itemId), sent, 0, player,
						                destination);
						            break;
					            }
					            case T::VehicleEquipment:
						            source->building->cargo.emplace_back(
						                *state, StateRef<VEquipmentType>(state.get(), row->itemId), e, 0, player,
						                destination);
						            take(source->inventoryVehicleEquipment, row->itemId, e);
						            break;
					            case T::VehicleAmmo:
						            source->building->cargo.emplace_back(
						                *state, StateRef<VAmmoType>(state.get(), row->itemId), e, 0, player,
						                destination);
						            take(source->inventoryVehicleAmmo, row->itemId, e);
						            break;
					            // A row of another type is only logged: no cargo is created and no
					            // stock is taken.
					            default:
						            LogError("Unhandled TransactionControl::Type {0}", int(row->itemType));
						            break;
				            }
			            }
		            }
	            });
}

} // namespace Vantorel
