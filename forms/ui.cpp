#include "forms/ui.h"
#include "forms/form.h"
#include "framework/data.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "framework/logger.h"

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
	if (Framework::hasInstance() && Framework::getInstance().data)
		font = KelvaranFont::loadFont(*Framework::getInstance().data, path);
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
		if (loading.count(id))
		{
			LogError("Form \"{0}\" includes itself through \"subform\" - not added again", id);
			return nullptr;
		}
		LogInfo("Trying to load form \"{0}\" from \"{1}\"", id, path);
		loading.insert(id);
		auto form = Form::loadForm(path);
		loading.erase(id);
		if (!form)
		{
			LogError("Failed to find form \"{0}\" at \"{1}\"", id, path);
			return nullptr;
		}
		it = forms.emplace(id, form).first;
	}
	return std::static_pointer_cast<Form>(it->second->copyTo(nullptr));
}

std::vector<UString> UI::getFormIDs()
{
	std::vector<UString> ids;
	if (!Framework::hasInstance() || !Framework::getInstance().data)
		return ids;
	const UString prefix = "forms/", extension = ".form";
	for (const auto &entry : Framework::getInstance().data->fs.enumerateDirectory("forms", extension))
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
		ids.push_back(entry.substr(prefix.size(), entry.size() - prefix.size() - extension.size()));
	}
	return ids;
}

void UI::unloadForms() { forms.clear(); }

} // namespace Vantorel
