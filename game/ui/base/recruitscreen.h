#pragma once

#include "game/state/shared/agent.h"
#include "game/ui/base/basestage.h"
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vantorel
{

class Control;
class Image;
struct FormIdTable;

// The ids the recruit screen takes from its form "recruitscreen".
const FormIdTable &recruitScreenFormIds();

// The money one hire or dismissal of the role moves (as a cost, 0 or more as stored); a role
// missing from the table costs 0, with an Error.
int roleAmount(const std::map<AgentType::Role, int> &table, AgentType::Role role, const char *what);

// Hiring, dismissing and moving staff between the player's bases: rows moved between the
// current base's list and the hire pool are orders, carried out all at once when confirmed
// with the funds and quarters checks.
class RecruitScreen : public BaseStage
{
  public:
	explicit RecruitScreen(std::shared_ptr<GameState> state);
	~RecruitScreen() override;

	void begin() override;
	void pause() override {}
	void resume() override;
	void finish() override {}
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }
	void changeBase(std::shared_ptr<Base> newBase) override;

	// Asks to confirm the pending orders, or closes at once without any.
	void attemptCloseScreen();

	// The seven rank icons, by rank; an icon that does not load is empty (logged).
	static std::vector<std::shared_ptr<Image>> loadRankIcons();
	// Writes a scientist's or engineer's name, portrait and skill into the form; a missing
	// portrait shows none (logged).
	static void personnelSheet(const Agent &agent, const std::shared_ptr<Form> &form);

	// The rows of list k (0..7 the bases, 8 the hire pool).
	const std::vector<std::shared_ptr<Control>> &rowsOf(int list) const { return agentLists.at(list); }
	int getQuartersDelta() const { return quartersDelta; }
	// The pending change of the balance.
	int64_t pendingChange() const;

  private:
	// What the place of a row asks for its agent.
	enum class Order
	{
		None,
		Hire,
		Transfer,
		Dismissal,
	};

	std::vector<std::vector<std::shared_ptr<Control>>> agentLists;
	std::vector<std::shared_ptr<Image>> rankIcons;
	int personnelType = 0;
	std::shared_ptr<Form> agentStatsView;
	std::shared_ptr<Form> agentProfileView;
	std::shared_ptr<Form> personnelStatsView;
	std::shared_ptr<Control> magicArrow;
	std::shared_ptr<Control> baseNameLabel;
	bool rowCallbacksBound = false;
	bool closing = false;

	// The order of an agent whose row is in the list (0..7 a base, 8 the hire pool).
	Order orderOf(int list, const Agent &agent) const;
	// What the order costs the player (a salary, a penalty or nothing).
	int64_t orderCost(Order order, const Agent &agent) const;
	// Every row's list, agent and order, list by list in row order.
	void forEachOrder(const std::function<void(int list, Agent &agent, Order order)> &visit) const;
	void closeScreen(bool confirmed);
	void executeOrders();
	void populateAgentList();
	void setDisplayType(int type);
	void updateFormValues();
	void updateBaseHighlight();
	void fillBaseBar(int percentage);
	void displayAgentStats(const Agent &agent);
	void moveRow(const std::shared_ptr<Control> &row);
	void hideSheets();
	int currentIndex() const;
	int homeIndex(const Agent &agent) const;
	bool isPlayers(const Agent &agent) const;
};

} // namespace Vantorel
