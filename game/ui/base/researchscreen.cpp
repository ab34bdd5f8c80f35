/*
 * Runs the lab screen of a base: picks a lab, moves staff in and out of it, and shows or changes
 * its project. The viewed facility is the shared state: choosing a lab row or changing base sets
 * it, then setCurrentLabInfo() rebuilds both staff lists from the game state and ends in
 * updateProgressInfo(). Assigning and removing staff edit the agent and the lab together before
 * that refresh, which compares the two. The base remembers the viewed facility, and changeBase()
 * reads it back from there. render() notes the lab's current topic each frame, for the key handler
 * to use.
 */
#include "game/ui/base/researchscreen.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/base/researchselect.h"
#include "game/ui/components/controlgenerator.h"
#include "game/ui/components/formids.h"
#include "game/ui/components/listsync.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{
// Each id is paired with the control class that the code below casts it to, so a change of class
// in a formControl call needs the same change here.
constexpr FormControlId researchScreenControls[] = {
    controlId<Graphic>("MAGIC_ARROW"),
    controlId<ListBox>("LIST_SMALL_LABS"),
    controlId<ListBox>("LIST_LARGE_LABS"),
    controlId<ListBox>("LIST_UNASSIGNED"),
    controlId<ListBox>("LIST_ASSIGNED"),
    controlId<Label>("TEXT_LAB_TYPE"),
    controlId<Label>("TEXT_TOTAL_SKILL"),
    controlId<Graphic>("GRAPHIC_PROGRESS_BAR"),
    controlId<Label>("TEXT_CURRENT_PROJECT"),
    controlId<Label>("TEXT_PROJECT_COMPLETION"),
    controlId<Graphic>("MANUFACTURE_BG"),
    controlId<ScrollBar>("MANUFACTURE_QUANTITY_SLIDER"),
    controlId<GraphicButton>("MANUFACTURE_QUANTITY_DOWN"),
    controlId<GraphicButton>("MANUFACTURE_QUANTITY_UP"),
    controlId<Label>("TEXT_QUANTITY"),
    controlId<Label>("TEXT_NUMBER_TO_MAKE"),
    controlId<Label>("TEXT_FUNDS"),
    controlId<Label>("TEXT_BUTTON_BASE"),
    controlId<GraphicButton>("BUTTON_BASE_1"),
    controlId<GraphicButton>("BUTTON_OK"),
    controlId<GraphicButton>("BUTTON_RESEARCH_NEWPROJECT"),
    controlId<GraphicButton>("BUTTON_RESEARCH_CANCELPROJECT"),
};
constexpr FormIdTable researchScreenTable{"researchscreen", researchScreenControls};

// These are shown and hidden as one group. Their classes differ, so updateProgressInfo() looks
// them up as plain controls by name.
constexpr const char *ManufactureControls[] = {"MANUFACTURE_BG",          "MANUFACTURE_QUANTITY_SLIDER",
                                               "MANUFACTURE_QUANTITY_DOWN", "MANUFACTURE_QUANTITY_UP",
                                               "TEXT_QUANTITY",           "TEXT_NUMBER_TO_MAKE"};

// Gives the facility's lab, or null for a null facility or one whose lab reference is empty.
// Callers test the result instead of repeating both checks.
std::shared_ptr<Lab> labOf(const std::shared_ptr<Facility> &facility)
{
	if (!facility || facility->lab.id.empty())
		return nullptr;
	return facility->lab.getSp();
}
} // namespace

// The table has static storage, so the reference stays valid for the whole run.
const FormIdTable &researchScreenFormIds() { return researchScreenTable; }

// Gives the finished share of the lab's work from 0 to 1. Research counts the hours stored in the
// topic itself, while manufacture counts the whole order of the lab, finished items included.
float labCompletionFraction(const Lab &lab, const ResearchTopic &topic)
{
	float numerator = 0.0f;
	float denominator = 0.0f;
	switch (topic.type)
	{
		case ResearchTopic::Type::BioChem:
		case ResearchTopic::Type::Physics:
			numerator = static_cast<float>(topic.man_hours_progress);
			denominator = static_cast<float>(topic.man_hours);
			break;
		case ResearchTopic::Type::Engineering:
			// With 2 of 5 items done at 100 hours each and 50 hours put into the third, this is 2
			// * 100 + 50 = 250 of 5 * 100 = 500, so 0.5.
			numerator = static_cast<float>(lab.manufacture_done * topic.man_hours + lab.manufacture_man_hours_invested);
			denominator = static_cast<float>(lab.manufacture_goal * topic.man_hours);
			break;
		default:
			LogError("Unknown lab type");
			return 0.0f;
	}
	// A topic without hours or an order for no items would divide by zero; it reads as not
	// started.
	if (denominator <= 0.0f)
		return 0.0f;
	const float f = numerator / denominator;
	if (!std::isfinite(f))
		return 0.0f;
	// Progress can pass the goal, for example 120 of 100 hours gives 1.2. The bar and the
	// percentage rely on a value of at most 1.
	return std::clamp(f, 0.0f, 1.0f);
}

int manufactureQuantityFromSlider(int value)
{
	return std::clamp(value, MinManufactureQuantity, MaxManufactureQuantity);
}

// True for a chemistry, physics or workshop facility with no build time left. The type is tested
// first because the capacity is read through it, and changeBase() relies on that test when it
// reads the size.
bool isFinishedLabFacility(const Facility &facility)
{
	if (facility.buildTime != 0 || !facility.type)
		return false;
	const auto capacity = facility.type->capacityType;
	return capacity == FacilityType::Capacity::Chemistry || capacity == FacilityType::Capacity::Physics ||
	       capacity == FacilityType::Capacity::Workshop;
}

// Maps a capacity to the lab's title and to the staff role that may work there. For other
// capacities the known flag is false, and the title is then shown without translation.
LabKind labKindOf(FacilityType::Capacity capacity)
{
	switch (capacity)
	{
		case FacilityType::Capacity::Chemistry:
			return {"Biochemistry", AgentType::Role::BioChemist, true};
		case FacilityType::Capacity::Physics:
			return {"Quantum Physics", AgentType::Role::Physicist, true};
		case FacilityType::Capacity::Workshop:
			return {"Engineering", AgentType::Role::Engineer, true};
		default:
			return {"UNKNOWN", AgentType::Role::BioChemist, false};
	}
}

ResearchScreen::ResearchScreen(std::shared_ptr<GameState> state, std::shared_ptr<Facility> facility)
    : BaseStage(std::move(state))
{
	// A missing form is only logged, so later code has to cope with a null form.
	form = ui().getForm("researchscreen");
	if (!form)
		LogError("Failed to load the form \"researchscreen\"");
	magicArrow = formControl<Graphic>(form, "MAGIC_ARROW");
	highlight = MiniBaseHighlight::Labs;
	if (facility)
	{
		// The facility may belong to a base other than the current one, so its owner becomes the
		// current base before the facility is remembered there.
		for (const auto &[id, base] : this->state->player_bases)
		{
			if (!base)
				continue;
			if (std::find(base->facilities.begin(), base->facilities.end(), facility) != base->facilities.end())
			{
				this->state->current_base = StateRef<Base>(this->state.get(), base);
				break;
			}
		}
		viewFacility = facility;
		// changeBase() takes the viewed lab from the base's selectedFacility, so a facility passed
		// in must be stored there or the earlier choice would win.
		if (auto base = currentBase())
			base->selectedFacility = facility;
	}
	else if (auto base = currentBase())
		viewFacility = base->selectedFacility.lock();
	// The scroll bars stay hidden until populateLabList() has measured the rows and knows whether
	// they overflow.
	for (const char *id : {"LIST_SMALL_LABS", "LIST_LARGE_LABS"})
		if (auto list = formControl<ListBox>(form, id))
			if (auto scroller = list->getScroller())
				scroller->setVisible(false);
	auto unassigned = formControl<ListBox>(form, "LIST_UNASSIGNED");
	// Taken once here and captured by value: the row maker below uses this width for every
	// unassigned row, and 0 if the list is missing.
	const int unassignedWidth = unassigned ? unassigned->Size.x : 0;
	// The screen owns the lists' helpers, so they never outlive it.
	unassignedRows = std::make_unique<ListSync<Agent, AgentInfo>>(
	    unassigned, [this, unassignedWidth](const std::shared_ptr<Agent> &, const AgentInfo &info) {
		    return ControlGenerator::createAgentControlFromInfo(*this->state, info, unassignedWidth, SkillDisplay::Below);
	    });
	assignedRows = std::make_unique<ListSync<Agent, AgentInfo>>(
	    formControl<ListBox>(form, "LIST_ASSIGNED"), [this](const std::shared_ptr<Agent> &, const AgentInfo &info) {
		    return ControlGenerator::createAgentControlFromInfo(*this->state, info, 160, SkillDisplay::Beside);
	    });
}

ResearchScreen::~ResearchScreen() = default;

size_t ResearchScreen::staffRowsMade() const { return unassignedRows->rowsMade() + assignedRows->rowsMade(); }

// Stores the viewed facility in the current base. The base holds it weakly, so a facility that no
// longer exists comes back as null.
void ResearchScreen::rememberLab()
{
	if (auto base = currentBase())
		base->selectedFacility = viewFacility;
}

// Makes the row chosen in one lab list the viewed lab. The other list loses its selection, since
// setCurrentLabInfo() takes the small list's selected row first when it updates the staff count.
void ResearchScreen::selectLab(const UString &listId, const UString &otherListId)
{
	if (auto other = formControl<ListBox>(form, otherListId))
		other->setSelected(nullptr);
	auto list = formControl<ListBox>(form, listId);
	auto row = list ? list->getSelectedItem() : nullptr;
	// With no row selected the viewed facility becomes null, and setCurrentLabInfo() then empties
	// the staff lists.
	viewFacility = row ? row->getData<Facility>() : nullptr;
	setCurrentLabInfo();
}

void ResearchScreen::begin()
{
	// The lab lists' callbacks once, before the base stage fills them.
	if (!agentCallbacksBound && form)
	{
		// shared_from_this() can't be used in the constructor, so the callbacks are bound here.
		// They hold the screen weakly: a strong pointer kept in the screen's own form would keep
		// the screen alive forever.
		std::weak_ptr<ResearchScreen> weakThis = std::static_pointer_cast<ResearchScreen>(shared_from_this());
		connectControl<ListBox>(form, "LIST_SMALL_LABS", FormEventType::ListBoxChangeSelected, [weakThis](FormsEvent *) {
			if (auto self = weakThis.lock())
				self->selectLab("LIST_SMALL_LABS", "LIST_LARGE_LABS");
		});
		connectControl<ListBox>(form, "LIST_LARGE_LABS", FormEventType::ListBoxChangeSelected, [weakThis](FormsEvent *) {
			if (auto self = weakThis.lock())
				self->selectLab("LIST_LARGE_LABS", "LIST_SMALL_LABS");
		});
	}
	BaseStage::begin();
	if (viewFacility)
		rememberLab();
	if (agentCallbacksBound || !form)
		return;
	// Set only after both steps, because the lab list block above tests the same flag. A second
	// begin() therefore binds nothing twice.
	agentCallbacksBound = true;
	std::weak_ptr<ResearchScreen> weakThis = std::static_pointer_cast<ResearchScreen>(shared_from_this());
	connectControl<ListBox>(form, "LIST_UNASSIGNED", FormEventType::ListBoxChangeSelected, [weakThis](FormsEvent *) {
		if (auto self = weakThis.lock())
			self->assignSelectedAgent();
	});
	connectControl<ListBox>(form, "LIST_ASSIGNED", FormEventType::ListBoxChangeSelected, [weakThis](FormsEvent *) {
		if (auto self = weakThis.lock())
			self->removeSelectedAgent();
	});
}

// Sorts the new base's finished labs by size, settles which one is viewed and refills the screen.
// The base stage goes first, as currentBase() is read after it.
void ResearchScreen::changeBase(std::shared_ptr<Base> newBase)
{
	BaseStage::changeBase(newBase);
	smallLabs.clear();
	largeLabs.clear();
	auto base = currentBase();
	if (base)
	{
		for (const auto &facility : base->facilities)
		{
			if (!facility || !isFinishedLabFacility(*facility))
				continue;
			(facility->type->size == 1 ? smallLabs : largeLabs).push_back(facility);
		}
		// The remembered lab is looked up before the rows are made, because populateLabList()
		// selects the row that matches viewFacility.
		viewFacility = base->selectedFacility.lock();
		// A remembered facility that is no finished lab of this base any more is not shown.
		if (viewFacility && std::find(smallLabs.begin(), smallLabs.end(), viewFacility) == smallLabs.end() &&
		    std::find(largeLabs.begin(), largeLabs.end(), viewFacility) == largeLabs.end())
			viewFacility = nullptr;
	}
	else
		viewFacility = nullptr;
	// Falls back to the first small lab, then to the first large one. A base with no finished lab
	// leaves this null.
	if (!viewFacility)
		viewFacility = !smallLabs.empty() ? smallLabs.front() : !largeLabs.empty() ? largeLabs.front() : nullptr;
	populateLabList("LIST_SMALL_LABS", smallLabs);
	populateLabList("LIST_LARGE_LABS", largeLabs);
	// Comes after both lists are filled, as it writes the staff count into the selected row.
	setCurrentLabInfo();
}

// Rebuilds one lab list, selects the viewed lab if it is in this list, and shows the scroll bar
// only if the rows don't fit.
void ResearchScreen::populateLabList(const UString &listId, const std::list<std::shared_ptr<Facility>> &labs)
{
	auto list = formControl<ListBox>(form, listId);
	if (!list)
		return;
	list->clear();
	std::shared_ptr<Control> shown;
	for (const auto &facility : labs)
	{
		auto row = ControlGenerator::createLabControl(state, facility);
		if (!row)
			continue;
		// selectLab() reads the facility back from the row's data.
		row->setData(facility);
		auto lab = labOf(facility);
		// The row's first control, if it is a label, carries the number of assigned staff.
		// setCurrentLabInfo() updates the same label later.
		if (!row->Controls.empty())
			if (auto count = std::dynamic_pointer_cast<Label>(row->Controls.front()))
				count->setText(format("{0}", lab ? lab->assigned_agents.size() : 0));
		list->addItem(row);
		if (facility == viewFacility)
			shown = row;
	}
	// Stays null when the viewed lab is in the other list, which leaves this one without a
	// selection.
	list->setSelected(shown);
	if (auto scroller = list->getScroller())
	{
		scroller->setValue(scroller->getMinimum());
		int width = 0;
		for (const auto &item : list->Controls)
		{
			// The scroll bar is one of the list's own controls, so its width must not count as a
			// row.
			if (item == scroller)
				continue;
			item->update();
			width += item->Size.x;
		}
		const int items = static_cast<int>(labs.size());
		// Gaps lie only between rows. Four rows of 60 with a spacing of 4 need 3 * 4 + 240 = 252,
		// which overflows a list 240 wide.
		const bool overflow = items > 0 && (items - 1) * list->ItemSpacing + width > list->Size.x;
		scroller->setVisible(overflow);
	}
}

// Rebuilds the title, staff lists, skill total and project display for the viewed lab. It is the
// common refresh after a change of lab, base or staff.
void ResearchScreen::setCurrentLabInfo()
{
	auto unassigned = formControl<ListBox>(form, "LIST_UNASSIGNED");
	auto assigned = formControl<ListBox>(form, "LIST_ASSIGNED");
	auto lab = labOf(viewFacility);
	if (!viewFacility || !lab || !viewFacility->type)
	{
		// Returns before rememberLab(), so having no lab to show does not overwrite the base's
		// remembered choice.
		unassignedRows->sync({});
		assignedRows->sync({});
		setFormLabel(form, "TEXT_LAB_TYPE", "");
		setFormLabel(form, "TEXT_TOTAL_SKILL", formatRuntime(tr("Total Skill: {0}"), 0));
		updateProgressInfo();
		return;
	}
	rememberLab();
	const auto kind = labKindOf(viewFacility->type->capacityType);
	if (!kind.known)
		LogError("Unexpected CapacityType in lab");
	setFormLabel(form, "TEXT_LAB_TYPE", kind.known ? tr(kind.text) : kind.text);
	const int rowHeight = 3 * ControlGenerator::getFontHeight(*state);
	// Only the rows of people who came, went or changed are made.
	std::vector<ListSync<Agent, AgentInfo>::Entry> unassignedEntries, assignedEntries;
	const auto base = currentBase();
	const auto capacity = viewFacility->type->capacityAmount;
	int listedHere = 0;
	int assignedHere = 0;
	for (const auto &[id, agent] : state->agents)
	{
		if (!agent || !agent->type || agent->type->role != kind.role || !agent->homeBuilding)
			continue;
		// Staff of other bases are skipped by comparing base ids, so an agent can only be put to
		// work in a lab of the home base.
		if (agent->homeBuilding->base.id.empty() || agent->homeBuilding->base.id != state->current_base.id)
			continue;
		// labOf() has already ruled out an empty lab id, so an unassigned agent never matches
		// here.
		const bool here = agent->lab_assigned.id == viewFacility->lab.id;
		if (here)
			assignedHere++;
		// Only the people at home are listed; an assigned one who is away still counts as assigned.
		if (agent->currentBuilding != agent->homeBuilding)
			continue;
		// A reference whose lab no longer resolves counts as unassigned. Someone working in
		// another lab gets into neither list.
		if (agent->lab_assigned.id.empty() || !agent->lab_assigned)
			unassignedEntries.push_back({agent, ControlGenerator::createAgentInfo(*state, agent, -1, false)});
		else if (here)
		{
			listedHere++;
			// Logged once for each person over the limit: with a capacity of 5 and 7 listed, at
			// the sixth and the seventh. The row is still added.
			if (listedHere > capacity)
				LogError("Selected lab has {0} assigned agents, but has a capacity of {1}", listedHere, capacity);
			assignedEntries.push_back({agent, ControlGenerator::createAgentInfo(*state, agent, -1, false)});
		}
	}
	unassignedRows->sync(unassignedEntries);
	assignedRows->sync(assignedEntries);
	// A click is an order: no row stays chosen, so that the next click on it counts.
	for (const auto &list : {unassigned, assigned})
		if (list && list->getSelectedItem())
			list->setSelected(nullptr);
	// An assignment is stored twice, in the agent's lab_assigned and in the lab's assigned_agents.
	// People who are away are counted on both sides, so a difference means that the two records
	// disagree.
	if (static_cast<size_t>(assignedHere) != lab->assigned_agents.size())
		LogError("The lab lists {0} assigned agents, but {1} agents are assigned to it", lab->assigned_agents.size(),
		         assignedHere);
	if (unassigned)
		unassigned->ItemSize = rowHeight;
	if (assigned)
		assigned->ItemSize = rowHeight;
	setFormLabel(form, "TEXT_TOTAL_SKILL", formatRuntime(tr("Total Skill: {0}"), lab->getTotalSkill()));
	// Updates the count in the selected lab row in place, so assigning or removing someone does
	// not need the lab lists to be rebuilt.
	std::shared_ptr<Control> row;
	if (auto small = formControl<ListBox>(form, "LIST_SMALL_LABS"))
		row = small->getSelectedItem();
	if (!row)
		if (auto large = formControl<ListBox>(form, "LIST_LARGE_LABS"))
			row = large->getSelectedItem();
	if (row && !row->Controls.empty())
		if (auto count = std::dynamic_pointer_cast<Label>(row->Controls.front()))
			count->setText(format("{0}", lab->assigned_agents.size()));
	updateProgressInfo();
}

// Puts the person clicked in the unassigned list into the viewed lab, if there is room.
void ResearchScreen::assignSelectedAgent()
{
	LogInfo("unassigned agent selected");
	auto lab = labOf(viewFacility);
	if (!lab || !viewFacility->type)
		return;
	// Staff who are away also take up a place, as they remain in assigned_agents. A negative
	// capacity is raised to 0 first, because the cast would turn it into a huge limit.
	if (lab->assigned_agents.size() >= static_cast<size_t>(std::max(0, viewFacility->type->capacityAmount)))
	{
		LogInfo("no free space in lab");
		return;
	}
	auto agent = unassignedRows->selected();
	if (!agent)
	{
		LogError("No agent in selected data");
		return;
	}
	if (!agent->lab_assigned.id.empty() && agent->lab_assigned)
	{
		LogError("Agent \"{0}\" already assigned to a lab?", agent->name);
		return;
	}
	// Both records must change before the refresh, which compares them and logs an error if they
	// differ.
	agent->lab_assigned = viewFacility->lab;
	lab->assigned_agents.push_back(StateRef<Agent>(state.get(), agent));
	setCurrentLabInfo();
}

// Takes the person clicked in the assigned list out of the viewed lab, clearing both records
// before the refresh.
void ResearchScreen::removeSelectedAgent()
{
	LogInfo("assigned agent selected");
	auto agent = assignedRows->selected();
	if (!agent)
	{
		LogError("No agent in selected data");
		return;
	}
	if (agent->lab_assigned.id.empty() || !agent->lab_assigned)
	{
		LogError("Agent \"{0}\" not assigned to a lab?", agent->name);
		return;
	}
	agent->lab_assigned.clear();
	// The lab's list holds references, so the entry is found by id.
	const UString agentId = StateRef<Agent>(state.get(), agent).id;
	if (auto lab = labOf(viewFacility))
		lab->assigned_agents.remove_if([&agentId](const StateRef<Agent> &entry) { return entry.id == agentId; });
	setCurrentLabInfo();
}

// Shows the lab's project, progress bar and percentage, and the quantity controls for manufacture.
// It changes no staff rows, so it can run alone when only the project or quantity has changed.
void ResearchScreen::updateProgressInfo()
{
	auto lab = labOf(viewFacility);
	std::shared_ptr<ResearchTopic> topic;
	if (lab && !lab->current_project.id.empty())
		topic = lab->current_project.getSp();
	auto bar = formControl<Graphic>(form, "GRAPHIC_PROGRESS_BAR");
	if (!topic)
	{
		if (bar)
			bar->setImage(nullptr);
		setFormLabel(form, "TEXT_CURRENT_PROJECT", tr("No Project"));
		setFormLabel(form, "TEXT_PROJECT_COMPLETION", "");
	}
	else
	{
		const float f = labCompletionFraction(*lab, *topic);
		// A bar without an area gets no image.
		if (bar && bar->Size.x > 0 && bar->Size.y > 0)
		{
			const Vec2<unsigned> size{static_cast<unsigned>(bar->Size.x), static_cast<unsigned>(bar->Size.y)};
			auto image = std::make_shared<RGBImage>(size, Colour(0, 0, 0, 0));
			{
				// The inner block releases the image lock before the image is handed to the bar.
				RGBImageLock lock(image, ImageLockUse::Write);
				// The width is cut to whole pixels: 200 wide at 0.375 fills 75 columns, and the
				// rest stays transparent.
				const unsigned filled = static_cast<unsigned>(static_cast<float>(size.x) * f);
				for (unsigned y = 0; y < size.y; y++)
					for (unsigned x = 0; x < filled && x < size.x; x++)
						lock.set({x, y}, Colour(255, 0, 0, 255));
			}
			bar->setImage(image);
		}
		setFormLabel(form, "TEXT_CURRENT_PROJECT", topic->name);
		// Cut, not rounded: 0.999 shows as 99%, so 100% appears only when the work is complete.
		setFormLabel(form, "TEXT_PROJECT_COMPLETION",
		         formatRuntime(tr("{0}%"), static_cast<int>(f * 100.0f)));
	}
	const bool manufacture = topic && topic->type == ResearchTopic::Type::Engineering;
	for (const char *id : ManufactureControls)
		if (auto control = form ? form->findControl(id) : nullptr)
			control->setVisible(manufacture);
	if (manufacture)
	{
		const auto quantity = static_cast<int>(lab->getQuantity());
		if (auto slider = formControl<ScrollBar>(form, "MANUFACTURE_QUANTITY_SLIDER"))
		{
			// Marks the change as the screen's own, so that eventOccurred() does not take it for
			// an order while setValue() runs.
			settingSlider = true;
			slider->setValue(quantity);
			settingSlider = false;
		}
		setFormLabel(form, "TEXT_QUANTITY", format("{0}", quantity));
	}
}

// Handles what the form has not taken: the F10 key, the mouse position for the arrow, the buttons
// and the quantity slider. The staff and lab lists use the callbacks bound in begin() instead.
void ResearchScreen::eventOccurred(Event *e)
{
	if (formTakesEvent(form, e))
		return;
	if (e->type() == EventType::KeyDown)
	{
		if (static_cast<KeyboardEvent *>(e)->keyboard().keyCode == SDLK_F10)
		{
			auto lab = labOf(viewFacility);
			// currentTopic is the one noted by the last render(), so the key does nothing until a
			// frame has been drawn with a project.
			if (!lab || currentTopic.id.empty() || !currentTopic)
				return;
			switch (currentTopic->type)
			{
				case ResearchTopic::Type::BioChem:
				case ResearchTopic::Type::Physics:
					// Leaves one hour to do, so a topic of 200 hours jumps to 199. A topic without
					// hours stays at 0.
					currentTopic->man_hours_progress = currentTopic->man_hours > 0 ? currentTopic->man_hours - 1 : 0;
					break;
				case ResearchTopic::Type::Engineering:
					// Invests the hours of the whole order, so 5 items of 100 hours get 500 and
					// the bar shows full.
					lab->manufacture_man_hours_invested = currentTopic->man_hours * lab->manufacture_goal;
					break;
				default:
					LogError("Unknown lab type");
			}
			updateProgressInfo();
			return;
		}
		return;
	}
	if (e->type() == EventType::MouseMove)
	{
		// Visible while the pointer is at or left of the arrow's own x position: for an arrow at
		// 300, x = 300 shows it and 301 hides it.
		if (magicArrow)
			magicArrow->setVisible(static_cast<MouseEvent *>(e)->mouse().x <= magicArrow->Location.x);
		return;
	}
	if (e->type() != EventType::FormInteraction)
		return;
	auto &data = static_cast<FormsEvent *>(e)->forms();
	// An event without a sender gets an empty name, which matches none of the ids below.
	const UString raisedBy = data.RaisedBy ? data.RaisedBy->Name : UString();
	if (data.EventFlag == FormEventType::ButtonClick)
	{
		auto &fw = Framework::getInstance();
		if (raisedBy == "BUTTON_OK")
		{
			popScreen();
		}
		else if (raisedBy == "BUTTON_RESEARCH_NEWPROJECT")
		{
			if (auto lab = labOf(viewFacility))
				fw.queueStageCommand(StageCmd(StageCmd::Command::Push, std::make_shared<ResearchSelect>(state, lab)));
		}
		else if (raisedBy == "BUTTON_RESEARCH_CANCELPROJECT")
		{
			if (viewFacility && labOf(viewFacility))
			{
				// A topic reference without an id stands for no project, which is how the current
				// one is cancelled.
				Lab::setResearch(viewFacility->lab, StateRef<ResearchTopic>(state.get()), state);
				refreshFunds();
				updateProgressInfo();
			}
		}
		return;
	}
	if (data.EventFlag == FormEventType::ScrollBarChange && raisedBy == "MANUFACTURE_QUANTITY_SLIDER")
	{
		auto lab = labOf(viewFacility);
		auto slider = std::dynamic_pointer_cast<ScrollBar>(data.RaisedBy);
		// The slider counts only for an engineering lab with a project that still resolves, and
		// not while updateProgressInfo() is setting it.
		if (!lab || !slider || settingSlider || lab->type != ResearchTopic::Type::Engineering ||
		    lab->current_project.id.empty() || !lab->current_project)
			return;
		const int quantity = manufactureQuantityFromSlider(slider->getValue());
		// The change the screen's own setValue raised asks for what the lab already has.
		if (quantity == static_cast<int>(lab->getQuantity()))
			return;
		Lab::setQuantity(viewFacility->lab, static_cast<unsigned>(quantity));
		updateProgressInfo();
	}
}

void ResearchScreen::update()
{
	if (form)
		form->update();
}

void ResearchScreen::render()
{
	auto lab = labOf(viewFacility);
	// Taken anew each frame, so the key handler follows a change of lab or project. Without a lab
	// it is an empty reference.
	currentTopic = lab ? lab->current_project : StateRef<ResearchTopic>(state.get());
	refreshBaseButton();
	renderPreviousStage();
	// The order sets what lies on top: the previous stage, then the form, then the base stage's
	// own drawing.
	if (form)
		form->render();
	BaseStage::render();
}

// Another stage, such as the project selection, may have changed the lab's project or the funds
// while it was on top, so both are read again.
void ResearchScreen::resume()
{
	refreshFunds();
	updateProgressInfo();
}

} // namespace Vantorel
