#pragma once

#include <QString>

// The application's folders, all inside one data folder. Every subsystem asks
// for them here. The data folder is QStandardPaths' application data location,
// or the folder named by CRM_DATA_DIR; each getter creates its folder on demand.
namespace AppFolders {

QString dataRoot();
QString documents();   // <data>/Documents
QString library();     // <data>/Library
QString caches();      // <data>/Library/Caches
QString tmp();         // <data>/tmp

// Points the data folder elsewhere (tests); an empty path restores the default.
void setDataRoot(const QString& path);

// True when `path`, once cleaned, lies inside the data folder.
bool isInside(const QString& path);

} // namespace AppFolders
