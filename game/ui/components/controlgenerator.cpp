/*
 * Builds the icons, tiles and list rows that stand for agents, vehicles, organisations, buildings
 * and labs. For agents, vehicles and organisations the work has two steps: one function reads the
 * game state into a plain info value, another builds controls from that value. Two infos can be
 * compared with operator!= to tell whether a control has to be built again. Pictures and the font
 * come from one shared Resources object, which is loaded on first use and emptied by unload. The
 * tables in it are indexed directly by enum values and counts, so their load order matters.
 */
#include "game/ui/components/controlgenerator.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/multilistbox.h"
#include "forms/ui.h"
#include "framework/configfile.h"
#include "framework/data.h"
#include "framework/font.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{

// The bar of an icon or tile: x 27 to 29, growing upward from y 22 by up to 20 pixels.
constexpr int BarX = 27;
constexpr int BarBottom = 22;
constexpr float BarLength = 20.0f;
// Assignment rows are 200 by 24 pixels; the icon takes the left 36, which leaves 164 for the name.
constexpr int RowWidth = 200;
constexpr int RowHeight = 24;
constexpr int RowIconWidth = 36;

// The one Resources object, created on the first call. init fills it and unload resets it in
// place, so both must go through this function.
ControlGenerator::Resources &singleton()
{
	static ControlGenerator::Resources resources;
	return resources;
}

// Gives an empty picture when there is no framework or no data to load from, so controls can still
// be built, without their pictures. init does not try again after such a load; unload makes the
// next use load anew.
std::shared_ptr<Image> load(const UString &path)
{
	if (!Framework::hasInstance() || !Framework::getInstance().data)
		return nullptr;
	return Framework::getInstance().data->loadImage(path);
}

// A picture one pixel wide and two high, one colour above the other. bar stretches it over its
// whole area, so the same picture serves a bar of any height.
std::shared_ptr<RGBImage> barImage(Colour top, Colour bottom)
{
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{1, 2});
	RGBImageLock lock(image, ImageLockUse::Write);
	lock.set({0, 0}, top);
	lock.set({0, 1}, bottom);
	return image;
}

// The image at an index of a table, or empty with a warning naming what was asked.
std::shared_ptr<Image> pick(const std::vector<std::shared_ptr<Image>> &table, int index, const char *what)
{
	// The sign is tested first because a negative index cast to size_t would become huge. An entry
	// inside the table may itself be empty, such as passenger entry 0, and is returned without a
	// warning.
	if (index < 0 || static_cast<size_t>(index) >= table.size())
	{
		LogWarning("No {0} picture {1} (there are {2}) - layer skipped", what, index, table.size());
		return nullptr;
	}
	return table[static_cast<size_t>(index)];
}

std::shared_ptr<Graphic> child(const std::shared_ptr<Control> &parent, const std::shared_ptr<Image> &image,
                               Vec2<int> at)
{
	auto g = parent->createChild<Graphic>(image);
	g->AutoSize = true;
	g->Location = at;
	return g;
}

// A child sized from its picture, or made to size itself when there is none.
std::shared_ptr<Graphic> sizedChild(const std::shared_ptr<Control> &parent, const std::shared_ptr<Image> &image,
                                    Vec2<int> at)
{
	auto g = parent->createChild<Graphic>(image);
	if (image)
		g->Size = Vec2<int>(image->size);
	else
		g->AutoSize = true;
	g->Location = at;
	return g;
}

// A bar's fill: held to 0-1, with a value that is no number (0 / 0 from data) at 0.
float barFraction(float fraction)
{
	// The test for NaN is needed because std::clamp would pass it through, and converting it to
	// int in bar is undefined.
	return std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
}

// Draws a bar from its lower end upward. The fraction must already lie between 0 and 1, as
// barFraction leaves it. 0.5 gives b = 10, so the bar starts at y 12 and covers rows 12 to 21. The
// cast truncates, so a fraction below 0.05 gives a height of 0.
void bar(const std::shared_ptr<Control> &parent, const std::shared_ptr<Image> &image, float fraction)
{
	const int b = static_cast<int>(fraction * BarLength);
	auto g = parent->createChild<Graphic>(image);
	g->Location = {BarX, BarBottom - b};
	g->Size = {3, b};
	g->ImagePosition = ImagePlacement::Stretch;
}

// The size of a city tile, one pixel narrower than its frame picture: a frame of 37 by 24 gives 36
// by 24. A missing frame gives 0 by 0.
Vec2<int> frameSize(const std::shared_ptr<Image> &frame)
{
	return frame ? Vec2<int>(static_cast<int>(frame->size.x) - 1, static_cast<int>(frame->size.y)) : Vec2<int>{0, 0};
}

bool additionalUnitIcons()
{
	// The option is read only once the configuration has been parsed; before that, or if reading
	// it throws a standard exception, the extra icons are off. It is asked for at each icon build
	// and is not part of AgentInfo, so changing it does not make two infos differ.
	try
	{
		if (config().isParsed())
			return Options::additionalUnitIconsOption.get();
	}
	catch (const std::exception &)
	{
	}
	return false;
}

// The selection a list of references gives an object: FirstSelected for its first entry,
// Selected for a later one; the last match of all the lists wins.
template <typename T>
void searchSelection(const std::list<StateRef<T>> &list, const UString &id, SelectionState &selection)
{
	// Leaves selection untouched when the id is not in the list, which lets callers run several
	// lists over one variable. Entries are compared with the front by id, so a repeated entry of
	// the first object still counts as FirstSelected.
	for (const auto &entry : list)
		if (entry.id == id)
			selection = entry.id == list.front().id ? SelectionState::FirstSelected : SelectionState::Selected;
}

// The name of an assignment row, right of its icon and centred on the row's height.
void rowLabel(const std::shared_ptr<Control> &row, const UString &text, const std::shared_ptr<BitmapFont> &font, int fh)
{
	auto label = row->createChild<Label>("", font);
	label->Size = {RowWidth - RowIconWidth, fh};
	// A font height of 10 gives y = (24 - 10) / 2 = 7.
	label->Location = {RowIconWidth, (RowHeight - fh) / 2};
	label->setFittedText(text);
}

// An assignment row: the icon at the left, the name beside it.
void assignmentRow(GameState &state, const std::shared_ptr<Control> &row, const std::shared_ptr<Control> &icon,
                   const UString &name)
{
	// The icon arrives as a control of its own and gets the row as its parent here. The name is
	// added after it, so a finished row has children, which is how takeBareRow recognises it.
	row->Size = row->SelectionSize = {RowWidth, RowHeight};
	icon->Size = {RowIconWidth, RowHeight};
	icon->setParent(row);
	rowLabel(row, name, ControlGenerator::resources(state).labelFont, ControlGenerator::getFontHeight(state));
}

// Gives a bare row its object; false (nothing done) for no row or a row built already.
template <typename T> bool takeBareRow(const std::shared_ptr<Control> &row, const std::shared_ptr<T> &object)
{
	// A row with children counts as built, so filling it twice does no harm, but a second call
	// with another object changes nothing either. An empty object is accepted and still gives a
	// row, with a blank name.
	if (!row || !row->Controls.empty())
		return false;
	row->setData(object);
	return true;
}

} // namespace

// Joins picture file, index table, picture number and palette into one path for loadImage. The
// number counts entries inside the file, so 28 stands for its entry 28.
UString tacticalButtonImage(int index)
{
	return format("PCK:ordaxis3/tacdata/tacbut.pck:ordaxis3/tacdata/tacbut.tab:{0}:ordaxis3/tacdata/tactical.pal",
	              index);
}

UString cityIconImage(int index)
{
	return format("PCK:ordaxis3/citydata/vs_icon.pck:ordaxis3/citydata/vs_icon.tab:{0}:ordaxis3/citydata/pal_01.dat",
	              index);
}

// Compares the fields that createAgentInfo fills; a new field that affects the icon has to be
// added here, or a change in it goes unnoticed. Fractions are compared exactly: health 79 and 78
// of 80 differ here, although both give a bar of 19 pixels. A new name or portrait of the same
// agent is not noticed, because both are read through the agent while building.
bool AgentInfo::operator!=(const AgentInfo &o) const
{
	return agent != o.agent || rank != o.rank || rankShown != o.rankShown || cityState != o.cityState ||
	       cityStateShown != o.cityStateShown || selection != o.selection || !(healthFraction == o.healthFraction) ||
	       !(stunFraction == o.stunFraction) || shieldShown != o.shieldShown || dimmed != o.dimmed ||
	       psiAttacking != o.psiAttacking || psiAttacked != o.psiAttacked || fatallyWounded != o.fatallyWounded;
}

// The same rule holds for vehicles: whatever createVehicleInfo fills and the tile shows must be
// compared here. The vehicle's name and type are read while building and do not count as a change.
bool VehicleInfo::operator!=(const VehicleInfo &o) const
{
	return vehicle != o.vehicle || selection != o.selection || !(healthFraction == o.healthFraction) ||
	       shieldShown != o.shieldShown || dimmed != o.dimmed || homeBound != o.homeBound ||
	       passengers != o.passengers || cityState != o.cityState;
}

bool OrganisationInfo::operator!=(const OrganisationInfo &o) const
{
	return organisation != o.organisation || selected != o.selected;
}

void ControlGenerator::init(GameState &)
{
	auto &r = singleton();
	// Without this test a second call would append all pictures again to tables that are already
	// full.
	if (r.initialised)
		return;
	// Loads both sets of selection frames, tactical entries 25 to 27 and city entries 37 to 39.
	// The position in each table is the number of a SelectionState, so the order must follow that
	// enum.
	for (int i = 37; i <= 39; i++)
	{
		r.battleSelectFrames.push_back(load(tacticalButtonImage(i - 12)));
		r.citySelectFrames.push_back(load(cityIconImage(i)));
	}
	r.fatalWoundIcon = load("battle/battle-fatal.png");
	r.psiInIcon = load("battle/battle-psi-in.png");
	r.psiOutIcon = load("battle/battle-psi-out.png");
	// Seven rank pictures, found later by the agent's rank as a number: rank 0 takes entry 28,
	// rank 6 entry 34.
	for (int i = 28; i <= 34; i++)
		r.rankIcons.push_back(load(tacticalButtonImage(i)));
	r.healthBarImage = barImage({255, 255, 219, 255}, {215, 0, 0, 255});
	r.shieldBarImage = barImage({160, 236, 252, 255}, {4, 100, 252, 255});
	r.stunBarImage = barImage({150, 150, 150, 255}, {97, 101, 105, 255});
	r.iconShade = load("battle/battle-icon-shade.png");
	// Four badges, found later by the number of a CityUnitState.
	for (int i = 47; i <= 50; i++)
		r.cityStateIcons.push_back(load(cityIconImage(i)));
	// The empty entry for 0 passengers shifts the rest, so the index is the passenger count
	// itself: 1 takes picture 51 and 13 takes picture 63.
	r.passengerIcons.push_back(nullptr);
	for (int i = 51; i <= 63; i++)
		r.passengerIcons.push_back(load(cityIconImage(i)));
	r.labelFont = ui().getFont("smalfont");
	r.initialised = true;
}

// Assigns a fresh object over the old one. A reference obtained from resources earlier stays valid
// but now sees empty tables, and the next call to resources loads them again.
void ControlGenerator::unload() { singleton() = Resources{}; }

// The way for builders to reach the pictures: it loads them if needed, so no caller has to run
// init first.
const ControlGenerator::Resources &ControlGenerator::resources(GameState &state)
{
	init(state);
	return singleton();
}

// Gives 0 when the font could not be had; heights worked out from it then shrink to 0 as well.
int ControlGenerator::getFontHeight(GameState &state)
{
	const auto &font = resources(state).labelFont;
	return font ? font->getFontHeight() : 0;
}

// The building is tested before the vehicle, so an agent with both counts as being in the
// building. Home is recognised by building id. No agent, or one with neither building nor vehicle,
// gives InMotion.
CityUnitState ControlGenerator::getCityUnitState(const std::shared_ptr<Agent> &agent)
{
	if (!agent)
		return CityUnitState::InMotion;
	if (agent->currentBuilding)
		return agent->currentBuilding.id == agent->homeBuilding.id ? CityUnitState::InBase : CityUnitState::InBuilding;
	if (agent->currentVehicle)
		return CityUnitState::InVehicle;
	return CityUnitState::InMotion;
}

// Takes a snapshot of what an agent's icon shows. A forcedSelection of -1 looks the selection up
// in the game state; other values are used directly, held to 0 to 2. dim counts only together with
// a forced selection and outside battle.
AgentInfo ControlGenerator::createAgentInfo(GameState &state, const std::shared_ptr<Agent> &agent, int forcedSelection,
                                            bool dim)
{
	AgentInfo info;
	info.agent = agent;
	if (!agent)
		return info;
	if (agent->type && agent->type->role == AgentType::Role::Soldier)
	{
		info.rankShown = true;
		info.rank = static_cast<int>(agent->rank);
	}
	// Whether the agent has a battle unit decides which selection lists are searched and which
	// details are filled in below.
	const bool inBattle = static_cast<bool>(agent->unit);
	const UString &agentId = agent->getId(state, agent);
	if (forcedSelection == -1)
	{
		if (inBattle && state.current_battle)
		{
			const auto &selected = state.current_battle->battleViewSelectedUnits;
			// The battle list holds units, so they are matched through their agent's id. The
			// search ends at the first match, and the unit at the front of the list gets
			// FirstSelected.
			for (const auto &unit : selected)
				if (unit && unit->agent.id == agentId)
				{
					info.selection = unit.id == selected.front().id ? SelectionState::FirstSelected
					                                                : SelectionState::Selected;
					break;
				}
		}
		else if (!inBattle && state.current_city)
		{
			const auto &city = *state.current_city;
			// The soldiers and the three kinds of scientists have separate lists, and each has its
			// own first entry.
			for (const auto *list : {&city.cityViewSelectedSoldiers, &city.cityViewSelectedBios,
			                         &city.cityViewSelectedPhysics, &city.cityViewSelectedEngineers})
				searchSelection(*list, agentId, info.selection);
		}
	}
	else
	{
		info.selection = static_cast<SelectionState>(std::clamp(forcedSelection, 0, 2));
		if (!inBattle)
			info.dimmed = dim;
	}
	const int maxShield = agent->getShieldCapacity(state);
	info.shieldShown = maxShield > 0;
	float h = static_cast<float>(agent->getHealth()), m = static_cast<float>(agent->getMaxHealth());
	// The bar measures the shield instead of health when the agent is unhurt or a battle is under
	// way: a charge of 30 with a capacity of 40 gives 0.75. The equality test is exact enough
	// because both numbers are whole.
	if (info.shieldShown && (h == m || state.current_battle))
	{
		h = static_cast<float>(agent->getShieldCharge(state));
		m = static_cast<float>(maxShield);
	}
	info.healthFraction = barFraction(m != 0 ? h / m : 0);
	// Outside battle the snapshot ends here; the lines below read the battle unit, which does not
	// exist then.
	if (!inBattle)
	{
		info.cityStateShown = true;
		info.cityState = getCityUnitState(agent);
		return info;
	}
	const auto &unit = *agent->unit;
	if (!info.shieldShown)
	{
		// m still holds the maximum health here, as it is replaced only for agents with a shield.
		// Stun is held to the health fraction so that its bar does not rise above the health bar:
		// with health 30 of 60 and stun 45, 0.75 is cut to 0.5.
		const float s = m != 0 ? static_cast<float>(unit.stunDamage) / m : 0;
		info.stunFraction = std::min(barFraction(s), info.healthFraction);
	}
	// An entry with a count of 0 is no wound, so a filled map alone is not enough.
	info.fatallyWounded = std::any_of(unit.fatalWounds.begin(), unit.fatalWounds.end(),
	                                  [](const auto &wound) { return wound.second > 0; });
	info.psiAttacking = static_cast<bool>(unit.psiTarget);
	info.psiAttacked = !unit.psiAttackers.empty();
	return info;
}

// Rebuilds the icon inside an existing control, so a caller can keep the control and refresh it.
// The target itself shows the selection frame, and everything else is a child on top of it. A
// picture that is missing skips its layer and leaves the others.
void ControlGenerator::createAgentIconFromInfo(GameState &state, const std::shared_ptr<Graphic> &target,
                                               const AgentInfo &info)
{
	if (!target)
		return;
	const auto &r = resources(state);
	// Old layers are taken out first; otherwise a refresh would pile new ones onto them.
	for (auto &c : target->Controls)
		c->setParent(nullptr);
	target->Controls.clear();
	target->setDirty();
	if (!info.agent)
	{
		target->setImage(nullptr);
		return;
	}
	const auto &agent = *info.agent;
	target->setImage(pick(r.battleSelectFrames, static_cast<int>(info.selection), "selection frame"));
	target->setData(info.agent);
	// Portrait: by gender, then by portrait index; a save's value the type lacks skips it.
	std::shared_ptr<Image> portrait;
	if (agent.type)
	{
		auto byGender = agent.type->portraits.find(agent.gender);
		if (byGender == agent.type->portraits.end())
			LogWarning("Agent \"{0}\": its type has no portraits of gender {1} - portrait skipped", agent.name,
			           static_cast<int>(agent.gender));
		else if (auto it = byGender->second.find(agent.portrait); it == byGender->second.end())
			LogWarning("Agent \"{0}\": its type has no portrait {1} - portrait skipped", agent.name, agent.portrait);
		else
			portrait = it->second.icon;
	}
	if (portrait)
		child(target, portrait, {2, 1})->ToolTipText = agent.name;
	if (info.rankShown)
		if (auto rank = pick(r.rankIcons, info.rank, "rank"))
			child(target, rank, {0, 0});
	if (info.healthFraction > 0)
		bar(target, info.shieldShown ? r.shieldBarImage : r.healthBarImage, info.healthFraction);
	// Added after the health bar and with the same lower end, so it lies over the bottom part of
	// that bar.
	if (info.stunFraction > 0)
		bar(target, r.stunBarImage, info.stunFraction);
	if (info.cityStateShown)
		if (auto badge = pick(r.cityStateIcons, static_cast<int>(info.cityState), "city state"))
			child(target, badge, {0, 0})->ToolTipText = agent.name;
	if (additionalUnitIcons())
	{
		if (info.fatallyWounded)
			child(target, r.fatalWoundIcon, {0, 0});
		if (info.psiAttacked)
			child(target, r.psiInIcon, {0, 0});
		if (info.psiAttacking)
			child(target, r.psiOutIcon, {0, 0});
	}
	// The shade is added last and placed like the portrait, so it comes after the layers it
	// darkens.
	if (info.dimmed)
		child(target, r.iconShade, {2, 1});
}

// Wraps the icon in a new control sized from its selection frame. Without an agent the frame still
// gives the size, but the control shows no picture.
std::shared_ptr<Graphic> ControlGenerator::createAgentIconControl(GameState &state, const AgentInfo &info)
{
	auto icon = std::make_shared<Graphic>();
	createAgentIconFromInfo(state, icon, info);
	icon->Location = {0, 0};
	if (auto frame = pick(resources(state).battleSelectFrames, static_cast<int>(info.selection), "selection frame"))
		icon->Size = Vec2<int>(frame->size);
	return icon;
}

std::shared_ptr<Graphic> ControlGenerator::createAgentIcon(GameState &state, const std::shared_ptr<Agent> &agent,
                                                           int forcedSelection, bool dim)
{
	return createAgentIconControl(state, createAgentInfo(state, agent, forcedSelection, dim));
}

std::shared_ptr<Graphic> ControlGenerator::createAgentIconForUnitState(GameState &state,
                                                                       const std::shared_ptr<Agent> &agent,
                                                                       int forcedSelection, bool dim)
{
	auto info = createAgentInfo(state, agent, forcedSelection, dim);
	auto icon = std::make_shared<Graphic>();
	icon->AutoSize = true;
	icon->Name = "ICON_A";
	createAgentIconFromInfo(state, icon, info);
	// Has to follow createAgentIconFromInfo, which stores the agent as the control's data; here
	// the city state replaces it. In an assignment row the agent is still found as the data of the
	// row itself.
	icon->setData(std::make_shared<CityUnitState>(info.cityState));
	return icon;
}

// Builds a row with the icon at the left and the name from x 40. The height is two text lines, or
// three when the skill goes below the name: with a font height of 10 that is 20 or 30. Without an
// agent the row has a blank name and no skill.
std::shared_ptr<Control> ControlGenerator::createAgentControlFromInfo(GameState &state, const AgentInfo &info,
                                                                      int width, SkillDisplay skill)
{
	const auto &r = resources(state);
	const int fh = getFontHeight(state);
	auto row = std::make_shared<Control>();
	row->setData(info.agent);
	row->Name = "AGENT_PORTRAIT";
	row->Size = {width, (skill == SkillDisplay::Below ? 3 : 2) * fh};
	auto icon = row->createChild<Graphic>();
	icon->AutoSize = true;
	icon->Location = {4, 3};
	createAgentIconFromInfo(state, icon, info);
	const UString name = info.agent ? info.agent->name : "";
	auto nameLabel = row->createChild<Label>("", r.labelFont);
	nameLabel->Location = {40, 0};
	nameLabel->Size = {width - 40, 2 * fh};
	nameLabel->setFittedText(name);
	if (skill != SkillDisplay::Hidden && info.agent)
	{
		// The pattern comes from a translation and is known only at run time, hence formatRuntime.
		auto skillLabel = row->createChild<Label>(formatRuntime(tr("Skill {0}"), info.agent->getSkill()), r.labelFont);
		skillLabel->Tint = Colour(192, 192, 192, 255);
		skillLabel->Size = {nameLabel->Size.x, fh};
		skillLabel->Location = {40, 2 * fh};
		if (skill == SkillDisplay::Beside)
		{
			// With a width of 200 the name box runs from 40 to 150 and the skill box from 155 to
			// 200, which leaves a gap of 5 pixels.
			skillLabel->Size = {45, 2 * fh};
			nameLabel->Size.x -= 50;
			skillLabel->Location = {width - 45, 0};
		}
	}
	return row;
}

std::shared_ptr<Control> ControlGenerator::createAgentControl(GameState &state, const std::shared_ptr<Agent> &agent,
                                                              int width, SkillDisplay skill, int forcedSelection,
                                                              bool dim)
{
	return createAgentControlFromInfo(state, createAgentInfo(state, agent, forcedSelection, dim), width, skill);
}

std::shared_ptr<Control> ControlGenerator::createAgentAssignmentControl(GameState &state,
                                                                        const std::shared_ptr<Agent> &agent)
{
	auto row = std::make_shared<Control>();
	fillAgentAssignmentControl(state, row, agent);
	return row;
}

// Fills a row that exists already, while createAgentAssignmentControl makes a new one and passes
// it here. The selection is forced to NotSelected, so the row does not depend on what is selected
// in the game.
void ControlGenerator::fillAgentAssignmentControl(GameState &state, const std::shared_ptr<Control> &row,
                                                  const std::shared_ptr<Agent> &agent)
{
	if (!takeBareRow(row, agent))
		return;
	row->Name = "AGENT_PORTRAIT";
	auto icon = createAgentIconForUnitState(state, agent, static_cast<int>(SelectionState::NotSelected), false);
	assignmentRow(state, row, icon, agent ? agent->name : "");
}

// Takes the snapshot for a vehicle tile. Without a vehicle the info keeps its defaults, from which
// a tile can still be built.
VehicleInfo ControlGenerator::createVehicleInfo(GameState &state, const std::shared_ptr<Vehicle> &vehicle)
{
	VehicleInfo info;
	info.vehicle = vehicle;
	if (!vehicle)
		return info;
	const UString &id = vehicle->getId(state, vehicle);
	if (state.current_city)
	{
		searchSelection(state.current_city->cityViewSelectedOwnedVehicles, id, info.selection);
		searchSelection(state.current_city->cityViewSelectedOtherVehicles, id, info.selection);
	}
	// A maximum of 0 gives an empty bar instead of a division by zero.
	auto fraction = [](int value, int max) {
		return barFraction(max != 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f);
	};
	// The shield is shown as long as any of it is left. Once it is down to 0 the bar changes to
	// health: 50 of 200 gives 0.25.
	if (vehicle->getShield() != 0)
	{
		info.shieldShown = true;
		info.healthFraction = fraction(vehicle->getShield(), vehicle->getMaxShield());
	}
	else
		info.healthFraction = fraction(vehicle->getHealth(), vehicle->getMaxHealth());
	// The count later serves as an index into passengerIcons, hence the upper limit.
	info.passengers = std::min(vehicle->getPassengers(), MaxPassengerBadge);
	const bool inBuilding = static_cast<bool>(vehicle->currentBuilding);
	// Dimmed marks a vehicle of another city, or one of this city that is neither on the map nor
	// in a building.
	if (vehicle->city.id != state.current_city.id)
		info.dimmed = true;
	else
		info.dimmed = !vehicle->tileObject && !inBuilding;
	if (!vehicle->missions.empty())
	{
		// The last mission in the list decides, since it is where the vehicle ends up; a stop
		// elsewhere before it does not matter.
		const auto &last = vehicle->missions.back();
		info.homeBound = last.targetBuilding.id == vehicle->homeBuilding.id ||
		                 last.type == VehicleMission::MissionType::OfferService;
	}
	if (!inBuilding)
		info.cityState = CityUnitState::InMotion;
	else
		info.cityState = vehicle->currentBuilding.id == vehicle->homeBuilding.id ? CityUnitState::InBase
		                                                                          : CityUnitState::InBuilding;
	return info;
}

// Builds the tile from the frame inward. The vehicle's name is part of the control names, so tiles
// of differently named vehicles can be told apart.
std::shared_ptr<Graphic> ControlGenerator::createVehicleControlFromInfo(GameState &state, const VehicleInfo &info)
{
	const auto &r = resources(state);
	const UString name = info.vehicle ? info.vehicle->name : "";
	auto frame = pick(r.citySelectFrames, static_cast<int>(info.selection), "selection frame");
	auto tile = std::make_shared<Graphic>(frame);
	tile->Size = frameSize(frame);
	tile->Name = "OWNED_VEHICLE_FRAME_" + name;
	tile->setData(info.vehicle);
	std::shared_ptr<Image> iconImage;
	if (info.vehicle && info.vehicle->type)
		iconImage = info.vehicle->type->icon;
	auto icon = sizedChild(tile, iconImage, {1, 1});
	icon->Name = "OWNED_VEHICLE_ICON_" + name;
	bar(tile, info.shieldShown ? r.shieldBarImage : r.healthBarImage, info.healthFraction);
	auto badge = sizedChild(tile, pick(r.cityStateIcons, static_cast<int>(info.cityState), "city state"), {0, 0});
	badge->Name = "OWNED_VEHICLE_STATE_" + name;
	badge->ToolTipText = name;
	if (info.dimmed)
		sizedChild(tile, r.iconShade, {1, 1});
	// A second badge with the home base picture, moved 5 pixels to the left so that the state
	// badge at 0 stays visible beside it.
	if (info.homeBound)
		sizedChild(tile, pick(r.cityStateIcons, static_cast<int>(CityUnitState::InBase), "city state"), {-5, 0});
	if (info.passengers != 0)
	{
		// A child of the icon, not of the tile: the icon sits at 1, 1, so the badge at -1, 0 ends
		// up at 0, 1 of the tile.
		auto passengers = sizedChild(icon, pick(r.passengerIcons, info.passengers, "passenger"), {-1, 0});
		passengers->Name = "OWNED_VEHICLE_PASSENGERS_" + name;
	}
	return tile;
}

std::shared_ptr<Graphic> ControlGenerator::createVehicleControl(GameState &state, const std::shared_ptr<Vehicle> &vehicle)
{
	auto info = createVehicleInfo(state, vehicle);
	auto tile = createVehicleControlFromInfo(state, info);
	// Name and data from createVehicleControlFromInfo are replaced: the tile now carries the
	// passenger count, not the vehicle. In an assignment row the vehicle is the data of the row.
	tile->Name = "ICON_V";
	tile->setData(std::make_shared<int>(info.passengers));
	return tile;
}

std::shared_ptr<Control> ControlGenerator::createVehicleAssignmentControl(GameState &state,
                                                                          const std::shared_ptr<Vehicle> &vehicle)
{
	auto row = std::make_shared<Control>();
	fillVehicleAssignmentControl(state, row, vehicle);
	return row;
}

void ControlGenerator::fillVehicleAssignmentControl(GameState &state, const std::shared_ptr<Control> &row,
                                                    const std::shared_ptr<Vehicle> &vehicle)
{
	if (!takeBareRow(row, vehicle))
		return;
	assignmentRow(state, row, createVehicleControl(state, vehicle), vehicle ? vehicle->name : "");
}

OrganisationInfo ControlGenerator::createOrganisationInfo(GameState &state,
                                                          const std::shared_ptr<Organisation> &organisation)
{
	OrganisationInfo info;
	info.organisation = organisation;
	if (organisation && state.current_city)
	{
		const auto &selected = state.current_city->cityViewSelectedOrganisation;
		// Compares the objects themselves; an empty reference selects nothing.
		info.selected = selected && selected.getSp() == organisation;
	}
	return info;
}

std::shared_ptr<Graphic> ControlGenerator::createOrganisationControl(GameState &state, const OrganisationInfo &info)
{
	const auto &r = resources(state);
	const UString name = info.organisation ? info.organisation->name : "";
	// Organisations know just selected or not, so they use the last and the first of the three
	// frames.
	auto frame = pick(r.citySelectFrames, info.selected ? 2 : 0, "selection frame");
	auto tile = std::make_shared<Graphic>(frame);
	tile->Size = frameSize(frame);
	tile->Name = "ORG_FRAME_" + name;
	tile->setData(info.organisation);
	auto icon = child(tile, info.organisation ? info.organisation->icon : nullptr, {1, 1});
	icon->Name = "ORG_ICON_" + name;
	icon->ToolTipText = name;
	return tile;
}

std::shared_ptr<Graphic> ControlGenerator::createOrganisationRowControl(GameState &state,
                                                                        const std::shared_ptr<Organisation> &organisation,
                                                                        bool selected)
{
	// The caller decides the selection here; the game state is not asked. The values are given in
	// field order, organisation first.
	return createOrganisationRowControlFromInfo(state, OrganisationInfo{organisation, selected});
}

std::shared_ptr<Graphic> ControlGenerator::createOrganisationRowControlFromInfo(GameState &state,
                                                                                const OrganisationInfo &info)
{
	const auto &r = resources(state);
	const int fh = getFontHeight(state);
	auto row = std::make_shared<Graphic>(pick(r.citySelectFrames, info.selected ? 2 : 0, "selection frame"));
	row->setData(info.organisation);
	row->Size = {140, 2 * fh};
	child(row, info.organisation ? info.organisation->icon : nullptr, {1, 1});
	auto label = row->createChild<Label>("", r.labelFont);
	label->Location = {40, 3};
	label->Size = {140, 2 * fh};
	label->setFittedText(info.organisation ? info.organisation->name : "");
	return row;
}

// Unlike the agent and vehicle rows, this one is itself a picture, the unselected city frame, with
// the owner's icon as a child. Without a building or an owner the icon is empty.
std::shared_ptr<Graphic> ControlGenerator::createBuildingAssignmentControl(GameState &state,
                                                                           const std::shared_ptr<Building> &building)
{
	const auto &r = resources(state);
	const int fh = getFontHeight(state);
	auto row = std::make_shared<Graphic>(pick(r.citySelectFrames, 0, "selection frame"));
	row->Size = row->SelectionSize = {RowWidth, RowHeight};
	row->Name = "ORG_FRAME";
	row->setData(building);
	std::shared_ptr<Image> ownerIcon;
	if (building && building->owner)
		ownerIcon = building->owner->icon;
	child(row, ownerIcon, {1, 1})->Name = "ORG_ICON";
	UString text = building ? building->name : "";
	// A building that houses a player base goes by the name of the base. The search compares
	// building objects and stops at the first base that matches.
	if (building)
		for (const auto &[id, base] : state.player_bases)
			if (base && base->building && base->building.getSp() == building)
			{
				text = base->name;
				break;
			}
	rowLabel(row, text, r.labelFont, fh);
	return row;
}

// Accepts an empty state and an empty facility: the label then has no font and a height of 0, or
// the tile has no picture. The label starts without text.
std::shared_ptr<Graphic> ControlGenerator::createLabControl(const std::shared_ptr<GameState> &state,
                                                            const std::shared_ptr<Facility> &facility)
{
	std::shared_ptr<BitmapFont> font;
	int fh = 0;
	if (state)
	{
		font = resources(*state).labelFont;
		fh = getFontHeight(*state);
	}
	std::shared_ptr<Image> sprite;
	if (facility && facility->type)
		sprite = facility->type->sprite;
	auto tile = std::make_shared<Graphic>(sprite);
	tile->AutoSize = true;
	auto label = tile->createChild<Label>("", font);
	label->Size = {20, fh};
	label->TextHAlign = HorizontalAlignment::Centre;
	// Converted to int before the subtraction, as a sprite smaller than the label must give a
	// negative offset. A sprite of 60 by 40 with a font height of 10 puts the label at 20, 15.
	const Vec2<int> spriteSize = sprite ? Vec2<int>(sprite->size) : Vec2<int>{0, 0};
	label->Location = {(spriteSize.x - 20) / 2, (spriteSize.y - fh) / 2};
	return tile;
}

// Puts two lists side by side, the right one starting at half the width. The lists are found by
// the names LEFT and RIGHT.
std::shared_ptr<Control> ControlGenerator::createDoubleListControl(int width)
{
	auto container = std::make_shared<Control>();
	container->Size = {width, 1};
	// Sets the height before drawing to the lowest edge of the visible children: lists of 48 and
	// 120 pixels give 120, and with nothing visible it is 1. The control comes in as a parameter;
	// capturing container here would make it hold itself and never be freed.
	container->funcPreRender = [](std::shared_ptr<Control> self) {
		int height = 1;
		for (const auto &c : self->Controls)
			if (c->Visible)
				height = std::max(height, c->Location.y + c->Size.y);
		self->Size.y = height;
	};
	auto left = container->createChild<MultilistBox>();
	left->Name = "LEFT";
	left->Location = {0, 0};
	auto right = container->createChild<MultilistBox>();
	right->Name = "RIGHT";
	right->Location = {width / 2, 0};
	return container;
}

} // namespace Vantorel
