#pragma once
// The folder of grade list files beside the executable.
#include <QString>

// The folder part of `executablePath`, up to and including its last '/',
// followed by "Sorts".
QString SortsFolderBeside(const QString& executablePath);

// Creates the folder (one level) unless a directory of that path exists.
// A failure (no write access, a file of that name) is left unreported.
void CreateSortsFolder(const QString& folder);
