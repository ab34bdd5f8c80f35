#pragma once

#include "framework/rect.h"
#include "framework/stage.h"
#include "framework/vec.h"
#include "game/ui/general/aequipinventory.h"
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace Vantorel
{

struct FormIdTable;
// The ids the agent equipment screen takes from its form.
const FormIdTable &aequipScreenFormIds();

class AEquipment;
class AEquipmentType;
class Agent;
class BitmapFont;
class EquipmentPaperDoll;
class Event;
class Form;
class GameState;
class Graphic;
class Image;
class ListBox;
class Palette;
class ScrollBar;

// The agent equipment screen: the current agent's paper doll, the inventory strip of where the
// agent is (a base's stores, a vehicle's, building's or street floor, the battle floor), the
// agents that can be equipped there and an info area with the agent's or an item's sheet.
// Items are dragged between the doll and the strip; digits store and apply templates in a base.
// It is pushed over another screen and pops itself when closed.
class AEquipScreen : public Stage
{
  public:
	using Mode = AEquipScreenMode;

	// One strip entry in screen coordinates before scrolling.
	struct InventoryEntry
	{
		Rect<int> bounds;
		int count = 0;
		std::shared_ptr<AEquipment> item;
	};

	// A null agent selects the first agent that can be equipped (none: only the form is drawn).
	// A missing form is logged; the screen then only closes.
	AEquipScreen(std::shared_ptr<GameState> state, std::shared_ptr<Agent> firstAgent = nullptr);
	~AEquipScreen() override;

	void begin() override;
	void resume() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	// Selection: inverse deselects (never the last agent), additive adds an agent standing here.
	void selectAgent(const std::shared_ptr<Agent> &agent, bool inverse, bool additive);
	void displayAgent(const std::shared_ptr<Agent> &agent);
	void displayItem(const std::shared_ptr<AEquipment> &item);
	void updateFirstAgent();
	void updateAgents();
	void updateAgentControl(const std::shared_ptr<Agent> &agent);
	void refreshInventoryItems();

	// Digit keys: remember stores the current agent's layout, else applies it to the selection.
	void processTemplate(int index, bool remember);
	// Closes, after the floor-items warning when a floor holds items.
	void attemptCloseScreen();
	void closeScreen();

	Mode getMode() const { return inventory.getMode(); }
	const std::list<std::shared_ptr<Agent>> &getSelectedAgents() const { return selectedAgents; }
	const std::vector<InventoryEntry> &getInventoryItems() const { return inventoryItems; }
	const AEquipInventory &getInventory() const { return inventory; }
	std::shared_ptr<Form> getForm() const { return form; }
	std::shared_ptr<EquipmentPaperDoll> getPaperDoll() const { return paperDoll; }

  private:
	std::map<int, std::vector<Vec2<int>>> woundImageLocations;
	std::shared_ptr<Agent> firstAgent;
	std::shared_ptr<Form> form;
	std::shared_ptr<Form> formAgentStats;
	std::shared_ptr<Form> formAgentItem;
	std::shared_ptr<Form> formAgentProfile;
	std::shared_ptr<Form> formAgentHistory;
	std::shared_ptr<Palette> pal;
	std::shared_ptr<GameState> state;
	std::shared_ptr<BitmapFont> labelFont;
	std::list<std::shared_ptr<Agent>> selectedAgents;
	std::shared_ptr<EquipmentPaperDoll> paperDoll;
	std::shared_ptr<Graphic> inventoryControl;
	std::shared_ptr<ScrollBar> inventoryScrollBar;
	std::shared_ptr<ListBox> agentList;
	Vec2<int> draggedEquipmentOffset{0, 0};
	std::vector<InventoryEntry> inventoryItems;
	std::vector<std::shared_ptr<Image>> rankIcons;
	std::shared_ptr<Image> woundImage;
	bool modifierLCtrl = false;
	bool modifierRCtrl = false;
	bool modifierLShift = false;
	bool modifierRShift = false;
	Vec2<int> pointer{0, 0};
	AEquipInventory inventory;

	std::shared_ptr<Agent> currentAgent() const;
	void switchStatsView();
	void handleItemPickup(Vec2<int> position);
	void handleItemPlacement(Vec2<int> position);
	void handleQuickMove(bool toAgent);
	void hover(Vec2<int> position);
	void showResearchMessage(const std::shared_ptr<AEquipment> &stripItem);
	void showTUMessage();
	// Why armour dropped on the body was not taken: the part it is worn on, and what is worn
	// there already (when anything).
	void showArmourMessage(const AEquipmentType &type, const std::shared_ptr<AEquipment> &worn);
	int scrollValue() const;
	Vec2<int> formPosition() const;
};

// The agent equipment screen for the agent (null: the first one that can be equipped), for the
// base, city, battle and pre-battle screens to push.
std::shared_ptr<Stage> makeAEquipScreen(std::shared_ptr<GameState> state, std::shared_ptr<Agent> agent);

} // namespace Vantorel
