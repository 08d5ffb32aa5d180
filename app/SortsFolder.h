#pragma once
// The folder of grade list files: beside the executable where that folder is
// the user's own (a build tree, an unpacked folder), otherwise in the user's
// documents folder, so that an installed program never writes where it is
// installed.
#include <QString>
#include <QStringList>

// The folder part of `executablePath`, up to and including its last '/',
// followed by "Sorts".
QString SortsFolderBeside(const QString& executablePath);

// Folders that belong to the system, whoever may write into them (root may
// write anywhere; on Windows the toolkit does not look at a folder's access
// rights, so Program Files looks writable). One file per system.
QStringList SystemFolders();

// How names of files compare on this system.
#if defined(_WIN32)
inline constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseSensitive;
#endif

// The folder beside `executablePath` when the executable's folder is
// writable and lies under none of `systemFolders`; otherwise
// `documentsFolder` + "/Sorts".
QString ChooseSortsFolder(const QString& executablePath, const QString& documentsFolder,
                          const QStringList& systemFolders = SystemFolders());

// The user's documents folder; the home folder where there is none.
QString UserDocumentsFolder();

// Creates the folder, and the folders above it that are missing, unless a
// directory of that path exists.
// A failure (no write access, a file of that name) is left unreported.
void CreateSortsFolder(const QString& folder);
