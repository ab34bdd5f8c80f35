// Event streams through the battle screen's decisions: key downs and ups (the modifier keys set
// and clear their flags), map clicks in every click mode over own and foreign units, and mode
// changes as the hand buttons and tabs make them; selections go through the one list rule the
// screen uses. The invariants: the selection holds at most six units, only the player's, each
// once; every click of a control names one; squads and psi modes stay in range. (The real screen
// takes random streams in tests/game/ui/battle/input, under a window.)
#include "game/ui/battle/battleview_keys.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <set>

using namespace Vantorel;

namespace
{

constexpr int KEYS[] = {SDLK_TAB,       SDLK_ESCAPE,   SDLK_SPACE,       SDLK_F1,          SDLK_PAGEUP,
                        SDLK_PAGEDOWN,  SDLK_LSHIFT,   SDLK_RSHIFT,      SDLK_LALT,        SDLK_RALT,
                        SDLK_LCTRL,     SDLK_RCTRL,    SDLK_BACKSPACE,   SDLK_RETURN,      SDLK_KP_ENTER,
                        SDLK_QUOTE,     SDLK_LEFTBRACKET, SDLK_BACKSLASH, SDLK_RIGHTBRACKET, SDLK_1,
                        SDLK_2,         SDLK_3,        SDLK_4,           SDLK_5,           SDLK_6,
                        SDLK_7,         SDLK_c,        SDLK_e,           SDLK_f,           SDLK_h,
                        SDLK_j,         SDLK_k,        SDLK_l,           SDLK_m,           SDLK_n,
                        SDLK_p,         SDLK_q,        SDLK_r,           SDLK_s,           SDLK_t,
                        SDLK_v,         SDLK_y,        SDLK_F2,          SDLK_F6,          SDLK_F11,
                        SDLK_F12,       SDLK_HOME,     SDLK_KP_0,        SDLK_KP_1,        SDLK_KP_5,
                        SDLK_KP_9,      SDLK_a};

// Units 0 … 7 are the player's, 8 … 11 another side's.
constexpr int UNITS = 12;
constexpr int OWN_UNITS = 8;

struct Model
{
	BattleKeyContext keys;
	bool modifiers[6] = {};
	BattleSelectionState mode = BattleSelectionState::Normal;
	std::list<int> selection;

	void refreshFlags()
	{
		keys.shift = modifiers[0] || modifiers[1];
		keys.alt = modifiers[2] || modifiers[3];
		keys.ctrl = modifiers[4] || modifiers[5];
		keys.anySelected = !selection.empty();
	}
};

void checkSelection(const Model &m)
{
	if (m.selection.size() > BATTLE_MAX_SELECTED_UNITS)
		std::abort();
	std::set<int> seen;
	for (int id : m.selection)
		if (id < 0 || id >= OWN_UNITS || !seen.insert(id).second)
			std::abort();
}

void keyDown(Model &m, int key)
{
	const BattleKeyDecision d = decideBattleKey(key, m.keys);
	switch (d.action)
	{
		case BattleKeyAction::SetModifier:
			m.modifiers[static_cast<int>(d.modifier)] = true;
			break;
		case BattleKeyAction::ClickBase:
		case BattleKeyAction::ClickTab:
			if (d.control.empty())
				std::abort();
			break;
		case BattleKeyAction::OpenOptions:
			m.mode = BattleSelectionState::Normal;
			std::fill(std::begin(m.modifiers), std::end(m.modifiers), false);
			break;
		case BattleKeyAction::SetSpeed:
			if (d.value < 0 || d.value > 3)
				std::abort();
			if (d.value != m.keys.updateSpeed)
			{
				if (d.value == 0)
					m.keys.lastSpeed = m.keys.updateSpeed;
				m.keys.updateSpeed = d.value;
			}
			break;
		case BattleKeyAction::AssignSquad:
			if (d.value < 0 || d.value >= BattleForces::squadCount)
				std::abort();
			break;
		case BattleKeyAction::ChangeLevel:
			if (d.value != 1 && d.value != -1)
				std::abort();
			break;
		default:
			break;
	}
	if (!d.consumed && d.action != BattleKeyAction::None && d.action != BattleKeyAction::ToggleDebugOverlay)
		std::abort();
}

void click(Model &m, uint8_t b)
{
	const int unit = b % UNITS;
	const bool present = (b & 0x10) != 0;
	BattleClickContext c;
	c.state = m.mode;
	c.turnBased = m.keys.turnBased;
	c.shift = m.keys.shift;
	c.alt = m.keys.alt;
	c.ownUnit = present && unit < OWN_UNITS && (b & 0x20) == 0;
	c.tileOccupied = present && (b & 0x40) != 0;
	c.anySelected = !m.selection.empty();
	c.target = present;
	c.targetHostile = present && unit >= OWN_UNITS;
	c.targetConscious = (b & 0x80) != 0;
	c.targetIsFirstSelected = present && !m.selection.empty() && m.selection.front() == unit;
	const BattleClickDecision d = decideBattleClick((b & 0x08) != 0, c);
	switch (d.action)
	{
		case BattleClickAction::Select:
			if (!c.ownUnit)
				std::abort();
			orderSelectList(m.selection, unit, d.remove, d.add);
			break;
		case BattleClickAction::PsiAttack:
			if (static_cast<int>(d.psi) < 1 || static_cast<int>(d.psi) > 4 || !c.target)
				std::abort();
			break;
		case BattleClickAction::FireAtUnit:
		case BattleClickAction::Focus:
			if (!c.target)
				std::abort();
			break;
		case BattleClickAction::LeavePsi:
		case BattleClickAction::SetNormal:
			m.mode = BattleSelectionState::Normal;
			break;
		default:
			break;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	Model m;
	for (size_t i = 0; i + 1 < size; i += 2)
	{
		const uint8_t kind = bytes[i], arg = bytes[i + 1];
		m.refreshFlags();
		switch (kind % 5)
		{
			case 0:
				keyDown(m, KEYS[arg % std::size(KEYS)]);
				break;
			case 1:
				m.modifiers[arg % 6] = false;
				break;
			case 2:
			case 3:
				click(m, arg);
				break;
			default:
				// What the hand buttons, tabs and the debug key F1 change.
				m.mode = static_cast<BattleSelectionState>(arg % 15);
				m.keys.tab = static_cast<BattleKeyTab>((arg >> 4) % 5);
				m.keys.debugMode = (arg & 0x80) != 0;
				m.keys.turnBased = (arg & 0x40) != 0;
				break;
		}
		checkSelection(m);
	}
	for (int type = 0; type < 20; type++)
		for (int flags = 0; flags < 8; flags++)
			decideHandUse(static_cast<AEquipmentType::Type>(type), flags & 1, flags & 2, flags & 4);
	return 0;
}
