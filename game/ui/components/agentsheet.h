#pragma once

#include "framework/colour.h"
#include "framework/vec.h"
#include <memory>
#include <utility>
#include <vector>

namespace Vantorel
{

class Agent;
class Form;
class GameState;
class Image;

// A speed as the sheets show it: rounded to the nearest multiple of 8 (0 to 3 give 0, 4 to 11
// give 8); a negative speed from a save gives 0.
int agentDisplaySpeedValue(int speed);

// The values of one stat bar after the clamp that keeps save and mod data drawable: negatives
// become 0 and an initial value above the current one becomes the current one. `clamped` tells
// whether anything had to change.
struct StatsBarValues
{
	int initialValue = 0;
	int currentValue = 0;
	int modifiedValue = 0;
	bool clamped = false;
};
StatsBarValues clampStatsBarValues(int initialValue, int currentValue, int modifiedValue);

// Fills forms the caller loaded with one agent: the profile (name, portrait, rank), the ten stat
// bars with their tooltips and, with a history form, days in service, missions, kills and medals.
// It owns no controls; a control missing from a form is logged and skipped.
class AgentSheet
{
  public:
	// Without a history form or game state: no history is shown.
	AgentSheet(std::shared_ptr<Form> profileForm, std::shared_ptr<Form> statsForm);
	AgentSheet(std::shared_ptr<GameState> state, std::shared_ptr<Form> profileForm, std::shared_ptr<Form> statsForm,
	           std::shared_ptr<Form> historyForm);

	// Clears, then shows the agent; a rank outside rankIcons or a missing portrait shows no
	// image. turnBased shows time units in row 4 instead of the speed.
	void display(const Agent &agent, const std::vector<std::shared_ptr<Image>> &rankIcons, bool turnBased);
	// Empties the ten stat labels.
	void clear();

	// A bar of imageSize: solid in the first colour up to the initial value, in the second up to
	// the modified one, hollow up to the current one; all zero gives a transparent bar. Values
	// from saves or mods are clamped (logged, never asserted); a maximum <= 0 gives a transparent
	// bar and a size narrower than 1 or lower than 3 gives none, both logged.
	static std::shared_ptr<Image> createStatsBar(int initialValue, int currentValue, int modifiedValue, int maxValue,
	                                             const std::pair<Colour, Colour> &colours, Vec2<int> imageSize);

  private:
	std::shared_ptr<Form> profileForm;
	std::shared_ptr<Form> historyForm;
	std::shared_ptr<Form> statsForm;
	std::shared_ptr<GameState> state;

	void displayNameAndRank(const Agent &agent, const std::vector<std::shared_ptr<Image>> &rankIcons);
	void displayStats(const Agent &agent, bool turnBased);
	void displayHistory(const Agent &agent);
};

} // namespace Vantorel
