/*
 * Works out what an organisation asks of the player in money and runs the two dialogs that collect
 * it. bribeOffer turns the organisation's relation to the player into two texts and a price.
 * BribeScreen keeps that price, hands it to bribedBy on a click and then asks for a new offer, so
 * several bribes can follow each other in one visit. DiplomaticTreatyScreen takes its price once,
 * in begin, and closes after signing. In both, a price of 0 leaves the pay button without effect.
 */
#include "game/ui/city/bribescreen.h"
#include "forms/form.h"
#include "framework/format.h"
#include "framework/strings.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/ui/components/formids.h"

namespace Vantorel
{

namespace
{
constexpr FormControlId bribeControls[] = {
    controlId<Label>("TEXT_DATE"),     controlId<Label>("TEXT_FUNDS"),    controlId<Label>("TEXT_RELATION"),
    controlId<Label>("TEXT_OFFER"),    controlId<Control>("BUTTON_BRIBE"), controlId<Control>("BUTTON_QUIT"),
};
constexpr FormIdTable bribeTable{"city/bribe", bribeControls};
constexpr FormControlId treatyControls[] = {
    controlId<Label>("TEXT_DATE"),       controlId<Label>("TEXT_FUNDS"),      controlId<Label>("TEXT_ORGANISATION"),
    controlId<Label>("TEXT_OFFER"),      controlId<Label>("TEXT_RIFT_BRIBE"), controlId<Control>("BUTTON_BRIBE"),
    controlId<Control>("BUTTON_QUIT"),
};
constexpr FormIdTable treatyTable{"city/diplomatic_treaty", treatyControls};

StateRef<Organisation> selectedOrganisation(const GameState &state)
{
	// Without a current city the result is an empty reference, which BribeScreen shows as blank
	// texts and a price of 0.
	auto city = state.current_city.getSp();
	return city ? city->cityViewSelectedOrganisation : StateRef<Organisation>();
}
} // namespace

const FormIdTable &bribeScreenFormIds() { return bribeTable; }
const FormIdTable &diplomaticTreatyScreenFormIds() { return treatyTable; }

BribeOffer bribeOffer(GameState &state, Organisation &organisation)
{
	using R = Organisation::Relation;
	struct Row
	{
		const char *relation;
		const char *next;
	};
	// Indexed by the numeric value of the relation, so the order of the rows must match
	// Organisation::Relation. A null next marks the relation with no step above it.
	static const Row rows[] = {
	    {"{0}: allied with: Ordaxis", nullptr},          {"{0}: friendly with: Ordaxis", "ALLIED"},
	    {"{0}: neutral towards: Ordaxis", "FRIENDLY"},   {"{0}: unfriendly towards: Ordaxis", "NEUTRAL"},
	    {"{0}: hostile towards: Ordaxis", "UNFRIENDLY"},
	};
	const auto player = state.getPlayer();
	BribeOffer o;
	o.price = organisation.costOfBribeBy(state, player);
	const int category = static_cast<int>(organisation.isRelatedTo(player));
	// A value outside 0 to 4 takes the Neutral row instead of reading past the array: 5 would be
	// shown as neutral.
	const Row &row = rows[category >= 0 && category < 5 ? category : static_cast<int>(R::Neutral)];
	o.relation = formatRuntime(tr(row.relation), organisation.name);
	if (!row.next)
	{
		o.offer = tr("Ordaxis is ALLIED with this organization. The relationship cannot be improved.");
		o.price = 0;
	}
	else
		o.offer = formatRuntime(tr("It will cost: ${0} to improve relations to: {1}"), formatAsCurrency(o.price),
		                        tr(row.next));
	// These checks come last because they overrule the offer built above, whatever the relation to
	// the player is. They replace the offer and zero the price but leave the relation text. Alien
	// control is tested first, so its sentence wins when both conditions hold.
	if (organisation.takenOver)
	{
		o.offer = tr("This organization is under Alien control.The Alien race will not enter negotiations with "
		             "Ordaxis.");
		o.price = 0;
	}
	else if (organisation.isRelatedTo(state.getAliens()) == R::Allied)
	{
		o.offer = tr("Whilst Ordaxis continue to oppose our Alien friends we will remain hostile. Negotiations are "
		             "impossible.");
		o.price = 0;
	}
	return o;
}

// The base class has already taken over the state when organisation is initialised, so it is read
// through this->state; the parameter of the same name is moved from by then.
BribeScreen::BribeScreen(std::shared_ptr<GameState> state)
    : CityDialog("city/bribe", std::move(state), "BUTTON_QUIT"), organisation(selectedOrganisation(*this->state))
{
}

BribeScreen::~BribeScreen() = default;

void BribeScreen::begin()
{
	setLabel("TEXT_DATE", state->gameTime.getLongDateString());
	updateInfo();
}

// Runs on opening and again after each bribe, since paying can change the funds, the relation and
// the cost of the next step. The price stored here is the one the next click pays.
void BribeScreen::updateInfo()
{
	setLabel("TEXT_FUNDS", state->getPlayerBalanceText());
	if (!organisation)
	{
		// Opened without an organisation selected: nothing to offer.
		price = 0;
		setLabel("TEXT_RELATION", UString());
		setLabel("TEXT_OFFER", UString());
		return;
	}
	const auto o = bribeOffer(*state, *organisation);
	price = o.price;
	setLabel("TEXT_RELATION", o.relation);
	setLabel("TEXT_OFFER", o.offer);
}

void BribeScreen::buttonClicked(const UString &id)
{
	if (id == "BUTTON_QUIT")
		pop();
	else if (id == "BUTTON_BRIBE" && price > 0 && organisation)
	{
		// Pays the price that was last displayed, then refreshes the texts instead of closing the
		// dialog.
		organisation->bribedBy(*state, state->getPlayer(), price);
		updateInfo();
	}
}

DiplomaticTreatyScreen::DiplomaticTreatyScreen(std::shared_ptr<GameState> state, StateRef<Organisation> organisation)
    : CityDialog("city/diplomatic_treaty", std::move(state), "BUTTON_QUIT"), organisation(std::move(organisation))
{
}

DiplomaticTreatyScreen::~DiplomaticTreatyScreen() = default;

void DiplomaticTreatyScreen::begin()
{
	setLabel("TEXT_DATE", state->gameTime.getLongDateString());
	setLabel("TEXT_FUNDS", state->getPlayerBalanceText());
	setLabel("TEXT_ORGANISATION", organisation ? organisation->name : UString());
	// Fixed for the life of the dialog: the sum shown below is the sum buttonClicked pays.
	price = organisation ? organisation->diplomaticRiftOffer(*state, state->getPlayer()) : 0;
	setLabel("TEXT_OFFER", tr("We are unhappy with the recent activity of your organization and request compensation "
	                          "to restore normal diplomatic relations. If you do not comply your craft and Agents may "
	                          "be subject to hostile actions."));
	setLabel("TEXT_RIFT_BRIBE", format("Pay: $ {0} ?", formatAsCurrency(price)));
}

void DiplomaticTreatyScreen::buttonClicked(const UString &id)
{
	if (id == "BUTTON_QUIT")
		pop();
	else if (id == "BUTTON_BRIBE")
	{
		const auto player = state->getPlayer();
		// The balance must exceed the price: at a price of 5000, a balance of 5000 is turned down
		// and 5001 pays. A refusal gives no message and leaves the dialog open.
		if (price < 1 || !organisation || !player || player->balance <= price)
			return;
		organisation->signTreatyWith(*state, player, price, false);
		pop();
	}
}

std::shared_ptr<Stage> makeBribeScreen(std::shared_ptr<GameState> state)
{
	return std::make_shared<BribeScreen>(std::move(state));
}

std::shared_ptr<Stage> makeDiplomaticTreatyScreen(std::shared_ptr<GameState> state, StateRef<Organisation> organisation)
{
	return std::make_shared<DiplomaticTreatyScreen>(std::move(state), std::move(organisation));
}

} // namespace Vantorel
