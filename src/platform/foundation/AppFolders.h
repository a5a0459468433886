#pragma once

#include <QString>

// The application's folders, all inside one data folder. Every subsystem asks
// for them here. The data folder is the one given to setDataRoot(), else the
// folder named by CRM_DATA_DIR, else QStandardPaths' application data location
// (~/.local/share/crm-client without an application name); each getter
// creates its folder on demand.
//
// The data folder and everything in it belong to the user alone: the first
// use of a data folder in a process narrows it to 0700 (folders) and 0600
// (files), and the process's file-creation mask is set so that what it
// creates afterwards has those modes too.
namespace AppFolders {

QString dataRoot();
QString documents();   // <data>/Documents
QString library();     // <data>/Library
QString caches();      // <data>/Library/Caches
QString tmp();         // <data>/tmp

// Points the data folder elsewhere (tests); an empty path restores the default.
void setDataRoot(const QString& path);

// True when `path`, with every symbolic link on it resolved component by
// component (dangling ones too), lies inside the data folder (the folder
// itself is not inside).
bool isInside(const QString& path);
// The same, and the last component is no symbolic link: a write there would
// follow the link, so one is refused even when it points inside.
bool isWritableInside(const QString& path);

} // namespace AppFolders
