/*
 * Lets the player sort units into squads by dragging their icons, look at an agent's sheet, open
 * the equipment screen and start the battle. updateAgents builds the icon list from the battle's
 * units and places each icon by squad and position. mouseMoved finds the icon under the pointer,
 * mousePressed takes its unit out of its squad, and mouseReleased puts it into the squad it is
 * dropped on, swaps it with another unit or sends it back. During a drag the unit belongs to no
 * squad, so a drag cut short by pause must return it as well.
 */
#include "game/ui/battle/battleprestart.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/ui.h"
#include "framework/cursor.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlecommonlists.h"
#include "game/state/battle/battleforces.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/components/agentsheet.h"
#include "game/ui/components/controlgenerator.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/loadingscreen.h"
#include <SDL_keycode.h>
#include <algorithm>

namespace Vantorel
{

namespace
{
constexpr FormControlId preStartControls[] = {
    controlId<GraphicButton>("BUTTON_EQUIP"),    controlId<GraphicButton>("BUTTON_OK"),
    controlId<Form>("AGENT_STATS_VIEW"),         controlId<Form>("AGENT_PROFILE_VIEW"),
    controlId<Graphic>("RIGHT_HAND"),            controlId<Graphic>("LEFT_HAND"),
};
constexpr FormIdTable preStartTable{"battle/prestart", preStartControls};

// The right and bottom edges are excluded: a control at x = 100 and 10 wide covers 100 to 109, so
// two that touch never both claim a point.
bool contains(const Control &control, Vec2<int> at)
{
	return at.x >= control.Location.x && at.y >= control.Location.y && at.x < control.Location.x + control.Size.x &&
	       at.y < control.Location.y + control.Size.y;
}

// The icons are kept by this screen, and update() only reaches the form, so they are resolved and
// updated here whenever they move.
void placeAt(Control &control, Vec2<int> at)
{
	control.Location = at;
	control.resolveLocation();
	control.update();
}

// Null when there is no icon, no agent or no unit behind the agent, so callers need a single test.
std::shared_ptr<BattleUnit> unitOf(const std::shared_ptr<BattlePreStart::AgentIcon> &icon)
{
	return icon && icon->agent ? icon->agent->unit.getSp() : nullptr;
}
} // namespace

const FormIdTable &battlePreStartFormIds() { return preStartTable; }

// The position is relative to the form's corner. Squad n's row starts at firstRowY + n *
// squadRowStepY and is squadRowHeight tall; a point outside those rows, or beside them, gives -1.
// The left margin widens the row beyond the first icon.
int battlePreStartSquadAt(Vec2<int> relative)
{
	using P = BattlePreStart;
	if (relative.x < P::firstPositionX - P::squadRowLeftMargin || relative.x >= P::firstPositionX + P::squadRowWidth)
		return -1;
	for (int squad = 0; squad < BattleForces::squadCount; squad++)
	{
		const int top = P::firstRowY + squad * P::squadRowStepY;
		if (relative.y >= top && relative.y < top + P::squadRowHeight)
			return squad;
	}
	return -1;
}

std::shared_future<void> enterBattle(std::shared_ptr<GameState> state)
{
	// The captured copy of the pointer keeps the game alive until the task has run.
	return Framework::getInstance().threadPoolEnqueue([state]() {
		if (state)
			Battle::enterBattle(*state);
	});
}

BattlePreStart::BattlePreStart(std::shared_ptr<GameState> gameState)
    : form(ui().getForm(preStartTable.formId)), state(std::move(gameState))
{
	if (!form)
	{
		LogError("Battle pre-start: no form \"{0}\"", preStartTable.formId);
		return;
	}
	connectControl<GraphicButton>(form, "BUTTON_EQUIP", FormEventType::ButtonClick,
	                              [this](FormsEvent *) { pushEquipScreen(nullptr); });
	agentStatsView = form->findControlTyped<Form>("AGENT_STATS_VIEW");
	agentProfileView = form->findControlTyped<Form>("AGENT_PROFILE_VIEW");
	// Hidden until displayAgent has an agent to fill them with.
	for (const auto &view : {agentStatsView, agentProfileView})
		if (view)
			view->setVisible(false);
	rightHand = form->findControlTyped<Graphic>("RIGHT_HAND");
	leftHand = form->findControlTyped<Graphic>("LEFT_HAND");
	connectControl<GraphicButton>(form, "BUTTON_OK", FormEventType::ButtonClick,
	                              [this](FormsEvent *) { enterBattleClicked(); });
	auto &data = *Framework::getInstance().data;
	// Seven images, with index 0 holding entry 12 and index 6 entry 18; displayAgent passes the
	// list to the agent sheet.
	for (int i = 12; i <= 18; i++)
		rankIcons.push_back(data.loadImage(
		    format("PCK:ordaxis3/tacdata/tacbut.pck:ordaxis3/tacdata/tacbut.tab:{0}:ordaxis3/tacdata/tactical.pal", i)));
}

BattlePreStart::~BattlePreStart() = default;

void BattlePreStart::begin() { updateAgents(); }

// The agents may have changed while another screen was on top; icons whose look differs are made
// anew.
void BattlePreStart::resume() { updateAgents(); }

// The mouse release may go to the screen that comes on top, so an open drag is ended here and the
// unit goes back to its squad.
void BattlePreStart::pause()
{
	if (!draggedIcon)
		return;
	if (auto unit = unitOf(draggedIcon))
		returnDraggedUnit(*unit);
	draggedIcon.reset();
	updateAgents();
}

void BattlePreStart::updateAgents(bool showAgentAgain)
{
	// The list is about to be replaced, so the hovered icon might no longer be in it. Nothing is
	// hovered again until the next mouse move.
	hoveredIcon.reset();
	auto battle = state ? state->current_battle : nullptr;
	if (!battle || !form)
	{
		agentIcons.clear();
		return;
	}
	std::vector<std::shared_ptr<AgentIcon>> kept;
	for (const auto &[id, unit] : battle->units)
	{
		// A unit without a squad has no row to stand in. This also drops the unit being dragged,
		// which render draws on its own.
		if (!unit || unit->owner != battle->currentPlayer || unit->squadNumber == -1)
			continue;
		auto agent = unit->agent.getSp();
		if (!agent || !agent->type || !agent->type->allowsDirectControl)
			continue;
		const auto normalInfo = ControlGenerator::createAgentInfo(*state, agent, 0, false);
		const auto selectedInfo = ControlGenerator::createAgentInfo(*state, agent, 2, false);
		// The agent's icon as it was when its look is the same: a move between squads makes none.
		auto found = std::find_if(agentIcons.begin(), agentIcons.end(),
		                          [&agent](const std::shared_ptr<AgentIcon> &icon) { return icon->agent == agent; });
		std::shared_ptr<AgentIcon> icon = found != agentIcons.end() ? *found : nullptr;
		// The dragged icon left the list when it was picked up, so after the drop it can be found
		// again only here.
		if (!icon && draggedIcon && draggedIcon->agent == agent)
			icon = draggedIcon;
		// An icon is reused only if both its looks are unchanged; otherwise both controls are made
		// again and iconsMade counts it.
		if (!icon || !(icon->normalInfo == normalInfo) || !(icon->selectedInfo == selectedInfo))
		{
			icon = std::make_shared<AgentIcon>();
			icon->agent = agent;
			icon->normalInfo = normalInfo;
			icon->selectedInfo = selectedInfo;
			icon->selectedIcon = ControlGenerator::createAgentIconControl(*state, selectedInfo);
			icon->normalIcon = ControlGenerator::createAgentIconControl(*state, normalInfo);
			iconsMade++;
		}
		if (!icon->selectedIcon || !icon->normalIcon)
			continue;
		// Squad 1, position 2 lands at x = firstPositionX + 2 * squadPositionStepX and y =
		// firstRowY + squadRowStepY, both from the form's corner.
		const Vec2<int> at = form->Location +
		                     Vec2<int>(static_cast<int>(unit->squadPosition) * squadPositionStepX + firstPositionX,
		                               unit->squadNumber * squadRowStepY + firstRowY);
		placeAt(*icon->normalIcon, at);
		placeAt(*icon->selectedIcon, at);
		kept.push_back(std::move(icon));
	}
	agentIcons = std::move(kept);
	// Moving a unit between squads passes false here, which saves filling the same sheet again.
	if (selectedAgent && showAgentAgain)
		displayAgent(selectedAgent);
}

void BattlePreStart::displayAgent(std::shared_ptr<Agent> agent)
{
	if (!agent)
		return;
	const bool turnBased = state && state->current_battle && state->current_battle->mode == Battle::Mode::TurnBased;
	if (agentProfileView && agentStatsView)
		AgentSheet(agentProfileView, agentStatsView).display(*agent, rankIcons, turnBased);
	for (const auto &view : {agentStatsView, agentProfileView})
		if (view)
			view->setVisible(true);
	// An empty hand gives null, and the image is set all the same; skipping the call would leave
	// the previous agent's item on show.
	const auto handImage = [&agent](EquipmentSlotType slot) -> std::shared_ptr<Image> {
		auto item = agent->getFirstItemInSlot(slot, true);
		auto type = item ? item->type.getSp() : nullptr;
		return type ? type->equipscreen_sprite : nullptr;
	};
	if (rightHand)
		rightHand->setImage(handImage(EquipmentSlotType::RightHand));
	if (leftHand)
		leftHand->setImage(handImage(EquipmentSlotType::LeftHand));
}

void BattlePreStart::eventOccurred(Event *e)
{
	if (!e || !form)
		return;
	form->eventOccured(e);
	switch (e->type())
	{
		case EventType::KeyDown:
		{
			const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
			const char *button = nullptr;
			if (key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_KP_ENTER)
				button = "BUTTON_OK";
			else if (key == SDLK_SPACE)
				button = "BUTTON_EQUIP";
			// Clicking the button gives the key the same effect as the mouse. A missing button
			// makes the key do nothing.
			if (button)
				if (auto control = form->findControl(button))
					control->click();
			break;
		}
		case EventType::MouseMove:
		{
			auto &mouse = static_cast<MouseEvent *>(e)->mouse();
			mouseMoved({mouse.x, mouse.y});
			break;
		}
		case EventType::MouseDown:
		{
			auto &mouse = static_cast<MouseEvent *>(e)->mouse();
			mousePressed({mouse.x, mouse.y});
			break;
		}
		case EventType::MouseUp:
		{
			auto &mouse = static_cast<MouseEvent *>(e)->mouse();
			mouseReleased({mouse.x, mouse.y});
			break;
		}
		default:
			break;
	}
}

void BattlePreStart::mouseMoved(Vec2<int> at)
{
	hoveredIcon.reset();
	// Set by any move, drag or not; mousePressed clears it, so at release it tells whether the
	// pointer moved since the press.
	draggedMoved = true;
	// The dragged icon is not in this list, so during a drag the hovered icon is the one to swap
	// with.
	for (const auto &icon : agentIcons)
		if (contains(*icon->normalIcon, at))
		{
			hoveredIcon = icon;
			// The sheet is filled once per agent pointed at, not on every move over the icon.
			if (selectedAgent == icon->agent)
				break;
			selectedAgent = icon->agent;
			displayAgent(selectedAgent);
			break;
		}
}

void BattlePreStart::mousePressed(Vec2<int> at)
{
	if (draggedIcon || !hoveredIcon || !state || !state->current_battle)
		return;
	auto unit = unitOf(hoveredIcon);
	if (!unit)
		return;
	// Kept before updateAgents clears hoveredIcon.
	draggedIcon = hoveredIcon;
	// Must be read before removeFromSquad takes the unit out; returnDraggedUnit and the swap both
	// rely on it.
	dragOriginSquad = unit->squadNumber;
	unit->removeFromSquad(*state->current_battle);
	// Keeps the grip on the icon: an icon at x = 100 pressed at 110 gives -10, so with the pointer
	// at 150 it is drawn at 140.
	dragOffset = draggedIcon->normalIcon->Location - at;
	draggedMoved = false;
	updateAgents(false);
}

// The battle must exist. The squad the unit came from is tried first, then -1, which leaves the
// choice of squad to assignToSquad.
void BattlePreStart::returnDraggedUnit(BattleUnit &unit)
{
	auto &battle = *state->current_battle;
	if (unit.assignToSquad(battle, dragOriginSquad))
		return;
	LogWarning("Battle pre-start: squad {0} has no room for \"{1}\"; it joins the first squad with room",
	           dragOriginSquad, unit.id);
	unit.assignToSquad(battle, -1);
}

void BattlePreStart::mouseReleased(Vec2<int> at)
{
	if (!draggedIcon || !state || !state->current_battle)
		return;
	auto &battle = *state->current_battle;
	auto unit = unitOf(draggedIcon);
	if (unit)
	{
		auto other = unitOf(hoveredIcon);
		if (other && other != unit)
		{
			// Squad and position are noted before the other unit is removed, and it is removed
			// first to free that place. Dragging from squad 0 onto squad 2, position 1 puts the
			// dragged unit at that place and the other into squad 0, or into a squad with room if
			// 0 refuses it.
			const int squad = other->squadNumber;
			const int position = static_cast<int>(other->squadPosition);
			other->removeFromSquad(battle);
			if (!battle.forces[unit->owner].insertAt(squad, position, unit))
				returnDraggedUnit(*unit);
			if (!other->assignToSquad(battle, dragOriginSquad))
				other->assignToSquad(battle, -1);
		}
		else
		{
			// A drop outside the rows gives -1 and a full squad refuses the unit; both send it
			// back.
			const int squad = battlePreStartSquadAt(at - form->Location);
			if (squad < 0 || !unit->assignToSquad(battle, squad))
				returnDraggedUnit(*unit);
		}
	}
	// Runs while draggedIcon is still set, so that the icon is taken over instead of made again.
	updateAgents(false);
	auto dropped = draggedIcon;
	draggedIcon.reset();
	// A press and release without a move is a click, which opens the equipment screen for that
	// agent.
	if (!draggedMoved)
		pushEquipScreen(dropped->agent);
}

void BattlePreStart::pushEquipScreen(std::shared_ptr<Agent> agent)
{
	if (auto screen = makeAEquipScreen(state, std::move(agent)))
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, screen));
}

void BattlePreStart::enterBattleClicked()
{
	if (!state)
		return;
	auto task = enterBattle(state);
	auto background = state->battle_common_image_list ? state->battle_common_image_list->loadingImage : nullptr;
	// The function below holds its own pointer to the state, as it makes the battle view later,
	// when this screen may be gone.
	auto view = state;
	// The loading screen is given no game: the battle's start raises its events (units seen) on
	// the pool thread while it still writes the state, so none is logged into it meanwhile.
	Framework::getInstance().queueStageCommand(StageCmd(
	    StageCmd::Command::Push,
	    std::make_shared<LoadingScreen>(
	        nullptr, task, [view]() -> std::shared_ptr<Stage> { return std::make_shared<BattleView>(view); },
	        background, 1, true)));
}

void BattlePreStart::update()
{
	if (form)
		form->update();
}

void BattlePreStart::render()
{
	if (form)
		form->render();
	for (const auto &icon : agentIcons)
		(icon == hoveredIcon ? icon->selectedIcon : icon->normalIcon)->render();
	if (!draggedIcon)
		return;
	// Taken from the cursor at each frame, so the icon follows the pointer, and drawn last to lie
	// above the others.
	const Vec2<int> at = Framework::getInstance().cursorObject().position + dragOffset;
	placeAt(*draggedIcon->normalIcon, at);
	placeAt(*draggedIcon->selectedIcon, at);
	draggedIcon->selectedIcon->render();
}

} // namespace Vantorel
