/*
 * Runs a dialog that edits three groups of a skirmish's forces and hands the result back to the
 * skirmish screen. Tables of control ids drive the work: the constructor walks them to load the
 * given counts into sliders and boxes, and choice() walks the same ones to read the controls back.
 * Between the two the form itself holds the values, so no second copy can fall out of step.
 * Handlers must be connected before values are set, since a change raised while loading has to
 * reach them. Stage changes are queued with the framework rather than carried out on the spot.
 */
#include "game/ui/skirmish/selectforces.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/gamestate.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/skirmish/skirmish.h"
#include "game/ui/skirmish/skirmish_controls.h"
#include <SDL_keycode.h>

namespace Vantorel
{

// The constructor finds a row by its agent type to load a count, and choice() goes the other way,
// from slider to type. The ids must also stand in selectForcesControls, and the size must match
// the extern declaration in the header.
const SelectForcesRow selectForcesAlienRows[12] = {
    {"NUM_BSK_SLIDER", "NUM_BSK", "AGENTTYPE_BRAINSUCKER"},
    {"NUM_CHRYS_SLIDER", "NUM_CHRYS", "AGENTTYPE_CHRYSALIS"},
    {"NUM_EGG_SLIDER", "NUM_EGG", "AGENTTYPE_MULTIWORM_EGG"},
    {"NUM_SPITTER_SLIDER", "NUM_SPITTER", "AGENTTYPE_SPITTER"},
    {"NUM_ANTHROPOD_SLIDER", "NUM_ANTHROPOD", "AGENTTYPE_ANTHROPOD"},
    {"NUM_MULTIWORM_SLIDER", "NUM_MULTIWORM", "AGENTTYPE_MULTIWORM"},
    {"NUM_POPPER_SLIDER", "NUM_POPPER", "AGENTTYPE_POPPER"},
    {"NUM_SKEL_SLIDER", "NUM_SKEL", "AGENTTYPE_SKELETOID"},
    {"NUM_HYPERWORM_SLIDER", "NUM_HYPERWORM", "AGENTTYPE_HYPERWORM"},
    {"NUM_MEGA_SLIDER", "NUM_MEGA", "AGENTTYPE_MEGASPAWN"},
    {"NUM_PSI_SLIDER", "NUM_PSI", "AGENTTYPE_PSIMORPH"},
    {"NUM_MICRO_SLIDER", "NUM_MICRO", "AGENTTYPE_MICRONOID_AGGREGATE"},
};
const char *const selectForcesQueenType = "AGENTTYPE_QUEENSPAWN";

namespace
{
// Pairs each id with the control type the code asks for. The GUARDS_ and CIVILIANS_ entries are
// listed as plain Control because setGroup only changes their visibility.
constexpr FormControlId selectForcesControls[] = {
    controlId<ScrollBar>("NUM_BSK_SLIDER"),
    controlId<Label>("NUM_BSK"),
    controlId<ScrollBar>("NUM_CHRYS_SLIDER"),
    controlId<Label>("NUM_CHRYS"),
    controlId<ScrollBar>("NUM_EGG_SLIDER"),
    controlId<Label>("NUM_EGG"),
    controlId<ScrollBar>("NUM_SPITTER_SLIDER"),
    controlId<Label>("NUM_SPITTER"),
    controlId<ScrollBar>("NUM_ANTHROPOD_SLIDER"),
    controlId<Label>("NUM_ANTHROPOD"),
    controlId<ScrollBar>("NUM_MULTIWORM_SLIDER"),
    controlId<Label>("NUM_MULTIWORM"),
    controlId<ScrollBar>("NUM_POPPER_SLIDER"),
    controlId<Label>("NUM_POPPER"),
    controlId<ScrollBar>("NUM_SKEL_SLIDER"),
    controlId<Label>("NUM_SKEL"),
    controlId<ScrollBar>("NUM_HYPERWORM_SLIDER"),
    controlId<Label>("NUM_HYPERWORM"),
    controlId<ScrollBar>("NUM_MEGA_SLIDER"),
    controlId<Label>("NUM_MEGA"),
    controlId<ScrollBar>("NUM_PSI_SLIDER"),
    controlId<Label>("NUM_PSI"),
    controlId<ScrollBar>("NUM_MICRO_SLIDER"),
    controlId<Label>("NUM_MICRO"),
    controlId<ScrollBar>("NUM_GUARD_SLIDER"),
    controlId<Label>("NUM_GUARD"),
    controlId<ScrollBar>("NUM_CIVILIAN_SLIDER"),
    controlId<Label>("NUM_CIVILIAN"),
    controlId<CheckBox>("QUEENSPAWN"),
    controlId<Label>("TEXT_FUNDS"),
    controlId<Label>("LOCATION"),
    controlId<CheckBox>("DEFAULT_ALIENS"),
    controlId<CheckBox>("DEFAULT_GUARDS"),
    controlId<CheckBox>("DEFAULT_CIVILIANS"),
    controlId<Graphic>("SHROUD_ALIENS"),
    controlId<Graphic>("SHROUD_GUARDS"),
    controlId<Graphic>("SHROUD_CIVILIANS"),
    controlId<Control>("GUARDS_LABEL1"),
    controlId<Control>("GUARDS_LABEL2"),
    controlId<Control>("GUARDS_BUTTON1"),
    controlId<Control>("GUARDS_BUTTON2"),
    controlId<Control>("CIVILIANS_LABEL1"),
    controlId<Control>("CIVILIANS_LABEL2"),
    controlId<Control>("CIVILIANS_BUTTON1"),
    controlId<Control>("CIVILIANS_BUTTON2"),
    controlId<TextButton>("BUTTON_OK"),
};
constexpr FormIdTable selectForcesTable{"selectforces", selectForcesControls};

// A group with its default box, its cover and the controls hidden when the location has none.
struct ForceGroup
{
	const char *defaultBox;
	const char *shroud;
	const char *slider;
	const char *label;
	// All five places must be filled: setGroup hands each entry to findControl, and a shorter list
	// would leave null pointers at its end.
	const char *hidden[5];
};
const ForceGroup guardGroup{"DEFAULT_GUARDS",
                            "SHROUD_GUARDS",
                            "NUM_GUARD_SLIDER",
                            "NUM_GUARD",
                            {"DEFAULT_GUARDS", "GUARDS_LABEL1", "GUARDS_LABEL2", "GUARDS_BUTTON1", "GUARDS_BUTTON2"}};
const ForceGroup civilianGroup{
    "DEFAULT_CIVILIANS",
    "SHROUD_CIVILIANS",
    "NUM_CIVILIAN_SLIDER",
    "NUM_CIVILIAN",
    {"DEFAULT_CIVILIANS", "CIVILIANS_LABEL1", "CIVILIANS_LABEL2", "CIVILIANS_BUTTON1", "CIVILIANS_BUTTON2"}};

void queue(StageCmd command) { Framework::getInstance().queueStageCommand(std::move(command)); }

// No value: the default box is checked; -1: the group's controls are hidden; else the slider
// takes the value.
void setGroup(const std::shared_ptr<Form> &menuform, const ForceGroup &group, const int *value)
{
	// Null and 0 differ here: null asks for the location's default, while a pointer to 0 would put
	// the slider at 0.
	if (!value)
	{
		setBoxChecked(menuform, group.defaultBox, true);
		return;
	}
	if (*value == -1)
	{
		for (const char *id : {group.slider, group.label})
			if (auto control = menuform->findControl(id))
				control->setVisible(false);
		for (const char *id : group.hidden)
			if (auto control = menuform->findControl(id))
				control->setVisible(false);
			else
				LogError("Failed to find control \"{0}\"", id);
		return;
	}
	setSliderValue(menuform, group.slider, *value);
}
} // namespace

const FormIdTable &selectForcesFormIds() { return selectForcesTable; }

SelectForces::SelectForces(std::shared_ptr<GameState> stateIn, Skirmish &skirmish,
                           std::map<StateRef<AgentType>, int> *aliens, int *guards, int *civilians)
    : DialogStage("selectforces"), skirmish(skirmish), state(std::move(stateIn))
{
	if (!menuform)
		return;
	if (state)
		if (auto funds = menuform->findControlTyped<Label>("TEXT_FUNDS"))
			funds->setText(state->getPlayerBalanceText());
	if (auto location = menuform->findControlTyped<Label>("LOCATION"))
		location->setText(skirmish.getLocationText());

	for (const auto &row : selectForcesAlienRows)
		showSliderIn(menuform, row.slider, row.label);
	showSliderIn(menuform, guardGroup.slider, guardGroup.label);
	showSliderIn(menuform, civilianGroup.slider, civilianGroup.label);

	// One black image serves all three covers; alpha 196 of 255 leaves what lies under it faintly
	// visible.
	auto shroud = std::make_shared<RGBImage>(Vec2<unsigned>{640, 480}, Colour(0, 0, 0, 196));
	const std::pair<const char *, const char *> covers[] = {{"DEFAULT_ALIENS", "SHROUD_ALIENS"},
	                                                        {guardGroup.defaultBox, guardGroup.shroud},
	                                                        {civilianGroup.defaultBox, civilianGroup.shroud}};
	for (const auto &[boxId, shroudId] : covers)
	{
		auto cover = menuform->findControlTyped<Graphic>(shroudId);
		if (cover)
			cover->setImage(shroud);
		// The handler holds its own reference to the cover and takes the new state from the box
		// that raised the event. A checked box means the default applies, so the group's controls
		// are covered. Without a cover the box still works and choice() still reads it.
		connectControl<CheckBox>(menuform, boxId, FormEventType::CheckBoxChange, [cover](FormsEvent *e) {
			auto *box = dynamic_cast<CheckBox *>(e->forms().RaisedBy.get());
			if (cover && box)
				cover->setVisible(box->isChecked());
		});
	}

	// An empty map is not the same as null: it leaves the default box as the form has it and loads
	// no counts.
	if (!aliens)
		setBoxChecked(menuform, "DEFAULT_ALIENS", true);
	else
		for (const auto &[type, count] : *aliens)
		{
			// The queen has no slider, so any count above 0 only checks the box, and the row
			// search is skipped.
			if (type.id == selectForcesQueenType)
			{
				setBoxChecked(menuform, "QUEENSPAWN", count > 0);
				continue;
			}
			for (const auto &row : selectForcesAlienRows)
				if (type.id == row.agentType)
					setSliderValue(menuform, row.slider, count);
		}
	setGroup(menuform, guardGroup, guards);
	setGroup(menuform, civilianGroup, civilians);
}

SelectForces::~SelectForces() = default;

// Runs when a stage above the dialog has gone. Popping here keeps the dialog from showing again
// and lets the skirmish screen below resume, which is where a waiting battle start is armed.
void SelectForces::resume() { queue(StageCmd(StageCmd::Command::Pop, shared_from_this())); }

void SelectForces::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	if (isKeyDown(e, SDLK_ESCAPE))
	{
		queue(StageCmd(StageCmd::Command::Pop, shared_from_this()));
		return;
	}
	if (menuform && clickedButtonId(e) == "BUTTON_OK")
		okClicked();
}

SelectForcesChoice SelectForces::choice() const
{
	SelectForcesChoice chosen;
	if (!menuform)
		return chosen;
	if (!boxChecked(menuform, "DEFAULT_ALIENS"))
	{
		// Rows at 0 get no entry. For example, spitters at 3, the other sliders at 0 and the
		// queen's box checked give two entries, 3 and 1.
		for (const auto &row : selectForcesAlienRows)
			if (const int count = sliderValue(menuform, row.slider); count > 0)
				chosen.aliens[StateRef<AgentType>(state.get(), UString(row.agentType))] = count;
		if (boxChecked(menuform, "QUEENSPAWN"))
			chosen.aliens[StateRef<AgentType>(state.get(), UString(selectForcesQueenType))] = 1;
	}
	// Taken from the map, not from the box: an unchecked box with every slider at 0 and no queen
	// counts as the default as well.
	chosen.customAliens = !chosen.aliens.empty();
	chosen.customGuards = !boxChecked(menuform, guardGroup.defaultBox);
	chosen.guards = sliderValue(menuform, guardGroup.slider);
	chosen.customCivilians = !boxChecked(menuform, civilianGroup.defaultBox);
	chosen.civilians = sliderValue(menuform, civilianGroup.slider);
	return chosen;
}

void SelectForces::okClicked()
{
	auto chosen = choice();
	skirmish.goToBattle(chosen.customAliens, std::move(chosen.aliens), chosen.customGuards, chosen.guards,
	                    chosen.customCivilians, chosen.civilians);
}

} // namespace Vantorel
