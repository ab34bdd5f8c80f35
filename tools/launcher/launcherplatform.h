#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace Vantorel
{

// What the launcher asks of the operating system. The window and the CD search take it as a
// parameter, so tests hand in fakes; systemPlatform() is the real one.
class LauncherPlatform
{
  public:
	struct Volume
	{
		QString rootPath;
		bool valid = false;
		bool ready = false;
	};

	virtual ~LauncherPlatform();
	// The text of a registry value, the key named by its full path beginning with the hive
	// ("HKEY_CURRENT_USER\\Software\\..."). Empty for a missing key or value, and always
	// empty where there is no registry (Linux).
	virtual QString readRegistryString(const QString &fullKey, const QString &valueName) const = 0;
	// The mounted volumes in the order the system lists them.
	virtual QList<Volume> mountedVolumes() const = 0;
	// The absolute path of the game program beside the launcher's own program file.
	virtual QString gameProgramPath() const = 0;
	// Starts program as a detached process with these arguments and the launcher's working
	// directory; false when it could not be started. program must be an absolute path: it is
	// never looked up through PATH.
	virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

// The questions the launcher puts to the player. Each returns no value when cancelled.
class LauncherPrompts
{
  public:
	virtual ~LauncherPrompts();
	// A modal choice of one item (not editable), the first item preselected.
	virtual std::optional<QString> chooseItem(QWidget *parent, const QString &title, const QString &label,
	                                          const QStringList &items) = 0;
	// A file to open, starting at startPath, under the given name filter.
	virtual std::optional<QString> openFile(QWidget *parent, const QString &caption, const QString &startPath,
	                                        const QString &filter) = 0;
	// An existing directory (directories only shown), starting at startPath.
	virtual std::optional<QString> existingDirectory(QWidget *parent, const QString &caption,
	                                                 const QString &startPath) = 0;
};

// The running system: the registry through Qt's native settings on Windows (nothing
// elsewhere), QStorageInfo's volumes, QProcess::startDetached.
std::shared_ptr<LauncherPlatform> systemPlatform();
// Qt's standard dialogs.
std::shared_ptr<LauncherPrompts> dialogPrompts();

} // namespace Vantorel
