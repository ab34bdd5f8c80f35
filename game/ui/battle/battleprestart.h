#pragma once

#include "framework/stage.h"
#include "framework/vec.h"
#include "game/ui/components/controlgenerator.h"
#include <future>
#include <memory>
#include <vector>

namespace Vantorel
{

class Agent;
class BattleUnit;
class Control;
class Form;
class GameState;
class Graphic;
class Image;
struct FormIdTable;

// The screen before a battle starts: the squads arranged by dragging, the equipment screen a
// click away, OK enters the battle (through the loading screen, into the battle screen).
class BattlePreStart : public Stage
{
  public:
	// One agent's icon, in the normal and the highlighted look.
	struct AgentIcon
	{
		std::shared_ptr<Agent> agent;
		std::shared_ptr<Control> normalIcon;
		std::shared_ptr<Control> selectedIcon;
		// What the two looks show: an icon is made again only when this changes.
		AgentInfo normalInfo;
		AgentInfo selectedInfo;
	};

	// Where the squads are, relative to the form: squad s position p has its icon at
	// (firstPositionX + p * squadPositionStepX, firstRowY + s * squadRowStepY); a squad's drop
	// zone runs from squadRowLeftMargin left of position 0 to squadRowWidth right of it and is
	// squadRowHeight high.
	static constexpr int squadPositionStepX = 45;
	static constexpr int squadRowStepY = 61;
	static constexpr int squadRowHeight = 30;
	static constexpr int squadRowWidth = 260;
	static constexpr int squadRowLeftMargin = 90;
	static constexpr int firstPositionX = 302;
	static constexpr int firstRowY = 80;

	explicit BattlePreStart(std::shared_ptr<GameState> state);
	~BattlePreStart() override;

	void begin() override;
	// Ends a drag: the dragged unit goes back to the end of the squad it came from.
	void pause() override;
	void resume() override;
	void finish() override {}
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	// Brings the icons in step with the battle (the current player's directly controlled units
	// in a squad, in unit order) and lays them out, making only the icons of agents that came
	// or whose look changed; the agent shown is shown again when showAgentAgain.
	void updateAgents(bool showAgentAgain = true);
	// The agent icons made since the screen was made (a steady frame makes none).
	size_t agentIconsMade() const { return iconsMade; }
	// Shows the agent's sheet and the items in its hands; nothing for an empty agent.
	void displayAgent(std::shared_ptr<Agent> agent);

	std::shared_ptr<Form> getForm() const { return form; }
	const std::vector<std::shared_ptr<AgentIcon>> &getAgentIcons() const { return agentIcons; }
	std::shared_ptr<Agent> getSelectedAgent() const { return selectedAgent; }
	bool isDragging() const { return static_cast<bool>(draggedIcon); }

  private:
	void enterBattleClicked();
	void mouseMoved(Vec2<int> at);
	void mousePressed(Vec2<int> at);
	void mouseReleased(Vec2<int> at);
	// The dragged unit back at the end of the squad it came from.
	void returnDraggedUnit(BattleUnit &unit);
	void pushEquipScreen(std::shared_ptr<Agent> agent);

	std::shared_ptr<Form> form;
	std::shared_ptr<Form> agentStatsView;
	std::shared_ptr<Form> agentProfileView;
	std::shared_ptr<Graphic> rightHand;
	std::shared_ptr<Graphic> leftHand;
	std::shared_ptr<GameState> state;
	std::vector<std::shared_ptr<Image>> rankIcons;
	// In the battle's unit order, so that overlapping icons are found the same way every run.
	std::vector<std::shared_ptr<AgentIcon>> agentIcons;
	std::shared_ptr<AgentIcon> hoveredIcon;
	std::shared_ptr<Agent> selectedAgent;
	std::shared_ptr<AgentIcon> draggedIcon;
	Vec2<int> dragOffset = {0, 0};
	bool draggedMoved = false;
	int dragOriginSquad = 0;
	size_t iconsMade = 0;
};

// The squad whose drop zone holds the point (relative to the form), or -1 for none.
int battlePreStartSquadAt(Vec2<int> relative);

// Queues the current battle's entering on the thread pool; the loading screen waits for it.
std::shared_future<void> enterBattle(std::shared_ptr<GameState> state);

const FormIdTable &battlePreStartFormIds();

} // namespace Vantorel
