/*
 * Carries the shared behaviour of the screens that move people, vehicles, equipment and aliens
 * between the current base, the left side, and a right side that is the market here. A list's rows
 * are built when it is first shown and then kept in rowsByType, so orders survive a change of list
 * or base. Moving a row's bar sums the orders again in updateOrderTotals, and update() redraws the
 * usage bar a little later through refreshBaseUsage. OK leads to attemptCloseScreen, which asks
 * for confirmation if orders are pending. Rows that stand for the same item are linked, and totals
 * must count such a group once.
 */
#include "game/ui/base/transactionscreen.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/ui.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/data.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/organisation.h"
#include "game/state/city/facility.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/ui/components/aequipmentsheet.h"
#include "game/ui/components/transactioncontrol.h"
#include "game/ui/components/vehiclesheet.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/messagebox.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>

namespace Vantorel
{

namespace
{

constexpr FormControlId transactionControls[] = {
    controlId<Form>("AGENT_ITEM_VIEW"),
    controlId<Form>("VEHICLE_ITEM_VIEW"),
    controlId<Form>("AGENT_STATS_VIEW"),
    controlId<Form>("AGENT_PROFILE_VIEW"),
    controlId<Form>("PERSONNEL_STATS_VIEW"),
    // The personnel sheet of the transfer screen's staff rows, in "PERSONNEL_STATS_VIEW".
    controlId<Label>("VALUE_SKILL"),
    controlId<Graphic>("SELECTED_PORTRAIT"),
    controlId<Label>("TEXT_BUTTON_BASE_STATIC"),
    controlId<Label>("TEXT_BUTTON_BASE"),
    controlId<Label>("TEXT_FUNDS"),
    controlId<Label>("TEXT_FUNDS_DELTA"),
    controlId<Label>("TITLE"),
    controlId<Graphic>("BG"),
    controlId<Graphic>("DOLLAR_ICON"),
    controlId<Graphic>("DELTA_UNDERPANTS"),
    controlId<GraphicButton>("BUTTON_OK"),
    controlId<ListBox>("LIST"),
    controlId<ScrollBar>("LIST_SCROLL"),
    controlId<RadioButton>("BUTTON_SOLDIERS"),
    controlId<RadioButton>("BUTTON_BIOSCIS"),
    controlId<RadioButton>("BUTTON_PHYSCIS"),
    controlId<RadioButton>("BUTTON_ENGINRS"),
    controlId<RadioButton>("BUTTON_VEHICLES"),
    controlId<RadioButton>("BUTTON_AGENTS"),
    controlId<RadioButton>("BUTTON_FLYING"),
    controlId<RadioButton>("BUTTON_GROUND"),
    controlId<RadioButton>("BUTTON_ALIENS"),
    controlId<Graphic>("FACILITY_FIRST_PIC"),
    controlId<Graphic>("FACILITY_FIRST_BAR"),
    controlId<Graphic>("FACILITY_FIRST_FILL"),
    controlId<Label>("FACILITY_FIRST_TEXT"),
    controlId<Graphic>("FACILITY_SECOND_PIC"),
    controlId<Graphic>("FACILITY_SECOND_BAR"),
    controlId<Graphic>("FACILITY_SECOND_FILL"),
    controlId<Label>("FACILITY_SECOND_TEXT"),
    controlId<Label>("TEXT_BUTTON_SECOND_BASE"),
    controlId<Label>("TEXT_BUTTON_SECOND_BASE_STATIC"),
    controlId<GraphicButton>("BUTTON_BASE_1"),
    controlId<GraphicButton>("BUTTON_SECOND_BASE_1"),
    controlId<GraphicButton>("BUTTON_SECOND_BASE_8"),
};
constexpr FormIdTable transactionTable{"transactionscreen", transactionControls};

// Counted in calls of update(). Each move of a bar starts the count again, so the usage bar is
// redrawn once the player pauses, not at each step of a drag.
constexpr int RefreshDelayUpdates = 30;
constexpr int Market = TransactionStockLedger::MarketIndex;

// T must be the control's actual type, as the lookup is typed; a control that is not found is
// passed over.
template <typename T> void setShown(const std::shared_ptr<Form> &form, const UString &id, bool shown)
{
	if (!form)
		return;
	if (auto control = form->findControlTyped<T>(id))
		control->setVisible(shown);
}

} // namespace

const FormIdTable &transactionScreenFormIds() { return transactionTable; }

TransactionListHighlight transactionListHighlight(TransactionScreen::ListType type)
{
	using L = TransactionScreen::ListType;
	switch (type)
	{
		case L::Soldiers:
		case L::BioChemists:
		case L::Physicists:
		case L::Engineers:
			return {MiniBaseHighlight::Quarters, "FACILITYTYPE_LIVING_QUARTERS"};
		case L::AgentEquipment:
		case L::FlyingVehicleEquipment:
		case L::GroundVehicleEquipment:
			return {MiniBaseHighlight::Stores, "FACILITYTYPE_STORES"};
		case L::Aliens:
			return {MiniBaseHighlight::Aliens, "FACILITYTYPE_ALIEN_CONTAINMENT"};
		case L::Vehicles:
			// Vehicles use none of the capacities tracked here. The None returned below makes
			// showFacilityBar hide the bar for this list.
			break;
	}
	return {MiniBaseHighlight::None, ""};
}

UString transportProblemTitle(const std::vector<StateRef<Organisation>> &orgs)
{
	if (orgs.empty())
		return "";
	// A reference that does not resolve is shown by its id. One organisation gives its name alone;
	// two or more give the first name followed by " & others".
	return format("{0}{1}", orgs.front() ? orgs.front()->name : orgs.front().id, orgs.size() > 1 ? " & others" : "");
}

int usageBarFill(int usage, int height)
{
	if (usage <= 0 || height <= 0)
		return 0;
	// Usage over 100 fills the bar and no more, and the product is taken in 64 bits so that a
	// large height cannot overflow. The result rounds down: 50 percent of a height of 45 is 2250 /
	// 100, so 22 pixels.
	return int(int64_t(std::min(usage, 100)) * height / 100);
}

// The parameter state is moved into BaseStage and hides the member of that name, so the body must
// not read it.
TransactionScreen::TransactionScreen(std::shared_ptr<GameState> state, bool alwaysCheckLimits)
    : BaseStage(std::move(state)), alwaysCheckLimits(alwaysCheckLimits)
{
	form = ui().getForm("transactionscreen");
	// Without a form the views and labels stay empty, which is why the methods below test them
	// before use.
	if (!form)
	{
		LogError("The transaction screen has no form");
		return;
	}
	agentItemView = form->findControlTyped<Form>("AGENT_ITEM_VIEW");
	vehicleItemView = form->findControlTyped<Form>("VEHICLE_ITEM_VIEW");
	agentStatsView = form->findControlTyped<Form>("AGENT_STATS_VIEW");
	personnelStatsView = form->findControlTyped<Form>("PERSONNEL_STATS_VIEW");
	agentProfileView = form->findControlTyped<Form>("AGENT_PROFILE_VIEW");
	hideSheets(true);
	textButtonBaseStatic = form->findControlTyped<Label>("TEXT_BUTTON_BASE_STATIC");
}

TransactionScreen::~TransactionScreen()
{
	// The rows cached here are let go before the resources that their class shares.
	rowsByType.clear();
	TransactionControl::unloadSharedResources();
}

void TransactionScreen::hideSheets(bool profileToo)
{
	for (const auto &view : {agentItemView, vehicleItemView, agentStatsView, personnelStatsView})
		if (view)
			view->setVisible(false);
	// The profile view is kept apart because showRowInfo leaves it as it is, while a change of
	// list hides it too.
	if (profileToo && agentProfileView)
		agentProfileView->setVisible(false);
}

const TransactionScreen::Rows *TransactionScreen::getRows(ListType type) const
{
	// Null means the list was never shown; a list that was shown but has nothing in it gives an
	// empty set of rows.
	const auto it = rowsByType.find(type);
	return it == rowsByType.end() ? nullptr : &it->second;
}

void TransactionScreen::begin()
{
	BaseStage::begin();
	initViewSecondBase();
}

void TransactionScreen::initViewSecondBase()
{
	// Button ids count from 1, whereas the base indexes used by the rows count from 0.
	for (int i = 1; i <= MaxPlayerBases; i++)
		setShown<GraphicButton>(form, format("BUTTON_SECOND_BASE_{0}", i), false);
	setShown<Graphic>(form, "FACILITY_SECOND_PIC", false);
	setShown<Graphic>(form, "FACILITY_SECOND_BAR", false);
	setShown<Graphic>(form, "FACILITY_SECOND_FILL", false);
	setShown<Label>(form, "FACILITY_SECOND_TEXT", false);
	setShown<Label>(form, "TEXT_BUTTON_SECOND_BASE", false);
}

void TransactionScreen::changeBase(std::shared_ptr<Base> newBase)
{
	// This has to come first: the name, the left index and the list below are all taken from the
	// current base.
	BaseStage::changeBase(newBase);
	if (auto base = currentBase(); base && textButtonBaseStatic)
		textButtonBaseStatic->setFittedText(base->name);
	const int left = getLeftIndex();
	// Rows of lists not on show are repointed as well, since they are kept and would otherwise go
	// on trading for the former base.
	for (auto &entry : rowsByType)
		for (auto &row : entry.second)
			row->setIndexLeft(left);
	// Showing the same list again decides anew which alien rows are visible and recomputes the
	// totals for the new base.
	showListType(listType);
}

int TransactionScreen::getLeftIndex()
{
	if (!state)
		return Market;
	// A base's index is its position in player_bases, so the third entry has index 2. Rows, totals
	// and capacity checks all rely on this order.
	int index = 0;
	for (const auto &entry : state->player_bases)
	{
		if (index >= MaxPlayerBases)
			break;
		if (entry.first == state->current_base.id)
			return index;
		index++;
	}
	// A current base that is not found among the first MaxPlayerBases entries gives the market's
	// index, the same as the right side.
	return Market;
}

int TransactionScreen::getRightIndex() { return Market; }

void TransactionScreen::showListType(ListType type)
{
	// Set before any rows are built, because addRow files them under listType.
	listType = type;
	hideSheets(true);
	auto list = form ? form->findControlTyped<ListBox>("LIST") : nullptr;
	if (auto scroll = form ? form->findControlTyped<ScrollBar>("LIST_SCROLL") : nullptr)
		scroll->setValue(0);
	if (list)
		list->clear();
	// Rows are built once per list. Building them again would lose the amounts ordered in them.
	if (!rowsByType.count(type))
	{
		// The entry is made before the rows, so a list that turns out empty also counts as built.
		rowsByType[type];
		switch (type)
		{
			case ListType::Soldiers:
				addPersonnelRows(AgentType::Role::Soldier);
				break;
			case ListType::BioChemists:
				addPersonnelRows(AgentType::Role::BioChemist);
				break;
			case ListType::Physicists:
				addPersonnelRows(AgentType::Role::Physicist);
				break;
			case ListType::Engineers:
				addPersonnelRows(AgentType::Role::Engineer);
				break;
			case ListType::Vehicles:
				addVehicleRows();
				break;
			case ListType::AgentEquipment:
				addAgentEquipmentRows();
				break;
			case ListType::FlyingVehicleEquipment:
			case ListType::GroundVehicleEquipment:
				addVehicleEquipmentRows();
				break;
			case ListType::Aliens:
				addAlienRows();
				break;
		}
	}
	// Has to be set before updateOrderTotals below, whose refresh compares it with the highlight
	// last drawn.
	highlight = transactionListHighlight(type).highlight;
	std::vector<std::shared_ptr<Control>> shown;
	for (const auto &row : rowsByType[type])
	{
		// An alien row shows when the two sides differ and at least one has stock for the other.
		// It is hidden, not removed, so it can return when the base changes.
		if (row->isBio)
		{
			const int l = row->getIndexLeft(), r = row->getIndexRight();
			row->setVisible(l != r && (row->getStock(l, r, false) != 0 || row->getStock(r, l, false) != 0));
		}
		shown.push_back(row);
	}
	// In one go: the list lays its rows out once, not once a row.
	if (list)
		list->addItems(shown);
	// A new list is refreshed at once, with no delay, so the bar matches it from the start.
	updateOrderTotals(false);
}

void TransactionScreen::bindRow(const std::shared_ptr<TransactionControl> &row)
{
	// The screen owns the rows and the rows own these callbacks, so a strong pointer here would
	// keep the screen alive for good.
	std::weak_ptr<TransactionScreen> weak = std::static_pointer_cast<TransactionScreen>(shared_from_this());
	// The totals are correct after each change of the bar; the redraw is what waits.
	row->addCallback(FormEventType::ScrollBarChange, [weak](FormsEvent *) {
		if (auto self = weak.lock())
			self->updateOrderTotals(true);
	});
	row->addCallback(FormEventType::MouseMove, [weak](FormsEvent *e) {
		auto self = weak.lock();
		if (!self || !e)
			return;
		auto raised = std::dynamic_pointer_cast<TransactionControl>(e->forms().RaisedBy);
		if (!raised)
		{
			LogError("Non-Transaction Control called a callback? WTF?");
			return;
		}
		self->showRowInfo(raised);
	});
	// The row's labels, bar and arrows take a pointer move over them before the row sees it:
	// each of them shows the row's sheet too, so that the sheet follows the pointer anywhere on
	// the row. The row is held weakly: its children must not keep it alive.
	std::weak_ptr<TransactionControl> weakRow = row;
	for (const auto &child : row->Controls)
		child->addCallback(FormEventType::MouseMove, [weak, weakRow](FormsEvent *) {
			auto self = weak.lock();
			auto hovered = weakRow.lock();
			if (self && hovered)
				self->showRowInfo(hovered);
		});
}

void TransactionScreen::addRow(const std::shared_ptr<TransactionControl> &row)
{
	// A null row is skipped, so the builders can pass on the result of createControl unchecked.
	if (!row)
		return;
	bindRow(row);
	rowsByType[listType].push_back(row);
}

void TransactionScreen::addPersonnelRows(AgentType::Role role)
{
	const int left = getLeftIndex(), right = getRightIndex();
	const auto player = state->getPlayer();
	for (const auto &[id, agent] : state->agents)
	{
		// Ownership is compared by id, so the owner need not be resolved.
		if (!agent || agent->owner.id != player.id || !agent->type || agent->type->role != role)
			continue;
		addRow(TransactionControl::createControl(*state, StateRef<Agent>(state.get(), id), left, right));
	}
}

void TransactionScreen::addVehicleRows()
{
	const int left = getLeftIndex(), right = getRightIndex();
	// First come the types the economy trades in, a row for each, and after them the player's own
	// vehicles one by one.
	for (const auto &entry : state->vehicle_types)
		if (state->economy.count(entry.first))
			addRow(TransactionControl::createControl(*state, StateRef<VehicleType>(state.get(), entry.first), left,
			                                         right));
	const auto player = state->getPlayer();
	for (const auto &[id, vehicle] : state->vehicles)
		if (vehicle && vehicle->owner.id == player.id)
			addRow(TransactionControl::createControl(*state, StateRef<Vehicle>(state.get(), id), left, right));
}

void TransactionScreen::addAgentEquipmentRows()
{
	using T = AEquipmentType::Type;
	const int left = getLeftIndex(), right = getRightIndex();
	// The groups set the order of the list: grenades, weapons, other items, armour, loot. Group 2
	// takes what no other group names, with ammunition left out because it is placed below the
	// item that uses it.
	auto inGroup = [](int group, T type) {
		switch (group)
		{
			case 0:
				return type == T::Grenade;
			case 1:
				return type == T::Weapon;
			case 2:
				return type != T::Armor && type != T::Weapon && type != T::Grenade && type != T::Ammo &&
				       type != T::Loot;
			case 3:
				return type == T::Armor;
			default:
				return type == T::Loot;
		}
	};
	// The map is walked once per group, which sorts by group and keeps the map's order within it.
	for (int group = 0; group < 5; group++)
		for (const auto &[id, type] : state->agent_equipment)
		{
			// Items in bio storage belong to the alien list, and ammunition is reached through
			// ammo_types below.
			if (!type || type->bioStorage || type->type == T::Ammo || !inGroup(group, type->type))
				continue;
			if (state->economy.count(id))
				addRow(TransactionControl::createControl(*state, StateRef<AEquipmentType>(state.get(), id), left,
				                                         right));
			// Ammunition is listed even when the economy lacks the item itself, as long as it has
			// the ammunition.
			for (const auto &ammo : type->ammo_types)
			{
				if (!state->economy.count(ammo.id))
					continue;
				// Looked up before the new row is added, or the search could return that very row.
				// Ammunition shared by two weapons thus gets a row under each, linked so that they
				// act as one order.
				auto existing = findRow(listType, ammo.id);
				auto row = TransactionControl::createControl(*state, StateRef<AEquipmentType>(state.get(), ammo.id),
				                                             left, right);
				addRow(row);
				if (existing && row)
					TransactionControl::link(existing, row);
			}
		}
}

void TransactionScreen::addVehicleEquipmentRows()
{
	const int left = getLeftIndex(), right = getRightIndex();
	const auto user =
	    listType == ListType::FlyingVehicleEquipment ? VEquipmentType::User::Air : VEquipmentType::User::Ground;
	// The search covers all the lists built so far, because equipment usable by both flying and
	// ground vehicles appears in both lists and must share one order. It runs before the row is
	// stored, so the row cannot find itself.
	auto linkAndAdd = [this](const std::shared_ptr<TransactionControl> &row) {
		if (!row)
			return;
		bindRow(row);
		if (auto found = findRow(row->itemId))
			TransactionControl::link(found, row);
		rowsByType[listType].push_back(row);
	};
	// Walking the map once per slot type puts weapons first, then general equipment, then engines.
	for (const auto slot : {EquipmentSlotType::VehicleWeapon, EquipmentSlotType::VehicleGeneral,
	                        EquipmentSlotType::VehicleEngine})
		for (auto it = state->vehicle_equipment.begin(); it != state->vehicle_equipment.end(); ++it)
		{
			const auto &[id, type] = *it;
			if (!type || type->type != slot || !type->users.count(user))
				continue;
			// Unlike agent equipment, an item the economy lacks is skipped together with its
			// ammunition.
			if (!state->economy.count(id))
				continue;
			linkAndAdd(TransactionControl::createControl(*state, StateRef<VEquipmentType>(state.get(), id), left,
			                                             right));
			if (type->ammo_type.id.empty() || !state->economy.count(type->ammo_type.id))
				continue;
			// While the next entry of the map uses the same ammunition, its row is held back. Two
			// listed neighbours A and B that share X therefore appear as A, B, X, not with X
			// twice.
			const auto next = std::next(it);
			if (next != state->vehicle_equipment.end() && next->second &&
			    next->second->ammo_type.id == type->ammo_type.id)
				continue;
			linkAndAdd(TransactionControl::createControl(
			    *state, StateRef<VAmmoType>(state.get(), type->ammo_type.id), left, right));
		}
}

void TransactionScreen::addAlienRows()
{
	const int left = getLeftIndex(), right = getRightIndex();
	for (const auto &[id, type] : state->agent_equipment)
	{
		if (!type || !type->bioStorage)
			continue;
		// All bases are searched, not just the current one, since the list is not rebuilt when the
		// base changes. showListType hides the row where there is nothing to move.
		for (const auto &entry : state->player_bases)
		{
			// Once one base has given the alien a row, the others add no second one.
			if (findRow(listType, id) || !entry.second)
				continue;
			const auto held = entry.second->inventoryBioEquipment.find(id);
			if (held != entry.second->inventoryBioEquipment.end() && held->second != 0)
				addRow(
				    TransactionControl::createControl(*state, StateRef<AEquipmentType>(state.get(), id), left, right));
		}
	}
}

std::shared_ptr<TransactionControl> TransactionScreen::findRow(const UString &itemId) const
{
	// Searches all the lists built so far and returns the first match; the overload below keeps to
	// one list.
	for (const auto &entry : rowsByType)
		for (const auto &row : entry.second)
			if (row->itemId == itemId)
				return row;
	return nullptr;
}

std::shared_ptr<TransactionControl> TransactionScreen::findRow(ListType type, const UString &itemId) const
{
	const auto it = rowsByType.find(type);
	if (it == rowsByType.end())
		return nullptr;
	for (const auto &row : it->second)
		if (row->itemId == itemId)
			return row;
	return nullptr;
}

void TransactionScreen::forEachCountedRow(const std::function<void(const std::shared_ptr<TransactionControl> &)> &f) const
{
	// Linked rows stand for the same order, so one row speaks for its group. Ammunition listed
	// under two weapons with 10 ordered adds 10 to a total, not 20.
	for (const auto &entry : rowsByType)
		for (const auto &row : entry.second)
			if (row->isFirstOfLinkGroup())
				f(row);
}

void TransactionScreen::updateOrderTotals(bool delayRefresh)
{
	const int left = getLeftIndex(), right = getRightIndex();
	int64_t quarters = 0, stores = 0, aliens = 0;
	// The totals are summed from zero on each call, so they cannot drift from what the rows hold.
	secondQuartersDelta = secondStoresDelta = secondAliensDelta = fundsDelta = 0;
	forEachCountedRow([&](const std::shared_ptr<TransactionControl> &row) {
		quarters += row->getQuartersDelta(left);
		stores += row->getStoreSpaceDelta(left);
		aliens += row->getAlienSpaceDelta(left);
		secondQuartersDelta += row->getQuartersDelta(right);
		secondStoresDelta += row->getStoreSpaceDelta(right);
		secondAliensDelta += row->getAlienSpaceDelta(right);
		fundsDelta += row->getFundsDelta();
	});
	// BaseStage keeps these as int: held at its ends.
	auto narrow = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
	quartersDelta = narrow(quarters);
	storesDelta = narrow(stores);
	aliensDelta = narrow(aliens);
	// Starts the count afresh, replacing one that is still running.
	if (delayRefresh)
		updatesUntilRefresh = RefreshDelayUpdates;
	else
		refreshBaseUsage();
}

void TransactionScreen::refreshBaseUsage()
{
	if (!form || !state)
		return;
	// The small base pictures depend on the highlight, so they are painted again when it has
	// changed and not after each order.
	if (highlight != drawnHighlight)
	{
		int n = 1;
		for (const auto &entry : state->player_bases)
		{
			if (n > MaxPlayerBases)
				break;
			// A missing button or base is passed over but still uses up its number, which keeps
			// the buttons in step with player_bases.
			if (auto button = form->findControlTyped<GraphicButton>(format("BUTTON_BASE_{0}", n)); button && entry.second)
				paintBaseButton(*button, *entry.second);
			n++;
		}
		drawnHighlight = highlight;
	}
	showFacilityBar(true, currentBase(), quartersDelta, storesDelta, aliensDelta);
}

void TransactionScreen::showFacilityBar(bool first, const std::shared_ptr<Base> &base, int64_t quarters,
                                        int64_t stores, int64_t aliens)
{
	const char *pic = first ? "FACILITY_FIRST_PIC" : "FACILITY_SECOND_PIC";
	const char *bar = first ? "FACILITY_FIRST_BAR" : "FACILITY_SECOND_BAR";
	const char *fill = first ? "FACILITY_FIRST_FILL" : "FACILITY_SECOND_FILL";
	const char *text = first ? "FACILITY_FIRST_TEXT" : "FACILITY_SECOND_TEXT";
	const auto kind = transactionListHighlight(listType);
	// The bar needs a base and a list whose kind matches the current highlight; otherwise its four
	// controls are hidden together.
	if (kind.highlight == MiniBaseHighlight::None || kind.highlight != highlight || !base)
	{
		setShown<Graphic>(form, pic, false);
		setShown<Graphic>(form, bar, false);
		setShown<Graphic>(form, fill, false);
		setShown<Label>(form, text, false);
		return;
	}
	// Stores serve as the default, and the two branches below replace both the capacity and the
	// matching change.
	FacilityType::Capacity capacity = FacilityType::Capacity::Stores;
	int64_t delta = stores;
	if (highlight == MiniBaseHighlight::Quarters)
	{
		capacity = FacilityType::Capacity::Quarters;
		delta = quarters;
	}
	else if (highlight == MiniBaseHighlight::Aliens)
	{
		capacity = FacilityType::Capacity::Aliens;
		delta = aliens;
	}
	if (auto picture = form->findControlTyped<Graphic>(pic))
	{
		const auto type = state->facility_types.find(kind.facilityType);
		// An unknown facility type clears the picture, so one left from another list does not
		// stay.
		picture->setImage(type != state->facility_types.end() && type->second ? type->second->sprite : nullptr);
		picture->setVisible(true);
	}
	setShown<Graphic>(form, bar, true);
	// The pending change goes into the usage, so the bar shows how full the base would be after
	// the orders.
	const float usage = base->getUsage(*state, capacity, int(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX)));
	// Converting a float that is out of range or not finite to int is undefined, so the value is
	// held to a range that fits, and a non-finite one draws an empty bar.
	paintUsageBar(first, std::isfinite(usage) ? int(std::clamp(usage, -1e9f, 1e9f)) : 0);
	if (auto label = form->findControlTyped<Label>(text))
	{
		// The text takes the usage unclamped: at 130 percent it says so, while the bar is simply
		// full.
		label->setText(format("{0:.0f}%", usage));
		label->setVisible(true);
	}
}

void TransactionScreen::paintUsageBar(bool firstBase, int usage)
{
	auto fill = form ? form->findControlTyped<Graphic>(firstBase ? "FACILITY_FIRST_FILL" : "FACILITY_SECOND_FILL")
	                 : nullptr;
	if (!fill)
		return;
	fill->setVisible(true);
	const Vec2<int> size = fill->Size;
	// An image without area cannot be drawn on, so a graphic with no size is left as it is.
	if (size.x <= 0 || size.y <= 0)
		return;
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{unsigned(size.x), unsigned(size.y)});
	{
		RGBImageLock lock(image, ImageLockUse::Write);
		// The whole image is made transparent first, so the part above the fill lets the bar's
		// background show.
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
				lock.set({unsigned(x), unsigned(y)}, Colour(0, 0, 0, 0));
		const int filled = usageBarFill(usage, size.y);
		// A strip at most two pixels wide grows from the bottom edge. At 50 percent of a height of
		// 45, 22 pixels are filled, from y = 23 to y = 44.
		for (int x = 0; x < std::min(2, size.x); x++)
			for (int y = size.y - filled; y < size.y; y++)
				lock.set({unsigned(x), unsigned(y)}, Colour(255, 0, 0, 255));
	}
	// Set after the inner block, when the write lock has been released.
	fill->setImage(image);
}

void TransactionScreen::showRowInfo(std::shared_ptr<TransactionControl> row)
{
	if (!row || !state)
		return;
	// The sheets are hidden before the lookup, so a row whose item is not found shows none instead
	// of the previous row's. The profile view is left alone.
	hideSheets(false);
	using T = TransactionControl::Type;
	switch (row->itemType)
	{
		case T::VehicleType:
			if (const auto it = state->vehicle_types.find(row->itemId); it != state->vehicle_types.end() && vehicleItemView)
			{
				VehicleSheet(vehicleItemView).display(it->second);
				vehicleItemView->setVisible(true);
			}
			break;
		case T::Vehicle:
			if (const auto it = state->vehicles.find(row->itemId); it != state->vehicles.end() && vehicleItemView)
			{
				VehicleSheet(vehicleItemView).display(it->second);
				vehicleItemView->setVisible(true);
			}
			break;
		case T::AgentEquipment:
		case T::BioEquipment:
			if (const auto it = state->agent_equipment.find(row->itemId);
			    it != state->agent_equipment.end() && it->second && agentItemView)
			{
				// The row's researched flag goes along with the item, so the sheet knows whether
				// the player has researched it.
				AEquipmentSheet(agentItemView).display(*it->second, row->researched);
				agentItemView->setVisible(true);
			}
			break;
		case T::VehicleEquipment:
			if (const auto it = state->vehicle_equipment.find(row->itemId);
			    it != state->vehicle_equipment.end() && vehicleItemView)
			{
				VehicleSheet(vehicleItemView).display(it->second, row->researched);
				vehicleItemView->setVisible(true);
			}
			break;
		// Rows of other types, such as people, get no sheet from this method.
		default:
			break;
	}
}

void TransactionScreen::eventOccurred(Event *e)
{
	if (!e || !form)
		return;
	// The form sees the event before the screen does, so its controls react before any closing
	// starts.
	form->eventOccured(e);
	// These keys press the OK button instead of closing directly, so the click takes the same
	// route through attemptCloseScreen. The return keeps the key event from being handled further.
	for (const int key : {13, 27, 32, 0x40000058})
		if (isKeyDown(e, key))
		{
			if (auto ok = form->findControlTyped<GraphicButton>("BUTTON_OK"))
				ok->click();
			return;
		}
	if (clickedButtonId(e) == "BUTTON_OK")
		attemptCloseScreen();
}

void TransactionScreen::update()
{
	if (form)
		form->update();
	// The count stops at 0, so each delay leads to a single refresh and an idle screen does no
	// redrawing.
	if (updatesUntilRefresh > 0 && --updatesUntilRefresh == 0)
		refreshBaseUsage();
}

void TransactionScreen::render()
{
	renderPreviousStage();
	// The two labels give way to each other: the static one shows while the other is missing or
	// hidden.
	if (textButtonBaseStatic)
		textButtonBaseStatic->setVisible(!textButtonBase || !textButtonBase->Visible);
	if (form)
		form->render();
	BaseStage::render();
}

bool TransactionScreen::hasNoPendingOrders() const
{
	// Holds the rows whose link group has been checked already, so that a group is examined once.
	std::set<const TransactionControl *> covered;
	const int bases = int(std::min<size_t>(state ? state->player_bases.size() : 0, MaxPlayerBases));
	for (const auto &entry : rowsByType)
		for (const auto &row : entry.second)
		{
			if (covered.count(row.get()))
				continue;
			// Bases are tested one by one instead of summed, because a transfer that adds 5 at one
			// base and takes 5 at another would come to 0.
			for (int i = 0; i < bases; i++)
				if (row->getNetShipped(i) != 0)
					return false;
			for (const auto &member : row->linkedRows())
				covered.insert(member.get());
		}
	return true;
}

void TransactionScreen::restoreInitialBase()
{
	// The player may have looked at other bases meanwhile. The comparison avoids a needless reload
	// of the lists.
	if (initialBase && currentBase() != initialBase)
		changeBase(initialBase);
}

std::shared_ptr<Base>
TransactionScreen::firstBaseOverCapacity(int capacity,
                                         const std::function<int64_t(const TransactionControl &, int)> &delta,
                                         bool growingOnly, bool everyBase) const
{
	// Both arrays are indexed by the base's position in player_bases, the same index the rows use.
	std::array<int64_t, MaxPlayerBases> change = {};
	std::array<bool, MaxPlayerBases> touched = {};
	const int bases = int(std::min<size_t>(state->player_bases.size(), MaxPlayerBases));
	forEachCountedRow([&](const std::shared_ptr<TransactionControl> &row) {
		for (int i = 0; i < bases; i++)
			if (const int64_t d = delta(*row, i); d != 0)
			{
				change[i] += d;
				// Kept apart from the sum: +5 of one item and -5 of another leave a change of 0,
				// yet the base did take part in the orders.
				touched[i] = true;
			}
	});
	int i = 0;
	for (const auto &entry : state->player_bases)
	{
		if (i >= bases)
			break;
		// everyBase examines bases without orders too. Otherwise a base must have been touched,
		// and with growingOnly its net change must also be above 0. A base at exactly 100 percent
		// still passes the limit below.
		const bool considered = everyBase || (touched[i] && (!growingOnly || change[i] > 0));
		if (considered && entry.second &&
		    entry.second->getUsage(*state, static_cast<FacilityType::Capacity>(capacity),
		                           int(std::clamp<int64_t>(change[i], INT32_MIN, INT32_MAX))) > 100.0f)
			return entry.second;
		i++;
	}
	return nullptr;
}

// True means the caller may go ahead. False means a message box has been pushed instead, and if
// that box offers Yes, the answer carries out the orders by itself.
bool TransactionScreen::transportAvailable()
{
	const auto player = state->getPlayer();
	std::vector<StateRef<Organisation>> hostile, friendly;
	for (const auto &[id, org] : state->organisations)
	{
		if (!org || !org->providesTransportationServices)
			continue;
		StateRef<Organisation> ref(state.get(), id);
		(org->isRelatedTo(player) == Organisation::Relation::Hostile ? hostile : friendly).push_back(ref);
	}
	if (!friendly.empty())
	{
		// With this option off, one willing company is enough and no vehicle has to be free.
		if (!Options::callExistingFerryOption.get())
			return true;
		for (const auto &entry : state->vehicles)
		{
			const auto &v = entry.second;
			// A usable vehicle has no missions, carries cargo or bio freight, and belongs to one
			// of the willing companies.
			if (!v || !v->type || !v->missions.empty() || !(v->type->provideFreightCargo || v->type->provideFreightBio))
				continue;
			if (std::any_of(friendly.begin(), friendly.end(),
			                [&](const StateRef<Organisation> &o) { return o.id == v->owner.id; }))
				return true;
		}
		// The willing companies had nothing free, so they join the list behind the hostile ones.
		// The title therefore names a hostile company first if there is one.
		hostile.insert(hostile.end(), friendly.begin(), friendly.end());
	}
	// With no transport company at all, the box names none.
	const UString title = transportProblemTitle(hostile);
	const UString refuses = tr("This hostile organization refuses to carry out the requested transfer.");
	const UString noFree = tr("No free transport to carry out the requested transportation detected in the city.");
	std::weak_ptr<TransactionScreen> weak = std::static_pointer_cast<TransactionScreen>(shared_from_this());
	// Held weakly, so the answer does nothing if the screen is gone by then.
	auto proceed = [weak]() {
		if (auto self = weak.lock())
			self->executeOrdersAndClose();
	};
	// With this option on, the player may proceed even when the companies refuse. With it off, a
	// refusal can only be acknowledged, while a mere lack of free vehicles still offers a choice.
	if (Options::allowManualCargoFerryOption.get())
		pushBox(title, format("{0} {1}", friendly.empty() ? refuses : noFree, tr("Proceed?")), MessageBox::YesNo,
		        proceed);
	else if (friendly.empty())
		pushBox(title, refuses, MessageBox::Ok);
	else
		pushBox(title, format("{0} {1}", noFree, tr("Proceed?")), MessageBox::YesNo, proceed);
	return false;
}

void TransactionScreen::setUpHeading(const UString &title, const UString &background, bool showFundsDelta,
                                     std::initializer_list<const char *> shownListButtons)
{
	if (!form)
		return;
	if (auto label = form->findControlTyped<Label>("TITLE"))
		label->setText(title);
	// The background is skipped when no framework or data is loaded; the rest of the heading is
	// still set up.
	if (auto bg = form->findControlTyped<Graphic>("BG"); bg && Framework::hasInstance() && Framework::getInstance().data)
		bg->setImage(Framework::getInstance().data->loadImage(background));
	setShown<Graphic>(form, "DOLLAR_ICON", showFundsDelta);
	setShown<Graphic>(form, "DELTA_UNDERPANTS", showFundsDelta);
	setShown<Label>(form, "TEXT_FUNDS_DELTA", showFundsDelta);
	// All nine list buttons are visited, so those not named by the caller are hidden. The ids are
	// compared as text, since equal literals need not share an address.
	for (const char *id : {"BUTTON_SOLDIERS", "BUTTON_BIOSCIS", "BUTTON_PHYSCIS", "BUTTON_ENGINRS", "BUTTON_ALIENS",
	                       "BUTTON_VEHICLES", "BUTTON_AGENTS", "BUTTON_FLYING", "BUTTON_GROUND"})
		setShown<RadioButton>(form, id,
		                      std::any_of(shownListButtons.begin(), shownListButtons.end(),
		                                  [id](const char *shown) { return UString(shown) == id; }));
}

void TransactionScreen::paintBaseButton(GraphicButton &button, const Base &base) const
{
	// One image serves both button states, so pressing the button does not change the picture.
	auto image = makeMiniBaseImage(base, highlight, viewFacility);
	button.setImage(image);
	button.setDepressedImage(image);
}

void TransactionScreen::showBase(const std::shared_ptr<Base> &base)
{
	// Choosing the base already shown does nothing, which spares a rebuild of the list.
	if (!base || base == currentBase())
		return;
	// The matching button is found through the base stored in it and is recorded before changeBase
	// runs.
	for (const auto &button : baseButtons)
		if (button && button->getData<Base>() == base)
			currentBaseButton = button;
	changeBase(base);
}

void TransactionScreen::pushBox(const UString &title, const UString &text, int buttons, std::function<void()> yes)
{
	// The buttons arrive as an int and are cast back to the message box's own type here. yes may
	// be empty, as for a box with just OK.
	Framework::getInstance().queueStageCommand(
	    {StageCmd::Command::Push,
	     makeMessageBox(title, text, static_cast<MessageBox::ButtonOptions>(buttons), std::move(yes))});
}

void TransactionScreen::attemptCloseScreen()
{
	// admitClose can turn the request down, and the screen then stays open with its orders.
	if (!admitClose())
		return;
	// With nothing ordered there is nothing to confirm, so the screen closes at once.
	if (hasNoPendingOrders())
	{
		restoreInitialBase();
		popScreen();
		return;
	}
	// Yes goes on to closeScreen, and No pops the screen without carrying out the orders. Cancel
	// is given no action, so the player returns to the orders as they were. Both actions go back
	// to the initial base first.
	std::weak_ptr<TransactionScreen> weak = std::static_pointer_cast<TransactionScreen>(shared_from_this());
	Framework::getInstance().queueStageCommand(
	    {StageCmd::Command::Push, makeMessageBox(
	                                  confirmTitle, "", MessageBox::YesNoCancel,
	                                  [weak]() {
		                                  if (auto self = weak.lock())
		                                  {
			                                  self->restoreInitialBase();
			                                  self->closeScreen();
		                                  }
	                                  },
	                                  [weak]() {
		                                  if (auto self = weak.lock())
		                                  {
			                                  self->restoreInitialBase();
			                                  self->popScreen();
		                                  }
	                                  })});
}

void TransactionScreen::executeOrdersAndClose()
{
	// The orders are carried out before the base is switched back and the screen popped, while the
	// rows still have the sides the player saw.
	executeOrders();
	restoreInitialBase();
	popScreen();
}

} // namespace Vantorel
