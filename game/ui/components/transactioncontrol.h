#pragma once

#include "forms/control.h"
#include "game/state/stateobject.h"
#include "game/ui/components/transactionledger.h"
#include <array>
#include <list>
#include <memory>
#include <vector>

namespace Vantorel
{

class AEquipmentType;
class Agent;
class BitmapFont;
class GameState;
class Image;
class Label;
class Organisation;
class ScrollBar;
class VAmmoType;
class VEquipmentType;
class Vehicle;
class VehicleType;

// One row of a trading screen's lists: a thing (an agent, a vehicle, a new vehicle of a type,
// or a type of equipment, ammunition or alien) with its quantity at nine places and the
// orders that move it between the two places the row shows. The player moves the right
// side's quantity with the row's scroll bar; every change the player makes raises
// ScrollBarChange from the row. Purchases from a hostile or unreachable manufacturer are
// refused with a message box.
class TransactionControl : public Control
{
  public:
	enum class Type : int
	{
		Soldier = 0,
		BioChemist = 1,
		Physicist = 2,
		Engineer = 3,
		VehicleType = 4,
		Vehicle = 5,
		BioEquipment = 6,
		AgentEquipment = 7,
		VehicleEquipment = 8,
		VehicleAmmo = 9,
	};
	using StockLedger = TransactionStockLedger;

	// What a row stands for, as buildRow takes it.
	struct RowDescription
	{
		UString itemId;
		Type itemType = Type::AgentEquipment;
		UString name;
		StateRef<Organisation> manufacturer;
		// The manufacturer's name, as shown when the row trades with the market.
		UString manufacturerName;
		bool isAmmo = false;
		bool isBio = false;
		bool isPersonnel = false;
		bool researched = true;
		bool manufacturerHostile = false;
		bool manufacturerUnavailable = false;
		int price = 0;
		int storeSpace = 0;
		std::array<int, StockLedger::PlaceCount> initialStock = {};
	};

	// The row's fixed size.
	static constexpr Vec2<int> RowSize = {349, 47};

	// The rows of the things a screen trades; empty when the thing cannot be traded between
	// the two indices (see each overload). Never throws on incomplete state.
	static std::shared_ptr<TransactionControl> createControl(GameState &state, StateRef<AEquipmentType> type,
	                                                         int indexLeft, int indexRight);
	static std::shared_ptr<TransactionControl> createControl(GameState &state, StateRef<Agent> agent,
	                                                         int indexLeft, int indexRight);
	static std::shared_ptr<TransactionControl> createControl(GameState &state, StateRef<VAmmoType> type,
	                                                         int indexLeft, int indexRight);
	static std::shared_ptr<TransactionControl> createControl(GameState &state, StateRef<VEquipmentType> type,
	                                                         int indexLeft, int indexRight);
	static std::shared_ptr<TransactionControl> createControl(GameState &state, StateRef<Vehicle> vehicle,
	                                                         int indexLeft, int indexRight);
	static std::shared_ptr<TransactionControl> createControl(GameState &state, StateRef<VehicleType> type,
	                                                         int indexLeft, int indexRight);
	// The common builder: the children, the bar and the labels for the two indices. An
	// unresearched thing shows as "Alien Artifact"; price and manufacturer are shown only on a
	// row that trades with the market and is neither bio nor unresearched.
	static std::shared_ptr<TransactionControl> buildRow(const RowDescription &desc, int indexLeft, int indexRight);
	// Puts two rows into one group that keeps their bars at one value; two rows that both have
	// a group already are logged and left alone.
	static void link(std::shared_ptr<TransactionControl> control1, std::shared_ptr<TransactionControl> control2);

	TransactionControl();
	~TransactionControl() override;

	// Show another place on a side (keeping the orders of every pair).
	void setIndexLeft(int index);
	void setIndexRight(int index);
	int getIndexLeft() const { return indexLeft; }
	int getIndexRight() const { return indexRight; }
	// The bar's range and value from the ledger and the labels; the ledger is left as it is.
	// A thing not yet researched has no range towards the market (it cannot be traded there).
	void refreshScrollBar();
	// The reaction to the bar's value: refusal of a barred purchase, the order, the linked
	// rows, the labels.
	void syncQuantities();

	const StockLedger &getLedger() const { return ledger; }
	int getOrder(int from, int to) const { return ledger.getOrder(from, to); }
	int getStock(int index, int other, bool withOrder) const { return ledger.getStock(index, other, withOrder); }
	int getNetShipped(int index) const { return ledger.getNetShipped(index); }
	int getPositiveOutgoing(int index, int excluded) const { return ledger.getPositiveOutgoing(index, excluded); }
	void cancelOrder(int a, int b) { ledger.cancelOrder(a, b); }

	int64_t getAlienSpaceDelta(int index) const;
	int64_t getStoreSpaceDelta(int index) const;
	int64_t getQuartersDelta(int index) const;
	int64_t getFundsDelta() const;

	const std::shared_ptr<ScrollBar> &getScrollBar() const { return scrollBar; }
	const std::shared_ptr<Label> &getStockLeftLabel() const { return stockLeftLabel; }
	const std::shared_ptr<Label> &getStockRightLabel() const { return stockRightLabel; }
	const std::shared_ptr<Label> &getDeltaLeftLabel() const { return deltaLeftLabel; }
	const std::shared_ptr<Label> &getDeltaRightLabel() const { return deltaRightLabel; }
	// True when the row has no link group or is the first live row of its group: the row
	// that counts in the screens' totals.
	bool isFirstOfLinkGroup() const;
	// The live rows of the row's link group in joining order; just this row when unlinked.
	std::vector<std::shared_ptr<TransactionControl>> linkedRows();
	// True when the row can move nothing (drawn under the shade).
	bool isShaded() const;

	UString itemId;
	Type itemType = Type::AgentEquipment;
	int price = 0;
	int storeSpace = 0;
	bool isAmmo = false;
	bool isBio = false;
	bool isPersonnel = false;
	bool manufacturerHostile = false;
	bool manufacturerUnavailable = false;
	bool researched = true;
	StateRef<Organisation> manufacturer;
	UString manufacturerName;
	// The name the row shows ("Alien Artifact" when not researched).
	UString shownName;

	// The shared images and font of every row, loaded once by the first row made.
	static void loadSharedResources();
	static bool sharedResourcesLoaded();
	// Drops the shared images and font (they belong to the framework's renderer and data):
	// called when the trading screens close and before the framework goes.
	static void unloadSharedResources();

	void onRender() override;
	void postRender() override;
	// Releases the shared images; the next row made loads them again.
	void unloadResources() override;

  private:
	std::shared_ptr<std::list<std::weak_ptr<TransactionControl>>> linkGroup;
	bool updatingFromLink = false;
	std::shared_ptr<ScrollBar> scrollBar;
	std::shared_ptr<Label> deltaLeftLabel, deltaRightLabel, stockLeftLabel, stockRightLabel;
	StockLedger ledger;
	int indexLeft = -1;
	int indexRight = -1;

	void setupCallbacks();
	void updateLabels();
	// True when the row is not researched and one side is the market.
	bool marketBarred() const;
	TransactionRowTraits traits() const;
	std::shared_ptr<Image> sideIcon(int index) const;
};

// What selling a vehicle brings: its type's market price, plus the market price of each item
// fitted and of the ammunition loaded, less the market price of the type's initial
// equipment; never below 0 (selling never costs money). Each step is logged at level Info.
int vehicleSalePrice(GameState &state, const Vehicle &vehicle);

} // namespace Vantorel
