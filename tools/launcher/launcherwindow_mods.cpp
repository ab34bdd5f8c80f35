// The mods tab and the language box of the launcher window.
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/strings.h"
#include "tools/launcher/launcherwindow.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <filesystem>

namespace Vantorel
{

namespace
{

// Turns the mods directory and the colon-separated mods option into the two mod lists, the info
// labels and the language box, and writes list changes back to the option. The option stores
// relative directory paths while the lists show mod names, so enumerateMods is rerun whenever one
// must be matched to the other. A selection sets selectedModName, the enable and disable buttons
// move that name between the lists, and rebuildModList then derives the option from the enabled
// rows.
QString qs(const UString &text) { return QString::fromStdString(text); }

// The result points into mods, so the vector must outlive it. When two mods share a name, the
// first in the list is returned.
const ScannedMod *findByName(const std::vector<ScannedMod> &mods, const UString &name)
{
	for (const auto &mod : mods)
		if (mod.second.name == name)
			return &mod;
	return nullptr;
}

} // namespace

std::vector<ScannedMod> enumerateMods()
{
	namespace fs = std::filesystem;
	std::vector<ScannedMod> mods;
	const fs::path modPath(Options::modPathOption.get());
	std::error_code ec;
	if (!fs::is_directory(modPath, ec))
	{
		LogError("Mod path \"{0}\" not a valid directory", modPath.string());
		return mods;
	}
	// lexically_relative compares path text only, so base and entry are both made canonical first.
	// With a mod path of "./data/mods", the entry "./data/mods/foo" then gives "foo".
	const auto base = fs::weakly_canonical(modPath, ec);
	fs::directory_iterator it(modPath, ec), end;
	if (ec)
		LogError("Cannot list mod path \"{0}\": {1}", modPath.string(), ec.message());
	for (; !ec && it != end; it.increment(ec))
	{
		// Each entry has its own error code, so one that can't be examined is skipped without
		// ending the loop, which stops on ec.
		std::error_code entryError;
		if (!fs::is_directory(it->path(), entryError))
			continue;
		auto info = ModInfo::getInfo(it->path().string());
		if (!info)
			continue;
		const auto relative = fs::weakly_canonical(it->path(), entryError).lexically_relative(base);
		mods.emplace_back(relative.string(), std::move(*info));
	}
	if (ec)
		LogError("Cannot list mod path \"{0}\": {1}", modPath.string(), ec.message());
	return mods;
}

QString modLinkText(const QString &link, bool &richText)
{
	const auto trimmed = link.trimmed();
	richText = trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
	           trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
	if (!richText)
		return link;
	// Escaping turns quotes, angle brackets and ampersands into entities, so the address cannot
	// end the href attribute early. The single arg call fills both places.
	const auto escaped = trimmed.toHtmlEscaped();
	return QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped);
}

void LauncherWindow::setupModList()
{
	auto &f = *ui;
	const auto mods = enumerateMods();
	const auto enabled = split(Options::modsOption.get(), ":");
	f.enabledModsList->clear();
	f.disabledModsList->clear();
	// The option drives the outer loop, so the rows keep its order rather than the directory's.
	// With "b:a" and mods a, b and c on disk, the enabled list shows b then a, and c is listed as
	// disabled.
	for (const auto &piece : enabled)
		for (const auto &mod : mods)
			if (mod.first == piece)
				f.enabledModsList->addItem(qs(mod.second.name));
	for (const auto &mod : mods)
		if (std::find(enabled.begin(), enabled.end(), mod.first) == enabled.end())
			f.disabledModsList->addItem(qs(mod.second.name));
	rebuildLanguageList();
}

void LauncherWindow::rebuildModList()
{
	const auto mods = enumerateMods();
	UString joined;
	bool first = true;
	for (int row = 0; row < ui->enabledModsList->count(); row++)
	{
		auto *listItem = ui->enabledModsList->item(row);
		LogAssert(listItem != nullptr);
		const auto *mod = findByName(mods, listItem->text().toStdString());
		if (!mod)
			continue;
		// The separator is written only before a second or later kept mod, so a skipped row leaves
		// no stray colon.
		if (!first)
			joined += ":";
		joined += mod->first;
		first = false;
	}
	Options::modsOption.set(joined);
}

void LauncherWindow::showModInfo(const ModInfo &info)
{
	auto &f = *ui;
	f.modName->setText(qs(info.name));
	f.modAuthor->setText(qs(info.author));
	f.modVersion->setText(qs(info.version));
	f.modDescription->setText(qs(info.description));
	bool richText = false;
	const auto link = modLinkText(qs(info.link), richText);
	// The same label serves one mod after another, so its format is set anew each time, before the
	// text it applies to.
	f.modLink->setTextFormat(richText ? Qt::RichText : Qt::PlainText);
	f.modLink->setText(link);
}

void LauncherWindow::rebuildLanguageList()
{
	auto &f = *ui;
	// A language already chosen outranks the option, and the option outranks the fallback.
	if (selectedLanguage.empty())
		selectedLanguage = Options::languageOption.get();
	if (selectedLanguage.empty())
		selectedLanguage = "en.UTF-8";
	f.languageBox->clear();
	const auto mods = enumerateMods();
	for (const auto &piece : split(Options::modsOption.get(), ":"))
		for (const auto &mod : mods)
		{
			if (mod.first != piece)
				continue;
			for (const auto &language : mod.second.languages)
			{
				const auto id = qs(language.id);
				// The box shows the language's own name and carries the id as item data, which
				// setLanguageSelection reads back.
				f.languageBox->addItem(QLocale(id).nativeLanguageName(), id);
				if (language.id == selectedLanguage)
					f.languageBox->setCurrentIndex(f.languageBox->count() - 1);
			}
		}
}

void LauncherWindow::setLanguageSelection(int index)
{
	selectedLanguage = ui->languageBox->itemData(index).toString().toStdString();
}

void LauncherWindow::modSelected(const QString &modName)
{
	const auto mods = enumerateMods();
	const auto name = modName.toStdString();
	// selectedModName changes only on a match, so the buttons keep acting on the last mod that was
	// found.
	if (const auto *mod = findByName(mods, name))
	{
		showModInfo(mod->second);
		selectedModName = name;
		return;
	}
	rebuildLanguageList();
}

void LauncherWindow::enabledModSelected(const QString &modName) { modSelected(modName); }
void LauncherWindow::disabledModSelected(const QString &modName) { modSelected(modName); }

void LauncherWindow::enableModClicked()
{
	auto &f = *ui;
	if (selectedModName.empty())
		return;
	const auto name = qs(selectedModName);
	if (!f.enabledModsList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
		return;
	f.enabledModsList->addItem(name);
	// Deleting an item also removes it from its list widget. findItems returned a separate list of
	// pointers, so the loop is not disturbed.
	for (auto *item : f.disabledModsList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive))
		delete item;
	rebuildModList();
}

void LauncherWindow::disableModClicked()
{
	auto &f = *ui;
	if (selectedModName.empty())
		return;
	const auto name = qs(selectedModName);
	if (!f.disabledModsList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
		return;
	// The name joins the other list before its old row goes, and the option is rebuilt last, when
	// the enabled rows are final.
	f.disabledModsList->addItem(name);
	for (auto *item : f.enabledModsList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive))
		delete item;
	rebuildModList();
}

} // namespace Vantorel
