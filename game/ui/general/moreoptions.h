#pragma once

#include "game/ui/general/dialogstage.h"
#include "framework/ustring.h"
#include <memory>
#include <utility>
#include <vector>

namespace Vantorel
{

class Form;
class GameState;
class ListBox;
class TextEdit;
struct FormIdTable;

// The ids the further options screen takes from its form.
const FormIdTable &moreOptionsFormIds();

// The (section, name) keys of the further options' city and battle lists, in list order.
const std::vector<std::pair<UString, UString>> &moreOptionsCityList();
const std::vector<std::pair<UString, UString>> &moreOptionsBattleList();

// The further options of a running game, drawn over the screen below: seven fixed switches and
// two lists (city, battle) of switches and numeric fields, read on opening and written on
// closing (the mouse capture applied at once).
class MoreOptions : public DialogStage
{
  public:
	// A missing form "moreoptions" is logged; the screen then only closes on Escape.
	explicit MoreOptions(std::shared_ptr<GameState> state);
	~MoreOptions() override;

	void begin() override;
	void finish() override;
	void eventOccurred(Event *e) override;


	// Writes the lists back, then builds them again from the options.
	void loadLists();

	// "section.name".
	static UString getOptionFullName(const UString &section, const UString &name);
  private:
	std::shared_ptr<GameState> state;

	void saveLists();
	std::shared_ptr<TextEdit> createTextEditForNumericOptions(const UString &section, const UString &name,
	                                                           const std::shared_ptr<ListBox> &list,
	                                                           const UString &value) const;
	void fillList(const std::shared_ptr<ListBox> &list, const std::vector<std::pair<UString, UString>> &keys);
};

} // namespace Vantorel
