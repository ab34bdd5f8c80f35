#pragma once

#include "game/state/stateobject.h"
#include "game/ui/base/transactionscreen.h"
#include <optional>
#include <vector>

namespace Vantorel
{

class Building;
class Image;
class VehicleType;

// The names of the rows a refused transfer holds back, for its box: the first three, then
// " and N more"; empty for none.
UString heldRowNames(const std::vector<std::shared_ptr<TransactionControl>> &rows);
// Whether a vehicle of the type can park at the building: a ground vehicle at its car
// entrance, any other on a landing pad. A null type counts as flying.
bool buildingTakesVehicle(const Building &building, const VehicleType *type);

// Moving staff, vehicles, goods and live aliens between two of the player's bases: the
// current base on the left, a second base chosen with a second row of base buttons on the
// right. Closing checks quarters, stores and alien containment at every base the orders
// touch, then transport; agents and vehicles then travel to their new homes, goods and aliens
// wait as cargo at the source base for a ferry. No money moves.
class TransferScreen : public TransactionScreen
{
  public:
	TransferScreen(std::shared_ptr<GameState> state, bool alwaysCheckLimits = false);
	~TransferScreen() override;

	void render() override;
	// The second base's index; with no match (logged) the left index, so nothing can move.
	int getRightIndex() override;
	void refreshBaseUsage() override;
	void showRowInfo(std::shared_ptr<TransactionControl> row) override;
	void closeScreen() override;
	void executeOrders() override;
	void initViewSecondBase() override;

	// The right-hand base; a base of the player other than itself changes every row's right
	// side (orders stay with their pairs of bases).
	void setSecondBase(const std::shared_ptr<Base> &base);
	std::shared_ptr<Base> getSecondBase() const;

  private:
	// A refused close: the box with the reason and the held rows named, asking whether to
	// transfer the rest; Yes drops the held rows' orders into the base (its index) and closes
	// again. Without rows to name the box only tells.
	void offerTransferWithout(const UString &title, const UString &text,
	                          const std::vector<std::shared_ptr<TransactionControl>> &held, int base,
	                          const UString &baseName);
	StateRef<Base> secondBase;
	// The second base last reported missing (an empty id too): every total asks, the Error is
	// shown once.
	std::optional<UString> reportedMissingBase;
	std::shared_ptr<GraphicButton> selectedSecondBaseButton;
	std::shared_ptr<Label> secondBaseNameLabel;
	std::shared_ptr<Label> secondBaseStaticLabel;
	std::vector<std::shared_ptr<Image>> rankIcons;
};

} // namespace Vantorel
