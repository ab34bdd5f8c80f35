#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include <filesystem>
#include <memory>
#include <vector>

namespace Vantorel
{

class Form;
struct FormIdTable;

// The ids the debug menu takes from its form.
const FormIdTable &debugMenuFormIds();

// The city-scape sprite packs the debug menu exports and the palettes of their palette images.
const std::vector<UString> &spritePackExportList();
const std::vector<UString> &spritePackPalettes();
// The pack's table: its last three characters replaced by "tab".
UString spritePackTable(const UString &pack);
// Where an image of a pack goes, relative to the export root: "Extracted/<pack>/<index>.png"
// for a true-colour image, "extracted/<pack>/<index>_pal<palette>.png" for a palette image drawn
// with the palette of that number in the list.
UString spritePackImagePath(const UString &pack, size_t index);
UString spritePackPaletteImagePath(const UString &pack, size_t index, size_t palette);

// Writes every image of the exported packs as PNG files below the root (the user's preference
// directory in the game), never outside it; returns how many files were written. Missing packs
// and failed writes are logged and skipped.
size_t bulkExportPcks(const std::filesystem::path &root);

// The developer menu of the main menu: the form and image previews and the sprite-pack export.
class DebugMenu : public Stage
{
  public:
	// A missing form "debugmenu" is logged; the menu then only closes on Escape. The export goes
	// below exportRoot, or the user's preference directory when it is empty.
	explicit DebugMenu(std::filesystem::path exportRoot = {});
	~DebugMenu() override;

	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	std::shared_ptr<Form> getForm() const { return menuform; }

  private:
	std::shared_ptr<Form> menuform;
	std::filesystem::path exportRoot;
};

// A developer's view of any form of the data directory, chosen from a list, with the form
// files reloaded on request; Escape closes it.
class FormPreview : public Stage
{
  public:
	FormPreview();
	~FormPreview() override;

	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	std::shared_ptr<Form> getChooser() const { return chooser; }
	std::shared_ptr<Form> getShownForm() const { return shown; }
	const UString &getShownId() const { return shownId; }
	// Shows the form of the id (nothing for an id that does not load, which is logged).
	void show(const UString &formId);

  private:
	std::shared_ptr<Form> chooser;
	std::shared_ptr<Form> shown;
	UString shownId;
	bool interact = false;
};

// A developer's view of one fixed picture of the CD; Escape or a click closes it.
class ImagePreview : public Stage
{
  public:
	ImagePreview();
	~ImagePreview() override;

	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	std::shared_ptr<Form> getForm() const { return form; }

  private:
	std::shared_ptr<Form> form;
};

} // namespace Vantorel
