/*
 * Implements the two launcher interfaces with Qt: one class answers questions about the system and
 * starts programs, the other shows the standard dialogs. Callers get them through the factory
 * functions at the end and see just the interfaces. A cancelled dialog becomes an empty optional.
 */
#include "tools/launcher/launcherplatform.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QProcess>
#include <QSettings>
#include <QStorageInfo>

namespace Vantorel
{

// Defined out of line, these destructors give the vtable of each interface a single home in this
// file.
LauncherPlatform::~LauncherPlatform() = default;
LauncherPrompts::~LauncherPrompts() = default;

namespace
{

class SystemPlatform final : public LauncherPlatform
{
  public:
	QString readRegistryString([[maybe_unused]] const QString &fullKey,
	                           [[maybe_unused]] const QString &valueName) const override
	{
#ifdef _WIN32
		QSettings settings(fullKey, QSettings::NativeFormat);
		// A missing key or value gives an invalid QVariant, whose text is empty.
		return settings.value(valueName).toString();
#else
		return {};
#endif
	}

	QList<Volume> mountedVolumes() const override
	{
		QList<Volume> volumes;
		// The flags are passed on unfiltered; skipping unusable volumes is left to the caller.
		for (const auto &storage : QStorageInfo::mountedVolumes())
			volumes.push_back({storage.rootPath(), storage.isValid(), storage.isReady()});
		return volumes;
	}

	QString gameProgramPath() const override
	{
#ifdef _WIN32
		const QString name = QStringLiteral("Vantorel.exe");
#else
		const QString name = QStringLiteral("Vantorel");
#endif
		// Built from the launcher's own directory, not the working directory, so the result is
		// absolute as startDetached demands.
		return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
	}

	bool startDetached(const QString &program, const QStringList &arguments) override
	{
		if (!QDir::isAbsolutePath(program))
			return false;
		// The empty last argument lets the new process inherit the launcher's working directory,
		// so relative paths mean the same in both.
		return QProcess::startDetached(program, arguments, QString());
	}
};

class DialogPrompts final : public LauncherPrompts
{
  public:
	std::optional<QString> chooseItem(QWidget *parent, const QString &title, const QString &label,
	                                  const QStringList &items) override
	{
		// On Cancel getItem still returns the text of an item, so ok is the one reliable sign of a
		// choice.
		bool ok = false;
		auto chosen = QInputDialog::getItem(parent, title, label, items, 0, false, &ok);
		if (!ok)
			return std::nullopt;
		return chosen;
	}

	std::optional<QString> openFile(QWidget *parent, const QString &caption, const QString &startPath,
	                                const QString &filter) override
	{
		auto chosen = QFileDialog::getOpenFileName(parent, caption, startPath, filter);
		// The file dialogs have no such flag and report Cancel as an empty string.
		if (chosen.isEmpty())
			return std::nullopt;
		return chosen;
	}

	std::optional<QString> existingDirectory(QWidget *parent, const QString &caption,
	                                         const QString &startPath) override
	{
		auto chosen = QFileDialog::getExistingDirectory(parent, caption, startPath, QFileDialog::ShowDirsOnly);
		if (chosen.isEmpty())
			return std::nullopt;
		return chosen;
	}
};

} // namespace

// Each call makes a new object, owned by the returned pointer.
std::shared_ptr<LauncherPlatform> systemPlatform() { return std::make_shared<SystemPlatform>(); }
std::shared_ptr<LauncherPrompts> dialogPrompts() { return std::make_shared<DialogPrompts>(); }

} // namespace Vantorel
