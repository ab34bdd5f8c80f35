#pragma once

#include "tools/launcher/launcherplatform.h"
#include <QString>
#include <QStringList>

class QWidget;

// Finding the classic CD: checking a configured path, and the places a player's copy is
// usually found (a default image beside the data, store installations, mounted volumes).
namespace Vantorel
{

// The marker of a CD tree: the game opens this file once the CD is mounted.
inline constexpr const char *cdMarkerFile = "music";
inline constexpr const char *defaultCDImage = "./data/cd.iso";

// Whether the game can use path as its CD: an ISO image or a cue sheet (by the suffix ".iso"
// or ".cue" in any case) or a directory, that mounts with the game's own CD readers (a cue
// sheet's image in any of its data sector modes) and holds the file "music". Empty, missing
// or unreadable paths, other file kinds and broken images give false.
bool isValidCDPath(const QString &path);
// The game's own mount check on its own: the image or directory at path opens with the
// readers the game mounts its CD with (chosen by the suffix for a file) and holds a regular
// file "music". False when PhysicsFS is not initialised (logged).
bool cdHoldsGameData(const QString &path);
// Appends path unless list holds it already, ignoring case.
void appendUnique(QStringList &list, const QString &path);
// The values of every "key" "value" pair for key in a store's text file, in order, as
// written (escapes are not decoded). Text without such pairs gives an empty list.
QStringList readKeyValues(const QString &text, const QString &key);

// The candidate sources, each without duplicates (ignoring case), only paths that
// isValidCDPath accepts.
QStringList findDriftwayInstallPaths(const LauncherPlatform &platform);
QStringList findDriftwayCDCandidates(const LauncherPlatform &platform);
QStringList findStoreCDCandidates(const LauncherPlatform &platform);
QStringList findMountedCDCandidates(const LauncherPlatform &platform);
// The default image, then the Driftway, store and mounted-volume candidates.
QStringList gatherCDCandidates(const LauncherPlatform &platform);

// The CD path to use, or an empty text for "leave unchanged": no candidate, a cancelled
// choice. A single candidate is taken without asking unless forcePrompt is set.
QString resolveCDPath(QWidget *parent, bool forcePrompt, const LauncherPlatform &platform,
                      LauncherPrompts &prompts);

// The stores' fixed names. Driftway keeps its install path in the registry and its
// libraries in text files; the other store keeps the game's install path in the registry.
namespace CDSources
{
inline constexpr const char *driftwayKey = "HKEY_CURRENT_USER\\Software\\Halyard\\Driftway";
inline constexpr const char *driftwayValue = "InstallPath";
inline constexpr const char *driftwayLibraryList = "/driftapps/libraryfolders.dkv";
inline constexpr const char *driftwayAppId = "2315590";
inline constexpr const char *storeName = "Brigantine";
inline constexpr const char *storeProductId = "1428806170";
inline constexpr const char *storeValue = "PATH";
inline constexpr const char *storeCueSheet = "/CD/ORDAXIS.cue";
// The two install keys of the other store, in the order they are read.
QStringList storeInstallKeys();
} // namespace CDSources

} // namespace Vantorel
