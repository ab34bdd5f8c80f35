/*
 * Builds the rows of the trading lists and keeps each row's scroll bar, stock ledger, labels and
 * link group in agreement. A bar change runs through the callback into syncQuantities, which
 * writes the order to the ledger, repeats the value on the linked rows and refreshes the labels.
 * The opposite way, refreshScrollBar sets the bar from the ledger, with updatingFromLink raised so
 * that the callback ignores the movement. Pictures and font sit in one static set that all rows
 * share, filled by buildRow when it is not loaded.
 */
#include "game/ui/components/transactioncontrol.h"
#include "forms/forms_services.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/scrollbar.h"
#include "forms/ui.h"
#include "framework/format.h"
#include "framework/image.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include "game/state/gamestate.h"
#include "game/ui/general/messagebox.h"

namespace Vantorel
{

namespace
{

// The shared pictures and font of every row.
struct RowResources
{
	std::shared_ptr<Image> bgLeft, bgRight, marketIcon, baseIcon, ammoMarker, alienKeptIcon,
	    alienDestroyedIcon, scrollLeftImage, scrollRightImage, transactionShade;
	std::shared_ptr<BitmapFont> labelFont;
	bool resourcesLoaded = false;
};

RowResources &resources()
{
	static RowResources shared;
	return shared;
}

std::shared_ptr<Image> rowImage(int index)
{
	return FormsServices::loadImage(
	    format("PCK:ordaxis3/citydata/newbut.pck:ordaxis3/citydata/newbut.tab:{0}:ordaxis3/citydata/research.pcx", index));
}

constexpr Vec2<int> BgLeftPosition = {0, 2};
constexpr Vec2<int> BgRightPosition = {172, 2};
constexpr Vec2<int> AmmoMarkerPosition = {4, 2};
constexpr Vec2<int> LeftIconBox = {58, 24};
constexpr Vec2<int> RightIconBox = {270, 24};
constexpr Vec2<int> IconBoxSize = {22, 20};
constexpr Vec2<int> ShadePosition = {0, 0};
constexpr int Market = TransactionStockLedger::MarketIndex;

// The label is attached through shared_from_this, so the row must already be held by a shared_ptr.
// That is why buildRow adds the children and the constructor does not.
std::shared_ptr<Label> addLabel(TransactionControl &row, const UString &text, Vec2<int> position, Vec2<int> size,
                                HorizontalAlignment h)
{
	auto label = std::make_shared<Label>(text, resources().labelFont);
	label->Location = position;
	label->Size = size;
	label->TextHAlign = h;
	label->TextVAlign = VerticalAlignment::Centre;
	label->setParent(row.shared_from_this());
	return label;
}

void drawImage(const std::shared_ptr<Image> &image, Vec2<int> position)
{
	Renderer *renderer = FormsServices::renderer();
	if (renderer && image)
		renderer->draw(image, position);
}

// Half of the spare space goes on each side: a 16 by 10 image in the 22 by 20 box is shifted by 3
// and 5. An image larger than the box gets a negative shift and overhangs it.
void drawCentred(const std::shared_ptr<Image> &image, Vec2<int> box)
{
	if (!image)
		return;
	const Vec2<int> size(image->size);
	drawImage(image, {(IconBoxSize.x - size.x) / 2 + box.x, (IconBoxSize.y - size.y) / 2 + box.y});
}

} // namespace

TransactionControl::TransactionControl() : Control(true) {}

TransactionControl::~TransactionControl() = default;

void TransactionControl::loadSharedResources()
{
	auto &r = resources();
	r.bgLeft = rowImage(45);
	r.bgRight = rowImage(46);
	r.marketIcon = rowImage(47);
	r.baseIcon = rowImage(48);
	r.ammoMarker = rowImage(52);
	r.alienKeptIcon = rowImage(75);
	r.alienDestroyedIcon = rowImage(76);
	r.scrollLeftImage = rowImage(53);
	r.scrollRightImage = rowImage(54);
	r.transactionShade = FormsServices::loadImage("city/transaction-shade.png");
	r.labelFont = ui().getFont("smalfont");
	// Set whatever the loads returned, so an empty picture is not asked for again with each new
	// row; drawImage skips empty ones.
	r.resourcesLoaded = true;
}

bool TransactionControl::sharedResourcesLoaded() { return resources().resourcesLoaded; }

void TransactionControl::unloadSharedResources() { resources() = RowResources{}; }

void TransactionControl::unloadResources()
{
	auto &r = resources();
	auto font = r.labelFont;
	r = RowResources{};
	// The font stays; the flag goes, so that a row made later loads the images again.
	r.labelFont = std::move(font);
	Control::unloadResources();
}

// The ledger and both indices are filled in before the children, and refreshScrollBar comes last
// because it needs the bar, the labels and the ledger together.
std::shared_ptr<TransactionControl> TransactionControl::buildRow(const RowDescription &desc, int left, int right)
{
	auto row = std::make_shared<TransactionControl>();
	row->itemId = desc.itemId;
	row->itemType = desc.itemType;
	row->manufacturer = desc.manufacturer;
	row->isAmmo = desc.isAmmo;
	row->isBio = desc.isBio;
	row->isPersonnel = desc.isPersonnel;
	row->researched = desc.researched;
	row->manufacturerHostile = desc.manufacturerHostile;
	row->manufacturerUnavailable = desc.manufacturerUnavailable;
	row->storeSpace = desc.storeSpace;
	row->ledger = StockLedger(desc.initialStock);
	row->indexLeft = left;
	row->indexRight = right;
	// Price and manufacturer name are settled here from the two indices given; setIndexLeft and
	// setIndexRight leave them as they are. The price also feeds the funds delta through traits(),
	// so a row between two bases carries 0 there.
	const bool market = left == Market || right == Market;
	if (desc.isBio || !desc.researched || !market)
	{
		row->manufacturerName = "";
		row->price = 0;
	}
	else
	{
		row->manufacturerName = desc.manufacturerName;
		row->price = desc.price;
	}
	row->Size = RowSize;
	if (!resources().resourcesLoaded)
		loadSharedResources();
	row->shownName = desc.researched ? desc.name : tr("Alien Artifact");

	// An ammunition name starts at x 32 instead of 11, to the right of the marker that onRender
	// draws at x 4.
	if (!row->shownName.empty())
		addLabel(*row, row->shownName, {desc.isAmmo ? 32 : 11, 3}, {256, 16}, HorizontalAlignment::Left);
	if (!row->manufacturerName.empty())
	{
		auto label = addLabel(*row, row->manufacturerName, {34, 3}, {256, 16}, HorizontalAlignment::Right);
		if (desc.manufacturerHostile || desc.manufacturerUnavailable)
			label->Tint = {255, 50, 25, 255};
	}
	if (desc.price != 0 && market)
		addLabel(*row, format("${0}", formatAsCurrency(row->price)), {290, 3}, {47, 16}, HorizontalAlignment::Right);
	// These four start empty; updateLabels writes their text and decides whether the deltas are
	// visible.
	row->stockLeftLabel = addLabel(*row, "", {11, 26}, {32, 14}, HorizontalAlignment::Right);
	row->stockRightLabel = addLabel(*row, "", {303, 26}, {32, 14}, HorizontalAlignment::Right);
	row->deltaLeftLabel = addLabel(*row, "", {50, 26}, {32, 14}, HorizontalAlignment::Right);
	row->deltaRightLabel = addLabel(*row, "", {264, 26}, {30, 14}, HorizontalAlignment::Right);

	row->scrollBar = std::make_shared<ScrollBar>();
	row->scrollBar->Location = {102, 24};
	row->scrollBar->Size = {147, 20};
	row->scrollBar->Minimum = 0;
	row->scrollBar->Maximum = 0;
	row->scrollBar->setParent(row);

	auto &r = resources();
	auto leftArrow = row->createChild<GraphicButton>(nullptr, r.scrollLeftImage);
	leftArrow->Location = {87, 24};
	leftArrow->Size = r.scrollLeftImage ? Vec2<int>(r.scrollLeftImage->size) : Vec2<int>{14, 20};
	// One item a click.
	leftArrow->ScrollBarPrevOne = row->scrollBar;
	auto rightArrow = row->createChild<GraphicButton>(nullptr, r.scrollRightImage);
	rightArrow->Location = {247, 24};
	rightArrow->Size = r.scrollRightImage ? Vec2<int>(r.scrollRightImage->size) : Vec2<int>{14, 20};
	rightArrow->ScrollBarNextOne = row->scrollBar;

	switch (desc.itemType)
	{
		case Type::Soldier:
		case Type::BioChemist:
		case Type::Physicist:
		case Type::Engineer:
			leftArrow->ToolTipText = "Transfer";
			rightArrow->ToolTipText = "Transfer";
			break;
		case Type::BioEquipment:
			leftArrow->ToolTipText = "Contain";
			rightArrow->ToolTipText = "Destroy";
			break;
		default:
		{
			// The bar holds the right side's quantity, so with the market on the right, moving
			// left takes items from the market, which is a purchase. With the market on the left
			// the two words change places.
			const bool marketOnRight = Options::marketOnRightOption.get();
			leftArrow->ToolTipText = marketOnRight ? "Buy" : "Sell";
			rightArrow->ToolTipText = marketOnRight ? "Sell" : "Buy";
			break;
		}
	}

	row->setupCallbacks();
	row->refreshScrollBar();
	return row;
}

void TransactionControl::setupCallbacks()
{
	// The row owns the bar and the bar owns this callback, so a shared pointer here would form a
	// cycle and the row would never be freed.
	std::weak_ptr<TransactionControl> weak = std::static_pointer_cast<TransactionControl>(shared_from_this());
	scrollBar->addCallback(FormEventType::ScrollBarChange, [weak](FormsEvent *) {
		auto row = weak.lock();
		if (row && !row->updatingFromLink)
			row->syncQuantities();
	});
}

// A row without a group joins the other's at the end, and a new group starts with control1.
// Linking A to B and then B to C gives the order A, B, C, which isFirstOfLinkGroup and linkedRows
// depend on.
void TransactionControl::link(std::shared_ptr<TransactionControl> control1, std::shared_ptr<TransactionControl> control2)
{
	if (!control1 || !control2 || control1 == control2)
		return;
	if (control1->linkGroup && control2->linkGroup)
	{
		LogError("Cannot link two already linked transaction controls!");
		return;
	}
	if (!control2->linkGroup)
	{
		if (!control1->linkGroup)
		{
			// The rows share ownership of the list while its entries are weak, so a group keeps
			// none of its rows alive and goes with the last of them.
			control1->linkGroup = std::make_shared<std::list<std::weak_ptr<TransactionControl>>>();
			control1->linkGroup->push_back(control1);
		}
		control1->linkGroup->push_back(control2);
		control2->linkGroup = control1->linkGroup;
	}
	else
	{
		control2->linkGroup->push_back(control1);
		control1->linkGroup = control2->linkGroup;
	}
	if (control1->scrollBar && control2->scrollBar)
	{
		// The value of control1 wins, even when control1 is the one that joined an existing group;
		// the sync then carries it to the other members.
		control2->scrollBar->setValue(control1->scrollBar->getValue());
		control2->syncQuantities();
	}
}

void TransactionControl::setIndexLeft(int index)
{
	indexLeft = index;
	refreshScrollBar();
}

void TransactionControl::setIndexRight(int index)
{
	indexRight = index;
	refreshScrollBar();
}

void TransactionControl::refreshScrollBar()
{
	if (!scrollBar)
		return;
	// The bar only shows the pair's order here: its change events while the range moves (the
	// old value clamped into the new range) are no order of the player's.
	const bool wasUpdating = updatingFromLink;
	updatingFromLink = true;
	scrollBar->setMinimum(0);
	// A maximum of 0 also locks the row, since syncQuantities places no order while the bar has no
	// range.
	scrollBar->setMaximum(marketBarred() ? 0 : ledger.barMaximum(indexLeft, indexRight));
	// The value follows the range, as it would otherwise be clamped to the old limits.
	scrollBar->setValue(ledger.barValue(indexLeft, indexRight));
	updatingFromLink = wasUpdating;
	updateLabels();
}

bool TransactionControl::marketBarred() const
{
	return !researched && (indexLeft == Market || indexRight == Market);
}

// Calls itself through the linked rows. The group contains this row too, so the recursion ends
// only because setRightQuantity returns false once the quantity is in place.
void TransactionControl::syncQuantities()
{
	if (!scrollBar)
		return;
	const int value = scrollBar->getValue();
	const int left = indexLeft, right = indexRight;
	if (scrollBar->getMaximum() != 0)
	{
		if ((manufacturerHostile || manufacturerUnavailable) && ledger.isPurchase(left, right, value))
		{
			// The order is cancelled before the bar moves, so a change event raised by that move
			// finds the ledger and the bar already agreeing.
			ledger.cancelOrder(left, right);
			scrollBar->setValue(ledger.barValue(left, right));
			updateLabels();
			// Without a framework the order is still cancelled, just with no message.
			if (Framework::hasInstance())
				Framework::getInstance().queueStageCommand(
				    {StageCmd::Command::Push,
				     makeMessageBox(manufacturerName,
				                    manufacturerHostile
				                        ? tr("Order canceled by the hostile manufacturer.")
				                        : tr("Manufacturer has no intact buildings in this city to deliver goods from."),
				                    MessageBox::Ok)});
			return;
		}
		if (ledger.setRightQuantity(left, right, value))
		{
			if (linkGroup)
			{
				// Looping over a copy keeps rows that are linked during the nested syncs out of
				// this pass.
				const auto members = *linkGroup;
				for (const auto &weak : members)
				{
					auto other = weak.lock();
					if (!other || !other->scrollBar)
						continue;
					// Restored, not cleared: the syncs nest, and a row moved by its group must
					// not raise the change its group's first row raises.
					const bool wasUpdating = other->updatingFromLink;
					other->updatingFromLink = true;
					other->scrollBar->setValue(value);
					// The raised flag mutes the bar's callback, so the sync has to be called
					// directly.
					other->syncQuantities();
					other->updatingFromLink = wasUpdating;
				}
			}
			// Rows moved by their group have the flag up and stay silent, so one move by the
			// player is announced by the row that was moved.
			if (!updatingFromLink)
				pushFormEvent(FormEventType::ScrollBarChange, nullptr);
		}
	}
	updateLabels();
}

// The order counts from left to right: an order of 3 passes -3 to the left delta and 3 to the
// right one. The stock figures already include it.
void TransactionControl::updateLabels()
{
	if (!stockLeftLabel || !stockRightLabel || !deltaLeftLabel || !deltaRightLabel)
		return;
	const int order = ledger.getOrder(indexLeft, indexRight);
	stockLeftLabel->setText(format("{0}", ledger.getStock(indexLeft, indexRight, true)));
	stockRightLabel->setText(format("{0}", ledger.getStock(indexRight, indexLeft, true)));
	deltaLeftLabel->setText(transactionDeltaText(-order));
	deltaRightLabel->setText(transactionDeltaText(order));
	// The market side shows no delta. Hiding a delta label also makes onRender draw that side's
	// icon in its place.
	deltaLeftLabel->setVisible(indexLeft != Market && order != 0);
	deltaRightLabel->setVisible(indexRight != Market && order != 0);
	setDirty();
}

TransactionRowTraits TransactionControl::traits() const { return {isBio, isPersonnel, storeSpace, price}; }

int64_t TransactionControl::getAlienSpaceDelta(int index) const
{
	// The qualified name is needed because the member of the same name hides the free function.
	return Vantorel::getAlienSpaceDelta(ledger, traits(), index);
}

int64_t TransactionControl::getStoreSpaceDelta(int index) const
{
	return Vantorel::getStoreSpaceDelta(ledger, traits(), index);
}

int64_t TransactionControl::getQuartersDelta(int index) const
{
	return Vantorel::getQuartersDelta(ledger, traits(), index);
}

int64_t TransactionControl::getFundsDelta() const { return Vantorel::getFundsDelta(ledger, traits()); }

bool TransactionControl::isFirstOfLinkGroup() const
{
	if (!linkGroup)
		return true;
	// Rows that are gone are passed over, so when the first of A, B, C is destroyed, B takes over
	// as the one counted in the totals.
	for (const auto &weak : *linkGroup)
		if (auto member = weak.lock())
			return member.get() == this;
	return true;
}

std::vector<std::shared_ptr<TransactionControl>> TransactionControl::linkedRows()
{
	std::vector<std::shared_ptr<TransactionControl>> rows;
	if (!linkGroup)
	{
		rows.push_back(std::static_pointer_cast<TransactionControl>(shared_from_this()));
		return rows;
	}
	for (const auto &weak : *linkGroup)
		if (auto member = weak.lock())
			rows.push_back(member);
	return rows;
}

// Stock is asked for without the pair's order, so a row whose 4 items are all ordered across stays
// unshaded and the order can still be taken back.
bool TransactionControl::isShaded() const
{
	return indexLeft == indexRight || marketBarred() ||
	       (ledger.getStock(indexLeft, indexRight, false) == 0 && ledger.getStock(indexRight, indexLeft, false) == 0);
}

std::shared_ptr<Image> TransactionControl::sideIcon(int index) const
{
	const auto &r = resources();
	// For an alien the market index means destruction and any other place containment, matching
	// the arrows' tool tips.
	if (isBio)
		return index == Market ? r.alienDestroyedIcon : r.alienKeptIcon;
	return index == Market ? r.marketIcon : r.baseIcon;
}

void TransactionControl::onRender()
{
	Control::onRender();
	const auto &r = resources();
	drawImage(r.bgLeft, BgLeftPosition);
	drawImage(r.bgRight, BgRightPosition);
	if (isAmmo)
		drawImage(r.ammoMarker, AmmoMarkerPosition);
	if (deltaLeftLabel && !deltaLeftLabel->Visible)
		drawCentred(sideIcon(indexLeft), LeftIconBox);
	if (deltaRightLabel && !deltaRightLabel->Visible)
		drawCentred(sideIcon(indexRight), RightIconBox);
}

void TransactionControl::postRender()
{
	Control::postRender();
	// The shade is drawn in the post pass so that it lies over the backgrounds and icons from
	// onRender.
	if (isShaded())
		drawImage(resources().transactionShade, ShadePosition);
}

} // namespace Vantorel
