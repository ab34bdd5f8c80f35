/*
 * Builds and runs the pane where soldiers are picked and dragged between vehicles and buildings.
 * The setLocation overloads store a place and call updateLocation, which collects the matching
 * objects and builds the outer rows; syncLists then fills the nested lists from the game state,
 * and does so again after drops. A nested list is a child of the row whose data names its place,
 * so predicates and drop handlers find that place through the control tree. Mouse down on an agent
 * list arms a drag, eventOccured shows it, and takeDrop hands its agents to the drop methods. Call
 * init before setting a location.
 */
#include "game/ui/components/agentassignment.h"
#include "forms/multilistbox.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/components/controlgenerator.h"
#include <algorithm>
#include <set>
#include <type_traits>

namespace Vantorel
{

namespace
{

// The ids looked up in the form itself. Names such as "AGENT_LIST" and "VEHICLE_LIST" are absent
// because those lists are created and named in code below.
constexpr FormControlId assignmentControls[] = {
    controlId<MultilistBox>("AGENT_SELECT_BOX"),
    controlId<MultilistBox>("DRAGGED_AGENT_BOX"),
};
constexpr FormIdTable assignmentTable{"city/agentassignment", assignmentControls};

// Compared with a squared distance, in square pixels, so no root is needed.
constexpr int DragThreshold = 25;
constexpr int ListIndent = 20;

// An agent without a type counts as no soldier, which keeps the role test from reading a null
// type.
bool isSoldier(const Agent &agent) { return agent.type && agent.type->role == AgentType::Role::Soldier; }

// The data of the row that carries the place of a nested list's item.
template <typename T> std::shared_ptr<T> placeOf(const std::shared_ptr<Control> &item)
{
	// Climbs two levels, from the item to its list and from there to the row that owns the list.
	// This works only while nested lists are direct children of their place's row, as
	// makeAgentList and addBuildingToRightList create them. A break anywhere in the chain gives
	// null, which the predicates treat as not shown.
	auto list = item ? item->getParent() : nullptr;
	auto row = list ? list->getParent() : nullptr;
	return row ? row->getData<T>() : nullptr;
}

template <typename T> std::shared_ptr<T> descendant(const std::shared_ptr<Control> &root, const UString &id)
{
	return root ? std::dynamic_pointer_cast<T>(root->findControl(id)) : nullptr;
}

// A nested row is narrower by its indent: its laid-out width and its own (custom) width, so
// that every row of a side ends at the same right edge.
void indentRow(Control &row, int indent)
{
	// Both widths must shrink together: marker draws from SelectionSize, so changing Size alone
	// would let the highlight run past the row's right edge.
	row.Size.x -= indent;
	row.SelectionSize.x -= indent;
}

// A nested list's visibility predicate: `shows` answers for an item and the item's visible flag
// takes the answer.
MultilistBox::VisibleItemFunction showingRows(std::function<bool(const std::shared_ptr<Control> &)> shows)
{
	// The flag is written as a side effect because other code reads it: makeAgentRow's render
	// callback skips rows whose Visible is false.
	return [shows = std::move(shows)](std::shared_ptr<Control> item) {
		const bool shown = item && shows(item);
		if (item)
			item->Visible = shown;
		return shown;
	};
}

// Makes the list hold one row for each of `wanted`, in that order, and no other: the rows of
// objects still wanted stay as they are (picked or not), the others leave the list, and `make`
// builds a row for each newcomer.
template <typename T>
void syncRows(MultilistBox &list, const std::vector<std::shared_ptr<T>> &wanted,
              const std::function<std::shared_ptr<Control>(const std::shared_ptr<T> &)> &make)
{
	// Rows are matched to objects by address, so a row survives exactly when its data is the same
	// object, not merely an equal one.
	const std::set<const void *> keep = [&wanted] {
		std::set<const void *> objects;
		for (const auto &object : wanted)
			objects.insert(object.get());
		return objects;
	}();
	// Rows to remove are gathered first, since removing them while walking list.Controls would
	// change the container under the loop.
	std::vector<std::shared_ptr<Control>> leaving;
	for (const auto &row : list.Controls)
		if (!row || !keep.count(row->getRawData().get()))
			leaving.push_back(row);
	for (const auto &row : leaving)
		list.removeItem(row);
	// What stays keeps the order of `wanted`: a newcomer goes in where it stands there.
	size_t at = 0;
	// Rows kept must already stand in the relative order of `wanted`; this holds because both come
	// from walks over the same agent or vehicle list. Example: rows A, C and wanted A, B, C. A
	// matches at 0, C is not B so B is inserted at 1, and C then matches at 2.
	for (const auto &object : wanted)
	{
		if (at < list.Controls.size() && list.Controls[at]->getRawData() == object)
		{
			at++;
			continue;
		}
		// When `make` gives null, no row is inserted and `at` stays put, so the next object is
		// compared with the same position.
		if (auto row = make(object))
			list.insertItem(row, at++);
	}
}

Vec2<int> pointerOf(Event *e)
{
	// Events of other kinds have no pointer here and give the origin.
	if (auto *mouse = dynamic_cast<MouseEvent *>(e))
		return {mouse->mouse().x, mouse->mouse().y};
	return {0, 0};
}

} // namespace

const FormIdTable &agentAssignmentFormIds() { return assignmentTable; }

bool assignmentDragShows(Vec2<int> start, Vec2<int> position)
{
	// Widened before subtracting, so that coordinates far apart cannot overflow int. From (10, 10)
	// to (13, 14) the sum is 9 + 16 = 25, which is not yet a drag; to (16, 10) it is 36, which is.
	const int64_t dx = int64_t(start.x) - position.x, dy = int64_t(start.y) - position.y;
	return dx * dx + dy * dy > DragThreshold;
}

AgentAssignment::AgentAssignment(std::shared_ptr<GameState> state) : state(std::move(state)) {}

AgentAssignment::~AgentAssignment() = default;

void AgentAssignment::init(std::shared_ptr<Form> form, Vec2<int> location, Vec2<int> size)
{
	// The copy and the callbacks made later use shared_from_this, so the object must already be
	// owned by a shared_ptr. Name, location and size are set after the copy so that nothing taken
	// from the form replaces them.
	if (form)
		form->copyControlData(shared_from_this());
	// The form's own background, which ends a drag released over it.
	Name = "FORM_AGENT_ASSIGNMENT";
	Location = location;
	Size = size;
	// Placed at once: the host's first frame draws and hit-tests the pane where it now stands.
	resolveLocation();
	// Looked up after the copy, since the box is one of the copied controls. It stays null when
	// the form has none, and the drag code tests for that.
	draggedAgentBox = findControlTyped<MultilistBox>("DRAGGED_AGENT_BOX");
	if (draggedAgentBox)
		draggedAgentBox->setVisible(false);
}

bool AgentAssignment::ownedByPlayer(const StateRef<Organisation> &owner) const
{
	// Compares identifiers, so the owner reference is not resolved; without a state nothing counts
	// as the player's.
	return state && owner.id == state->getPlayer().id;
}

bool AgentAssignment::dragShowing() const { return isDragging && draggedAgentBox && draggedAgentBox->Visible; }

void AgentAssignment::setLocation(std::shared_ptr<Agent> newAgent)
{
	// The agent's surroundings are stored too, and updateLocation prefers the widest: an agent in
	// a building shows the whole building, one in a vehicle away from buildings shows that
	// vehicle, and one in neither is shown alone.
	agent = std::move(newAgent);
	vehicle = agent && agent->currentVehicle ? agent->currentVehicle.getSp() : nullptr;
	building = agent && agent->currentBuilding ? agent->currentBuilding.getSp() : nullptr;
	// The place where the vehicle is parked overrides the agent's own building reference.
	if (vehicle && vehicle->currentBuilding)
		building = vehicle->currentBuilding.getSp();
	updateLocation();
}

void AgentAssignment::setLocation(std::shared_ptr<Vehicle> newVehicle)
{
	// Cleared so that an agent from an earlier call cannot influence which view is built.
	agent = nullptr;
	vehicle = std::move(newVehicle);
	building = vehicle && vehicle->currentBuilding ? vehicle->currentBuilding.getSp() : nullptr;
	updateLocation();
}

void AgentAssignment::setLocation(std::shared_ptr<Building> newBuilding)
{
	agent = nullptr;
	vehicle = nullptr;
	building = std::move(newBuilding);
	updateLocation();
}

void AgentAssignment::setLocation()
{
	// With all three null, updateLocation takes its last branch and lists the whole city.
	agent = nullptr;
	vehicle = nullptr;
	building = nullptr;
	updateLocation();
}

void AgentAssignment::updateLocation()
{
	// The lists are emptied before the state test, so without a state the getters report nothing
	// rather than the previous location's objects.
	agents.clear();
	vehicles.clear();
	buildings.clear();
	if (!state)
		return;
	// An empty reference or a null place never matches, so an agent with no building is not taken
	// to be in an unknown one.
	auto in = [](const StateRef<Building> &ref, const std::shared_ptr<Building> &place) {
		return place && ref && ref.getSp() == place;
	};
	// The order of the tests sets the priority: building, then vehicle, then agent, then the whole
	// city. A later one is reached only when those before it are null.
	if (building)
	{
		// Takes soldiers on foot in the building and also those aboard a vehicle parked there,
		// since the pane shows both.
		for (const auto &[id, a] : state->agents)
			if (a && ownedByPlayer(a->owner) && isSoldier(*a) &&
			    (in(a->currentBuilding, building) ||
			     (a->currentVehicle && in(a->currentVehicle->currentBuilding, building))))
				agents.push_back(a);
		for (const auto &[id, v] : state->vehicles)
			if (v && ownedByPlayer(v->owner) && in(v->currentBuilding, building))
				vehicles.push_back(v);
		buildings.push_back(building);
	}
	else if (vehicle)
	{
		for (const auto &[id, a] : state->agents)
			if (a && ownedByPlayer(a->owner) && isSoldier(*a) && a->currentVehicle &&
			    a->currentVehicle.getSp() == vehicle)
				agents.push_back(a);
		// The given vehicle is listed whoever owns it; the ownership test above applies to its
		// passengers.
		vehicles.push_back(vehicle);
	}
	else if (agent)
		agents.push_back(agent);
	else
	{
		for (const auto &[id, a] : state->agents)
			if (a && ownedByPlayer(a->owner) && isSoldier(*a))
				agents.push_back(a);
		for (const auto &[id, v] : state->vehicles)
			if (v && ownedByPlayer(v->owner))
				vehicles.push_back(v);
		if (state->current_city)
			for (const auto &ref : state->current_city->buildings)
			{
				auto place = ref.getSp();
				if (!place)
					continue;
				// Tests the agents' own building only. Soldiers aboard a parked player's vehicle
				// bring the building in through `parked` instead. Rows are built per building, so
				// in the city view a vehicle that is parked nowhere is in `vehicles` but gets no
				// row.
				const bool someone = std::any_of(agents.begin(), agents.end(), [&](const std::shared_ptr<Agent> &a) {
					return in(a->currentBuilding, place);
				});
				const bool parked = std::any_of(vehicles.begin(), vehicles.end(), [&](const std::shared_ptr<Vehicle> &v) {
					return in(v->currentBuilding, place);
				});
				if (someone || parked)
					buildings.push_back(place);
			}
	}
	// The first listed object becomes current after a rebuild; when a list is empty the earlier
	// choice stays.
	if (!vehicles.empty())
		currentVehicle = vehicles.front();
	if (!agents.empty())
		currentAgent = agents.front();

	auto box = findControlTyped<MultilistBox>("AGENT_SELECT_BOX");
	if (!box)
		return;
	box->clear();
	// Read once: a later rebuild keeps the form's marker colours.
	if (!coloursRead)
	{
		hoverColour = box->HoverColour;
		selectionColour = box->SelectedColour;
		coloursRead = true;
	}
	// The outer box's own markers are made fully transparent, because its items are whole
	// double-list entries. The nested lists draw theirs through marker with the saved colours,
	// which therefore have to be read before this point.
	box->HoverColour = {0, 0, 0, 0};
	box->SelectedColour = {0, 0, 0, 0};
	const int spacing = box->ItemSpacing;
	// Callbacks are stored in controls that this form owns, so a strong pointer in them would form
	// a cycle and keep the form alive.
	std::weak_ptr<AgentAssignment> weak = std::static_pointer_cast<AgentAssignment>(shared_from_this());

	for (const auto &place : buildings)
	{
		auto entry = ControlGenerator::createDoubleListControl(box->Size.x);
		box->addItem(entry);
		auto left = descendant<MultilistBox>(entry, "LEFT");
		auto right = descendant<MultilistBox>(entry, "RIGHT");
		if (!left || !right)
			continue;
		left->ItemSpacing = right->ItemSpacing = spacing;
		auto row = ControlGenerator::createBuildingAssignmentControl(*state, place);
		std::weak_ptr<Control> weakRow = row;
		// A drop is accepted on the building's row here and on its list of soldiers below. Should
		// one release reach both, the second does nothing, because takeDrop has already cleared
		// isDragging.
		row->addCallback(FormEventType::MouseUp, [weak, weakRow](FormsEvent *e) {
			auto self = weak.lock();
			auto r = weakRow.lock();
			if (self && r)
				self->dropIntoBuilding(e, r->getData<Building>(), descendant<MultilistBox>(r, "AGENT_LIST"));
		});
		left->addItem(row);
		auto list = makeAgentList(row, spacing, false);
		std::weak_ptr<MultilistBox> weakList = list;
		// The building is read from the parent row when the drop happens, so the callback needs to
		// hold neither the building nor the row.
		list->addCallback(FormEventType::MouseUp, [weak, weakList](FormsEvent *e) {
			auto self = weak.lock();
			auto l = weakList.lock();
			if (self && l && l->getParent())
				self->dropIntoBuilding(e, l->getParent()->getData<Building>(), l);
		});
		addBuildingToRightList(place, right, 0);
	}
	// No building entry exists for a vehicle or an agent outside buildings, so a single entry is
	// made for it: the vehicle goes to the right list, the agent to the left.
	if (!building && (vehicle || agent))
	{
		auto entry = ControlGenerator::createDoubleListControl(box->Size.x);
		box->addItem(entry);
		auto left = descendant<MultilistBox>(entry, "LEFT");
		auto right = descendant<MultilistBox>(entry, "RIGHT");
		// These lists keep the default predicate (the visible flag) and hold the lone vehicle
		// or agent.
		if (vehicle && right)
		{
			right->ItemSpacing = spacing;
			for (const auto &v : vehicles)
				right->addItem(makeVehicleRow(v, 0, spacing));
		}
		else if (left)
			for (const auto &a : agents)
				left->addItem(makeAgentRow(a, 0));
	}
	// Until now the nested lists are empty; this call gives them their soldiers, parked vehicles
	// and passengers.
	syncLists();
}

AgentAssignment::Whereabouts AgentAssignment::whereabouts() const
{
	Whereabouts where;
	for (const auto &a : agents)
	{
		// Being aboard wins over a building reference, so an agent lands in one group at most.
		// This matches the on-foot predicate in makeAgentList, which rejects anyone with a
		// vehicle.
		if (a->currentVehicle)
		{
			if (auto ride = a->currentVehicle.getSp())
				where.aboard[ride.get()].push_back(a);
		}
		else if (a->currentBuilding)
		{
			if (auto place = a->currentBuilding.getSp())
				where.onFoot[place.get()].push_back(a);
		}
	}
	for (const auto &v : vehicles)
		if (v->currentBuilding)
			if (auto place = v->currentBuilding.getSp())
				where.parked[place.get()].push_back(v);
	return where;
}

void AgentAssignment::syncLists()
{
	auto box = findControlTyped<MultilistBox>("AGENT_SELECT_BOX");
	if (!box || !state)
		return;
	// One snapshot serves the whole pass, so the lists are filled from the same picture of who is
	// where.
	const auto where = whereabouts();
	// A place with nobody in it has no key and yields an empty vector, which makes syncRows remove
	// that list's remaining rows.
	const auto of = [](const auto &groups, const void *place) {
		const auto it = groups.find(place);
		return it == groups.end() ? std::remove_cvref_t<decltype(it->second)>{} : it->second;
	};
	const auto syncPassengers = [&](const std::shared_ptr<Control> &vehicleRow, int indent) {
		auto list = vehicleRow ? descendant<MultilistBox>(vehicleRow, "AGENT_LIST") : nullptr;
		if (!list)
			return;
		syncRows<Agent>(*list, of(where.aboard, vehicleRow->getRawData().get()),
		                [this, indent](const std::shared_ptr<Agent> &a) { return makeAgentRow(a, indent); });
		// Laid out now: the list that shows the vehicle row reads its height next, with the
		// passengers under it.
		list->runRenderCallbacks();
	};
	for (const auto &entry : box->Controls)
	{
		auto left = descendant<MultilistBox>(entry, "LEFT");
		auto right = descendant<MultilistBox>(entry, "RIGHT");
		if (!left || !right)
			continue;
		if (!building && (vehicle || agent))
		{
			// The lone vehicle's passengers; a lone agent's row has no list.
			for (const auto &row : right->Controls)
				syncPassengers(row, ListIndent);
			continue;
		}
		for (const auto &row : left->Controls)
			if (auto list = descendant<MultilistBox>(row, "AGENT_LIST"))
				syncRows<Agent>(*list, of(where.onFoot, row->getRawData().get()),
				                [this](const std::shared_ptr<Agent> &a) { return makeAgentRow(a, ListIndent); });
		// Vehicles come before their passengers: makeVehicleRow creates an empty passenger list,
		// so a vehicle that has just gained a row must be in the list before its passengers can be
		// filled in.
		for (const auto &row : right->Controls)
		{
			auto parked = descendant<MultilistBox>(row, "VEHICLE_LIST");
			if (!parked)
				continue;
			const int spacing = parked->ItemSpacing;
			syncRows<Vehicle>(*parked, of(where.parked, row->getRawData().get()),
			                  [this, spacing](const std::shared_ptr<Vehicle> &v) {
				                  return makeVehicleRow(v, ListIndent, spacing);
			                  });
			// The passengers sit two levels deep, inside a vehicle row that is itself indented by
			// 20, so their rows give up 40 of width to end at the common right edge.
			for (const auto &vehicleRow : parked->Controls)
				syncPassengers(vehicleRow, 2 * ListIndent);
		}
	}
}

std::shared_ptr<MultilistBox> AgentAssignment::makeAgentList(const std::shared_ptr<Control> &row, int spacing,
                                                            bool inVehicle)
{
	auto list = row->createChild<MultilistBox>();
	list->Name = "AGENT_LIST";
	// Placed under the row's own part, using the row's height at this moment, before the nested
	// list can add to it.
	list->Location = {ListIndent, spacing + row->Size.y};
	list->ItemSpacing = spacing;
	std::weak_ptr<AgentAssignment> weak = std::static_pointer_cast<AgentAssignment>(shared_from_this());
	// The predicates capture nothing and ask the game state each time, so a row stops showing once
	// its agent has moved, even before syncLists removes it.
	if (inVehicle)
		list->setFuncIsVisibleItem(showingRows([](const std::shared_ptr<Control> &item) {
			auto a = item->getData<Agent>();
			auto place = placeOf<Vehicle>(item);
			return a && place && a->currentVehicle && a->currentVehicle.getSp() == place;
		}));
	else
		list->setFuncIsVisibleItem(showingRows([](const std::shared_ptr<Control> &item) {
			auto a = item->getData<Agent>();
			auto place = placeOf<Building>(item);
			return a && place && !a->currentVehicle && a->currentBuilding && a->currentBuilding.getSp() == place;
		}));
	bindSelection(list, false);
	std::weak_ptr<MultilistBox> weakList = list;
	// Arms a drag without showing it; eventOccured does that after enough movement. Resetting
	// draggedThisTime here keeps a plain click from acting on the agents of an earlier drag.
	list->addCallback(FormEventType::MouseDown, [weak, weakList](FormsEvent *e) {
		auto self = weak.lock();
		auto l = weakList.lock();
		if (!self || !l || !e || e->forms().RaisedBy != l)
			return;
		self->dragSourceList = l;
		self->isDragging = true;
		self->draggedThisTime = false;
	});
	return list;
}

std::shared_ptr<Control> AgentAssignment::makeAgentRow(const std::shared_ptr<Agent> &who, int indent)
{
	if (!who || !state)
		return nullptr;
	auto row = ControlGenerator::createAgentAssignmentControl(*state, who);
	std::weak_ptr<AgentAssignment> weak = std::static_pointer_cast<AgentAssignment>(shared_from_this());
	// The icon carries the unit state it was made for as its data, so it is rebuilt only when that
	// differs from the agent's state now, not on each frame. The row arrives as a parameter,
	// because capturing it would make it own itself.
	row->funcPreRender = [weak](std::shared_ptr<Control> r) {
		auto self = weak.lock();
		if (!self || !r || !r->Visible)
			return;
		auto shownAgent = r->getData<Agent>();
		auto icon = descendant<Control>(r, "ICON_A");
		if (!shownAgent || !icon)
			return;
		const auto shown = icon->getData<CityUnitState>();
		if (!shown || *shown != ControlGenerator::getCityUnitState(shownAgent))
			r->replaceChild(ControlGenerator::createAgentIconForUnitState(*self->state, shownAgent, 0, false));
	};
	indentRow(*row, indent);
	return row;
}

std::shared_ptr<Control> AgentAssignment::makeVehicleRow(const std::shared_ptr<Vehicle> &which, int indent,
                                                         int spacing)
{
	if (!which || !state)
		return nullptr;
	auto row = ControlGenerator::createVehicleAssignmentControl(*state, which);
	std::weak_ptr<AgentAssignment> weak = std::static_pointer_cast<AgentAssignment>(shared_from_this());
	row->funcPreRender = [weak](std::shared_ptr<Control> r) {
		auto self = weak.lock();
		if (!self || !r)
			return;
		auto shownVehicle = r->getData<Vehicle>();
		auto icon = descendant<Control>(r, "ICON_V");
		if (!shownVehicle || !icon)
			return;
		// The count is capped before comparing, as the icon's number is. Once the passengers
		// exceed MaxPassengerBadge, more of them change nothing and the icon is kept.
		const auto shown = icon->getData<int>();
		if (!shown || *shown != std::min(shownVehicle->getPassengers(), ControlGenerator::MaxPassengerBadge))
			r->replaceChild(ControlGenerator::createVehicleControl(*self->state, shownVehicle));
	};
	indentRow(*row, indent);
	std::weak_ptr<Control> weakRow = row;
	row->addCallback(FormEventType::MouseUp, [weak, weakRow](FormsEvent *e) {
		auto self = weak.lock();
		auto r = weakRow.lock();
		if (self && r)
			self->dropIntoVehicle(e, r->getData<Vehicle>(), descendant<MultilistBox>(r, "AGENT_LIST"));
	});
	// The list is not returned, since it belongs to the row; syncLists and the drop callback find
	// it again by its name.
	makeAgentList(row, spacing, true);
	return row;
}

void AgentAssignment::addBuildingToRightList(const std::shared_ptr<Building> &place,
                                             const std::shared_ptr<MultilistBox> &list, int indent)
{
	// Dereferences `state`, so it may be called only after updateLocation's test for a null state.
	auto row = ControlGenerator::createBuildingAssignmentControl(*state, place);
	indentRow(*row, indent);
	list->addItem(row);
	auto parked = row->createChild<MultilistBox>();
	parked->Name = "VEHICLE_LIST";
	parked->Location = {ListIndent, list->ItemSpacing + row->Size.y};
	parked->ItemSpacing = list->ItemSpacing;
	// Like the agent predicates, this follows the vehicle's current building, so one that takes
	// off disappears from the list.
	parked->setFuncIsVisibleItem(showingRows([](const std::shared_ptr<Control> &item) {
		auto v = item->getData<Vehicle>();
		auto where = placeOf<Building>(item);
		return v && where && v->currentBuilding && v->currentBuilding.getSp() == where;
	}));
	bindSelection(parked, true);
}

void AgentAssignment::bindSelection(const std::shared_ptr<MultilistBox> &list, bool vehicles)
{
	std::weak_ptr<AgentAssignment> weak = std::static_pointer_cast<AgentAssignment>(shared_from_this());
	// One handler serves both kinds of list, with the flag fixed at binding time. If the form is
	// gone, the requested selection passes through unchanged.
	list->setFuncHandleSelection([weak, vehicles](Event *e, std::shared_ptr<Control> item, bool select) {
		auto self = weak.lock();
		if (!self)
			return select;
		return vehicles ? self->selectVehicle(e, item, select) : self->selectAgent(e, item, select);
	});
	// The colour is read from the form at drawing time, not copied into the callback.
	list->setFuncRenderSelection([weak](std::shared_ptr<Control> item) {
		if (auto self = weak.lock())
			self->marker(item, self->selectionColour);
	});
	list->setFuncRenderHover([weak](std::shared_ptr<Control> item) {
		if (auto self = weak.lock())
			self->marker(item, self->hoverColour);
	});
}

void AgentAssignment::marker(const std::shared_ptr<Control> &row, Colour colour) const
{
	// Without a framework or renderer there is nothing to draw on, and the pane's logic still
	// works.
	if (!row || !Framework::hasInstance() || !Framework::getInstance().renderer)
		return;
	// The row's own part (its custom size), not the laid-out size that takes in its nested list.
	Framework::getInstance().renderer->drawRect(
	    {float(row->Location.x + markerOffset.x), float(row->Location.y + markerOffset.y)},
	    {float(row->SelectionSize.x - markerOffset.x), float(row->SelectionSize.y - markerOffset.y)}, colour, 1.0f);
}

bool AgentAssignment::iconClicked(Event *e, const std::shared_ptr<Control> &item, const UString &iconId) const
{
	auto icon = descendant<Control>(item, iconId);
	if (!icon || !e)
		return false;
	// The handler can be given a raw mouse event or a form event that wraps one, so the buttons
	// come from whichever it is; another kind gives 0, no button.
	const int mask = dynamic_cast<MouseEvent *>(e) ? static_cast<MouseEvent *>(e)->mouse().button
	                 : dynamic_cast<FormsEvent *>(e) ? static_cast<FormsEvent *>(e)->forms().MouseInfo.button
	                                                 : 0;
	if (!Control::isPointInsideControlBounds(e, icon))
		return false;
	// Button 3 on the icon opens equipment whatever the options say; button 1 does so only with
	// the option on.
	return (Options::leftClickIconEquipOption.get() && Event::isPressed(mask, 1)) || Event::isPressed(mask, 3);
}

bool AgentAssignment::selectAgent(Event *e, const std::shared_ptr<Control> &item, bool select)
{
	if (!e)
		return select;
	auto who = item ? item->getData<Agent>() : nullptr;
	// Set before the icon test, so a click on the icon also makes the agent current.
	if (who)
		currentAgent = who;
	if (who && iconClicked(e, item, "ICON_A"))
	{
		isDragging = false;
		// Only the player's own agents are equipped here.
		if (ownedByPlayer(who->owner) && onEquipAgent)
			onEquipAgent(who);
		// Answers the opposite of what was asked, so a click meant for the icon does not also
		// apply its pick to the row. This holds for agents of other owners too, although their
		// equipment is not opened.
		return !select;
	}
	return select;
}

bool AgentAssignment::selectVehicle(Event *e, const std::shared_ptr<Control> &item, bool select)
{
	if (!e)
		return select;
	auto which = item ? item->getData<Vehicle>() : nullptr;
	// Tested before followVehiclePick, so an icon click leaves the passengers' picks and
	// currentVehicle as they were.
	if (which && iconClicked(e, item, "ICON_V"))
	{
		isDragging = false;
		if (ownedByPlayer(which->owner) && onEquipVehicle)
			onEquipVehicle(which);
		return !select;
	}
	followVehiclePick(item, select);
	return select;
}

void AgentAssignment::followVehiclePick(const std::shared_ptr<Control> &item, bool select)
{
	// A lone agent's row or a null item has no such list and is passed over.
	if (auto passengers = descendant<MultilistBox>(item, "AGENT_LIST"))
	{
		if (select)
			passengers->selectAll();
		else
			passengers->clearSelection();
	}
	// Dropping a pick does not clear currentVehicle, so the last picked vehicle stays current.
	if (auto which = item ? item->getData<Vehicle>() : nullptr; select && which)
		currentVehicle = which;
}

void AgentAssignment::eventOccured(Event *e)
{
	Form::eventOccured(e);
	if (!e)
		return;
	// Stored for any mouse down, armed or not, because the threshold is measured from here.
	if (e->type() == EventType::MouseDown)
		dragStart = pointerOf(e);
	else if (e->type() == EventType::MouseMove && isDragging && draggedAgentBox)
	{
		const Vec2<int> at = pointerOf(e);
		if (!assignmentDragShows(dragStart, at))
			return;
		// The box is a child of this form, so its location is relative: a pointer at (300, 200)
		// over a form at (100, 50) gives (200, 150).
		draggedAgentBox->Location = at - resolvedLocation;
		// Once showing, the box only moves. It is filled a single time per drag, so the agents
		// carried are those picked when the threshold was crossed.
		if (draggedAgentBox->Visible)
			return;
		// Rows of the previous drag are still in the box, since takeDrop only hides it.
		draggedAgentBox->clear();
		draggedAgentBox->setVisible(true);
		draggedThisTime = true;
		// Each copy is given its agent explicitly, because takeDrop reads the agents from the
		// box's rows and not from the source list.
		if (dragSourceList)
			for (const auto &item : dragSourceList->getSelectedItems())
				if (auto copy = item->copyTo(draggedAgentBox))
					copy->setData(item->getData<Agent>());
	}
	else if (auto *forms = dynamic_cast<FormsEvent *>(e);
	         forms && isDragging && forms->forms().EventFlag == FormEventType::MouseUp)
	{
		// A release over the source list or the bare background cancels the drag. Releases over
		// other controls are left to the drop callbacks, which need isDragging still set when they
		// call takeDrop.
		const auto &raised = forms->forms().RaisedBy;
		if (raised && (raised == dragSourceList || raised->Name == "FORM_AGENT_ASSIGNMENT"))
		{
			isDragging = false;
			if (draggedAgentBox)
				draggedAgentBox->setVisible(false);
		}
	}
}

std::vector<std::shared_ptr<Agent>> AgentAssignment::takeDrop(Event *e)
{
	auto *forms = dynamic_cast<FormsEvent *>(e);
	// A release over the source list is no drop; isDragging is left for eventOccured to clear.
	if (!isDragging || !draggedAgentBox || (forms && forms->forms().RaisedBy == dragSourceList))
		return {};
	isDragging = false;
	draggedAgentBox->setVisible(false);
	// A drag that never showed moves nobody: the box still holds the rows of an earlier drag.
	if (!draggedThisTime)
		return {};
	draggedThisTime = false;
	// The agents are copied out, so moving them and changing rows afterwards cannot disturb the
	// caller's loop.
	std::vector<std::shared_ptr<Agent>> dropped;
	for (const auto &item : draggedAgentBox->Controls)
		if (auto who = item ? item->getData<Agent>() : nullptr)
			dropped.push_back(who);
	return dropped;
}

void AgentAssignment::dropIntoVehicle(Event *e, const std::shared_ptr<Vehicle> &target,
                                      const std::shared_ptr<Control> &redraw)
{
	const auto dropped = takeDrop(e);
	if (dropped.empty() || !target)
		return;
	const auto refused = [&](const UString &title, const UString &text) {
		if (onDropRefused)
			onDropRefused(title, text);
	};
	bool full = false, moved = false;
	for (const auto &who : dropped)
	{
		// For a passenger, the place that counts is where the vehicle is parked, not the agent's
		// own building reference.
		const StateRef<Building> from = who->currentVehicle ? who->currentVehicle->currentBuilding : who->currentBuilding;
		const bool aboard = who->currentVehicle && who->currentVehicle.getSp() == target;
		// The first soldier who is already aboard or stands elsewhere ends the whole drop. Being
		// aboard is no error and gives no message. Soldiers moved before that stay moved.
		if (aboard || from.id != target->currentBuilding.id)
		{
			// Those before it have moved: their rows follow them.
			if (moved)
				syncLists();
			if (!aboard)
				refused(tr("Vehicle elsewhere"),
				        formatRuntime(tr("{0} can only board {1} where it is parked, at {2}."), who->name, target->name,
				                      target->currentBuilding ? target->currentBuilding->name : tr("no building")));
			return;
		}
		// A refusal does not stop the loop; the others are still tried, but only the first refusal
		// is reported. With room for two and four dropped, the third gives the message and the
		// fourth fails silently.
		if (who->enterVehicle(*state, StateRef<Vehicle>(state.get(), target)))
			moved = true;
		else if (!full)
		{
			full = true;
			refused(tr("Vehicle full"), formatRuntime(tr("{0} has no room for {1}."), target->name, who->name));
		}
	}
	// Must come before the pick below: followVehiclePick selects the rows in the passenger list,
	// and the newcomers get theirs here.
	syncLists();
	// The vehicle's row holds the passenger list that redraws.
	if (auto row = redraw ? redraw->getParent() : nullptr; moved && pickBoardedVehicle && row)
		if (auto list = std::dynamic_pointer_cast<MultilistBox>(row->getParent()))
		{
			list->selectItem(row);
			// Does for this pick what selectVehicle does after a click: selects the passengers and
			// makes the vehicle current.
			followVehiclePick(row, true);
		}
	finishDrop(redraw);
}

void AgentAssignment::dropIntoBuilding(Event *e, const std::shared_ptr<Building> &target,
                                       const std::shared_ptr<Control> &redraw)
{
	const auto dropped = takeDrop(e);
	if (dropped.empty() || !target)
		return;
	bool moved = false;
	for (const auto &who : dropped)
	{
		const StateRef<Building> from = who->currentVehicle ? who->currentVehicle->currentBuilding : who->currentBuilding;
		// Soldiers can only step out into the building they are already at, so a vehicle parked
		// nowhere or elsewhere ends the drop, here without a message.
		if (!from || from.getSp() != target)
		{
			if (moved)
				syncLists();
			return;
		}
		who->enterBuilding(*state, from);
		moved = true;
	}
	syncLists();
	finishDrop(redraw);
}

void AgentAssignment::finishDrop(const std::shared_ptr<Control> &redraw)
{
	// `redraw` may be null when the target row has no agent list.
	if (redraw)
		redraw->setDirty();
	// The source list lays out again too (the rows of who left it are gone).
	if (dragSourceList)
		dragSourceList->clearSelection();
}

std::list<StateRef<Agent>> AgentAssignment::getSelectedAgents() const
{
	// Collects addresses in a set, so an agent met twice counts once; the lists themselves are
	// walked in display order.
	std::set<const Agent *> picked;
	auto collect = [&](const std::shared_ptr<MultilistBox> &list) {
		if (list)
			for (const auto &item : list->getSelectedItems())
				if (auto who = item->getData<Agent>())
					picked.insert(who.get());
	};
	if (auto box = findControlTyped<MultilistBox>("AGENT_SELECT_BOX"))
		for (const auto &entry : box->Controls)
		{
			// An entry's left list holds a single building row, so the first "AGENT_LIST" found
			// beneath it is that building's. On the right there is one per parked vehicle, hence
			// the extra loop.
			if (auto left = descendant<MultilistBox>(entry, "LEFT"))
				collect(descendant<MultilistBox>(left, "AGENT_LIST"));
			if (auto right = descendant<MultilistBox>(entry, "RIGHT"))
				if (auto parked = descendant<MultilistBox>(right, "VEHICLE_LIST"))
					for (const auto &row : parked->Controls)
						collect(descendant<MultilistBox>(row, "AGENT_LIST"));
		}
	// Walking the state's map instead of the set gives identifier order, where the set would give
	// order by address, and supplies the id each reference needs. `state` must not be null.
	std::list<StateRef<Agent>> result;
	for (const auto &[id, a] : state->agents)
		if (picked.count(a.get()))
			result.emplace_back(state.get(), id);
	return result;
}

std::list<StateRef<Vehicle>> AgentAssignment::getSelectedVehicles() const
{
	std::set<const Vehicle *> picked;
	if (auto box = findControlTyped<MultilistBox>("AGENT_SELECT_BOX"))
		for (const auto &entry : box->Controls)
			if (auto right = descendant<MultilistBox>(entry, "RIGHT"))
				if (auto parked = descendant<MultilistBox>(right, "VEHICLE_LIST"))
					for (const auto &item : parked->getSelectedItems())
						if (auto v = item->getData<Vehicle>())
							picked.insert(v.get());
	// Built the same way as the agents' result. It holds vehicles whose own row is picked; picking
	// passengers alone does not add their vehicle.
	std::list<StateRef<Vehicle>> result;
	for (const auto &[id, v] : state->vehicles)
		if (picked.count(v.get()))
			result.emplace_back(state.get(), id);
	return result;
}

} // namespace Vantorel
