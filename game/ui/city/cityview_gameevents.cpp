// The city screen's answers to game events: the log and the ticker, the notification, the
// message boxes and their answers, the screens each event opens, and the battle starts.
#include "forms/form.h"
#include "forms/ticker.h"
#include "framework/configfile.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/sound.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/codexium.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/dialogstage.h"
#include "game/ui/city/cityview_selection.h"
#include "game/ui/city/cityview_battle.h"
#include "game/ui/city/cityview_events.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"

namespace Vantorel
{

namespace
{

// Works for any map from ids to pointers whose targets have a name. An id that is absent or maps
// to null is returned itself, so the message box shows the id instead of a blank.
template <typename Map> UString nameIn(const Map &map, const UString &id)
{
	auto it = map.find(id);
	return it != map.end() && it->second ? it->second->name : id;
}

// The first facility over the player's bases whose lab is the given one, with its base.
std::pair<sp<Facility>, sp<Base>> facilityOfLab(GameState &state, const StateRef<Lab> &lab)
{
	// A facility without a lab is passed over before the ids are compared. When nothing matches,
	// both pointers come back null, and the callers log that and carry on.
	for (const auto &[id, base] : state.player_bases)
		if (base)
			for (const auto &facility : base->facilities)
				if (facility && facility->lab && facility->lab.id == lab.id)
					return {facility, base};
	return {};
}

// Entries are compared by id and the first category listing the entry wins; null means that no
// category lists it.
sp<CodexiumCategory> categoryOf(GameState &state, const StateRef<CodexiumEntry> &entry)
{
	for (const auto &[id, category] : state.codexium)
		if (category)
			for (const auto &e : category->entries)
				if (e.id == entry.id)
					return category;
	return {};
}
} // namespace

// With raid set, the opponent is the building's owner, or an empty organisation when the building
// does not resolve. Without it the opponent is the aliens, whoever owns the building.
CityBattleSetup buildingBattleSetup(GameState &state, const StateRef<Building> &building, bool raid,
                                    std::list<StateRef<Agent>> agents, StateRef<Vehicle> playerVehicle)
{
	CityBattleSetup setup;
	auto b = building.getSp();
	setup.target = raid ? (b ? b->owner : StateRef<Organisation>()) : state.getAliens();
	setup.agents = std::move(agents);
	setup.playerVehicle = std::move(playerVehicle);
	setup.building = building;
	return setup;
}

// The team is drawn from the agents aboard the player's craft, and only those with the Soldier
// role: 4 soldiers and 2 others aboard give a team of 4. A target that does not resolve leaves the
// opponent empty, and a player craft that does not resolve leaves the team empty.
CityBattleSetup vehicleBattleSetup(GameState &, const StateRef<Vehicle> &target, const StateRef<Vehicle> &playerVehicle)
{
	CityBattleSetup setup;
	setup.targetVehicle = target;
	setup.playerVehicle = playerVehicle;
	if (auto t = target.getSp())
		setup.target = t->owner;
	if (auto v = playerVehicle.getSp())
		for (const auto &ref : v->currentAgents)
			if (auto a = ref.getSp(); a && a->type && a->type->role == AgentType::Role::Soldier)
				setup.agents.push_back(ref);
	return setup;
}

// Agents riding in the player's craft at the building come first, then those in the building
// itself. Ownership is tested on the craft and again on each agent. Roles are not looked at,
// unlike in vehicleBattleSetup. An unresolved building gives an empty team, which the caller takes
// as a reason not to offer the investigation.
std::list<StateRef<Agent>> investigationTeam(GameState &state, const StateRef<Building> &building)
{
	std::list<StateRef<Agent>> team;
	auto b = building.getSp();
	if (!b)
		return team;
	for (const auto &vref : b->currentVehicles)
		if (auto v = vref.getSp(); v && ownedByPlayer(state, v->owner))
			for (const auto &aref : v->currentAgents)
				if (auto a = aref.getSp(); a && ownedByPlayer(state, a->owner))
					team.push_back(aref);
	for (const auto &aref : b->currentAgents)
		if (auto a = aref.getSp(); a && ownedByPlayer(state, a->owner))
			team.push_back(aref);
	return team;
}

void keepSpecimensAboard(GameState &state, const StateRef<Vehicle> &vehicle)
{
	auto v = vehicle.getSp();
	if (!v)
		return;
	v->wake();
	// The old missions go first, so that offering service from the current building is the only
	// one left. The cargo is not touched.
	v->missions.clear();
	v->missions.push_back(VehicleMission::offerService(state, *v, v->currentBuilding));
}

void destroySpecimens(const StateRef<Vehicle> &vehicle)
{
	// Only the Bio cargo is removed; whatever else the craft carries stays aboard.
	if (auto v = vehicle.getSp())
		v->cargo.remove_if([](const Cargo &c) { return c.type == Cargo::Type::Bio; });
}

void CityView::tryOpenCodexiumEntry(StateRef<CodexiumEntry> entry)
{
	// An entry that is missing or not yet visible is refused silently, before the category search,
	// so only a visible entry without a category reaches the log.
	auto e = entry.getSp();
	if (!e || !e->isVisible())
		return;
	if (!categoryOf(*state, entry))
	{
		LogError("No Codexium category found for entry {0}", entry.id);
		return;
	}
	CityScreenRequest request;
	request.screen = CityScreen::CodexiumEntry;
	request.entry = entry;
	openScreen(request);
}

void CityView::startBuildingBattle(std::shared_ptr<GameState> gameState, StateRef<Building> building,
                                   std::list<StateRef<Agent>> agents)
{
	// The raid flag is false, so the opponent is the aliens, and no player vehicle is named.
	auto setup = buildingBattleSetup(*gameState, building, false, std::move(agents), {});
	LogInfo("City screen: battle in \"{0}\" against \"{1}\" with {2} agents", building.id, setup.target.id,
	        setup.agents.size());
	CityScreenRequest request;
	request.screen = CityScreen::BattleBriefing;
	request.building = building;
	request.organisation = setup.target;
	// Everything the log and the request need from setup has been read by now; the move hands its
	// contents over, so later code must not rely on them.
	replaceByBattleBriefing(request, makeCityBattleBriefing(std::move(gameState), std::move(setup), false));
}

// Same path as startBuildingBattle, but with the view's own state and a team that
// vehicleBattleSetup picks from playerCraft.
void CityView::startVehicleBattle(StateRef<Vehicle> craft, StateRef<Vehicle> playerCraft)
{
	auto setup = vehicleBattleSetup(*state, craft, playerCraft);
	LogInfo("City screen: battle over \"{0}\" against \"{1}\" with {2} agents", craft.id, setup.target.id,
	        setup.agents.size());
	CityScreenRequest request;
	request.screen = CityScreen::BattleBriefing;
	request.vehicle = craft;
	request.organisation = setup.target;
	replaceByBattleBriefing(request, makeCityBattleBriefing(state, std::move(setup), false));
}

void CityView::replaceByBattleBriefing(const CityScreenRequest &request, std::shared_ptr<Stage> briefing)
{
	// Recorded before the framework is looked for, so the request can be read back even when no
	// stage can be shown.
	lastRequest = request;
	if (!Framework::hasInstance())
		return;
	// Without a briefing the box is pushed on top and the present stages remain; only a real
	// briefing replaces them all.
	if (!briefing)
	{
		Framework::getInstance().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeMessageBox(tr("Battle Unavailable"),
		                                                     tr("The tactical battle cannot be started."), MessageBox::Ok)));
		return;
	}
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, std::move(briefing)));
}

// Works in two stages: first the message, with its log entry, ticker line and box or notification,
// then the switch on the type. Every path returns true, including the one for an event that is not
// a GameEvent.
bool CityView::handleGameStateEvent(Event *e)
{
	auto *event = dynamic_cast<GameEvent *>(e);
	if (!event)
	{
		LogError("Invalid game state event");
		return true;
	}
	const GameEventType type = event->gameEventType;
	const UString message = event->message();
	if (!message.empty())
	{
		state->logEvent(event);
		if (baseForm)
			if (auto ticker = baseForm->findControlTyped<Ticker>("NEWS_TICKER"))
				ticker->addMessage(message);
		if (type == GameEventType::VehicleWithAlienLootInBaseWithNoContainment)
		{
			auto *ve = dynamic_cast<GameVehicleEvent *>(event);
			auto v = ve ? ve->vehicle.getSp() : nullptr;
			if (v)
			{
				auto building = v->currentBuilding.getSp();
				auto base = building ? building->base.getSp() : nullptr;
				const auto vehicle = ve->vehicle;
				// The answers run after this function has returned, so they hold their own copies
				// of the state pointer and the vehicle reference and do not touch the event.
				auto gs = state;
				pushStage(std::make_shared<MessageBox>(
				    "No Alien Containment Facility",
				    formatRuntime(tr("Alien specimens from tactical combat zone have arrived: {0}"), base ? base->name : UString()),
				    MessageBox::YesNo, [gs, vehicle] { keepSpecimensAboard(*gs, vehicle); },
				    [vehicle] { destroySpecimens(vehicle); }, std::function<void()>(),
				    std::map<UString, UString>{{"yes", tr("Keep on board")}, {"no", tr("Destroy")}, {"cancel", ""}}));
			}
		}
		else if (cityEventOffersNotification(type))
			if (auto *option = findNotificationOption(NotificationScreen::City, type); option && option->get())
			{
				CityScreenRequest request;
				request.screen = CityScreen::Notification;
				request.message = message;
				request.eventType = type;
				openScreen(request);
			}
	}

	// The type's own action runs also for an empty message.
	switch (type)
	{
		case GameEventType::UfoRecoveryUnmanned:
		{
			auto *ve = dynamic_cast<GameVehicleEvent *>(event);
			if (!ve)
				break;
			LogWarning("Load unmanned ufo loot on craft!");
			// The recovered craft and the one that came for it are resolved separately, so if one
			// is gone the other is still dealt with.
			if (auto craft = ve->vehicle.getSp())
				craft->die(*state, true);
			if (auto actor = ve->actorVehicle.getSp())
				actor->setMission(*state, VehicleMission::gotoBuilding(*state, *actor, {}, false));
			break;
		}
		case GameEventType::UfoRecoveryBegin:
		{
			auto *ve = dynamic_cast<GameVehicleEvent *>(event);
			auto craft = ve ? ve->vehicle.getSp() : nullptr;
			if (!craft)
				break;
			// A battle needs a map from the craft's type. Without a type or a map that resolves,
			// the recovery is settled without fighting in the branch below.
			if (craft->type && craft->type->battle_map.getSp())
			{
				setUpdateSpeed(0);
				startVehicleBattle(ve->vehicle, ve->actorVehicle);
			}
			else
			{
				// Passes the rest on as a UfoRecoveryUnmanned event, whose case above removes the
				// craft and gives the other one its next mission.
				if (Framework::hasInstance())
					Framework::getInstance().queueEvent(std::make_unique<GameVehicleEvent>(
					    GameEventType::UfoRecoveryUnmanned, ve->vehicle, ve->actorVehicle));
				// Here the topics are completed directly, independent of the queued event, so they
				// are unlocked even when there is no framework to queue it.
				if (craft->type)
					for (auto &topic : craft->type->researchUnlock)
						if (auto t = topic.getSp())
							t->forceComplete();
			}
			break;
		}
		case GameEventType::DefendTheBase:
		{
			auto *de = dynamic_cast<GameDefenseEvent *>(event);
			if (!de)
				break;
			CityScreenRequest request;
			request.screen = CityScreen::BaseDefense;
			request.base = de->base;
			request.organisation = de->organisation;
			openScreen(request);
			break;
		}
		case GameEventType::AlienSpotted:
		{
			auto *be = dynamic_cast<GameBuildingEvent *>(event);
			if (!be)
			{
				LogError("Invalid spotted event");
				break;
			}
			// The weekly and the total score are separate sums and must move together: -10 and
			// -120 become -40 and -150.
			state->weekScore.alienIncidents -= 30;
			state->totalScore.alienIncidents -= 30;
			// No alert sounds in the game: no sound.
			if (state->city_common_sample_list && !state->city_common_sample_list->alertSounds.empty() &&
			    Framework::hasInstance() && Framework::getInstance().soundBackend)
				Framework::getInstance().soundBackend->playSample(
				    pickRandom(state->rng, state->city_common_sample_list->alertSounds), 1.0f);
			zoomLastEvent();
			// The speed drops to 1 here, while the other cases that change it set 0.
			setUpdateSpeed(1);
			CityScreenRequest request;
			request.screen = CityScreen::Alert;
			request.building = be->building;
			openScreen(request);
			break;
		}
		case GameEventType::CommenceInvestigation:
		{
			auto *be = dynamic_cast<GameBuildingEvent *>(event);
			if (!be)
			{
				LogError("Invalid investigation event");
				break;
			}
			// Nothing is offered for a building that does not resolve or is not marked as
			// detected.
			auto building = be->building.getSp();
			if (!building || !building->detected)
				break;
			auto team = investigationTeam(*state, be->building);
			if (team.empty())
				break;
			// The Yes answer keeps a copy of the team as counted in the text, so agents who arrive
			// while the box is open do not join. The view itself is captured as a plain pointer
			// and has to outlive the box.
			auto gs = state;
			const auto ref = be->building;
			pushStage(makeMessageBox(
			    tr("Commence investigation"),
			    formatRuntime(tr("All selected units and crafts have arrived at {0}. Proceed with investigation? ({1} units)"),
			           building->name, team.size()),
			    MessageBox::YesNo, [this, gs, ref, team] { startBuildingBattle(gs, ref, team); },
			    [this] { setUpdateSpeed(0); }));
			break;
		}
		case GameEventType::AlienTakeover:
		{
			auto *oe = dynamic_cast<GameOrganisationEvent *>(event);
			auto org = oe ? oe->organisation.getSp() : nullptr;
			if (!org)
				break;
			// The message stage offers no notification for this type, so this is its only one. It
			// opens regardless of the player's notification options and even when the event's own
			// message is empty.
			CityScreenRequest request;
			request.screen = CityScreen::Notification;
			request.message = format("Aliens have taken over {0}", org->name);
			request.eventType = type;
			request.organisation = oe->organisation;
			openScreen(request);
			break;
		}
		case GameEventType::OrganisationRequestBribe:
		{
			auto *oe = dynamic_cast<GameOrganisationEvent *>(event);
			if (!oe)
				break;
			CityScreenRequest request;
			request.screen = CityScreen::Treaty;
			request.organisation = oe->organisation;
			openScreen(request);
			break;
		}
		case GameEventType::ResearchCompleted:
		{
			auto *re = dynamic_cast<GameResearchEvent *>(event);
			if (!re)
			{
				LogError("Invalid research event");
				break;
			}
			auto topic = re->topic.getSp();
			// A topic that does not resolve only costs the score and the name in the text; the box
			// is still shown.
			if (topic)
			{
				state->weekScore.researchCompleted += static_cast<int>(topic->score);
				state->totalScore.researchCompleted += static_cast<int>(topic->score);
			}
			state->research.sortTopicList();
			// A lab without a facility is logged, and the research screen is then requested with a
			// null facility.
			auto [facility, base] = facilityOfLab(*state, re->lab);
			if (!facility)
				LogError("No facilities matching lab");
			const auto entry = topic ? topic->codexium_entry : StateRef<CodexiumEntry>();
			if (entry && !categoryOf(*state, entry))
				LogError("No Codexium category found for entry {0}", entry.id);
			setUpdateSpeed(0);
			// The facility is a structured binding, so an init-capture copies it into the lambda,
			// which also keeps it alive until the box is answered. This one action serves the OK
			// of the plain box and both answers of the report box.
			const auto openResearch = [this, lab = facility] {
				CityScreenRequest request;
				request.screen = CityScreen::Research;
				request.facility = lab;
				openScreen(request);
			};
			// The report is offered only when there is one to open; without it the box only
			// tells and its OK opens the research screen.
			const auto report = entry.getSp();
			// These are the same three conditions under which tryOpenCodexiumEntry refuses an
			// entry. Keep the two in step, or the box will offer a report that does not open.
			if (!report || !report->isVisible() || !categoryOf(*state, entry))
			{
				pushStage(makeMessageBox(tr("RESEARCH COMPLETE"),
				                         formatRuntime(tr("Research project completed: {0}"),
				                                       topic ? topic->name : UString()),
				                         MessageBox::Ok, openResearch));
				break;
			}
			pushStage(makeMessageBox(
			    tr("RESEARCH COMPLETE"),
			    formatRuntime(tr("Research project completed: {0}\nDo you wish to view the Codexium report?"),
			           topic ? topic->name : UString()),
			    MessageBox::YesNo,
			    [this, openResearch, entry] {
				    // The research screen is requested first and the report second; answering No
				    // requests the research screen alone.
				    openResearch();
				    tryOpenCodexiumEntry(entry);
			    },
			    openResearch));
			break;
		}
		case GameEventType::ManufactureCompleted:
		case GameEventType::ManufactureHalted:
		{
			auto *me = dynamic_cast<GameManufactureEvent *>(event);
			if (!me)
			{
				LogError("Invalid manufacture event");
				break;
			}
			auto [facility, base] = facilityOfLab(*state, me->lab);
			if (!facility)
				LogError("No facilities matching lab");
			auto topic = me->topic.getSp();
			// Stays empty when the topic does not resolve. Otherwise item_type decides which table
			// itemId is looked up in, and nameIn falls back to the id itself.
			UString item;
			if (topic)
				switch (topic->item_type)
				{
					case ResearchTopic::ItemType::AgentEquipment:
						item = nameIn(state->agent_equipment, topic->itemId);
						break;
					case ResearchTopic::ItemType::VehicleEquipment:
						item = nameIn(state->vehicle_equipment, topic->itemId);
						break;
					case ResearchTopic::ItemType::VehicleEquipmentAmmo:
						item = nameIn(state->vehicle_ammo, topic->itemId);
						break;
					case ResearchTopic::ItemType::Craft:
						item = nameIn(state->vehicle_types, topic->itemId);
						break;
				}
			const UString baseName = base ? base->name : UString();
			setUpdateSpeed(0);
			// Both outcomes share the lookups above and differ only in the box. A completed
			// project shows the quantity done, and Yes opens the research screen at the facility.
			// A halted one shows done against goal, so 3 of 10 reads 3/10, and OK has no action.
			if (type == GameEventType::ManufactureCompleted)
			{
				pushStage(makeMessageBox(tr("MANUFACTURE COMPLETED"),
				                         format("{0}\n{1}\n{2} {3}\n{4}", baseName, item, tr("Quantity:"), me->done,
				                                tr("Do you wish to reasign the Workshop?")),
				                         MessageBox::YesNo, [this, lab = facility] {
					                         CityScreenRequest request;
					                         request.screen = CityScreen::Research;
					                         request.facility = lab;
					                         openScreen(request);
				                         }));
			}
			else
				pushStage(makeMessageBox(tr("MANUFACTURING HALTED"),
				                         format("{0}\n{1}\n{2} {3}/{4}\n{5}", baseName, item,
				                                tr("Completion status:"), me->done, me->goal,
				                                tr("Production costs exceed your available funds.")),
				                         MessageBox::Ok));
			break;
		}
		case GameEventType::FacilityCompleted:
		{
			auto *fe = dynamic_cast<GameFacilityEvent *>(event);
			if (!fe)
			{
				LogError("Invalid facility event");
				break;
			}
			setUpdateSpeed(0);
			// The facility, its type and the base are each checked on their own; a missing one
			// leaves its line blank and the box still appears.
			auto facilityType = fe->facility ? fe->facility->type.getSp() : nullptr;
			pushStage(makeMessageBox(tr("FACILITY COMPLETED"),
			                         format("{0}\n{1}", fe->base ? fe->base->name : UString(),
			                                facilityType ? facilityType->name : UString()),
			                         MessageBox::Ok));
			break;
		}
		case GameEventType::DailyReport:
		case GameEventType::WeeklyReport:
		{
			setUpdateSpeed(0);
			CityScreenRequest request;
			request.screen = type == GameEventType::DailyReport ? CityScreen::Score : CityScreen::WeeklyFunding;
			openScreen(request);
			break;
		}
		case GameEventType::GameWon:
		case GameEventType::GameLost:
			setUpdateSpeed(0);
			// The body is the event's own message, which may be empty here. The answer captures
			// nothing from the view, because it replaces every stage, this one included, with the
			// main menu.
			pushStage(makeMessageBox(type == GameEventType::GameWon ? tr("VICTORY") : tr("DEFEAT"), message,
			                         MessageBox::Ok, [] {
				                         if (Framework::hasInstance())
					                         Framework::getInstance().queueStageCommand(
					                             StageCmd(StageCmd::Command::ReplaceAll, std::make_shared<MainMenu>()));
			                         }));
			break;
		// Types without a case of their own are finished once the message stage above has run.
		default:
			break;
	}
	return true;
}

} // namespace Vantorel
