/*
 * Builds the list of paths that could serve as the game's CD and picks one of them. Three searches
 * (a store with library folders, a store with registry keys, the mounted volumes) ask the
 * LauncherPlatform for places and pass each possible CD through isValidCDPath, which opens the
 * image or looks into the directory. gatherCDCandidates puts the default image ahead of their
 * results and merges duplicates; resolveCDPath then takes a single hit or asks the player.
 * PhysicsFS must be initialised beforehand, or each check gives false.
 */
#include "tools/launcher/cdautodetect.h"
#include "framework/logger.h"
#include "framework/physfs_archiver_cue.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <physfs.h>

namespace Vantorel
{

namespace
{

// The archivers read the image by its file name; the stream PhysicsFS would hand them is
// only kept and destroyed with the archive, so a stream that reads nothing stands in.
struct NullIo
{
	static PHYSFS_sint64 read(PHYSFS_Io *, void *, PHYSFS_uint64) { return -1; }
	static PHYSFS_sint64 write(PHYSFS_Io *, const void *, PHYSFS_uint64) { return -1; }
	static int seek(PHYSFS_Io *, PHYSFS_uint64) { return 0; }
	static PHYSFS_sint64 tell(PHYSFS_Io *) { return -1; }
	static PHYSFS_sint64 length(PHYSFS_Io *) { return -1; }
	static PHYSFS_Io *duplicate(PHYSFS_Io *) { return nullptr; }
	static int flush(PHYSFS_Io *) { return 1; }
	static void destroy(PHYSFS_Io *io) { delete io; }

	static PHYSFS_Io *make()
	{
		return new PHYSFS_Io{0, nullptr, read, write, seek, tell, length, duplicate, flush, destroy};
	}
};

// Opens the image with the archiver the game's file system picks for its suffix and looks
// for a regular file named name at its root.
bool imageHoldsFile(const PHYSFS_Archiver &archiver, const std::string &imagePath, const char *name)
{
	auto *io = NullIo::make();
	int claimed = 0;
	void *archive = archiver.openArchive(io, imagePath.c_str(), 0, &claimed);
	if (!archive)
	{
		// The archive takes over io only when the open succeeds, and closeArchive destroys it
		// then. After a failed open io still belongs to this function.
		io->destroy(io);
		return false;
	}
	PHYSFS_Stat stat = {};
	// A directory that bears the marker's name does not count.
	const bool found = archiver.stat(archive, name, &stat) && stat.filetype == PHYSFS_FILETYPE_REGULAR;
	archiver.closeArchive(archive);
	return found;
}

QString readWholeText(const QString &path)
{
	// A file that cannot be opened reads as empty text, so callers find no pairs in it and need no
	// error path.
	QFile file(path);
	if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
		return {};
	return QString::fromUtf8(file.readAll());
}

} // namespace

void appendUnique(QStringList &list, const QString &path)
{
	// The spelling that came first stays: with "D:/Games" in the list, "d:/games" is dropped.
	if (!list.contains(path, Qt::CaseInsensitive))
		list.push_back(path);
}

QStringList readKeyValues(const QString &text, const QString &key)
{
	// Escaping makes the key match literally, and its quotes keep "path" from matching inside
	// "mypath". The value runs to the next quote, so "path" "D:\\Lib" yields D:\\Lib with both
	// backslashes.
	const QRegularExpression pattern(
	    QStringLiteral("\"%1\"\\s*\"([^\"]*)\"").arg(QRegularExpression::escape(key)));
	QStringList values;
	auto matches = pattern.globalMatch(text);
	while (matches.hasNext())
		values.push_back(matches.next().captured(1));
	return values;
}

bool cdHoldsGameData(const QString &path)
{
	if (!PHYSFS_isInit())
	{
		LogError("Cannot check the CD \"{0}\": the file system is not set up", path.toStdString());
		return false;
	}
	const QFileInfo info(path);
	// A directory needs no archiver: the marker is looked up on the disk itself, and again has to
	// be a regular file.
	if (info.isDir())
		return QFileInfo(QDir(path).filePath(QString::fromLatin1(cdMarkerFile))).isFile();
	if (!info.isFile())
		return false;
	const auto suffix = info.suffix().toLower();
	const auto native = QDir::toNativeSeparators(path).toStdString();
	if (suffix == QLatin1String("iso"))
		return imageHoldsFile(*CueArchiver::isoArchiver(), native, cdMarkerFile);
	if (suffix == QLatin1String("cue"))
		return imageHoldsFile(*CueArchiver::archiver(), native, cdMarkerFile);
	return false;
}

bool isValidCDPath(const QString &path)
{
	if (path.isEmpty())
		return false;
	// The CD's forms are an ISO image, a cue sheet and a directory; each is then checked the
	// way the game itself mounts it, so that a path the game would refuse is refused here and
	// every one it accepts is accepted.
	const QFileInfo info(path);
	// The suffix test is for files alone, so a directory that happens to be called "cd.iso" is
	// still checked as a directory. For a file the suffix is the part after the last dot in lower
	// case: "Disc.1.CUE" gives "cue".
	if (info.isFile())
	{
		const auto suffix = info.suffix().toLower();
		if (suffix != QLatin1String("iso") && suffix != QLatin1String("cue"))
			return false;
	}
	else if (!info.isDir())
	{
		return false;
	}
	return cdHoldsGameData(path);
}

QStringList CDSources::storeInstallKeys()
{
	// Both placeholders are filled in one call, so a percent sign in the first text could not be
	// taken for a placeholder. The second key below is where 64-bit Windows keeps the entries of
	// 32-bit programs.
	const QString tail = QStringLiteral("%1\\Games\\%2").arg(QLatin1String(storeName), QLatin1String(storeProductId));
	return {QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\") + tail,
	        QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\") + tail};
}

// Gives the store's own install directory, not a CD, so isValidCDPath plays no part here. The list
// holds one entry, or none when the registry text is empty or names no existing directory.
QStringList findDriftwayInstallPaths(const LauncherPlatform &platform)
{
	const auto path = platform.readRegistryString(QLatin1String(CDSources::driftwayKey),
	                                              QLatin1String(CDSources::driftwayValue));
	if (!path.isEmpty() && QFileInfo(path).isDir())
		return {path};
	return {};
}

QStringList findDriftwayCDCandidates(const LauncherPlatform &platform)
{
	QStringList result;
	for (const auto &root : findDriftwayInstallPaths(platform))
	{
		// The install directory is itself a library and goes first; appendUnique keeps it from
		// being searched twice when the library list names it too.
		QStringList libraries = {root};
		const QString libraryList = root + QLatin1String(CDSources::driftwayLibraryList);
		if (QFileInfo::exists(libraryList))
			for (const auto &library : readKeyValues(readWholeText(libraryList), QStringLiteral("path")))
				appendUnique(libraries, library);
		for (const auto &library : libraries)
		{
			const QString manifest =
			    library + QStringLiteral("/driftapps/appmanifest_%1.acf").arg(QLatin1String(CDSources::driftwayAppId));
			// A library without the manifest does not have the game installed, so it is passed
			// over.
			if (!QFileInfo::exists(manifest))
				continue;
			const auto installDirs = readKeyValues(readWholeText(manifest), QStringLiteral("installdir"));
			if (installDirs.isEmpty())
				continue;
			// Only the first "installdir" counts. Library "D:/Lib" with installdir "Game" gives
			// "D:/Lib/driftapps/common/Game/cd.iso".
			const QString image = library + QStringLiteral("/driftapps/common/") + installDirs.front() +
			                      QStringLiteral("/cd.iso");
			if (isValidCDPath(image))
				appendUnique(result, image);
		}
	}
	return result;
}

QStringList findStoreCDCandidates(const LauncherPlatform &platform)
{
	QStringList result;
	for (const auto &key : CDSources::storeInstallKeys())
	{
		const auto installPath = platform.readRegistryString(key, QLatin1String(CDSources::storeValue));
		// Without this test an absent key would leave just "/CD/ORDAXIS.cue", a path at the root
		// of the file system.
		if (installPath.isEmpty())
			continue;
		const QString sheet = installPath + QLatin1String(CDSources::storeCueSheet);
		if (isValidCDPath(sheet))
			appendUnique(result, sheet);
	}
	return result;
}

QStringList findMountedCDCandidates(const LauncherPlatform &platform)
{
	QStringList result;
	for (const auto &volume : platform.mountedVolumes())
	{
		// Volumes that are not ready, such as a drive without a disc, are skipped before their
		// root is examined.
		if (!volume.valid || !volume.ready)
			continue;
		if (isValidCDPath(volume.rootPath))
			appendUnique(result, volume.rootPath);
	}
	return result;
}

QStringList gatherCDCandidates(const LauncherPlatform &platform)
{
	// The order matters: the first entry is the one preselected in the prompt, and a path found by
	// two sources keeps its earlier place.
	QStringList result;
	if (isValidCDPath(QLatin1String(defaultCDImage)))
		appendUnique(result, QLatin1String(defaultCDImage));
	for (const auto &source : {findDriftwayCDCandidates(platform), findStoreCDCandidates(platform),
	                           findMountedCDCandidates(platform)})
		for (const auto &path : source)
			appendUnique(result, path);
	return result;
}

QString resolveCDPath(QWidget *parent, bool forcePrompt, const LauncherPlatform &platform, LauncherPrompts &prompts)
{
	const auto candidates = gatherCDCandidates(platform);
	// With nothing to offer no dialog appears, even when forcePrompt is set.
	if (candidates.isEmpty())
	{
		LogInfo("CD autodetect: no candidates found");
		return {};
	}
	if (candidates.size() == 1 && !forcePrompt)
		return candidates.front();
	const auto chosen = prompts.chooseItem(
	    parent, QStringLiteral("Select Ordaxis: Kelvaran data source"),
	    QStringLiteral("Found possible data source(s), pick one (Cancel to leave unchanged):"), candidates);
	if (!chosen || chosen->isEmpty())
		return {};
	return *chosen;
}

} // namespace Vantorel
