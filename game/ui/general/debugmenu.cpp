/*
 * Developer tools behind one menu, which exports sprite packs to PNG files and opens a form
 * preview or an image preview. DebugMenu takes its buttons from a named form, while the two
 * previews build their controls in code. The export runs inside the click handler: bulkExportPcks
 * walks packs, images and palettes, the spritePack helpers derive the names, and writeOne creates
 * the folders and files. The three stages close through pop, which only queues the command.
 */
#include "game/ui/general/debugmenu.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include <SDL_keycode.h>
#include <physfs.h>
#include <system_error>

namespace Vantorel
{

namespace
{
constexpr FormControlId debugMenuControls[] = {
    controlId<TextButton>("BUTTON_QUIT"),
    controlId<TextButton>("BUTTON_DUMPPCK"),
    controlId<TextButton>("BUTTON_FORMPREVIEW"),
    controlId<TextButton>("BUTTON_IMAGEPREVIEW"),
};
constexpr FormIdTable debugMenuTable{"debugmenu", debugMenuControls};

constexpr const char *previewButtonImage = "PCK:ordaxis3/citydata/newbut.pck:ordaxis3/citydata/newbut.tab:64:ui/menuopt.pal";
constexpr const char *previewButtonPressedImage =
    "PCK:ordaxis3/citydata/newbut.pck:ordaxis3/citydata/newbut.tab:65:ui/menuopt.pal";
// The numbers 640 and 128 are also the size ImagePreview gives its graphic, so change both
// together.
constexpr const char *previewPicture = "RAW:ordaxis3/citydata/isobord1.dat:640:128:ordaxis3/citydata/pal_01.dat";

void pop() { Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop)); }

std::filesystem::path preferenceDirectory()
{
	// PHYSFS_getPrefDir needs an initialised PhysicsFS and may return null. Building a path from
	// null is undefined, so both cases become an empty path, which bulkExportPcks refuses.
	const char *dir = PHYSFS_isInit() ? PHYSFS_getPrefDir("Vantorel", "Vantorel") : nullptr;
	return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// Writes one image below root, making its folders first. The caller adds the bool to its count, so
// true must mean exactly one file written. The palette is null for a true-colour image.
bool writeOne(Data &data, const std::filesystem::path &root, const UString &relative, const std::shared_ptr<Image> &image,
              const std::shared_ptr<Palette> &palette)
{
	const auto path = root / relative;
	std::error_code ec;
	std::filesystem::create_directories(path.parent_path(), ec);
	if (ec)
	{
		LogError("Cannot create the directory \"{0}\": {1}", path.parent_path().string(), ec.message());
		return false;
	}
	LogInfo("Saving {0}", path.string());
	if (!data.writeImage(path.string(), image, palette))
	{
		LogError("Failed to write \"{0}\"", path.string());
		return false;
	}
	return true;
}
} // namespace

const FormIdTable &debugMenuFormIds() { return debugMenuTable; }

const std::vector<UString> &spritePackExportList()
{
	static const std::vector<UString> packs = [] {
		std::vector<UString> list;
		for (const char *name : {"agntico.pck", "alien.pck", "alien_s.pck", "armour.pck", "base.pck", "bigveh.pck",
		                         "city.pck", "cityovr.pck", "contico.pck", "descurs.pck", "icons.pck", "icon_m.pck",
		                         "icon_s.pck", "newbut.pck", "ped-but.pck", "pequip.pck", "photo.pck", "ptang.pck",
		                         "saucer.pck", "smalveh.pck", "vehequip.pck", "vehicle.pck", "vs_icon.pck", "vs_obs.pck"})
			list.push_back(UString("ordaxis3/citydata/") + name);
		return list;
	}();
	return packs;
}

const std::vector<UString> &spritePackPalettes()
{
	// A palette's position here becomes the number in the file name, so pal_99.dat, the seventh,
	// is written as _pal6; reordering the list renames the exports.
	static const std::vector<UString> palettes = {
	    "ordaxis3/citydata/pal_01.dat", "ordaxis3/citydata/pal_02.dat", "ordaxis3/citydata/pal_03.dat",
	    "ordaxis3/citydata/pal_04.dat", "ordaxis3/citydata/pal_05.dat", "ordaxis3/citydata/pal_06.dat",
	    "ordaxis3/citydata/pal_99.dat",
	};
	return palettes;
}

UString spritePackTable(const UString &pack)
{
	// "alien.pck" becomes "alien.tab". The length test keeps size() - 3 from wrapping around on a
	// shorter name, which yields plain "tab".
	return pack.size() < 3 ? UString("tab") : pack.substr(0, pack.size() - 3) + "tab";
}

// The pack's own slashes remain, so image 3 of ordaxis3/citydata/alien.pck goes to
// Extracted/ordaxis3/citydata/alien.pck/3.png, with the pack's name as a folder.
UString spritePackImagePath(const UString &pack, size_t index) { return format("Extracted/{0}/{1}.png", pack, index); }

UString spritePackPaletteImagePath(const UString &pack, size_t index, size_t palette)
{
	return format("extracted/{0}/{1}_pal{2}.png", pack, index, palette);
}

size_t bulkExportPcks(const std::filesystem::path &root)
{
	auto &fw = Framework::getInstance();
	if (!fw.data)
		return 0;
	// An empty root would turn the relative names into paths below the working directory.
	if (root.empty())
	{
		LogError("No preference directory to export the sprite packs to");
		return 0;
	}
	// Loaded once for all packs. A palette that comes back null keeps its place in the vector, so
	// the later ones keep their numbers.
	std::vector<std::shared_ptr<Palette>> palettes;
	for (const auto &path : spritePackPalettes())
		palettes.push_back(fw.data->loadPalette(path));
	size_t written = 0;
	for (const auto &pack : spritePackExportList())
	{
		LogInfo("Processing {0}", pack);
		auto set = fw.data->loadImageSet("PCK:" + pack + ":" + spritePackTable(pack));
		if (!set)
			continue;
		// Empty slots are skipped but still counted, so a file's number is the image's index in
		// the pack.
		for (size_t index = 0; index < set->images.size(); index++)
		{
			const auto &image = set->images[index];
			if (!image)
				continue;
			// An RGBImage carries its own colours and is written once, without a palette.
			if (std::dynamic_pointer_cast<RGBImage>(image))
			{
				written += writeOne(*fw.data, root, spritePackImagePath(pack, index), image, nullptr);
				continue;
			}
			// A palette image is written once per loaded palette: with all seven, index 3 gives
			// 3_pal0 to 3_pal6.
			for (size_t p = 0; p < palettes.size(); p++)
				if (palettes[p])
					written += writeOne(*fw.data, root, spritePackPaletteImagePath(pack, index, p), image, palettes[p]);
		}
	}
	return written;
}

DebugMenu::DebugMenu(std::filesystem::path exportRoot)
    : menuform(ui().getForm("debugmenu")), exportRoot(std::move(exportRoot))
{
	if (!menuform)
		LogError("Failed to load the form \"debugmenu\"");
}

DebugMenu::~DebugMenu() = default;

void DebugMenu::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	if (isKeyDown(e, SDLK_ESCAPE))
	{
		pop();
		return;
	}
	const UString id = clickedButtonId(e);
	auto &fw = Framework::getInstance();
	if (id == "BUTTON_QUIT")
		pop();
	else if (id == "BUTTON_DUMPPCK")
		bulkExportPcks(exportRoot.empty() ? preferenceDirectory() : exportRoot);
	else if (id == "BUTTON_FORMPREVIEW")
		fw.queueStageCommand(StageCmd(StageCmd::Command::Push, std::make_shared<FormPreview>()));
	else if (id == "BUTTON_IMAGEPREVIEW")
		fw.queueStageCommand(StageCmd(StageCmd::Command::Push, std::make_shared<ImagePreview>()));
}

void DebugMenu::update()
{
	if (menuform)
		menuform->update();
}

void DebugMenu::render()
{
	if (menuform)
		menuform->render();
}

FormPreview::FormPreview() : chooser(std::make_shared<Form>())
{
	auto &fw = Framework::getInstance();
	auto font = ui().getFont("smalfont");
	chooser->Location = {0, 0};
	chooser->Size = {200, 480};
	chooser->BackgroundColour = {24, 28, 48, 255};
	auto pick = chooser->createChild<Label>("Pick Form:", font);
	pick->Location = {4, 4};
	pick->Size = {192, 16};
	auto list = chooser->createChild<ListBox>();
	list->Name = "FORM_LIST";
	list->Location = {4, 24};
	list->Size = {192, 360};
	list->ItemSize = 14;
	list->AutoSelect = false;
	// Filled only here; reloading the forms later does not rebuild the list.
	for (const auto &id : ui().getFormIDs())
	{
		auto item = std::make_shared<Label>(id, font);
		item->Name = id;
		item->Size = {176, 14};
		// eventOccurred reads the id back from this data to know which form to show.
		item->setData(std::make_shared<UString>(id));
		list->addItem(item);
	}
	auto interactLabel = chooser->createChild<Label>("Interact?", font);
	interactLabel->Location = {24, 392};
	interactLabel->Size = {172, 16};
	auto interactBox = chooser->createChild<CheckBox>();
	// eventOccurred recognises this box, and the reload button below, by name, because controls of
	// the shown form may raise the same kinds of events.
	interactBox->Name = "FORM_INTERACT";
	interactBox->Location = {4, 392};
	interactBox->Size = {16, 16};
	interactBox->BackgroundColour = {120, 120, 60, 255};
	auto image = [&fw](const char *resource) { return fw.data ? fw.data->loadImage(resource) : nullptr; };
	auto reload = chooser->createChild<GraphicButton>(image(previewButtonImage), image(previewButtonPressedImage));
	reload->Name = "FORM_RELOAD";
	reload->Location = {4, 420};
	reload->Size = {192, 24};
	reload->BackgroundColour = {60, 64, 88, 255};
	auto caption = reload->createChild<Label>("Reload xml forms", font);
	caption->Size = {192, 24};
	caption->TextHAlign = HorizontalAlignment::Centre;
}

FormPreview::~FormPreview() = default;

void FormPreview::show(const UString &formId)
{
	auto form = ui().getForm(formId);
	// The current form and id stay as they are when the new one does not load.
	if (!form)
	{
		LogWarning("The form \"{0}\" does not load", formId);
		return;
	}
	shown = form;
	shownId = formId;
}

void FormPreview::eventOccurred(Event *e)
{
	if (!e)
		return;
	chooser->eventOccured(e);
	// The shown form gets input only while the box is ticked and is otherwise just updated and
	// drawn; the chooser gets every event.
	if (interact && shown)
		shown->eventOccured(e);
	if (isKeyDown(e, SDLK_ESCAPE))
	{
		pop();
		return;
	}
	if (auto *change = formEventOfType(e, FormEventType::CheckBoxChange))
	{
		// The name test must come first: the static cast is valid only for this box.
		if (change->forms().RaisedBy->Name == "FORM_INTERACT")
			interact = std::static_pointer_cast<CheckBox>(change->forms().RaisedBy)->isChecked();
		return;
	}
	if (auto *selected = formEventOfType(e, FormEventType::ListBoxChangeSelected))
	{
		auto list = std::dynamic_pointer_cast<ListBox>(selected->forms().RaisedBy);
		auto item = list ? list->getSelectedItem() : nullptr;
		if (item && item->getData<UString>())
			show(*item->getData<UString>());
		return;
	}
	if (auto *click = formEventOfType(e, FormEventType::ButtonClick); click && click->forms().RaisedBy->Name == "FORM_RELOAD")
	{
		// Unloading must come before show, so that the form is fetched anew and not taken from
		// those already loaded.
		ui().unloadForms();
		if (!shownId.empty())
		{
			// Reset first, so a file that no longer loads leaves no stale form on screen; shownId
			// stays, and the next reload tries it again.
			shown.reset();
			show(shownId);
		}
	}
}

void FormPreview::update()
{
	chooser->update();
	if (shown)
		shown->update();
}

void FormPreview::render()
{
	// Drawn first, so the chooser stays visible over the left 200 units of a form it overlaps.
	if (shown)
		shown->render();
	chooser->render();
}

ImagePreview::ImagePreview() : form(std::make_shared<Form>())
{
	auto &fw = Framework::getInstance();
	auto font = ui().getFont("smalfont");
	form->Location = {0, 0};
	form->Size = {640, 480};
	form->BackgroundColour = {0, 0, 0, 255};
	auto title = form->createChild<Label>(previewPicture, font);
	title->Location = {4, 4};
	title->Size = {632, 16};
	auto picture = form->createChild<Graphic>(fw.data ? fw.data->loadImage(previewPicture) : nullptr);
	picture->Name = "PREVIEW_IMAGE";
	picture->Location = {0, 24};
	picture->Size = {640, 128};
	auto hint = form->createChild<Label>("Escape or a click closes the preview", font);
	hint->Location = {4, 460};
	hint->Size = {632, 16};
}

ImagePreview::~ImagePreview() = default;

void ImagePreview::eventOccurred(Event *e)
{
	if (!e)
		return;
	form->eventOccured(e);
	// Only the event type is tested, so a press of any mouse button anywhere closes the preview.
	if (isKeyDown(e, SDLK_ESCAPE) || e->type() == EventType::MouseDown)
		pop();
}

void ImagePreview::update() { form->update(); }

void ImagePreview::render() { form->render(); }

} // namespace Vantorel
