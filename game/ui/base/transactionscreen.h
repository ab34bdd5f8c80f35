#pragma once

#include "game/state/shared/agent.h"
#include "game/ui/base/basestage.h"
#include "game/ui/components/formids.h"
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace Vantorel
{

class FormsEvent;
class Label;
class Organisation;
class TransactionControl;

// The common screen of buying and selling, transfers and alien containment: nine lists of
// trading rows between the current base (left) and a right-hand side, built from the game
// state the first time each is shown and kept with their orders; the totals of all orders;
// the usage bar of the current base; the info sheet of the row under the pointer; and the
// closing protocol (leave at once without orders, else ask). What carrying the orders out
// means belongs to the derived screens.
class TransactionScreen : public BaseStage
{
  public:
	enum class ListType : int
	{
		Soldiers = 0,
		BioChemists = 1,
		Physicists = 2,
		Engineers = 3,
		Vehicles = 4,
		AgentEquipment = 5,
		FlyingVehicleEquipment = 6,
		GroundVehicleEquipment = 7,
		Aliens = 8,
	};
	using Rows = std::list<std::shared_ptr<TransactionControl>>;

	// The state must not be empty. alwaysCheckLimits: the closing checks cover every base, not
	// only the bases the orders touch.
	TransactionScreen(std::shared_ptr<GameState> state, bool alwaysCheckLimits);
	~TransactionScreen() override;

	void begin() override;
	void pause() override {}
	void resume() override {}
	void finish() override {}
	// Form events; Return, Escape, Space and keypad Enter click "BUTTON_OK".
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	void changeBase(std::shared_ptr<Base> newBase) override;

	// The index of the current base (8 when none).
	virtual int getLeftIndex();
	// The right-hand side: 8 here.
	virtual int getRightIndex();
	// Recomputes the totals of every counted row; with delayRefresh the usage bar follows 30
	// updates later.
	virtual void updateOrderTotals(bool delayRefresh);
	// The base buttons' miniatures (when the highlight changed) and the current base's bar.
	virtual void refreshBaseUsage();
	// The info sheet of a row's item; none for personnel and vehicle ammunition.
	virtual void showRowInfo(std::shared_ptr<TransactionControl> row);
	// Checks the orders and carries them out, or explains what is wrong and stays open.
	virtual void closeScreen() = 0;
	// Applies every row's orders to the game state.
	virtual void executeOrders() = 0;
	// Hides the second base's controls (the transfer screen shows them).
	virtual void initViewSecondBase();

	// Read-only views for callers and tests.
	ListType getListType() const { return listType; }
	const Rows *getRows(ListType type) const;
	int64_t getFundsDelta() const { return fundsDelta; }
	int getQuartersDelta() const { return quartersDelta; }
	int getStoresDelta() const { return storesDelta; }
	int getAliensDelta() const { return aliensDelta; }
	int64_t getSecondStoresDelta() const { return secondStoresDelta; }
	int64_t getSecondQuartersDelta() const { return secondQuartersDelta; }
	int64_t getSecondAliensDelta() const { return secondAliensDelta; }
	// Shows another list (built on first use).
	void showListType(ListType type);
	// The closing protocol: pop at once without orders, else the confirmation box.
	void attemptCloseScreen();
	bool hasNoPendingOrders() const;

	// Calls f for every row that counts in totals: a linked row only when it is the first live
	// row of its group. Lists in type order, rows in list order.
	void forEachCountedRow(const std::function<void(const std::shared_ptr<TransactionControl> &)> &f) const;

  protected:
	int updatesUntilRefresh = 0;
	MiniBaseHighlight drawnHighlight = MiniBaseHighlight::None;
	std::shared_ptr<Form> agentItemView, vehicleItemView, agentStatsView, agentProfileView, personnelStatsView;
	std::shared_ptr<Label> textButtonBaseStatic;
	ListType listType = ListType::Vehicles;
	bool alwaysCheckLimits = false;
	std::map<ListType, Rows> rowsByType;
	int64_t secondQuartersDelta = 0, secondStoresDelta = 0, secondAliensDelta = 0, fundsDelta = 0;
	UString confirmTitle;

	// The facility picture, bar and percentage of the base for the shown list's capacity kind
	// (first: the current base's, else the second base's), with the orders' changes; hidden
	// for a list without a kind or without a base.
	void showFacilityBar(bool first, const std::shared_ptr<Base> &base, int64_t quarters, int64_t stores,
	                     int64_t aliens);
	// Draws a usage bar: two red columns from the bottom, capped at 100.
	void paintUsageBar(bool firstBase, int usage);
	// executeOrders, restoreInitialBase, then the screen pops.
	void executeOrdersAndClose();
	void restoreInitialBase();
	// The first row with the id over the built lists (or in one list); empty when none.
	std::shared_ptr<TransactionControl> findRow(const UString &itemId) const;
	std::shared_ptr<TransactionControl> findRow(ListType type, const UString &itemId) const;
	// The first base, in player_bases order, whose usage of the capacity after the counted
	// rows' changes (delta per row and base index) exceeds 100 %: among the bases the orders
	// touch (those that grow, with growingOnly), or among all bases with everyBase. Empty when
	// none.
	std::shared_ptr<Base> firstBaseOverCapacity(int capacity,
	                                           const std::function<int64_t(const TransactionControl &, int)> &delta,
	                                           bool growingOnly, bool everyBase) const;
	// Whether a transport company will carry what the orders move: true when a friendly one
	// can (with an idle ferry, under "Vantorel.NewFeature.CallExistingFerry"); otherwise the
	// warning box is pushed (Yes carrying the orders out anyway where the options allow) and
	// false is returned.
	bool transportAvailable();
	// The title, the background picture, the funds change with its icons shown or hidden,
	// and the list buttons: the given ones shown, every other one hidden.
	void setUpHeading(const UString &title, const UString &background, bool showFundsDelta,
	                  std::initializer_list<const char *> shownListButtons);
	// Sets the button's pictures to the base's miniature with the current highlight.
	void paintBaseButton(GraphicButton &button, const Base &base) const;
	// Makes the base current, with its base button framed (the screen shows the base at fault).
	void showBase(const std::shared_ptr<Base> &base);
	// Pushes a message box over the screen.
	void pushBox(const UString &title, const UString &text, int buttons, std::function<void()> yes = {});

  private:
	// Binds the change callback to a row and the hover one to it and to each of its children.
	void bindRow(const std::shared_ptr<TransactionControl> &row);
	void addRow(const std::shared_ptr<TransactionControl> &row);
	void addPersonnelRows(AgentType::Role role);
	void addVehicleRows();
	void addAgentEquipmentRows();
	void addVehicleEquipmentRows();
	void addAlienRows();
	void hideSheets(bool profileToo);
};

// The ids the transaction screens take from "transactionscreen".
const FormIdTable &transactionScreenFormIds();

// Which rows the buy and sell screen's checks count as having transport to arrange, the
// facility type a list's bar shows, and other decisions without a window.
struct TransactionListHighlight
{
	MiniBaseHighlight highlight;
	// Empty for a list without a bar.
	const char *facilityType;
};
TransactionListHighlight transactionListHighlight(TransactionScreen::ListType type);

// The title of a transport warning: the first organisation's name, with " & others" after it
// when there are more; empty for none.
UString transportProblemTitle(const std::vector<StateRef<Organisation>> &orgs);

// The filled height of a usage bar of the given height: min(usage, 100) × height / 100, 0 for
// a usage of 0 or less.
int usageBarFill(int usage, int height);

} // namespace Vantorel
