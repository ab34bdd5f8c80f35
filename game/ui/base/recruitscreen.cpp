/*
 * Hires, dismisses and transfers staff by moving rows between nine lists, one for each player base
 * and a pool of hirable and released people. Rows are built in the constructor, get their
 * callbacks in begin and change lists in moveRow, all without touching the agents. orderOf works
 * out what a row means from its list and the agent's owner and home, so moving a row back cancels
 * its order. The totals, the limits and the execution rest on that comparison. closeScreen checks
 * funds and quarters for the whole set before executeOrders applies it.
 */
#include "game/ui/base/recruitscreen.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/ui/components/agentsheet.h"
#include "game/ui/components/controlgenerator.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <limits>

namespace Vantorel
{

namespace
{
// Ids and control classes that this screen and BaseStage look up in the form; a lookup that
// changes has to change here too.
constexpr FormControlId recruitControls[] = {
    controlId<ListBox>("LIST1"),
    controlId<ListBox>("LIST2"),
    controlId<ScrollBar>("LIST1_SCROLL"),
    controlId<ScrollBar>("LIST2_SCROLL"),
    controlId<Form>("AGENT_STATS_VIEW"),
    controlId<Form>("AGENT_PROFILE_VIEW"),
    controlId<Form>("PERSONNEL_STATS_VIEW"),
    controlId<Graphic>("MAGIC_ARROW"),
    controlId<Label>("TEXT_BUTTON_BASE_STATIC"),
    controlId<RadioButton>("BUTTON_SOLDIERS"),
    controlId<RadioButton>("BUTTON_PHYSCIS"),
    controlId<RadioButton>("BUTTON_BIOSCIS"),
    controlId<RadioButton>("BUTTON_ENGINRS"),
    controlId<Label>("AGENTS_CAPTION_LEFT"),
    controlId<Label>("TEXT_FUNDS"),
    controlId<Label>("TEXT_FUNDS_DELTA"),
    controlId<Graphic>("FACILITY_FIRST_FILL"),
    controlId<Label>("FACILITY_FIRST_TEXT"),
    controlId<GraphicButton>("BUTTON_OK"),
    controlId<Label>("TEXT_BUTTON_BASE"),
    controlId<GraphicButton>("BUTTON_BASE_1"),
};
constexpr FormIdTable recruitTable{"recruitscreen", recruitControls};

// The pool is the ninth list, index 8, after those of bases 0 to 7. The same value means no base
// in currentIndex and homeIndex, so it has to be ruled out before either result picks a list.
constexpr int HirePool = NoBaseIndex;
constexpr int ListCount = MaxPlayerBases + 1;

struct PersonnelKind
{
	AgentType::Role role;
	const char *button;
	const char *caption;
};
// The place in this table is the personnelType: 0 for soldiers up to 3 for engineers. Reordering
// it changes which kind the screen opens with, as the constructor starts at 0 and checks the
// soldiers' button.
constexpr PersonnelKind PersonnelKinds[] = {
    {AgentType::Role::Soldier, "BUTTON_SOLDIERS", "Ordaxis Agents"},
    {AgentType::Role::Physicist, "BUTTON_PHYSCIS", "Quantum Physicists"},
    {AgentType::Role::BioChemist, "BUTTON_BIOSCIS", "Biochemists"},
    {AgentType::Role::Engineer, "BUTTON_ENGINRS", "Engineers"},
};

std::shared_ptr<Agent> agentOf(const std::shared_ptr<Control> &row) { return row ? row->getData<Agent>() : nullptr; }

// An agent without a type counts as a soldier, though populateAgentList gives such an agent no
// row.
AgentType::Role roleOf(const Agent &agent) { return agent.type ? agent.type->role : AgentType::Role::Soldier; }

} // namespace

// The table is constant and has static storage, so the reference stays valid for the whole run.
const FormIdTable &recruitScreenFormIds() { return recruitTable; }

// Looks the role up without inserting it. A gap in the table makes the order free of charge, and
// the log names the table through what.
int roleAmount(const std::map<AgentType::Role, int> &table, AgentType::Role role, const char *what)
{
	auto found = table.find(role);
	if (found == table.end())
	{
		LogError("No {0} for the role {1}: counted as 0", what, static_cast<int>(role));
		return 0;
	}
	return found->second;
}

// Builds the rows but connects nothing: the callbacks need shared_from_this, which does not work
// before a shared pointer owns the screen, so begin connects them.
RecruitScreen::RecruitScreen(std::shared_ptr<GameState> state) : BaseStage(std::move(state))
{
	rankIcons = loadRankIcons();
	form = ui().getForm("recruitscreen");
	if (!form)
		LogError("Failed to load the form \"recruitscreen\"");
	agentStatsView = formControl<Form>(form, "AGENT_STATS_VIEW");
	agentProfileView = formControl<Form>(form, "AGENT_PROFILE_VIEW");
	personnelStatsView = formControl<Form>(form, "PERSONNEL_STATS_VIEW");
	hideSheets();
	magicArrow = formControl<Graphic>(form, "MAGIC_ARROW");
	baseNameLabel = formControl<Label>(form, "TEXT_BUTTON_BASE_STATIC");
	// Checked before begin connects the buttons, so this does not call setDisplayType.
	if (auto soldiers = formControl<RadioButton>(form, "BUTTON_SOLDIERS"))
		soldiers->setChecked(true);
	personnelType = 0;
	highlight = MiniBaseHighlight::Quarters;
	populateAgentList();
}

RecruitScreen::~RecruitScreen() = default;

std::vector<std::shared_ptr<Image>> RecruitScreen::loadRankIcons()
{
	std::vector<std::shared_ptr<Image>> icons;
	auto &fw = Framework::getInstance();
	// Images 12 to 18 become entries 0 to 6. An empty image still takes its place, so the later
	// icons do not shift.
	for (int i = 12; i <= 18; i++)
	{
		auto icon = fw.data ? fw.data->loadImage(format(
		                          "PCK:ordaxis3/tacdata/tacbut.pck:ordaxis3/tacdata/tacbut.tab:{0}:ordaxis3/tacdata/tactical.pal", i))
		                    : nullptr;
		icons.push_back(icon);
	}
	return icons;
}

void RecruitScreen::personnelSheet(const Agent &agent, const std::shared_ptr<Form> &form)
{
	if (!form)
		return;
	if (auto name = form->findControlTyped<Label>("AGENT_NAME"))
		name->setText(agent.name);
	if (auto portrait = form->findControlTyped<Graphic>("SELECTED_PORTRAIT"))
	{
		// Stays empty when the type, gender or portrait is missing; setting it all the same clears
		// the picture of the agent shown before.
		std::shared_ptr<Image> photo;
		if (agent.type)
		{
			auto gender = agent.type->portraits.find(agent.gender);
			if (gender != agent.type->portraits.end())
			{
				auto picture = gender->second.find(agent.portrait);
				if (picture != gender->second.end())
					photo = picture->second.photo;
			}
		}
		if (!photo)
			LogWarning("Agent \"{0}\" has no portrait to show", agent.name);
		portrait->setImage(photo);
	}
	if (auto skill = form->findControlTyped<Label>("VALUE_SKILL"))
		skill->setText(format("{0}", agent.getSkill()));
}

void RecruitScreen::hideSheets()
{
	for (const auto &view : {agentStatsView, agentProfileView, personnelStatsView})
		if (view)
			view->setVisible(false);
}

bool RecruitScreen::isPlayers(const Agent &agent) const { return agent.owner == state->getPlayer(); }

int RecruitScreen::currentIndex() const { return playerBaseIndex(*state, currentBase()); }

// Read from the game state, not from the lists: while rows are being moved it still names the base
// the agent came from. A home building outside the player's bases gives NoBaseIndex.
int RecruitScreen::homeIndex(const Agent &agent) const
{
	if (!agent.homeBuilding || agent.homeBuilding->base.id.empty())
		return NoBaseIndex;
	auto found = state->player_bases.find(agent.homeBuilding->base.id);
	return found == state->player_bases.end() ? NoBaseIndex : playerBaseIndex(*state, found->second);
}

void RecruitScreen::populateAgentList()
{
	// All nine lists exist from here on, so indexes up to HirePool need no size check.
	agentLists.assign(ListCount, {});
	auto list2 = formControl<ListBox>(form, "LIST2");
	const int width = list2 ? list2->Size.x : 200;
	for (const auto &[id, agent] : state->agents)
	{
		if (!agent || !agent->type)
			continue;
		const SkillDisplay kind = roleOf(*agent) != AgentType::Role::Soldier ? SkillDisplay::Below : SkillDisplay::Hidden;
		if (!isPlayers(*agent))
		{
			// Tested first because the next check reads through the owner. People of other owners
			// are offered only if that owner lists their type as hirable.
			if (!agent->owner)
				continue;
			if (!agent->owner->hirableAgentTypes.count(agent->type))
				continue;
			auto row = ControlGenerator::createAgentControl(*state, agent, width, kind, -1, false);
			if (row)
				agentLists[HirePool].push_back(row);
			continue;
		}
		// A passenger counts as being where the vehicle stands. Own people who are away from home,
		// or in a vehicle outside any building, get no row and so cannot be given an order here.
		StateRef<Building> location = agent->currentBuilding;
		if (location.id.empty() && agent->currentVehicle)
			location = agent->currentVehicle->currentBuilding;
		if (location.id.empty() || location.id != agent->homeBuilding.id)
			continue;
		const int home = homeIndex(*agent);
		// NoBaseIndex equals HirePool, so without this test an own agent would land in the pool
		// and count as a dismissal.
		if (home == NoBaseIndex)
			continue;
		auto row = ControlGenerator::createAgentControl(*state, agent, width, kind, -1, false);
		if (row)
			agentLists[home].push_back(row);
	}
}

void RecruitScreen::begin()
{
	// Connected once only: a second set of callbacks would move a clicked row to the other list
	// and straight back.
	if (!rowCallbacksBound && form)
	{
		rowCallbacksBound = true;
		std::weak_ptr<RecruitScreen> weakThis = std::static_pointer_cast<RecruitScreen>(shared_from_this());
		for (size_t t = 0; t < std::size(PersonnelKinds); t++)
			connectControl<RadioButton>(form, PersonnelKinds[t].button, FormEventType::CheckBoxSelected,
			                            [weakThis, t](FormsEvent *) {
				                            if (auto self = weakThis.lock())
					                            self->setDisplayType(static_cast<int>(t));
			                            });
		// One handler serves both lists and finds the right one through the control that raised
		// the event.
		auto hover = [weakThis](FormsEvent *e) {
			auto self = weakThis.lock();
			auto list = e ? std::dynamic_pointer_cast<ListBox>(e->forms().RaisedBy) : nullptr;
			if (!self || !list)
				return;
			if (auto agent = list->getHoveredData<Agent>())
				self->displayAgentStats(*agent);
		};
		for (const char *id : {"LIST1", "LIST2"})
			connectControl<ListBox>(form, id, FormEventType::ListBoxChangeHover, hover);
		// Rows of every base and kind are connected now, since setDisplayType only chooses which
		// of them the list boxes show.
		for (auto &list : agentLists)
			for (auto &row : list)
			{
				// Weak, because the row holds this callback: a shared pointer to itself would keep
				// the row alive for good.
				std::weak_ptr<Control> weakRow = row;
				row->addCallback(FormEventType::MouseClick, [weakThis, weakRow](FormsEvent *) {
					auto self = weakThis.lock();
					auto clicked = weakRow.lock();
					if (self && clicked)
						self->moveRow(clicked);
				});
			}
	}
	// Comes last, as it calls changeBase, which fills the list boxes.
	BaseStage::begin();
}

void RecruitScreen::changeBase(std::shared_ptr<Base> newBase)
{
	// Has to go first: the name, the lists and the totals below read the new base back through
	// currentBase.
	BaseStage::changeBase(newBase);
	auto base = currentBase();
	if (auto label = std::dynamic_pointer_cast<Label>(baseNameLabel))
		label->setFittedText(base ? base->name : UString());
	// setDisplayType hides the sheets only when the kind changes, and here it is called with the
	// kind unchanged.
	hideSheets();
	setDisplayType(personnelType);
}

void RecruitScreen::setDisplayType(int type)
{
	if (type < 0 || type >= static_cast<int>(std::size(PersonnelKinds)))
		return;
	// The same type is not a reason to return early: changeBase relies on the refill below.
	if (type != personnelType)
	{
		hideSheets();
		personnelType = type;
	}
	for (const char *id : {"LIST1_SCROLL", "LIST2_SCROLL"})
		if (auto scroll = formControl<ScrollBar>(form, id))
			scroll->setValue(0);
	auto list1 = formControl<ListBox>(form, "LIST1");
	auto list2 = formControl<ListBox>(form, "LIST2");
	// Only the boxes are emptied; the rows live on in agentLists with their callbacks and pending
	// orders.
	if (list1)
		list1->clear();
	if (list2)
		list2->clear();
	const auto role = PersonnelKinds[personnelType].role;
	const int current = currentIndex();
	auto fill = [role](const std::shared_ptr<ListBox> &list, const std::vector<std::shared_ptr<Control>> &rows) {
		if (!list)
			return;
		for (const auto &row : rows)
			if (auto agent = agentOf(row); agent && roleOf(*agent) == role)
				list->addItem(row);
	};
	// Without a current base the left list stays empty; index 8 would show the pool on both sides.
	if (current != NoBaseIndex)
		fill(list1, agentLists[current]);
	fill(list2, agentLists[HirePool]);
	if (auto caption = formControl<Label>(form, "AGENTS_CAPTION_LEFT"))
		caption->setText(tr(PersonnelKinds[personnelType].caption));
	updateFormValues();
}

// A click moves a row between the current base and the pool, so a transfer takes two clicks: from
// base 0 into the pool, then, with base 2 selected, from the pool into base 2. In between it
// counts as a dismissal.
void RecruitScreen::moveRow(const std::shared_ptr<Control> &row)
{
	const int current = currentIndex();
	if (current == NoBaseIndex)
		return;
	auto list1 = formControl<ListBox>(form, "LIST1");
	auto list2 = formControl<ListBox>(form, "LIST2");
	auto &here = agentLists[current];
	auto &pool = agentLists[HirePool];
	auto at = std::find(here.begin(), here.end(), row);
	if (at != here.end())
	{
		if (list1)
			list1->removeItem(row);
		if (list2)
			list2->addItem(row);
		// The row parameter must not refer to the list element itself, which is erased here before
		// row is used again; the click callback passes its own copy of the pointer.
		here.erase(at);
		pool.push_back(row);
	}
	else
	{
		auto inPool = std::find(pool.begin(), pool.end(), row);
		if (inPool == pool.end())
			return;
		auto base = currentBase();
		// quartersDelta already holds the pending moves, so one more is asked for. An own agent
		// released and then put back goes from -1 to 0. Exactly 100 percent still fits.
		if (base && base->getUsage(*state, FacilityType::Capacity::Quarters, quartersDelta + 1) > 100.0f)
		{
			LogInfo("No quarters for one more at the base");
			pushNotice(tr("Accomodation exceeded"), tr("Transfer limited by available accommodation."));
		}
		else
		{
			if (list2)
				list2->removeItem(row);
			if (list1)
				list1->addItem(row);
			pool.erase(inPool);
			here.push_back(row);
		}
	}
	updateFormValues();
}

// For an agent whose home is base 0, list 0 means no order, list 2 a transfer and list 8 a
// dismissal. Someone not yet the player's is a hire in list 2 and no order in the pool.
RecruitScreen::Order RecruitScreen::orderOf(int list, const Agent &agent) const
{
	if (!isPlayers(agent))
		return list < MaxPlayerBases ? Order::Hire : Order::None;
	if (list >= MaxPlayerBases)
		return Order::Dismissal;
	return homeIndex(agent) == list ? Order::None : Order::Transfer;
}

// Gives the amount to pay, which callers subtract from the balance; a transfer costs nothing.
int64_t RecruitScreen::orderCost(Order order, const Agent &agent) const
{
	if (order == Order::Hire)
		return roleAmount(state->agent_salary, roleOf(agent), "salary");
	if (order == Order::Dismissal)
		return roleAmount(state->agent_fired_penalty, roleOf(agent), "dismissal penalty");
	return 0;
}

// Rows without an order are visited too, as Order::None, so each visitor has to sort them out
// itself.
void RecruitScreen::forEachOrder(const std::function<void(int list, Agent &agent, Order order)> &visit) const
{
	for (int k = 0; k < ListCount; k++)
		for (const auto &row : agentLists[k])
			if (auto agent = agentOf(row))
				visit(k, *agent, orderOf(k, *agent));
}

// With a salary of 600 and a penalty of 200, two hires and one dismissal give -1400.
int64_t RecruitScreen::pendingChange() const
{
	int64_t change = 0;
	forEachOrder([&](int, Agent &agent, Order order) { change -= orderCost(order, agent); });
	return change;
}

void RecruitScreen::updateFormValues()
{
	quartersDelta = 0;
	const int i = currentIndex();
	// Counts for the current base alone: +1 for a hire or transfer in its list, -1 for one of its
	// own people in another list, the pool included. Two hires and one dismissal give +1.
	forEachOrder([&](int k, Agent &agent, Order order) {
		if (i == NoBaseIndex)
			return;
		if (k == i && (order == Order::Hire || order == Order::Transfer))
			quartersDelta++;
		else if (k != i && isPlayers(agent) && homeIndex(agent) == i)
			quartersDelta--;
	});
	const int64_t change = pendingChange();
	auto player = state->getPlayer();
	const int64_t balance = player ? player->balance : 0;
	const int64_t shown = std::clamp<int64_t>(balance + change, std::numeric_limits<int>::min(),
	                                          std::numeric_limits<int>::max());
	if (textFunds)
		textFunds->setText(formatAsCurrency(static_cast<int>(shown)));
	else if (auto funds = formControl<Label>(form, "TEXT_FUNDS"))
		funds->setText(formatAsCurrency(static_cast<int>(shown)));
	const int shownChange =
	    static_cast<int>(std::clamp<int64_t>(change, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
	if (auto delta = formControl<Label>(form, "TEXT_FUNDS_DELTA"))
		delta->setText(format("{0}{1}", change > 0 ? "+" : "", formatAsCurrency(shownChange)));
	updateBaseHighlight();
}

void RecruitScreen::updateBaseHighlight()
{
	auto base = currentBase();
	const float usage = base ? base->getUsage(*state, FacilityType::Capacity::Quarters, quartersDelta) : 0.0f;
	// The bar drops the fraction while the text rounds it: a usage of 99.6 fills 99 percent and
	// reads 100%.
	fillBaseBar(static_cast<int>(usage));
	if (auto text = formControl<Label>(form, "FACILITY_FIRST_TEXT"))
		text->setText(format("{0:.0f}%", usage));
}

void RecruitScreen::fillBaseBar(int percentage)
{
	auto bar = formControl<Graphic>(form, "FACILITY_FIRST_FILL");
	if (!bar)
		return;
	bar->setVisible(true);
	// Tested before the casts below, where a negative size would turn into a huge unsigned one.
	if (bar->Size.x <= 0 || bar->Size.y <= 0)
		return;
	const Vec2<unsigned> size{static_cast<unsigned>(bar->Size.x), static_cast<unsigned>(bar->Size.y)};
	auto image = std::make_shared<RGBImage>(size, Colour(0, 0, 0, 0));
	{
		// The inner block ends the lock before the image is handed to the graphic.
		RGBImageLock lock(image, ImageLockUse::Write);
		const int height = bar->Size.y;
		// Whole rows, rounded down: 50 percent of a height of 31 gives 15. They are counted up
		// from the bottom edge, and j starts at 1 because row height itself lies outside the
		// image.
		const int fill = std::clamp(percentage, 0, 100) * height / 100;
		for (unsigned x = 0; x < 2 && x < size.x; x++)
			for (int j = 1; j <= fill; j++)
				lock.set({x, static_cast<unsigned>(height - j)}, Colour(255, 0, 0, 255));
	}
	bar->setImage(image);
}

void RecruitScreen::displayAgentStats(const Agent &agent)
{
	auto show = [](const std::shared_ptr<Form> &view, bool visible) {
		if (view)
			view->setVisible(visible);
	};
	// Scientists and engineers have one sheet, soldiers two. Each branch also hides the other's
	// views, because the agent hovered before may have been of the other kind.
	if (roleOf(agent) != AgentType::Role::Soldier)
	{
		personnelSheet(agent, personnelStatsView);
		show(personnelStatsView, true);
		show(agentStatsView, false);
		show(agentProfileView, false);
		return;
	}
	AgentSheet(agentProfileView, agentStatsView).display(agent, rankIcons, false);
	show(agentStatsView, true);
	show(agentProfileView, true);
	show(personnelStatsView, false);
}

void RecruitScreen::attemptCloseScreen()
{
	if (!admitClose())
		return;
	int hires = 0;
	int transfers = 0;
	int dismissals = 0;
	// Each comparison adds 0 or 1, so a row without an order counts nowhere.
	forEachOrder([&](int, Agent &, Order order) {
		hires += order == Order::Hire;
		transfers += order == Order::Transfer;
		dismissals += order == Order::Dismissal;
	});
	if (hires == 0 && transfers == 0 && dismissals == 0)
	{
		closeScreen(false);
		return;
	}
	UString message = formatRuntime(tr("{0} unit(s) hired\n{1} unit(s) fired."), hires, dismissals);
	if (transfers > 0)
		message = formatRuntime(tr("{0}\n({1} unit(s) transferred)"), message, transfers);
	std::weak_ptr<RecruitScreen> weakThis = std::static_pointer_cast<RecruitScreen>(shared_from_this());
	// The first callback carries the orders out, the second closes and drops them. Cancel is given
	// none, so the orders stay pending.
	Framework::getInstance().queueStageCommand(StageCmd(
	    StageCmd::Command::Push,
	    makeMessageBox(
	        tr("Confirm Orders"), message, MessageBox::YesNoCancel,
	        [weakThis]() {
		        if (auto self = weakThis.lock())
			        self->closeScreen(true);
	        },
	        [weakThis]() {
		        if (auto self = weakThis.lock())
			        self->closeScreen(false);
	        })));
}

void RecruitScreen::closeScreen(bool confirmed)
{
	auto &fw = Framework::getInstance();
	if (!confirmed)
	{
		// The flag keeps a second Pop from being queued when this runs again before the first is
		// applied.
		if (!closing)
		{
			closing = true;
			fw.queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
		}
		return;
	}
	// Covers all bases at once, where quartersDelta covers only the current one. A transfer from
	// base 0 to base 2 gives counts[0] = -1 and counts[2] = +1; a hire only adds and a dismissal
	// only takes away.
	std::array<int, MaxPlayerBases> counts{};
	int64_t change = 0;
	forEachOrder([&](int k, Agent &agent, Order order) {
		change -= orderCost(order, agent);
		if (order == Order::None)
			return;
		if (order != Order::Hire)
			if (const int home = homeIndex(agent); home < MaxPlayerBases)
				counts[home]--;
		// Hires and transfers come only from lists 0 to 7, so k stays inside counts; list 8 yields
		// dismissals or no order.
		if (order != Order::Dismissal)
			counts[k]++;
	});
	auto player = state->getPlayer();
	// The whole set is weighed against the balance at once, and a missing player is refused in the
	// same way.
	if (!player || !balanceCovers(player->balance, change))
	{
		LogInfo("Orders refused: not enough funds");
		pushNotice(tr("Funds exceeded"), tr("Order limited by your available funds."));
		return;
	}
	// Each base is checked before the first order is carried out, so a refusal leaves no half of
	// the orders done.
	for (int j = 0; j < MaxPlayerBases; j++)
	{
		auto base = playerBaseAt(*state, j);
		if (!base || base->getUsage(*state, FacilityType::Capacity::Quarters, counts[j]) <= 100.0f)
			continue;
		LogInfo("Orders refused: no quarters at a base");
		pushNotice(tr("Accomodation exceeded"), tr("Transfer limited by available accommodation."));
		if (base != currentBase())
		{
			// The button is set before the base changes, because the red frame is drawn only when
			// this button stands for the current base.
			for (const auto &button : baseButtons)
				if (button && button->getData<Base>() == base)
					currentBaseButton = button;
			changeBase(base);
		}
		return;
	}
	executeOrders();
	if (!closing)
	{
		closing = true;
		fw.queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
	}
}

void RecruitScreen::executeOrders()
{
	auto player = state->getPlayer();
	for (int k = 0; k < MaxPlayerBases; k++)
	{
		auto base = playerBaseAt(*state, k);
		if (!base)
			continue;
		for (const auto &row : agentLists[k])
		{
			auto agent = agentOf(row);
			if (!agent)
				continue;
			// orderOf reads the owner and home, so it has to be asked before hire or transfer acts
			// on the agent.
			const auto order = orderOf(k, *agent);
			if (order == Order::None)
				continue;
			// Tested before any money is taken, so a skipped order costs nothing.
			if (!base->building)
			{
				LogError("Base \"{0}\" has no building: order skipped", base->name);
				continue;
			}
			if (order == Order::Hire)
			{
				agent->hire(*state, base->building);
				if (player)
					player->balance -= static_cast<int>(orderCost(order, *agent));
				continue;
			}
			// Staff with a lab are taken off it before they move to the other base.
			if (roleOf(*agent) != AgentType::Role::Soldier && !agent->lab_assigned.id.empty() && agent->lab_assigned)
				Lab::removeAgent(agent->lab_assigned, StateRef<Agent>(state.get(), agent));
			agent->transfer(*state, base->building);
		}
	}
	// The pool also holds hirable people nobody picked; orderOf gives None for them and they are
	// left alone.
	for (const auto &row : agentLists[HirePool])
	{
		auto agent = agentOf(row);
		if (!agent || orderOf(HirePool, *agent) != Order::Dismissal)
			continue;
		if (player)
			player->balance -= static_cast<int>(orderCost(Order::Dismissal, *agent));
		// Stays empty when the home building belongs to no player base; the equipment is then not
		// stored anywhere.
		std::shared_ptr<Base> home;
		if (agent->homeBuilding && !agent->homeBuilding->base.id.empty())
		{
			auto found = state->player_bases.find(agent->homeBuilding->base.id);
			if (found != state->player_bases.end())
				home = found->second;
		}
		if (home)
		{
			// Ammunition is stored by rounds and anything else as one piece, the units in which
			// BuyAndSellScreen takes stock out. A weapon with 7 rounds left adds 7 to its clip
			// type and 1 to its own.
			auto store = [&home](const StateRef<AEquipmentType> &type, int rounds) {
				if (type.id.empty() || !type)
					return;
				home->inventoryAgentEquipment[type.id] +=
				    static_cast<unsigned>(std::max(0, type->type == AEquipmentType::Type::Ammo ? rounds : 1));
			};
			for (const auto &item : agent->equipment)
			{
				if (!item)
					continue;
				// A loaded weapon gives its clip (the rounds left) and then itself.
				if (!item->payloadType.id.empty())
				{
					store(item->payloadType, item->ammo);
					store(item->type, 1);
				}
				else
					store(item->type, item->ammo);
			}
		}
		// Comes after the storing, which still reads the agent's home and equipment.
		agent->die(*state, true);
		agent->handleDeath(*state);
	}
	// Waits until both passes are over, as they walk agents and bases of the state.
	state->cleanUp();
}

void RecruitScreen::eventOccurred(Event *e)
{
	// Also true for an empty event, so e can be read below. A close key only clicks BUTTON_OK;
	// that click comes back as a FormInteraction event and reaches attemptCloseScreen further
	// down.
	if (formTakesEvent(form, e, true))
		return;
	if (e->type() == EventType::MouseMove)
	{
		// The arrow shows while the pointer is at or left of the arrow's own x and vanishes to the
		// right of it.
		if (magicArrow)
			magicArrow->setVisible(static_cast<MouseEvent *>(e)->mouse().x <= magicArrow->resolvedLocation.x);
		return;
	}
	if (e->type() == EventType::FormInteraction)
	{
		auto &data = static_cast<FormsEvent *>(e)->forms();
		if (data.EventFlag == FormEventType::ButtonClick && data.RaisedBy && data.RaisedBy->Name == "BUTTON_OK")
			attemptCloseScreen();
	}
}

void RecruitScreen::update()
{
	if (form)
		form->update();
}

void RecruitScreen::render()
{
	renderPreviousStage();
	// The two labels take turns: the current base's name is hidden while the hovered base's name
	// is visible.
	if (baseNameLabel && textButtonBase)
		baseNameLabel->setVisible(!textButtonBase->Visible);
	if (form)
		form->render();
	// Drawn after the form, or the form's buttons would cover the red frame.
	BaseStage::render();
}

void RecruitScreen::resume()
{
	refreshFunds();
}

} // namespace Vantorel
