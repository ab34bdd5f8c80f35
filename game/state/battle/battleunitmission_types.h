#pragma once

// The behaviour of each battle unit mission type, one row per type in the dispatch table of
// battleunitmission.cpp; the rows' functions live in the battleunitmission_*.cpp files by family.

#include "game/state/battle/battleunit.h"

namespace Vantorel::BattleUnitMissionTypes
{

using M = BattleUnitMission;
using StartFn = void (*)(M &m, GameState &state, BattleUnit &u);
using UpdateFn = void (*)(M &m, GameState &state, BattleUnit &u, unsigned int ticks, bool finished);
using FinishedFn = bool (*)(M &m, GameState &state, BattleUnit &u);
using DestinationFn = bool (*)(M &m, GameState &state, BattleUnit &u, Vec3<float> &dest);

// Shared steps.
void noStart(M &, GameState &, BattleUnit &);
void noUpdate(M &, GameState &, BattleUnit &, unsigned int, bool);
bool alwaysFinished(M &, GameState &, BattleUnit &);
bool neverFinished(M &, GameState &, BattleUnit &);
// Whether the turn-based gate holds the unit (false in real time).
bool turnGateHolds(const GameState &state, const BattleUnit &u);
// An AcquireTU ends once it may continue and the unit's turn has come.
bool finishedAcquireTU(M &, GameState &, BattleUnit &);
bool noDestination(M &, GameState &, BattleUnit &, Vec3<float> &);

// battleunitmission.cpp: walking, waiting, turning and stances.
void startGotoLocation(M &, GameState &, BattleUnit &);
void updateGotoLocation(M &, GameState &, BattleUnit &, unsigned int, bool);
bool finishedGotoLocation(M &, GameState &, BattleUnit &);
void updateSnooze(M &, GameState &, BattleUnit &, unsigned int, bool);
bool finishedSnooze(M &, GameState &, BattleUnit &);
void startTakeTargetBodyState(M &, GameState &, BattleUnit &);
bool finishedTurn(M &, GameState &, BattleUnit &);
bool finishedChangeBodyState(M &, GameState &, BattleUnit &);
void startReachGoal(M &, GameState &, BattleUnit &);
void updateReachGoal(M &, GameState &, BattleUnit &, unsigned int, bool);
bool finishedReachGoal(M &, GameState &, BattleUnit &);
// battleunitmission_stepping.cpp: the walking destination of a GotoLocation.
bool destinationGotoLocation(M &, GameState &, BattleUnit &, Vec3<float> &);

// battleunitmission_items.cpp: throwing, dropping, teleporting, brainsucking and jumping.
void startThrowItem(M &, GameState &, BattleUnit &);
void updateThrowItem(M &, GameState &, BattleUnit &, unsigned int, bool);
bool finishedThrowItem(M &, GameState &, BattleUnit &);
void startDropItem(M &, GameState &, BattleUnit &);
bool finishedItemGone(M &, GameState &, BattleUnit &);
void startTeleport(M &, GameState &, BattleUnit &);
void startBrainsuck(M &, GameState &, BattleUnit &);
void updateBrainsuck(M &, GameState &, BattleUnit &, unsigned int, bool);
bool destinationBrainsuck(M &, GameState &, BattleUnit &, Vec3<float> &);
void startJump(M &, GameState &, BattleUnit &);
void updateJump(M &, GameState &, BattleUnit &, unsigned int, bool);
bool finishedJump(M &, GameState &, BattleUnit &);

} // namespace Vantorel::BattleUnitMissionTypes
