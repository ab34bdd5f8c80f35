/*
 * Runs the screen on which a player looks over one base, builds and demolishes facilities and
 * moves on to the base's other screens. Input reaches eventOccurred, which hands it to the form
 * first and then turns form events into three pieces of shared state: the cell under the pointer,
 * the facility there and the type being hovered or dragged. build, demolish and openCodexium act
 * on that state, refreshPanel puts it into words and render draws it over the form. The controls
 * are bound once, after the base class has begun, while the base buttons are set up again at each
 * resume. Screens reached through links come from factories, so a missing one costs a log line and
 * nothing else.
 */
#include "game/ui/base/basescreen.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textedit.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/codexium.h"
#include "game/state/city/facility.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/base/aliencontainmentscreen.h"
#include "game/ui/base/buyandsellscreen.h"
#include "game/ui/base/recruitscreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/transferscreen.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/codexium/codexiumcategoryview.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/messagebox.h"
#include <algorithm>
#include <SDL_keycode.h>
#include <array>
#include <utility>

namespace Vantorel
{

namespace
{
// Only the first base button is listed. The others are looked up by number when the base class
// begins, and a form may have fewer of them than there are bases.
constexpr FormControlId baseScreenControls[] = {
    controlId<Graphic>("GRAPHIC_BASE_VIEW"),
    controlId<Graphic>("GRAPHIC_SELECTED_FACILITY"),
    controlId<Label>("TEXT_SELECTED_FACILITY"),
    controlId<Label>("LABEL_1"),
    controlId<Label>("LABEL_2"),
    controlId<Label>("LABEL_3"),
    controlId<Label>("VALUE_1"),
    controlId<Label>("VALUE_2"),
    controlId<Label>("VALUE_3"),
    controlId<ListBox>("LISTBOX_FACILITIES"),
    controlId<TextEdit>("TEXT_BASE_NAME"),
    controlId<Graphic>("GRAPHIC_MINIMAP"),
    controlId<GraphicButton>("BUTTON_OK"),
    controlId<GraphicButton>("BUTTON_BASE_BUYSELL"),
    controlId<GraphicButton>("BUTTON_BASE_HIREFIRESTAFF"),
    controlId<GraphicButton>("BUTTON_BASE_TRANSFER"),
    controlId<GraphicButton>("BUTTON_BASE_ALIEN_CONTAINMENT"),
    controlId<GraphicButton>("BUTTON_BASE_EQUIPAGENT"),
    controlId<GraphicButton>("BUTTON_BASE_EQUIPVEHICLE"),
    controlId<GraphicButton>("BUTTON_BASE_RES_AND_MANUF"),
    controlId<GraphicButton>("BUTTON_BASE_1"),
    controlId<Label>("TEXT_FUNDS"),
    controlId<Label>("TEXT_BUTTON_BASE"),
};
constexpr FormIdTable baseScreenTable{"basescreen", baseScreenControls};

// Marks a pointer that is off the grid. Code that turns the selection into pixels or hands it to
// the base tests for this value first.
constexpr Vec2<int> NoSelection{-1, -1};
constexpr int CellSize = 32;
constexpr int GridCells = 8;
} // namespace

const FormIdTable &baseScreenFormIds() { return baseScreenTable; }

// Takes a plain int, so the header needs no definition of Base. The texts are returned
// untranslated and build passes them through tr; an empty title tells it to show no box.
BuildRefusal buildRefusalMessage(int buildError)
{
	switch (static_cast<Base::BuildError>(buildError))
	{
		case Base::BuildError::Occupied:
			return {"Area Occupied By Existing Facility", "Existing facilities in this area of the base must be "
			                                              "destroyed before construction work can begin."};
		case Base::BuildError::OutOfBounds:
			return {"Planning Permission Denied",
			        "Planning permission is denied for this proposed extension to the base, on the grounds that the "
			        "additional excavations required would seriously weaken the foundations of the building."};
		case Base::BuildError::NoMoney:
			return {"Funds exceeded", "The proposed construction work is not possible with your available funds."};
		default:
			return {};
	}
}

// The result is a cell from (0, 0) to (7, 7) or NoSelection. An offset of (70, 31) gives cell (2,
// 0), 255 is the last pixel of column 7 and 256 is outside.
Vec2<int> baseGridCell(Vec2<int> offset)
{
	// Negative offsets have to go before the division: it rounds towards zero, so -5 / 32 would
	// give 0 and pass for the first cell.
	if (offset.x < 0 || offset.y < 0 || offset.x >= GridCells * CellSize || offset.y >= GridCells * CellSize)
		return NoSelection;
	return {offset.x / CellSize, offset.y / CellSize};
}

BaseScreen::BaseScreen(std::shared_ptr<GameState> state, BaseScreenLinks links)
    : BaseStage(std::move(state)), links(std::move(links))
{
	// A form that fails to load leaves a null pointer and the screen still exists, which is why
	// the methods below test form before they use it.
	form = ui().getForm("basescreen");
	if (!form)
		LogError("Failed to load the form \"basescreen\"");
	// Set before begin, because the base class draws the thumbnails on the base buttons with this
	// highlight.
	highlight = MiniBaseHighlight::Construction;
}

BaseScreen::~BaseScreen() = default;

// Also runs with a null base: BaseStage::begin calls it that way. The current base then stays as
// it is, and its name and minimap are filled in afresh.
void BaseScreen::changeBase(std::shared_ptr<Base> newBase)
{
	BaseStage::changeBase(newBase);
	// Asks for the current base instead of using the argument, which may be null. A base found
	// here also means that state is set, so it can be dereferenced below.
	auto base = currentBase();
	if (!form || !base)
		return;
	if (auto name = form->findControlTyped<TextEdit>("TEXT_BASE_NAME"))
		name->setText(base->name);
	if (auto minimap = form->findControlTyped<Graphic>("GRAPHIC_MINIMAP"))
	{
		// A base without a building has no place to mark in the city, so an earlier picture is
		// taken away instead of being left to mislead.
		if (base->building)
			minimap->setImage(makeBaseMinimap(*state, *base->building));
		else
			minimap->setImage(nullptr);
	}
}

void BaseScreen::begin()
{
	// The base class goes first and fills funds and base buttons; bindControls needs the form, so
	// a missing one ends the work here.
	BaseStage::begin();
	if (!form)
		return;
	bindControls();
}

void BaseScreen::bindControls()
{
	// A second run would connect each button twice, list the facility types again and add three
	// more rows to the statistics vectors.
	if (controlsBound)
		return;
	controlsBound = true;
	baseView = form->findControlTyped<Graphic>("GRAPHIC_BASE_VIEW");
	selectedText = form->findControlTyped<Label>("TEXT_SELECTED_FACILITY");
	selectedGraphic = form->findControlTyped<Graphic>("GRAPHIC_SELECTED_FACILITY");
	for (int n = 1; n <= 3; n++)
	{
		auto label = form->findControlTyped<Label>(format("LABEL_{0}", n));
		auto value = form->findControlTyped<Label>(format("VALUE_{0}", n));
		if (!label)
			LogError("Failed to find UI control matching \"{0}\"", format("LABEL_{0}", n));
		if (!value)
			LogError("Failed to find UI control matching \"{0}\"", format("VALUE_{0}", n));
		// A missing label is stored as null, so that position n - 1 in both vectors still belongs
		// to row n. refreshPanel skips the null entries.
		statsLabels.push_back(label);
		statsValues.push_back(value);
	}
	if (auto list = form->findControlTyped<ListBox>("LISTBOX_FACILITIES"))
	{
		for (const auto &[id, type] : state->facility_types)
		{
			if (!type || !type->isVisible())
				continue;
			auto tile = std::make_shared<Graphic>(type->sprite);
			tile->AutoSize = true;
			// The tile carries the type's id, which the hover handling and openCodexium read back
			// from the list to find the type.
			tile->setData(std::make_shared<UString>(id));
			// eventOccurred compares this name to notice the pointer leaving a tile, so the two
			// strings must stay the same.
			tile->Name = "FACILITY_BUILD_TILE";
			list->addItem(tile);
		}
		list->update();
	}

	// The callbacks hold the screen weakly. The screen owns the form and the form's controls own
	// the callbacks, so a strong pointer would keep all of them alive for good. shared_from_this
	// also needs an owner already in place, which rules out doing this in the constructor.
	std::weak_ptr<BaseScreen> weakThis = std::static_pointer_cast<BaseScreen>(shared_from_this());
	// Wraps an action so that it runs only while the screen still exists. The action is copied
	// into the callback, since it outlives this function.
	auto on = [&](const char *id, std::function<void(BaseScreen &)> action) {
		connectControl<GraphicButton>(form, id, FormEventType::ButtonClick, [weakThis, action](FormsEvent *) {
			if (auto self = weakThis.lock())
				action(*self);
		});
	};
	on("BUTTON_OK", [](BaseScreen &self) { self.popScreen(); });
	on("BUTTON_BASE_BUYSELL", [](BaseScreen &self) { self.openLinked(self.links.buyAndSell, "buy and sell"); });
	on("BUTTON_BASE_HIREFIRESTAFF", [](BaseScreen &self) {
		Framework::getInstance().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, std::make_shared<RecruitScreen>(self.state)));
	});
	on("BUTTON_BASE_TRANSFER", [](BaseScreen &self) {
		// With a single base there is nowhere to send anything, so the player gets a notice
		// instead of the screen.
		if (self.state->player_bases.size() > 1)
			self.openLinked(self.links.transfer, "transfer");
		else
			pushNotice(tr("Transfer"), tr("At least two bases are required before transfers become possible."));
	});
	on("BUTTON_BASE_ALIEN_CONTAINMENT", [](BaseScreen &self) { self.openAlienContainment(); });
	on("BUTTON_BASE_EQUIPAGENT", [](BaseScreen &self) {
		const auto player = self.state->getPlayer();
		// Only looks for one soldier of the player's as proof that the screen has something to
		// show; with none the button does nothing. Which agent is shown first is decided by the
		// link's factory.
		for (const auto &[id, agent] : self.state->agents)
			if (agent && agent->owner == player && agent->type && agent->type->role == AgentType::Role::Soldier)
			{
				self.openLinked(self.links.agentEquipment, "agent equipment");
				return;
			}
	});
	on("BUTTON_BASE_EQUIPVEHICLE", [](BaseScreen &self) {
		const auto player = self.state->getPlayer();
		// The same test for vehicles, where one of any type owned by the player is enough.
		for (const auto &[id, vehicle] : self.state->vehicles)
			if (vehicle && vehicle->owner == player)
			{
				self.openLinked(self.links.vehicleEquipment, "vehicle equipment");
				return;
			}
	});
	on("BUTTON_BASE_RES_AND_MANUF", [](BaseScreen &self) {
		Framework::getInstance().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, std::make_shared<ResearchScreen>(self.state, nullptr)));
	});
	// The name goes into the base when the edit is finished. The base is looked up at that moment,
	// so the text goes to whichever base is current then.
	connectControl<TextEdit>(form, "TEXT_BASE_NAME", FormEventType::TextEditFinish, [weakThis](FormsEvent *e) {
		auto self = weakThis.lock();
		auto base = self ? self->currentBase() : nullptr;
		auto edit = e ? std::dynamic_pointer_cast<TextEdit>(e->forms().RaisedBy) : nullptr;
		if (base && edit)
			base->name = edit->getText();
	});
	// Cancelling writes nothing to the base and puts its stored name back into the field.
	connectControl<TextEdit>(form, "TEXT_BASE_NAME", FormEventType::TextEditCancel, [weakThis](FormsEvent *e) {
		auto self = weakThis.lock();
		auto base = self ? self->currentBase() : nullptr;
		auto edit = e ? std::dynamic_pointer_cast<TextEdit>(e->forms().RaisedBy) : nullptr;
		if (base && edit)
			edit->setText(base->name);
	});
}

void BaseScreen::openLinked(const std::function<std::shared_ptr<Stage>(std::shared_ptr<GameState>)> &make,
                            const char *what)
{
	// Both an empty factory and a factory that returns null end in the log line, so a null stage
	// is never pushed.
	auto stage = make ? make(state) : nullptr;
	if (!stage)
	{
		LogInfo("The {0} screen is not available here", what);
		return;
	}
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, stage));
}

void BaseScreen::openAlienContainment()
{
	auto base = currentBase();
	if (!base)
		return;
	if (!base->alienContainmentExists())
		pushNotice(tr("Alien Containment"), tr("Alien Containment does not exist at this base."));
	else if (base->checkFacilities(*state))
		pushNotice(tr("Alien Containment"), tr("Alien Containment is not in use at this base."));
	else
		openLinked(links.alienContainment, "alien containment");
}

void BaseScreen::resume()
{
	// Calls the base class's begin and not this class's own, so thumbnails, funds, name and
	// minimap are brought up to date after another screen has been open, while the bindings stay
	// untouched.
	BaseStage::begin();
	refreshFunds();
}

void BaseScreen::update()
{
	if (form)
		form->update();
}

// Uses selection and dragFacility as they stand and clears neither; the caller does that
// afterwards. A release outside the grid ends here without a message.
void BaseScreen::build()
{
	auto base = currentBase();
	if (!base || selection == NoSelection)
		return;
	// Asks first and builds only on NoError. The last argument has to be the same in both calls,
	// so that the check is about the building that follows.
	const auto result = base->canBuildFacility(dragFacility, selection, false);
	if (result == Base::BuildError::NoError)
	{
		base->buildFacility(*state, dragFacility, selection, false);
		// Building changes both the balance and the layout, so the funds label and the base's
		// thumbnail are refreshed together.
		refreshFunds();
		refreshBaseButton();
		return;
	}
	const auto refusal = buildRefusalMessage(static_cast<int>(result));
	if (!refusal.title.empty())
	{
		LogInfo("Facility not built: {0}", refusal.title);
		pushNotice(tr(refusal.title), tr(refusal.text));
	}
}

// Works on the cell in selection, which the caller has checked to be on the grid. NoError leads to
// a question, Occupied to a notice, and other results pass silently.
void BaseScreen::demolish()
{
	auto base = currentBase();
	if (!base)
		return;
	const auto result = base->canDestroyFacility(*state, selection);
	if (result == Base::BuildError::NoError)
	{
		std::weak_ptr<BaseScreen> weakThis = std::static_pointer_cast<BaseScreen>(shared_from_this());
		// Cell and base are fixed now, because the pointer may move or another base become current
		// before the question is answered. The base is held weakly, so a yes for a base that has
		// gone does nothing.
		const auto cell = selection;
		std::weak_ptr<Base> weakBase = base;
		auto yes = [weakThis, weakBase, cell]() {
			auto self = weakThis.lock();
			auto target = weakBase.lock();
			if (!self || !target)
				return;
			target->destroyFacility(*self->state, cell);
			self->refreshBaseButton();
		};
		Framework::getInstance().queueStageCommand(StageCmd(
		    StageCmd::Command::Push, makeMessageBox(tr("Destroy facility"), tr("Are you sure?"), MessageBox::YesNo, yes)));
	}
	else if (result == Base::BuildError::Occupied)
	{
		LogInfo("Facility in use: not demolished");
		pushNotice(tr("Facility in use"), tr("Cannot demolish this facility."));
	}
}

// Finds the type id first, from the hovered list tile or from the facility under the pointer, and
// then follows it to the type, its entry and the category listing that entry. A gap on the way to
// the entry ends the search quietly.
void BaseScreen::openCodexium(const std::shared_ptr<Control> &raisedBy)
{
	UString typeId;
	if (raisedBy && raisedBy->Name == "LISTBOX_FACILITIES")
	{
		auto list = std::dynamic_pointer_cast<ListBox>(raisedBy);
		auto data = list ? list->getHoveredData<UString>() : nullptr;
		if (data)
			typeId = *data;
	}
	else if (raisedBy && raisedBy->Name == "GRAPHIC_BASE_VIEW" && selectedFacility)
		typeId = selectedFacility->type.id;
	if (typeId.empty())
		return;
	auto found = state->facility_types.find(typeId);
	if (found == state->facility_types.end() || !found->second)
		return;
	const auto &entryRef = found->second->codexium_entry;
	if (entryRef.id.empty())
		return;
	auto entry = state->codexium_entries.find(entryRef.id);
	if (entry == state->codexium_entries.end() || !entry->second)
		return;
	// The entry does not lead to its category here, so the categories are searched for its id. The
	// first that lists it is used, and the return ends both loops.
	for (const auto &[id, category] : state->codexium)
	{
		if (!category)
			continue;
		for (const auto &listed : category->entries)
			if (listed.id == entryRef.id)
			{
				auto page = links.codexium ? links.codexium(state, category, entry->second) : nullptr;
				if (page)
					Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, page));
				else
					LogInfo("The encyclopaedia is not available here");
				return;
			}
	}
	// Reached only when the entry exists but no category lists it, which points to inconsistent
	// game data and is therefore logged as an error.
	LogError("No Codexium category found for entry {0}", entry->second->title);
}

void BaseScreen::eventOccurred(Event *e)
{
	if (!e)
		return;
	// The form sees every event before the screen does, so the focus test below works with the
	// state the form has reached after this event.
	if (form)
		form->eventOccured(e);
	auto base = currentBase();
	if (e->type() == EventType::KeyDown)
	{
		// While the name field has focus, keys belong to it. Without this return, Escape, Return
		// or F10 would act on the screen in the middle of typing.
		if (form)
			if (auto name = form->findControlTyped<TextEdit>("TEXT_BASE_NAME"); name && name->isFocused())
				return;
		if (isCloseKey(e))
		{
			// Goes through the OK button, so that keyboard and mouse close the screen along the
			// same path.
			clickOkButton(form);
			return;
		}
		if (static_cast<KeyboardEvent *>(e)->keyboard().keyCode == SDLK_F10)
		{
			// F10 completes the facilities of the current base at once by setting their remaining
			// days to zero.
			if (base)
				for (auto &facility : base->facilities)
					if (facility)
						facility->buildTime = 0;
			return;
		}
	}
	else if (e->type() == EventType::MouseMove)
	{
		// Kept for render, which draws the dragged sprite at the pointer while it is off the grid.
		mousePosition = {static_cast<MouseEvent *>(e)->mouse().x, static_cast<MouseEvent *>(e)->mouse().y};
	}
	else if (e->type() == EventType::FormInteraction)
	{
		auto *fe = static_cast<FormsEvent *>(e);
		const auto &data = fe->forms();
		const auto flag = data.EventFlag;
		const auto &raisedBy = data.RaisedBy;
		// The test for null comes first: if the form has no grid control, baseView is null as well
		// and the two would compare equal.
		if (raisedBy && raisedBy == baseView)
		{
			if (flag == FormEventType::MouseMove)
			{
				selection = baseGridCell({data.MouseInfo.x, data.MouseInfo.y});
				// During a drag the facility under the pointer is not looked up, since the panel
				// and the frame then follow the dragged type.
				if (!dragging)
					selectedFacility = base && selection != NoSelection ? base->getFacilitiesAt(selection) : nullptr;
				// The panel shows the cell now under the pointer, not the one of the move before.
				refreshPanel();
				return;
			}
			if (flag == FormEventType::MouseLeave)
			{
				selection = NoSelection;
				selectedFacility = nullptr;
				refreshPanel();
				return;
			}
		}
		if (flag == FormEventType::ListBoxChangeHover && raisedBy && raisedBy->Name == "LISTBOX_FACILITIES" &&
		    !dragging)
		{
			auto list = std::dynamic_pointer_cast<ListBox>(raisedBy);
			if (auto id = list ? list->getHoveredData<UString>() : nullptr)
			{
				// Hovering alone sets dragFacility, so that the panel can describe the type.
				// Whether a drag is going on is told by dragging, and code that draws or builds
				// tests both.
				dragFacility = StateRef<FacilityType>(state.get(), *id);
				refreshPanel();
				return;
			}
		}
		// Leaving a tile forgets the hovered type, except during a drag, which has to carry the
		// type from the list to the grid.
		if (flag == FormEventType::MouseLeave && raisedBy && raisedBy->Name == "FACILITY_BUILD_TILE" && !dragging)
		{
			selection = NoSelection;
			selectedFacility = nullptr;
			dragFacility = "";
		}
		if (flag == FormEventType::MouseDown)
		{
			if (Event::isPressed(data.MouseInfo.button, 1))
			{
				// A drag starts only on the list and only with a type already hovered. Button 3
				// asks for the encyclopaedia instead.
				if (!dragging && dragFacility && raisedBy && raisedBy->Name == "LISTBOX_FACILITIES")
					dragging = true;
			}
			else if (Event::isPressed(data.MouseInfo.button, 3))
				openCodexium(raisedBy);
		}
		if (flag == FormEventType::MouseUp)
		{
			// The cell under the pointer at the release: a hover state the form lost while a
			// box was on top must not build where the pointer no longer is.
			if (raisedBy && baseView)
				selection = baseGridCell(raisedBy->resolvedLocation + Vec2<int>{data.MouseInfo.x, data.MouseInfo.y} -
				                         baseView->resolvedLocation);
			// A release ends a drag whether or not the building succeeded. build reads
			// dragFacility, so it has to run before the type is cleared.
			if (dragging && dragFacility)
			{
				build();
				dragging = false;
				dragFacility = "";
			}
			else if (selectedFacility && selection != NoSelection)
			{
				demolish();
				// demolish has kept the cell for its question, so the facility need not stay
				// selected while the box is open.
				selectedFacility = nullptr;
			}
		}
	}
	refreshPanel();
}

// Chooses by priority: the hovered or dragged type, then the facility under the pointer, then the
// bare cell. With none of these, the empty defaults clear name, picture and all three rows.
void BaseScreen::refreshPanel()
{
	// Worked out first and set once: an event that changes nothing redraws nothing.
	UString name;
	std::shared_ptr<Image> picture;
	std::array<std::pair<UString, UString>, 3> rows;
	auto showType = [&](const FacilityType &type) {
		name = type.name;
		picture = type.sprite;
	};
	auto base = currentBase();
	if (dragFacility)
	{
		showType(*dragFacility);
		rows[0] = {tr("Cost to build"), format("${0}", formatAsCurrency(dragFacility->buildCost))};
		rows[1] = {tr("Days to build"), format("{0}", dragFacility->buildTime)};
		rows[2] = {tr("Maintenance cost"), format("${0}", formatAsCurrency(dragFacility->weeklyCost))};
	}
	else if (selectedFacility && selectedFacility->type)
	{
		showType(*selectedFacility->type);
		// Only facilities with a capacity get rows, and the third stays empty. Usage is a
		// percentage shown without decimals, so 83.4 reads 83%.
		if (selectedFacility->type->capacityAmount > 0 && base)
		{
			rows[0] = {tr("Capacity"), format("{0}", selectedFacility->type->capacityAmount)};
			rows[1] = {tr("Usage"), format("{0:.0f}%", base->getUsage(*state, selectedFacility, 0))};
		}
	}
	else if (selection != NoSelection && base)
	{
		// One index decides both name and picture: 0 is earth, any other value a corridor piece.
		const int sprite = corridorSpriteIndex(*base, selection);
		name = sprite != 0 ? tr("Corridor") : tr("Earth");
		picture = Framework::getInstance().data->loadImage(baseSpritePath(sprite));
	}
	if (selectedText)
		selectedText->setText(name);
	if (selectedGraphic && selectedGraphic->getImage() != picture)
		selectedGraphic->setImage(picture);
	for (size_t row = 0; row < rows.size(); row++)
	{
		// Before bindControls the vectors are empty, so the size is tested as well as the pointer.
		if (row < statsLabels.size() && statsLabels[row])
			statsLabels[row]->setText(rows[row].first);
		if (row < statsValues.size() && statsValues[row])
			statsValues[row]->setText(rows[row].second);
	}
}

// Draws from back to front: the stage below, the form, the grid over its place in the form, the
// white frame, the dragged sprite and last the red frame around the current base's button.
void BaseScreen::render()
{
	renderPreviousStage();
	if (form)
		form->render();
	auto base = currentBase();
	auto &fw = Framework::getInstance();
	if (base && baseView)
	{
		const auto origin = baseView->resolvedLocation;
		renderBaseLayout(origin, *base);
		if (selection != NoSelection && fw.renderer)
		{
			// Sizes and places come from data: the frame keeps to the grid.
			const auto cells = [](int size) { return std::clamp(size, 1, GridCells); };
			// The frame starts as the single cell under the pointer: cell (3, 2) lies 96 pixels
			// right of and 64 below the origin. A dragged type widens it from that cell, so size 2
			// gives a side of 64.
			Vec2<int> corner = origin + selection * CellSize;
			int side = CellSize;
			if (dragging && dragFacility)
				side = cells(dragFacility->size) * CellSize;
			else if (selectedFacility)
			{
				// A facility larger than one cell is framed from its own corner, whichever of its
				// cells the pointer is on.
				const Vec2<int> at{std::clamp(selectedFacility->pos.x, 0, GridCells - 1),
				                   std::clamp(selectedFacility->pos.y, 0, GridCells - 1)};
				corner = origin + at * CellSize;
				side = cells(selectedFacility->size()) * CellSize;
			}
			fw.renderer->drawRect(Vec2<float>{static_cast<float>(corner.x), static_cast<float>(corner.y)},
			                      Vec2<float>{static_cast<float>(side), static_cast<float>(side)},
			                      Colour(255, 255, 255, 255), 1.0f);
		}
		if (dragging && dragFacility && dragFacility->sprite && fw.renderer)
		{
			// Over the grid the sprite snaps to the cell it would be built on. Elsewhere it is
			// centred on the pointer: 16 pixels per cell is half its width, so size 2 moves it 32
			// pixels left and up.
			Vec2<int> at = selection != NoSelection ? origin + selection * CellSize
			                                        : mousePosition - Vec2<int>{std::clamp(dragFacility->size, 1, GridCells) * 16,
			                                                                    std::clamp(dragFacility->size, 1, GridCells) * 16};
			fw.renderer->draw(dragFacility->sprite, Vec2<float>{static_cast<float>(at.x), static_cast<float>(at.y)});
		}
	}
	BaseStage::render();
}

namespace
{

// The first of the player's units the test accepts, those living in the current base first.
template <typename Map, typename Accept> auto firstPlayerUnit(GameState &state, Map &units, Accept &&accept)
{
	const auto player = state.getPlayer();
	// Without a current base this stays empty, the home test below never holds and the first
	// accepted unit in map order is returned.
	const auto homeBuilding = state.current_base ? state.current_base->building : StateRef<Building>{};
	typename Map::mapped_type first;
	for (const auto &[id, unit] : units)
		if (unit && unit->owner == player && accept(*unit))
		{
			// A unit at home ends the search at once, while one from elsewhere is only remembered.
			// If the first two accepted units live elsewhere and the third at home, the third is
			// returned; without it, the first. With no match the result is null.
			if (homeBuilding && unit->homeBuilding == homeBuilding)
				return unit;
			if (!first)
				first = unit;
		}
	return first;
}

// The screens the base screen's buttons open.
BaseScreenLinks baseScreenLinks()
{
	BaseScreenLinks links;
	links.buyAndSell = [](std::shared_ptr<GameState> state) { return std::make_shared<BuyAndSellScreen>(state); };
	links.transfer = [](std::shared_ptr<GameState> state) { return std::make_shared<TransferScreen>(state); };
	links.alienContainment = [](std::shared_ptr<GameState> state) {
		return std::make_shared<AlienContainmentScreen>(state);
	};
	links.agentEquipment = [](std::shared_ptr<GameState> state) {
		auto agent = firstPlayerUnit(*state, state->agents, [](const Agent &a) {
			return a.type && a.type->role == AgentType::Role::Soldier;
		});
		return makeAEquipScreen(state, agent);
	};
	links.vehicleEquipment = [](std::shared_ptr<GameState> state) {
		return makeVEquipScreen(state, firstPlayerUnit(*state, state->vehicles, [](const Vehicle &) { return true; }));
	};
	// The category is passed in but not needed here, as the view is made from the entry alone.
	// Without an entry the general view opens.
	links.codexium = [](std::shared_ptr<GameState> state, std::shared_ptr<CodexiumCategory>,
	                    std::shared_ptr<CodexiumEntry> entry) {
		return entry ? makeCodexiumEntryView(state, StateRef<CodexiumEntry>(state.get(), entry)) : makeCodexiumView(state);
	};
	return links;
}

} // namespace

std::shared_ptr<Stage> makeBaseScreen(std::shared_ptr<GameState> state)
{
	return std::make_shared<BaseScreen>(std::move(state), baseScreenLinks());
}

std::shared_ptr<Stage> makeBaseScreen(std::shared_ptr<GameState> state, std::shared_ptr<Base> base)
{
	// The current base has to be set before state is moved into the other overload, which leaves
	// this pointer empty.
	if (state && base)
		state->current_base = StateRef<Base>(state.get(), base);
	return makeBaseScreen(std::move(state));
}

} // namespace Vantorel
