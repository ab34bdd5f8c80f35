/*
 * Runs the dialog in which a lab's project is chosen from a list of topics. begin() starts from
 * the project the lab already has, builds the rows and binds the list and button callbacks; from
 * then on a click that passes topicRefusal changes selectedTopic, while the lab itself is
 * untouched until apply() hands the choice to Lab::setResearch. topicRows ties a topic to its row,
 * so that colours and the list's selection can be set from selectedTopic at any time. The object
 * must be owned by a shared_ptr before begin() runs, since the callbacks hold it weakly.
 */
#include "game/ui/base/researchselect.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/font.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/ui/base/basestage.h"
#include "game/state/shared/aequipment.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{
// An id is paired with the control type it is looked up as. The formControl and connectControl
// calls below ask for the same types, so a change here has to be made there too.
constexpr FormControlId researchSelectControls[] = {
    controlId<Label>("TEXT_FUNDS"),          controlId<Label>("TEXT_TITLE"),
    controlId<Label>("TEXT_PROGRESS"),       controlId<Label>("TEXT_SKILL"),
    controlId<ListBox>("LIST"),              controlId<GraphicButton>("BUTTON_OK"),
    controlId<Label>("TEXT_SELECTED_TITLE"), controlId<Label>("TEXT_SELECTED_DESCRIPTION"),
    controlId<Graphic>("GRAPHIC_SELECTED"),
};
constexpr FormIdTable researchSelectTable{"researchselect", researchSelectControls};

// A row that is not chosen gets alpha 0, so whatever lies behind it shows through.
const Colour ChosenRowColour(127, 0, 0, 255);
const Colour RowColour(0, 0, 0, 0);

// A picture by item id in one of the game's item maps; none (without inserting) when missing.
template <typename Map, typename Member>
std::shared_ptr<Image> pictureOf(const Map &map, const UString &id, Member member)
{
	auto found = map.find(id);
	if (found == map.end() || !found->second)
	{
		LogWarning("No item \"{0}\" for a project's picture", id);
		return nullptr;
	}
	// The member pointer lets one template serve the three item maps, whose picture fields have
	// different names (equipscreen_sprite, equip_icon_small).
	return (*found->second).*member;
}
} // namespace

const FormIdTable &researchSelectFormIds() { return researchSelectTable; }

TopicRefusal topicRefusal(const ResearchTopic &topic, const Lab &lab, long long balance)
{
	// The id is tested before the reference is resolved, so an empty reference is never looked up.
	// A topic that already runs in a lab skips the tests below, its cost included.
	if (!topic.current_lab.id.empty() && topic.current_lab)
		return TopicRefusal::None;
	if (topic.isComplete())
		return TopicRefusal::Complete;
	// The one mismatch refused is a large topic in a small lab; a small topic in a large lab
	// passes.
	if (topic.required_lab_size == ResearchTopic::LabSize::Large && lab.size == ResearchTopic::LabSize::Small)
		return TopicRefusal::TooLarge;
	// Cost matters to a workshop alone and is compared as long long, the balance's type. Spending
	// the whole balance is allowed: a cost of 5000 passes with a balance of 5000 and is refused
	// with 4999.
	if (lab.type == ResearchTopic::Type::Engineering && static_cast<long long>(topic.cost) > balance)
		return TopicRefusal::TooExpensive;
	return TopicRefusal::None;
}

// In the body, lab and state name the parameters, which have already been moved from, not the
// members. Code added here must use this->lab and this->state.
ResearchSelect::ResearchSelect(std::shared_ptr<GameState> state, std::shared_ptr<Lab> lab)
    : form(ui().getForm("researchselect")), lab(std::move(lab)), state(std::move(state))
{
	// A missing form is logged and the stage lives on; eventOccurred, update and render each test
	// form before using it.
	if (!form)
		LogError("Failed to load the form \"researchselect\"");
	// Loaded once here and shared as the bar background of the rows that show progress.
	progressBarImage = Framework::getInstance().data->loadImage(
	    format("PCK:ordaxis3/citydata/newbut.pck:ordaxis3/citydata/newbut.tab:{0}:ordaxis3/citydata/research.pcx", 63));
}

ResearchSelect::~ResearchSelect() = default;

std::shared_ptr<Control> ResearchSelect::rowOf(const std::shared_ptr<ResearchTopic> &topic) const
{
	// Null topics are never put in the map, so asking for a null topic also ends in "not found"
	// and yields an empty row. Callers rely on this when nothing is chosen.
	auto found = topicRows.find(topic);
	return found == topicRows.end() ? nullptr : found->second;
}

void ResearchSelect::begin()
{
	// Without a lab no rows are made and no callbacks are bound. eventOccurred can still close the
	// stage, and apply() then does nothing.
	if (!lab)
	{
		LogError("The project selection has no lab");
		return;
	}
	// The lab's present project is the starting choice, so pressing OK without a click hands the
	// same topic back. An empty id gives no choice.
	selectedTopic = lab->current_project.id.empty() ? nullptr : lab->current_project.getSp();
	setFormLabel(form, "TEXT_FUNDS", state->getPlayerBalanceText());
	// The columns are shared by both kinds of lab, so their headings change with the type: a
	// workshop shows a cost and man-hours where a research lab shows progress and skill.
	switch (lab->type)
	{
		case ResearchTopic::Type::BioChem:
			setFormLabel(form, "TEXT_TITLE", tr("Select Biochemistry Project"));
			setFormLabel(form, "TEXT_PROGRESS", tr("Progress"));
			setFormLabel(form, "TEXT_SKILL", tr("Skill"));
			break;
		case ResearchTopic::Type::Physics:
			setFormLabel(form, "TEXT_TITLE", tr("Select Physics Project"));
			setFormLabel(form, "TEXT_PROGRESS", tr("Progress"));
			setFormLabel(form, "TEXT_SKILL", tr("Skill"));
			break;
		case ResearchTopic::Type::Engineering:
			setFormLabel(form, "TEXT_TITLE", tr("Select Manufacturing Project"));
			setFormLabel(form, "TEXT_PROGRESS", tr("Unit Cost"));
			setFormLabel(form, "TEXT_SKILL", tr("Skill Hours"));
			break;
		// The two column headings keep the text the form gave them.
		default:
			setFormLabel(form, "TEXT_TITLE", tr("Select Unknown Project"));
	}
	// The rows must exist first, since updateRowColours walks topicRows and would otherwise find
	// nothing to colour.
	populateResearchList();
	updateRowColours();
	// The callbacks are stored in controls of the form this stage owns. A strong pointer in them
	// would make a cycle and keep the stage alive, so they lock a weak one on each call.
	std::weak_ptr<ResearchSelect> weakThis = std::static_pointer_cast<ResearchSelect>(shared_from_this());
	connectControl<ListBox>(form, "LIST", FormEventType::ListBoxChangeSelected, [weakThis](FormsEvent *) {
		if (auto self = weakThis.lock())
			self->selectionChanged();
	});
	connectControl<ListBox>(form, "LIST", FormEventType::ListBoxChangeHover, [weakThis](FormsEvent *) {
		if (auto self = weakThis.lock())
			self->hoverChanged();
	});
	connectControl<GraphicButton>(form, "BUTTON_OK", FormEventType::ButtonClick, [weakThis](FormsEvent *) {
		if (auto self = weakThis.lock())
			self->apply();
	});
}

void ResearchSelect::populateResearchList()
{
	auto list = formControl<ListBox>(form, "LIST");
	if (!list || !lab)
		return;
	// The list and the map are emptied together, so rowOf cannot return a row that has left the
	// list.
	list->clear();
	topicRows.clear();
	list->ItemSize = 20;
	list->ItemSpacing = 1;
	auto font = ui().getFont("smalfont");
	for (const auto &topic : state->research.topic_list)
	{
		if (!topic || topic->type != lab->type || topic->hidden)
			continue;
		// A topic already started stays listed even if the current base could not begin it now.
		if (!topic->isAvailable(state->current_base) && !topic->started)
			continue;
		auto row = std::make_shared<Control>();
		row->Size = {544, 20};
		// A name longer than its column is cut.
		constexpr int NameWidth = 200;
		// Without a font the width cannot be measured, and the name is used uncut.
		auto name = row->createChild<Label>(font ? font->elidedText(topic->name, NameWidth) : topic->name, font);
		name->Location = {6, 2};
		name->Size = {NameWidth, 18};
		const bool research =
		    lab->type == ResearchTopic::Type::BioChem || lab->type == ResearchTopic::Type::Physics;
		// Text replaces the bar in two cases: a workshop topic shows its cost, whether complete or
		// not, and a complete research topic shows "Complete".
		if (lab->type == ResearchTopic::Type::Engineering || (research && topic->isComplete()))
		{
			auto cost = row->createChild<Label>(
			    research ? tr("Complete") : format("${0}", formatAsCurrency(topic->cost)), font);
			cost->Location = {234, 2};
			cost->Size = {100, 18};
		}
		else
		{
			// A topic with no man-hours counts as 0 done, which also avoids a division by zero.
			float f = topic->man_hours > 0 ? static_cast<float>(topic->man_hours_progress) /
			                                     static_cast<float>(topic->man_hours)
			                               : 0.0f;
			if (!std::isfinite(f))
				f = 0.0f;
			// Progress may run past the total: 120 of 100 man-hours gives 1.2, held to 1 so that
			// the bar does not outgrow its image.
			f = std::clamp(f, 0.0f, 1.0f);
			auto back = row->createChild<Graphic>(progressBarImage);
			back->Location = {234, 6};
			back->Size = {102, 6};
			auto fill = row->createChild<Graphic>();
			fill->Location = {234, 6};
			fill->Size = {101, 6};
			// The image starts fully transparent, so the unfilled part lets the background graphic
			// show.
			auto image = std::make_shared<RGBImage>(Vec2<unsigned>{101u, 6u}, Colour(0, 0, 0, 0));
			{
				// The inner block ends the write lock before the image is given to the control.
				RGBImageLock lock(image, ImageLockUse::Write);
				// Rounded down to whole pixels: a fraction of 0.5 gives 50.5, so 50 of the 101
				// columns are coloured. The colour goes into the top two of the six pixel rows.
				const unsigned filled = static_cast<unsigned>(101.0f * f);
				for (unsigned y = 0; y < 2; y++)
					for (unsigned x = 0; x < filled && x < 101; x++)
						lock.set({x, y}, Colour(255, 0, 0, 255));
			}
			fill->setImage(image);
		}
		// For research this is the total skill of the lab now working on the topic, or 0 if none
		// is. For a workshop the same column carries the topic's man-hours.
		int skill = 0;
		if (research)
			skill = !topic->current_lab.id.empty() && topic->current_lab ? topic->current_lab->getTotalSkill() : 0;
		else if (lab->type == ResearchTopic::Type::Engineering)
			skill = static_cast<int>(topic->man_hours);
		auto skillLabel = row->createChild<Label>(format("{0}", skill), font);
		skillLabel->Location = {328, 2};
		skillLabel->Size = {50, 18};
		skillLabel->TextHAlign = HorizontalAlignment::Right;
		UString sizeText = "UNKNOWN";
		if (topic->required_lab_size == ResearchTopic::LabSize::Small)
			sizeText = tr("Small");
		else if (topic->required_lab_size == ResearchTopic::LabSize::Large)
			sizeText = tr("Large");
		else
			sizeText = tr("UNKNOWN");
		auto sizeLabel = row->createChild<Label>(sizeText, font);
		sizeLabel->Location = {439, 2};
		sizeLabel->Size = {100, 18};
		// selectionChanged and hoverChanged read the topic back from here; a row without it would
		// be ignored by both.
		row->setData(topic);
		list->addItem(row);
		topicRows[topic] = row;
	}
	// If the chosen topic was filtered out above, or there is none, this passes an empty row.
	list->setSelected(rowOf(selectedTopic));
	showEmptyListReason();
}

void ResearchSelect::showEmptyListReason()
{
	// Does nothing while topics are listed, so callers may use it after any change to the labels
	// without checking first.
	if (!topicRows.empty() || !lab)
		return;
	if (lab->type == ResearchTopic::Type::Engineering)
	{
		setFormLabel(form, "TEXT_SELECTED_TITLE", tr("No project can be manufactured yet"));
		setFormLabel(form, "TEXT_SELECTED_DESCRIPTION",
		             tr("Items become ready to manufacture when their research is complete and the parts they "
		                "need are in this base's stores."));
		return;
	}
	setFormLabel(form, "TEXT_SELECTED_TITLE", tr("No project can be researched yet"));
	setFormLabel(form, "TEXT_SELECTED_DESCRIPTION",
	             tr("New projects open when the research they build on is complete or their subject is in this "
	                "base's stores."));
}

void ResearchSelect::updateRowColours()
{
	for (auto &[topic, row] : topicRows)
	{
		const Colour colour = topic == selectedTopic ? ChosenRowColour : RowColour;
		// Rows whose colour is already right are left alone. This runs on each hover change, and
		// marking them dirty would redraw the list for nothing.
		if (row->BackgroundColour != colour)
		{
			row->BackgroundColour = colour;
			row->setDirty();
		}
	}
}

void ResearchSelect::restoreSelection()
{
	// By the time a click is refused the list has already moved its selection to the clicked row,
	// so it is set back to the row of the topic still chosen.
	if (auto list = formControl<ListBox>(form, "LIST"))
		list->setSelected(rowOf(selectedTopic));
}

void ResearchSelect::selectionChanged()
{
	LogInfo("Research selection change");
	auto list = formControl<ListBox>(form, "LIST");
	auto row = list ? list->getSelectedItem() : nullptr;
	auto topic = row ? row->getData<ResearchTopic>() : nullptr;
	if (!topic || !lab)
		return;
	auto player = state->getPlayer();
	// Without a player the balance counts as 0, so a workshop topic with a positive cost is
	// refused unless it is already running.
	const long long balance = player ? player->balance : 0;
	struct Refusal
	{
		const char *log;
		const char *title;
		const char *text;
	};
	// TopicRefusal::None has no entry on purpose of the lookup below: not finding a reason is what
	// accepts the click. A new refusal value needs an entry here, or it would be accepted
	// silently.
	static const std::map<TopicRefusal, Refusal> refusals{
	    {TopicRefusal::Complete, {"Topic already complete", "PROJECT COMPLETE", "This project is already complete."}},
	    {TopicRefusal::TooLarge,
	     {"Topic is large and lab is small", "PROJECT TOO LARGE", "This project requires an advanced lab or workshop."}},
	    {TopicRefusal::TooExpensive,
	     {"Cannot afford to manufacture", "FUNDS EXCEEDED", "Production costs exceed your available funds."}},
	};
	if (auto refused = refusals.find(topicRefusal(*topic, *lab, balance)); refused != refusals.end())
	{
		LogInfo("{0}", refused->second.log);
		pushNotice(tr(refused->second.title), tr(refused->second.text));
		restoreSelection();
		return;
	}
	if (!topic->current_lab.id.empty() && topic->current_lab)
		LogInfo("Topic already in progress");
	if (selectedTopic && selectedTopic != topic)
		if (auto old = rowOf(selectedTopic))
			old->setDirty();
	// This changes the dialog's choice alone; the lab keeps its project until apply() runs.
	selectedTopic = topic;
	updateRowColours();
}

void ResearchSelect::hoverChanged()
{
	LogInfo("Research display on hover change");
	auto list = formControl<ListBox>(form, "LIST");
	auto row = list ? list->getHoveredItem() : nullptr;
	auto topic = row ? row->getData<ResearchTopic>() : nullptr;
	auto graphic = formControl<Graphic>(form, "GRAPHIC_SELECTED");
	// The pointer is over no topic. The labels are cleared first and showEmptyListReason runs
	// last, as its text goes into the same two labels and would be wiped in the other order.
	if (!topic)
	{
		setFormLabel(form, "TEXT_SELECTED_TITLE", "");
		setFormLabel(form, "TEXT_SELECTED_DESCRIPTION", "");
		if (graphic)
			graphic->setImage(nullptr);
		updateRowColours();
		showEmptyListReason();
		return;
	}
	setFormLabel(form, "TEXT_SELECTED_TITLE", topic->name);
	setFormLabel(form, "TEXT_SELECTED_DESCRIPTION", topic->description);
	// Stays true when a picture is merely missing, which clears the graphic. It turns false for an
	// unknown item type, and the graphic then keeps what it showed.
	bool known = true;
	// The topic's own picture wins; the lookups below are for topics without one.
	std::shared_ptr<Image> picture = topic->picture;
	if (!picture && topic->type == ResearchTopic::Type::Engineering)
	{
		switch (topic->item_type)
		{
			case ResearchTopic::ItemType::AgentEquipment:
				picture = pictureOf(state->agent_equipment, topic->itemId, &AEquipmentType::equipscreen_sprite);
				break;
			case ResearchTopic::ItemType::VehicleEquipment:
				picture = pictureOf(state->vehicle_equipment, topic->itemId, &VEquipmentType::equipscreen_sprite);
				break;
			case ResearchTopic::ItemType::Craft:
				picture = pictureOf(state->vehicle_types, topic->itemId, &VehicleType::equip_icon_small);
				break;
			// No picture is looked up for ammunition, and known stays true, so the previous
			// topic's picture is removed.
			case ResearchTopic::ItemType::VehicleEquipmentAmmo:
				break;
			default:
				known = false;
		}
	}
	else if (!picture)
	{
		// A research topic without a picture borrows that of the first item it requires, agent
		// items before vehicle items. With neither, the graphic is cleared.
		const auto &items = topic->dependencies.items;
		if (!items.agentItemsRequired.empty())
			picture = pictureOf(state->agent_equipment, items.agentItemsRequired.begin()->first.id,
			                    &AEquipmentType::equipscreen_sprite);
		else if (!items.vehicleItemsRequired.empty())
			picture = pictureOf(state->vehicle_equipment, items.vehicleItemsRequired.begin()->first.id,
			                    &VEquipmentType::equipscreen_sprite);
	}
	if (graphic && known)
		graphic->setImage(picture);
	updateRowColours();
}

void ResearchSelect::apply()
{
	// OK can be reached by the button and by a key, so the flag makes the choice take effect once.
	if (applied || !lab)
		return;
	applied = true;
	LogInfo("Research selection OK pressed, applying selection");
	StateRef<Lab> labRef(state.get(), lab);
	// With no topic chosen the reference keeps no topic, and that is what setResearch receives.
	StateRef<ResearchTopic> topicRef(state.get());
	if (selectedTopic)
		topicRef = StateRef<ResearchTopic>(state.get(), selectedTopic);
	Lab::setResearch(labRef, topicRef, state);
}

void ResearchSelect::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (form)
		form->eventOccured(e);
	// A close key is turned into a press of OK, so both ways take the same path. If the button
	// could not be pressed, the choice is applied and the stage popped here. Either way the event
	// ends here.
	if (isCloseKey(e))
	{
		if (!clickOkButton(form))
		{
			apply();
			Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
		}
		return;
	}
	// The button's own callback runs apply(); this branch adds the closing of the stage.
	if (e->type() == EventType::FormInteraction)
	{
		auto &data = static_cast<FormsEvent *>(e)->forms();
		if (data.EventFlag == FormEventType::ButtonClick && data.RaisedBy && data.RaisedBy->Name == "BUTTON_OK")
		{
			Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
		}
	}
}

void ResearchSelect::update()
{
	if (form)
		form->update();
}

void ResearchSelect::render()
{
	// The stage below is drawn first, so the form lies over it.
	renderStageBelow(shared_from_this());
	if (form)
		form->render();
}

} // namespace Vantorel
