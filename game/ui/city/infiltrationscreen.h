#pragma once

#include "game/ui/city/citydialog.h"
#include "game/ui/components/controlgenerator.h"
#include "game/ui/components/listsync.h"
#include <array>
#include <memory>
#include <vector>

namespace Vantorel
{

struct FormIdTable;
// The ids the infiltration screen takes from "city/infiltration".
const FormIdTable &infiltrationScreenFormIds();

class Colour;
class GameState;
class Graphic;
class Label;
class ListBox;
class Organisation;
class RGBImage;

// The organisations the list offers, in its fixed order (those the game holds are shown).
const std::vector<UString> &infiltrationListOrganisations();
// The line and legend colour of a graph slot (0 to 9); slot 0's for any other.
Colour infiltrationSlotColour(int slot);
// The ten (or fewer) most infiltrated organisations, highest first, equal values in id order;
// the player's, the aliens' and those at 0 or 200 are left out.
std::vector<StateRef<Organisation>> pickTopTenOrganisations(const GameState &state);
// Draws the organisation's line of `count` values (the current one on the right, then its
// history from the front, each at most 100) across the image. A point off the image is warned
// of and drawn on the nearest edge; an image narrower or lower than 2 pixels, or fewer than two
// values, draws nothing.
void drawOrgLine(RGBImage &image, const Organisation &organisation, Colour colour, int count);

// The graph of the alien infiltration of the city's organisations: up to ten lines with their
// legend, a list to add or remove organisations, and a button back to the ten most infiltrated.
class InfiltrationScreen : public CityDialog
{
  public:
	explicit InfiltrationScreen(std::shared_ptr<GameState> state);
	~InfiltrationScreen() override;

	void begin() override;

	// The organisation each slot holds (empty slots empty) and the order they were added in.
	const std::array<StateRef<Organisation>, 10> &getSlots() const { return graphSlots; }
	const std::vector<StateRef<Organisation>> &getShown() const { return shownOrganisations; }
	// Adds an organisation not shown to the lowest empty slot, or removes one shown; an eleventh
	// changes nothing.
	void toggle(const StateRef<Organisation> &org);
	void pickTopTen();

  private:
	std::shared_ptr<Graphic> graph;
	std::shared_ptr<ListBox> list;
	std::array<std::shared_ptr<Label>, 10> nameLabels;
	std::array<StateRef<Organisation>, 10> graphSlots;
	std::vector<StateRef<Organisation>> shownOrganisations;
	std::unique_ptr<ListSync<Organisation, OrganisationInfo>> rows;

	void fillOrganisationList();
	void updateGraph();
	void buttonClicked(const UString &id) override;
	void otherEvent(Event *e) override;
};

std::shared_ptr<Stage> makeInfiltrationScreen(std::shared_ptr<GameState> state);

} // namespace Vantorel
