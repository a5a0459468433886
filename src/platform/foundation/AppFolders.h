#pragma once

#include <QString>

// The application's folders, all inside one data folder. Every subsystem asks
// for them here. The data folder is the one given to setDataRoot(), else the
// folder named by CRM_DATA_DIR, else QStandardPaths' application data location
// (~/.local/share/crm-client without an application name); each getter
// creates its folder on demand.
namespace AppFolders {

QString dataRoot();
QString documents();   // <data>/Documents
QString library();     // <data>/Library
QString caches();      // <data>/Library/Caches
QString tmp();         // <data>/tmp

// Points the data folder elsewhere (tests); an empty path restores the default.
void setDataRoot(const QString& path);

// True when `path`, once cleaned and with its symbolic links resolved as far
// as it exists, lies inside the data folder (the folder itself is not inside).
bool isInside(const QString& path);

} // namespace AppFolders
