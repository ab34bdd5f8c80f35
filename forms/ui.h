#pragma once

#include "framework/ustring.h"
#include <map>
#include <memory>
#include <vector>

namespace Vantorel
{

class BitmapFont;
class Form;

// The forms library's caches: every form file and font is read once per run. Forms are
// handed out as fresh copies, fonts are shared. Main thread only.
class UI
{
  private:
	std::map<UString, std::shared_ptr<BitmapFont>> fonts;
	std::map<UString, std::shared_ptr<Form>> forms;
	// The forms being read right now, outermost first, to refuse a form that includes itself
	// (directly or through others) and to name the cycle.
	std::vector<UString> loading;

  public:
	UI();
	~UI();

	// The font "fonts/<name>.font"; a font that cannot be loaded is logged and gives empty
	// (and is tried again on the next request).
	std::shared_ptr<BitmapFont> getFont(const UString &name);
	// A new copy of the form "forms/<id>.form"; a form that cannot be loaded is logged and
	// gives empty. A "subform" that would include a form being read logs "Form cycle" with the
	// chain of forms and adds nothing.
	std::shared_ptr<Form> getForm(const UString &id);
	// The ids of every form file below "forms/", sub-directories kept in the id.
	std::vector<UString> getFormIDs();
	// Empties the form cache; fonts stay.
	void unloadForms();

	// Destroys the singleton with every cached form and font; a later ui() makes a new one.
	static void destroyInstance();
};

// The singleton, made on first use.
UI &ui();

} // namespace Vantorel
