#pragma once

#include "CrmTest.h"
#include "foundation/AppFolders.h"
#include "foundation/Keychain.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <QFileDevice>
#include <QFileInfo>

// The platform tests' fixture: the shared fresh-state fixture plus a check
// of private file modes.
class PlatformTest : public CrmTest {
protected:
    // Mode 0600: the owner reads and writes, nobody else has any right.
    static bool isPrivateFile(const QString& path)
    {
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QFileDevice::Permissions others = QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions mode = QFileInfo(path).permissions();
        return QFileInfo::exists(path) && (mode & owner) == owner && !(mode & others);
    }
};
