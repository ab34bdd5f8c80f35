/*
 * Draws infiltration values as a line graph for up to ten organisations, with name labels and a
 * list that adds or removes lines. Two members hold the selection together: graphSlots fixes which
 * slot, and so which line colour and name label, an organisation has, while shownOrganisations
 * keeps the order they were added in. pickTopTen and toggle change that pair and then call
 * updateGraph and fillOrganisationList, so picture, labels and rows follow it. The constructor
 * looks up the controls and begin makes the first selection.
 */
#include "game/ui/city/infiltrationscreen.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/linesegment.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include <algorithm>

namespace Vantorel
{

namespace
{
constexpr FormControlId infiltrationControls[] = {
    controlId<ListBox>("ORG_SELECT_BOX"), controlId<Graphic>("GRAPH"),   controlId<Label>("TEXT_FUNDS"),
    controlId<Control>("BUTTON_QUIT"),    controlId<Control>("BUTTON_TOPTEN"),
    controlId<Label>("ORG_NAME_0"),       controlId<Label>("ORG_NAME_1"), controlId<Label>("ORG_NAME_2"),
    controlId<Label>("ORG_NAME_3"),       controlId<Label>("ORG_NAME_4"), controlId<Label>("ORG_NAME_5"),
    controlId<Label>("ORG_NAME_6"),       controlId<Label>("ORG_NAME_7"), controlId<Label>("ORG_NAME_8"),
    controlId<Label>("ORG_NAME_9"),
};
constexpr FormIdTable infiltrationTable{"city/infiltration", infiltrationControls};

// Points per line: the current value plus up to 41 history entries, as drawOrgLine counts the
// current one too.
constexpr int graphValues = 42;
// The class declares its arrays with a literal 10 and the form's labels run from ORG_NAME_0 to
// ORG_NAME_9, so this number cannot change on its own.
constexpr size_t slotCount = 10;
} // namespace

const FormIdTable &infiltrationScreenFormIds() { return infiltrationTable; }

const std::vector<UString> &infiltrationListOrganisations()
{
	// The order here is the order of the rows. It governs the list only: pickTopTenOrganisations
	// goes through the state's organisations instead.
	static const std::vector<UString> ids{
	    "ORG_GOVERNMENT",   "ORG_MEGAPOL",         "ORG_CULT_OF_SIRIUS",   "ORG_MARSEC",     "ORG_SUPERDYNAMICS",
	    "ORG_GENERAL_METRO", "ORG_CYBERWEB",       "ORG_VOZUDAZAZOV",      "ORG_SOLMINE",    "ORG_SENSOVISION",
	    "ORG_LIFETREE",     "ORG_NUTRIVEND",       "ORG_EVONET",           "ORG_SANCTUARY_CLINIC", "ORG_NANOTECH",
	    "ORG_ENERGEN",      "ORG_SYNTHEMESH",      "ORG_GRAVBALL_LEAGUE",  "ORG_PSYKE",      "ORG_DIABLO",
	    "ORG_OSIRON",       "ORG_S_E_L_F_",        "ORG_MUTANT_ALLIANCE",  "ORG_EXTROPIANS", "ORG_TECHNOCRATS"};
	return ids;
}

Colour infiltrationSlotColour(int slot)
{
	static const Colour colours[slotCount] = {
	    {195, 47, 47, 255},  {235, 79, 27, 255}, {243, 171, 87, 255}, {232, 247, 139, 255}, {235, 213, 25, 255},
	    {24, 231, 24, 255},  {55, 145, 72, 255}, {5, 101, 255, 255},  {54, 74, 200, 255},   {143, 15, 178, 255}};
	return colours[slot >= 0 && slot < static_cast<int>(slotCount) ? slot : 0];
}

std::vector<StateRef<Organisation>> pickTopTenOrganisations(const GameState &state)
{
	const auto player = state.getPlayer();
	const auto aliens = state.getAliens();
	std::vector<std::pair<int, StateRef<Organisation>>> eligible;
	for (const auto &[id, org] : state.organisations)
	{
		// The null test comes first because the later ones read through org. Just the exact values
		// 0 and 200 drop out: 150 still ranks above 120, though drawOrgLine puts both at the top
		// edge.
		if (!org || id == player.id || id == aliens.id || org->infiltrationValue == 0 || org->infiltrationValue == 200)
			continue;
		eligible.emplace_back(org->infiltrationValue, StateRef<Organisation>(&state, id));
	}
	// The comparison looks at the value alone, so it takes a stable sort to leave equal values in
	// the order they were visited.
	std::stable_sort(eligible.begin(), eligible.end(),
	                 [](const auto &a, const auto &b) { return a.first > b.first; });
	std::vector<StateRef<Organisation>> top;
	for (size_t i = 0; i < eligible.size() && i < slotCount; i++)
		top.push_back(eligible[i].second);
	return top;
}

void drawOrgLine(RGBImage &image, const Organisation &organisation, Colour colour, int count)
{
	if (count < 2 || image.size.x < 2 || image.size.y < 2)
		return;
	// Values run from 0 (the bottom edge) to 100 (the top): one below 0, from a save, is drawn
	// at the bottom with a warning, so that the line stays within the image.
	const auto drawable = [&](int value) {
		if (value < 0)
			LogWarning("Infiltration value {0} of \"{1}\" is below the graph: drawn at its bottom", value,
			           organisation.name);
		return static_cast<float>(std::clamp(value, 0, 100));
	};
	// Entries the history does not reach stay 0, so the line runs along the bottom on the left:
	// with 5 history entries and a count of 42, values 6 to 41 are 0.
	std::vector<float> values(static_cast<size_t>(count), 0.0f);
	values[0] = drawable(organisation.infiltrationValue);
	size_t k = 1;
	for (auto it = organisation.infiltrationHistory.begin();
	     it != organisation.infiltrationHistory.end() && k < values.size(); ++it, ++k)
		values[k] = drawable(*it);
	const float w = static_cast<float>(image.size.x - 1);
	const float h = static_cast<float>(image.size.y - 1);
	// For an image 421 wide and a count of 42, w is 420 and the step 10: point 0 lands at x = 410,
	// one step in from the right edge, and point 41 at x = 0.
	const float xStep = w / static_cast<float>(count);
	// Image y grows downwards, so point subtracts from h: in an image 101 high a value of 30 lands
	// at y = 70 and a value of 100 at y = 0.
	const float yScale = h / 100.0f;
	const auto point = [&](int i) {
		return Vec3<int>{static_cast<int>(w - static_cast<float>(i) * xStep - xStep),
		                 static_cast<int>(h - yScale * values[static_cast<size_t>(i)]), 0};
	};
	// The image is the caller's; the lock needs shared ownership, which an alias gives.
	std::shared_ptr<RGBImage> alias(std::shared_ptr<RGBImage>(), &image);
	// The alias owns nothing and deletes nothing, so the image has to outlive this lock, which
	// ends with the function.
	RGBImageLock lock(alias);
	const int maxX = static_cast<int>(image.size.x) - 1, maxY = static_cast<int>(image.size.y) - 1;
	// A segment needs two points, so 42 points give 41 segments and point(i + 1) stays inside
	// values.
	for (int i = 0; i + 1 < count; i++)
		for (const auto &p : LineSegment(point(i), point(i + 1)))
		{
			Vec2<int> at{p.x, p.y};
			if (at.x < 0 || at.y < 0 || at.x > maxX || at.y > maxY)
			{
				LogWarning("Point {{{0},{1}}} out of bounds for image of size {{{2},{3}}}", at.x, at.y, image.size.x,
				           image.size.y);
				at = {std::clamp(at.x, 0, maxX), std::clamp(at.y, 0, maxY)};
			}
			// The clamp above leaves both coordinates at 0 or more, so these casts cannot wrap to
			// huge numbers.
			lock.set(Vec2<unsigned>{static_cast<unsigned>(at.x), static_cast<unsigned>(at.y)}, colour);
		}
}

InfiltrationScreen::InfiltrationScreen(std::shared_ptr<GameState> state)
    : CityDialog("city/infiltration", std::move(state), "BUTTON_QUIT")
{
	// Without a form the control members and rows stay null. The methods that use them test for
	// it, so the selection itself still works.
	if (!menuform)
		return;
	// A click in the list is taken from the queue, after the list has selected the row clicked.
	list = menuform->findControlTyped<ListBox>("ORG_SELECT_BOX");
	// The lambda spells out this->state because plain state would name the constructor's
	// parameter, which has been moved from.
	rows = std::make_unique<ListSync<Organisation, OrganisationInfo>>(
	    list, [this](const std::shared_ptr<Organisation> &, const OrganisationInfo &info) -> std::shared_ptr<Control> {
		    return ControlGenerator::createOrganisationRowControlFromInfo(*this->state, info);
	    });
	for (size_t i = 0; i < slotCount; i++)
		nameLabels[i] = menuform->findControlTyped<Label>(format("ORG_NAME_{0}", i));
	graph = menuform->findControlTyped<Graphic>("GRAPH");
}

InfiltrationScreen::~InfiltrationScreen() = default;

void InfiltrationScreen::begin()
{
	setLabel("TEXT_FUNDS", state->getPlayerBalanceText());
	pickTopTen();
	if (menuform)
		menuform->update();
}

void InfiltrationScreen::pickTopTen()
{
	// Emptied first, since fewer than ten organisations may be picked and the loop below fills
	// just that many slots.
	graphSlots = {};
	shownOrganisations = pickTopTenOrganisations(*state);
	// Rank becomes slot here, so the most infiltrated organisation gets slot 0 and its colour. The
	// index stays in range because pickTopTenOrganisations returns at most slotCount entries.
	for (size_t i = 0; i < shownOrganisations.size(); i++)
		graphSlots[i] = shownOrganisations[i];
	updateGraph();
	fillOrganisationList();
}

// The other lines keep their slots and colours. With A, B, C and D in slots 0 to 3, removing B
// empties slot 1; adding E then fills slot 1, while shownOrganisations reads A, C, D, E.
void InfiltrationScreen::toggle(const StateRef<Organisation> &org)
{
	auto shown = std::find(shownOrganisations.begin(), shownOrganisations.end(), org);
	if (shown != shownOrganisations.end())
	{
		shownOrganisations.erase(shown);
		for (auto &slot : graphSlots)
			if (slot == org)
				slot.clear();
	}
	else if (shownOrganisations.size() < slotCount)
	{
		// An empty slot exists at this point, as both collections hold the same organisations and
		// fewer than ten are shown.
		for (auto &slot : graphSlots)
			if (!slot)
			{
				slot = org;
				break;
			}
		shownOrganisations.push_back(org);
	}
	else
		return;
	updateGraph();
	fillOrganisationList();
}

void InfiltrationScreen::fillOrganisationList()
{
	if (!rows)
		return;
	std::vector<ListSync<Organisation, OrganisationInfo>::Entry> entries;
	for (const auto &id : infiltrationListOrganisations())
	{
		auto found = state->organisations.find(id);
		if (found == state->organisations.end() || !found->second)
			continue;
		auto info = ControlGenerator::createOrganisationInfo(*state, found->second);
		const StateRef<Organisation> ref(state.get(), id);
		// Marks the rows whose organisation has a line. This is separate from rows->selected(),
		// which otherEvent reads to learn which row was clicked.
		info.selected = std::find(shownOrganisations.begin(), shownOrganisations.end(), ref) != shownOrganisations.end();
		entries.push_back({found->second, info});
	}
	rows->sync(entries);
}

void InfiltrationScreen::updateGraph()
{
	// The labels are set before the graph is tested, so the names stay right even when no picture
	// can be made. An empty slot blanks its label.
	for (size_t i = 0; i < slotCount; i++)
		if (nameLabels[i])
			nameLabels[i]->setText(graphSlots[i] ? graphSlots[i]->name : UString());
	if (!graph)
		return;
	// A graph of a form's size beyond the image limit is refused (logged) and left without a picture.
	const Vec2<uint64_t> size{static_cast<uint64_t>(std::max(graph->Size.x, 0)),
	                          static_cast<uint64_t>(std::max(graph->Size.y, 0))};
	// A new image is made on each call, so the line of a removed organisation needs no erasing.
	auto image = newRGBImage(size, "the infiltration graph");
	if (!image)
		return;
	// Slots are drawn in rising order, so where two lines cross the higher slot lies on top.
	for (size_t i = 0; i < slotCount; i++)
		if (graphSlots[i])
			drawOrgLine(*image, *graphSlots[i], infiltrationSlotColour(static_cast<int>(i)), graphValues);
	graph->setImage(image);
}

void InfiltrationScreen::otherEvent(Event *e)
{
	auto *fe = formEventOfType(e, FormEventType::MouseClick);
	if (!fe || !list || fe->forms().RaisedBy != list)
		return;
	// A click that leaves no organisation selected changes nothing.
	if (auto org = rows ? rows->selected() : nullptr)
		toggle(StateRef<Organisation>(state.get(), org));
}

void InfiltrationScreen::buttonClicked(const UString &id)
{
	// Going back to the top ten discards the changes made through the list.
	if (id == "BUTTON_QUIT")
		pop();
	else if (id == "BUTTON_TOPTEN")
		pickTopTen();
}

std::shared_ptr<Stage> makeInfiltrationScreen(std::shared_ptr<GameState> state)
{
	return std::make_shared<InfiltrationScreen>(std::move(state));
}

} // namespace Vantorel
