// The decisions of the city's dialogs, without a window: what a raid or a search of a building
// comes to, how units are sent to investigate, the score and finance pages and the Senate's
// weekly verdict.
#include "city_dialogs_fixture.h"
#include "game/state/city/base.h"
#include "game/state/city/facility.h"
#include "game/state/city/vehiclemission.h"
#include "game/ui/city/alertscreen.h"
#include "game/ui/city/bribescreen.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/city/infiltrationscreen.h"
#include "game/ui/city/scorescreen.h"
#include "game/ui/city/weeklyfundingscreen.h"
#include "framework/image.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <map>

namespace Vantorel
{
namespace
{
using TestSupport::CityDialogWorld;
using R = Organisation::Relation;
using K = BuildingMissionKind;

const UString plainNoAliens = "You have not found any Aliens in this building.";
const UString prefix = "You have not found any Aliens in this building. As a consequence of your unwelcome intrusion ";

struct SearchCase
{
	const char *name;
	float relationBefore;
	int difficulty;
	float relationAfter;
	UString text;
};

TEST(BuildingMission, ASearchWithoutAliensCostsTheOwnerFivePlusDifficultyAndSaysHowTheRelationChanged)
{
	const SearchCase cases[] = {
	    {"neutral stays neutral at difficulty 0", 10.0f, 0, 5.0f,
	     prefix + "the owner of the building is less favorably disposed towards Ordaxis."},
	    {"neutral to unfriendly", -20.0f, 1, -26.0f,
	     prefix + "the owner of the building has now become unfriendly towards Ordaxis."},
	    {"unfriendly to hostile at difficulty 4", -45.0f, 4, -54.0f,
	     prefix + "the owner of the building has now become hostile towards Ordaxis."},
	    {"friendly to neutral is only less favourable", 26.0f, 2, 19.0f,
	     prefix + "the owner of the building is less favorably disposed towards Ordaxis."},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		CityDialogWorld w;
		w.owner->setRelationTo(w.state->player, c.relationBefore);
		w.state->difficulty = c.difficulty;
		w.civilian->current_crew[StateRef<AgentType>(w.state, "AGENTTYPE_ALIEN")] = 0;
		const auto outcome = decideBuildingMission(*w.state, *w.civilian, K::Exterminate, true, false);
		EXPECT_FALSE(outcome.startsBattle);
		EXPECT_EQ(outcome.title, "No Hostile Forces Discovered");
		EXPECT_EQ(outcome.text, c.text);
		EXPECT_FLOAT_EQ(w.owner->getRelationTo(w.state->player), c.relationAfter);
	}
}

TEST(BuildingMission, TheRefusalsComeFirstInTheirOrder)
{
	CityDialogWorld w;
	// A building without intact scenery refuses before anything else is looked at.
	auto ruin = std::make_shared<Building>();
	ruin->city = w.c.city->id;
	ruin->owner = StateRef<Organisation>(w.state, "ORG_CIVILIAN");
	w.state->buildings["BUILDING_RUIN"] = ruin;
	auto topic = std::make_shared<ResearchTopic>();
	topic->man_hours = 100;
	w.state->research.topics["RESEARCH_ENTRANCE"] = topic;
	ruin->accessTopic = StateRef<ResearchTopic>(w.state, "RESEARCH_ENTRANCE");
	for (auto kind : {K::Raid, K::Exterminate})
	{
		const auto o = decideBuildingMission(*w.state, *ruin, kind, false, false);
		EXPECT_EQ(o.title, "No Entrance");
		EXPECT_EQ(o.text, "Cannot raid as building destroyed");
	}
	// An unresearched access topic refuses before the agents are looked at; researched, it lets
	// the mission on to the agent check.
	w.civilian->accessTopic = StateRef<ResearchTopic>(w.state, "RESEARCH_ENTRANCE");
	auto o = decideBuildingMission(*w.state, *w.civilian, K::Raid, false, false);
	EXPECT_EQ(o.title, "No Entrance");
	EXPECT_NE(o.text.find("complete their research"), UString::npos);
	topic->man_hours_progress = 100;
	o = decideBuildingMission(*w.state, *w.civilian, K::Raid, false, false);
	EXPECT_EQ(o.title, "No Agents Selected");
	EXPECT_EQ(o.text, "You need to select the agents you want to become active within the building.");
	EXPECT_FLOAT_EQ(w.owner->getRelationTo(w.state->player), 0.0f);
}

TEST(BuildingMission, BattlesAndTheirOpponents)
{
	CityDialogWorld w;
	const StateRef<AgentType> alien(w.state, "AGENTTYPE_ALIEN");
	// Aliens in the crew: a search battle against the aliens, relations untouched.
	w.civilian->current_crew[alien] = 3;
	auto o = decideBuildingMission(*w.state, *w.civilian, K::Exterminate, true, true);
	EXPECT_TRUE(o.startsBattle);
	EXPECT_FALSE(o.raid);
	EXPECT_EQ(o.opponent, w.state->aliens);
	EXPECT_FLOAT_EQ(w.owner->getRelationTo(w.state->player), 0.0f);
	// A raid is against the owner; with the hostile-raid option its relation drops to -100 first.
	o = decideBuildingMission(*w.state, *w.civilian, K::Raid, true, false);
	EXPECT_TRUE(o.startsBattle);
	EXPECT_TRUE(o.raid);
	EXPECT_EQ(o.opponent.id, "ORG_CIVILIAN");
	EXPECT_FLOAT_EQ(w.owner->getRelationTo(w.state->player), 0.0f);
	o = decideBuildingMission(*w.state, *w.civilian, K::Raid, true, true);
	EXPECT_TRUE(o.raid);
	EXPECT_FLOAT_EQ(w.owner->getRelationTo(w.state->player), -100.0f);
	// Searching a building the aliens own is a raid against them.
	w.civilian->owner = w.state->aliens;
	o = decideBuildingMission(*w.state, *w.civilian, K::Exterminate, true, false);
	EXPECT_TRUE(o.startsBattle);
	EXPECT_TRUE(o.raid);
	EXPECT_EQ(o.opponent, w.state->aliens);
	// The player's own building: a raid finds nothing; a search without aliens costs nothing.
	o = decideBuildingMission(*w.state, *w.own, K::Raid, true, true);
	EXPECT_FALSE(o.startsBattle);
	EXPECT_EQ(o.text, "You have not found any hostile forces in this building.");
	o = decideBuildingMission(*w.state, *w.own, K::Exterminate, true, true);
	EXPECT_EQ(o.text, plainNoAliens);
}

TEST(SendInvestigators, VehiclesAndAgentsOnFootAreCountedAndASecondDispatchReplacesTheCount)
{
	CityDialogWorld w;
	auto car = w.parked("VEHICLETYPE_CAR", 'B');
	ASSERT_TRUE(car);
	auto walker = w.agent("AGENT_WALKER", "AGENTTYPE_SOLDIER", "ORG_PLAYER", w.own);
	auto rider = w.agent("AGENT_RIDER", "AGENTTYPE_SOLDIER", "ORG_PLAYER", nullptr);
	rider->currentVehicle = StateRef<Vehicle>(w.state, car);
	CityUnitSelection selection;
	selection.vehicles.insert(StateRef<Vehicle>(w.state, car));
	selection.agents = {walker, rider};
	EXPECT_EQ(sendInvestigators(*w.state, *w.civilian, selection, false), 2);
	EXPECT_EQ(w.civilian->pendingInvestigatorCount, 2);
	ASSERT_FALSE(car->missions.empty());
	EXPECT_EQ(car->missions.back().type, VehicleMission::MissionType::InvestigateBuilding);
	EXPECT_EQ(car->missions.back().targetBuilding, StateRef<Building>(w.state, w.civilian));
	ASSERT_FALSE(walker->missions.empty());
	EXPECT_EQ(walker->missions.front().type, AgentMission::MissionType::InvestigateBuilding);
	EXPECT_FALSE(walker->missions.front().allowTaxi);
	EXPECT_TRUE(rider->missions.empty());
	// Sent again, the units give their first places back: the count is the units sent, and no
	// investigation starts on the way.
	w.host.events.clear();
	EXPECT_EQ(sendInvestigators(*w.state, *w.civilian, selection, true), 2);
	EXPECT_EQ(w.civilian->pendingInvestigatorCount, 2);
	EXPECT_EQ(w.host.count(GameEventType::CommenceInvestigation), 0);
	EXPECT_TRUE(walker->missions.front().allowTaxi);
}

// --- Score and finance ---

TEST(ScorePages, TheScorePageShowsEachCounterAndTheTotalsWithTheirSigns)
{
	CityDialogWorld w;
	w.state->weekScore = CampaignScore{1, 2, -3, 4, -5, 6, -7};
	w.state->totalScore = CampaignScore{10, 20, 30, 40, 50, 60, -300};
	std::map<UString, UString> texts;
	for (const auto &[id, text] : scorePageTexts(*w.state))
		texts[id] = text;
	EXPECT_EQ(texts.size(), 16u);
	EXPECT_EQ(texts["ALIEN_W"], "-3");
	EXPECT_EQ(texts["DAMAGE_T"], "-300");
	EXPECT_EQ(texts["TOTAL_W"], "-2");
	EXPECT_EQ(texts["TOTAL_T"], "-90");
	EXPECT_EQ(scorePageTexts(*w.state).front().first, "TACTICAL_W");
}

TEST(ScorePages, TheFinancePageCountsThePlayersStaffAndAddsTheOverheadsBackAtAWeeksEnd)
{
	// Amounts with thousands separators, as the default options give them.
	TestSupport::parseTestOptions();
	CityDialogWorld w;
	w.agent("AGENT_S1", "AGENTTYPE_SOLDIER", "ORG_PLAYER", w.own);
	w.agent("AGENT_S2", "AGENTTYPE_SOLDIER", "ORG_PLAYER", w.own);
	w.agent("AGENT_P", "AGENTTYPE_PHYSICIST", "ORG_PLAYER", w.own);
	w.agent("AGENT_B", "AGENTTYPE_BIOCHEMIST", "ORG_PLAYER", w.own);
	w.agent("AGENT_E", "AGENTTYPE_ENGINEER", "ORG_PLAYER", w.own);
	w.agent("AGENT_OTHER", "AGENTTYPE_SOLDIER", "ORG_CIVILIAN", w.civilian);
	w.state->agent_salary = {{AgentType::Role::Soldier, 600}, {AgentType::Role::Physicist, 800},
	                         {AgentType::Role::BioChemist, 700}};
	auto base = std::make_shared<Base>();
	auto lab = std::make_shared<FacilityType>();
	lab->weeklyCost = 1000;
	w.state->facility_types["FACILITYTYPE_LAB"] = lab;
	base->facilities.push_back(std::make_shared<Facility>(StateRef<FacilityType>(w.state, "FACILITYTYPE_LAB")));
	base->facilities.push_back(std::make_shared<Facility>(StateRef<FacilityType>(w.state, "FACILITYTYPE_LAB")));
	w.state->player_bases["BASE_1"] = base;
	w.state->organisations.at("ORG_PLAYER")->balance = 10000;
	// Salaries 2 x 600 + 800 + 700 + 0 (no engineer salary) = 2700; facilities 2000.
	for (const bool weekEnd : {false, true})
	{
		SCOPED_TRACE(weekEnd);
		std::map<UString, UString> t;
		for (const auto &[id, text] : financePageTexts(*w.state, weekEnd))
			t[id] = text;
		EXPECT_EQ(t["AGENTS_Q"], "2");
		EXPECT_EQ(t["TOTAL_Q"], "5");
		EXPECT_EQ(t["BASES_TOTAL_Q"], "1");
		EXPECT_EQ(t["AGENTS_W"], "$1,200");
		EXPECT_EQ(t["ENGINEERS_W"], "$0");
		EXPECT_EQ(t["TOTAL_W"], "$2,700");
		EXPECT_EQ(t["BASES_TOTAL_W"], "$2,000");
		EXPECT_EQ(t["OVERHEADS_W"], "$4,700");
		EXPECT_EQ(t["INITIAL"], weekEnd ? "Initial funds> $14,700" : "Initial funds> $10,000");
		EXPECT_EQ(t["REMAINING"], weekEnd ? "Remaining funds> $10,000" : "Remaining funds> $5,300");
	}
	EXPECT_EQ(w.state->agent_salary.count(AgentType::Role::Engineer), 0u);
}

struct FundingCase
{
	const char *name;
	int totalScore;
	int weekScore;
	int governmentBalance;
	float governmentRelation;
	int current;
	UString message;
	std::optional<int> next;
	bool moveUp;
};

TEST(WeeklyFunding, TheSenatesVerdict)
{
	const UString limited = "Unfortunately the Senate has to limit Ordaxis funding due to the poor state of government "
	                        "finances.";
	const UString abysmal = "The Senate considers the performance of Ordaxis to be so abysmal that it will cease "
	                        "funding from now on.";
	// Income 5; rules: below -50 → rating -5, above 100 → rating 2; the last threshold is 100.
	const FundingCase cases[] = {
	    {"a total of -2400 is not abysmal", -2400, 0, 1000, 0, 5, "", 5, true},
	    {"-2401 is", -2401, 0, 1000, 0, 0, abysmal, std::nullopt, false},
	    {"hostile government", 500, 500, 1000, -80, 0, "The Senate has declared total hostility", std::nullopt,
	     false},
	    {"balance 9 limits to 4", 0, -10, 9, 0, 4, limited, 4, false},
	    {"balance 10 does not limit", 0, -10, 10, 0, 5, "The Senate is not pleased", 5, false},
	    {"negative balance limits to 0", 0, 200, -3, 0, 0, limited, 2, false},
	    {"a good week", 0, 200, 1000, 0, 5, "The Senate has a favorable attitude", 7, false},
	    {"a week at the last threshold is no message", 0, 100, 1000, 0, 5, "", 5, true},
	    {"a bad week divides by a negative rating", 0, -60, 1000, 0, 5, "The Senate is not pleased", 4, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		CityDialogWorld w;
		w.state->previousWeekIncome = 5;
		w.state->weekly_rating_rules = {{-50, -5}, {100, 2}};
		w.state->totalScore.tacticalMissions = c.totalScore;
		w.state->weekScore.tacticalMissions = c.weekScore;
		auto government = w.state->government.getSp();
		government->balance = c.governmentBalance;
		government->setRelationTo(w.state->player, c.governmentRelation);
		const auto a = assessWeeklyFunding(*w.state);
		EXPECT_EQ(a.currentIncome, c.current);
		if (c.message.empty())
			EXPECT_TRUE(a.message.empty()) << a.message;
		else
			EXPECT_EQ(a.message.substr(0, c.message.size()), c.message);
		EXPECT_EQ(a.nextIncome, c.next);
		EXPECT_EQ(a.moveUp, c.moveUp);
	}
}

// --- Infiltration, bribe ---

sp<Organisation> addOrganisation(CityDialogWorld &w, const UString &id, int infiltration)
{
	auto org = std::make_shared<Organisation>();
	org->name = id;
	org->infiltrationValue = infiltration;
	w.state->organisations[id] = org;
	return org;
}

TEST(Infiltration, TheDefaultTenAreTheMostInfiltratedLeavingOutThePlayerTheAliensAndTheExtremes)
{
	CityDialogWorld w;
	// The player's and the aliens' organisations by their references, whatever their ids' case.
	w.state->organisations.at("ORG_PLAYER")->infiltrationValue = 150;
	w.state->organisations.at("ORG_ALIEN")->infiltrationValue = 199;
	addOrganisation(w, "ORG_ZERO", 0);
	addOrganisation(w, "ORG_FULL", 200);
	for (int i = 0; i < 11; i++)
		addOrganisation(w, format("ORG_{0}", char('A' + i)), i == 4 || i == 7 ? 80 : 10 + i);
	const auto top = pickTopTenOrganisations(*w.state);
	std::vector<UString> ids;
	for (const auto &org : top)
		ids.push_back(org.id);
	// E and H tie at 80 and keep id order; then the values downwards; A (10) is the eleventh.
	const std::vector<UString> expected{"ORG_E", "ORG_H", "ORG_K", "ORG_J", "ORG_I",
	                                    "ORG_G", "ORG_F", "ORG_D", "ORG_C", "ORG_B"};
	EXPECT_EQ(ids, expected);
}

TEST(Infiltration, ALineRunsFromTheCurrentValueOnTheRightThroughTheHistoryToTheLeftEdge)
{
	TestSupport::LogCapture log;
	CityDialogWorld w;
	auto org = addOrganisation(w, "ORG_A", 50);
	// 150 is drawn at the top; -10, below the bottom edge, is warned of and drawn on it.
	org->infiltrationHistory = {60, 150, -10};
	// A second line level at 20 across the whole graph.
	auto other = addOrganisation(w, "ORG_B", 20);
	other->infiltrationHistory.assign(41, 20);
	// A 43 x 101 image: W = 42 and H = 100, so each of the 42 points is one pixel left of the last,
	// from x = 41, and a value v lies at y = 100 - v.
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{43u, 101u});
	const Colour red(195, 47, 47, 255), green(235, 79, 27, 255), none(0, 0, 0, 0);
	drawOrgLine(*image, *org, infiltrationSlotColour(0), 42);
	drawOrgLine(*image, *other, infiltrationSlotColour(1), 42);
	EXPECT_EQ(infiltrationSlotColour(0), red);
	EXPECT_EQ(infiltrationSlotColour(1), green);
	RGBImageLock lock(image);
	struct Pixel
	{
		unsigned x, y;
		Colour colour;
	};
	const Pixel pixels[] = {
	    {41, 50, red}, {40, 40, red}, {39, 0, red}, {38, 100, red}, {0, 100, red}, {42, 50, none},
	    {41, 80, green}, {20, 80, green}, {0, 80, green}, {20, 50, none},
	};
	for (const auto &p : pixels)
		EXPECT_EQ(lock.get({p.x, p.y}), p.colour) << p.x << "," << p.y;
	// The value is held to the graph before the line is walked: one warning for it, none per point.
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Infiltration value -10 of \"ORG_A\" is below the graph"));
	EXPECT_FALSE(log.containsText("out of bounds"));

	// A history longer than 41 values uses its first 41 only; a graph under 2 pixels draws nothing.
	org->infiltrationHistory.assign(60, 30);
	org->infiltrationHistory.back() = 100;
	auto wide = std::make_shared<RGBImage>(Vec2<unsigned>{43u, 101u});
	drawOrgLine(*wide, *org, red, 42);
	RGBImageLock wideLock(wide);
	EXPECT_EQ(wideLock.get({0, 70}), red);
	EXPECT_EQ(wideLock.get({0, 0}), none);
	for (const Vec2<unsigned> size : {Vec2<unsigned>{1u, 50u}, Vec2<unsigned>{50u, 1u}})
	{
		auto thin = std::make_shared<RGBImage>(size);
		drawOrgLine(*thin, *org, red, 42);
		RGBImageLock thinLock(thin);
		EXPECT_EQ(thinLock.get({0, 0}), none);
	}
}

TEST(Bribe, TheOfferFollowsTheAttitudeAndIsWithdrawnForTheAlliedAndTheAliensFriends)
{
	CityDialogWorld w;
	TestSupport::parseTestOptions();
	auto &org = *w.owner;
	org.setRelationTo(w.state->player, -80.0f);
	auto o = bribeOffer(*w.state, org);
	EXPECT_EQ(o.relation, "Civilian Holdings: hostile towards: Ordaxis");
	EXPECT_GT(o.price, 0);
	EXPECT_EQ(o.offer, "It will cost: $" + formatAsCurrency(o.price) + " to improve relations to: UNFRIENDLY");
	org.setRelationTo(w.state->player, 30.0f);
	o = bribeOffer(*w.state, org);
	EXPECT_EQ(o.relation, "Civilian Holdings: friendly with: Ordaxis");
	EXPECT_NE(o.offer.find("to: ALLIED"), UString::npos);
	org.setRelationTo(w.state->player, 90.0f);
	o = bribeOffer(*w.state, org);
	EXPECT_EQ(o.offer, "Ordaxis is ALLIED with this organization. The relationship cannot be improved.");
	EXPECT_EQ(o.price, 0);
	// Allied with the aliens, or under their control: no negotiation, whatever the attitude.
	org.setRelationTo(w.state->player, -30.0f);
	org.setRelationTo(w.state->aliens, 80.0f);
	o = bribeOffer(*w.state, org);
	EXPECT_EQ(o.relation, "Civilian Holdings: unfriendly towards: Ordaxis");
	EXPECT_EQ(o.offer.substr(0, 44), "Whilst Ordaxis continue to oppose our Alien ");
	EXPECT_EQ(o.price, 0);
	org.takenOver = true;
	o = bribeOffer(*w.state, org);
	EXPECT_EQ(o.offer, "This organization is under Alien control.The Alien race will not enter negotiations with "
	                   "Ordaxis.");
	EXPECT_EQ(o.price, 0);
}

} // namespace
} // namespace Vantorel
