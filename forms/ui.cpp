/*
 * Looks up fonts and forms by name, reads them through FormsServices or Form::loadForm on a miss
 * and keeps what was loaded in maps. ui() builds the shared object on demand and destroyInstance
 * drops it.
 */
#include "forms/ui.h"
#include "forms/form.h"
#include "forms/forms_services.h"
#include "framework/font.h"
#include "framework/logger.h"
#include <algorithm>

namespace Vantorel
{

namespace
{
std::unique_ptr<UI> &instance()
{
	static std::unique_ptr<UI> ui;
	return ui;
}
} // namespace

UI &ui()
{
	auto &ui = instance();
	if (!ui)
		ui = std::make_unique<UI>();
	return *ui;
}

// References obtained from ui() before this call dangle afterwards.
void UI::destroyInstance() { instance().reset(); }

UI::UI() = default;
UI::~UI() = default;

std::shared_ptr<BitmapFont> UI::getFont(const UString &name)
{
	auto it = fonts.find(name);
	if (it != fonts.end())
		return it->second;
	const UString path = "fonts/" + name + ".font";
	LogInfo("Trying to load font \"{0}\" from \"{1}\"", name, path);
	std::shared_ptr<BitmapFont> font;
	font = FormsServices::loadFont(path);
	if (!font)
	{
		LogError("Failed to find font \"{0}\" at \"{1}\"", name, path);
		return nullptr;
	}
	fonts[name] = font;
	return font;
}

std::shared_ptr<Form> UI::getForm(const UString &id)
{
	auto it = forms.find(id);
	if (it == forms.end())
	{
		const UString path = "forms/" + id + ".form";
		// If "a" includes "b" and "b" includes "a", loading holds a, b at the second request for
		// "a", and the log names "a" -> "b" -> "a". The map cannot catch this, as a form enters it
		// only after it has been read.
		if (std::find(loading.begin(), loading.end(), id) != loading.end())
		{
			UString chain;
			for (const auto &outer : loading)
				chain += "\"" + outer + "\" -> ";
			LogError("Form cycle: {0}\"{1}\" - the subform is not added", chain, id);
			return nullptr;
		}
		LogInfo("Trying to load form \"{0}\" from \"{1}\"", id, path);
		loading.push_back(id);
		auto form = Form::loadForm(path);
		loading.pop_back();
		if (!form)
		{
			LogError("Failed to find form \"{0}\" at \"{1}\"", id, path);
			return nullptr;
		}
		it = forms.emplace(id, form).first;
	}
	// Copying keeps a caller's changes to the form out of the cached one.
	return std::static_pointer_cast<Form>(it->second->copyTo(nullptr));
}

std::vector<UString> UI::getFormIDs()
{
	std::vector<UString> ids;
	const UString prefix = "forms/", extension = ".form";
	for (const auto &entry : FormsServices::enumerateDirectory("forms", extension))
	{
		if (!entry.starts_with(prefix))
		{
			LogWarning("Unexpected form file prefix for \"{0}\"", entry);
			continue;
		}
		if (!entry.ends_with(extension) || entry.size() < prefix.size() + extension.size())
		{
			LogWarning("Unexpected extension on form file \"{0}\"", entry);
			continue;
		}
		// "forms/city/base.form" has 20 characters, so substr(6, 9) yields "city/base".
		ids.push_back(entry.substr(prefix.size(), entry.size() - prefix.size() - extension.size()));
	}
	return ids;
}

// Copies already handed out are held by their own pointers and live on.
void UI::unloadForms() { forms.clear(); }

} // namespace Vantorel
