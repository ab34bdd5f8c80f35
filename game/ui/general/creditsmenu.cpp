/*
 * Fills the credits list. creditsSections and creditsDedication hold the text, built on first use
 * and kept for the life of the program; begin turns it into one label per entry inside the form's
 * list box. CreditsMenu handles no events itself and leaves closing to DialogStage.
 */
#include "game/ui/general/creditsmenu.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include <SDL_keycode.h>

namespace Vantorel
{

namespace
{
constexpr FormControlId creditsControls[] = {
    controlId<ListBox>("LISTBOX_CREDITS"),
    controlId<TextButton>("BUTTON_OK"),
};
constexpr FormIdTable creditsTable{"creditsmenu", creditsControls};

// The entries of a section: the roles of the people who made this engine, then the blank row.
std::vector<UString> entries(const char *role, int count)
{
	std::vector<UString> list;
	// Numbers from 1: entries("Tester", 7) gives "Tester 1" to "Tester 7" and the blank row, 8
	// entries.
	for (int i = 1; i <= count; i++)
		list.push_back(format("{0} {1}", role, i));
	list.push_back("");
	return list;
}
} // namespace

const FormIdTable &creditsMenuFormIds() { return creditsTable; }

const std::vector<CreditsSection> &creditsSections()
{
	static const std::vector<CreditsSection> sections = {
	    {"- Lead Team, Developers and Programming -\n", entries("Developer", 11)},
	    {"- Contributors -\n", entries("Contributor", 34)},
	    {"- Testing -\n", entries("Tester", 7)},
	    {"- Modding Structure -\n", entries("Modder", 5)},
	    {"- Reversing and Research -\n", entries("Researcher", 1)},
	    {"- Translation -\n", entries("Translator", 5)},
	};
	return sections;
}

const UString &creditsDedication()
{
	static const UString dedication = "\nTo everyone who kept the city running\n";
	return dedication;
}

CreditsMenu::CreditsMenu() : DialogStage("creditsmenu")
{
}

CreditsMenu::~CreditsMenu() = default;

void CreditsMenu::begin()
{
	auto list = menuform ? menuform->findControlTyped<ListBox>("LISTBOX_CREDITS") : nullptr;
	if (!list)
		return;
	// Keeps a second begin on the same form from listing everything twice.
	list->clear();
	auto font = ui().getFont("smalfont");
	// Row height that the label heights are multiples of: at 14, a heading takes 28 and the
	// dedication 42.
	const int item = list->ItemSize;
	auto add = [&list, &font](const UString &text, Vec2<int> size, bool centred) {
		auto label = std::make_shared<Label>(text, font);
		label->Size = size;
		if (centred)
			label->TextHAlign = HorizontalAlignment::Centre;
		list->addItem(label);
	};
	add("", {100, item}, false);
	bool first = true;
	for (const auto &section : creditsSections())
	{
		add(section.heading, {first ? 100 : 140, 2 * item}, true);
		// Chosen by the exact heading text, newline included, so editing that heading in
		// creditsSections would silently give its entries the wider 216.
		const int width = section.heading == "- Testing -\n" ? 116 : 216;
		for (const auto &entry : section.entries)
			add(entry, {width, item}, true);
		first = false;
	}
	add(creditsDedication(), {140, 3 * item}, true);
}

} // namespace Vantorel
