/*
 * Works out the web engine's switches from the user the process runs as and passes them on through
 * the environment.
 */
#include "ui/WebEngineSandbox.h"

#include "foundation/DebugLog.h"

#include <QByteArrayList>
#include <QString>
#include <unistd.h>

namespace WebEngineSandbox {

QByteArray flagsFor(const QByteArray& flags, bool root)
{
    const QByteArray trimmed = flags.trimmed();
    // Whole switches are compared, so a longer one that merely contains this text does not count.
    if (!root || trimmed.split(' ').contains(QByteArray(kNoSandboxSwitch)))
        return trimmed;
    return trimmed.isEmpty() ? QByteArray(kNoSandboxSwitch) : trimmed + ' ' + kNoSandboxSwitch;
}

bool prepareProcess()
{
    if (geteuid() != 0)
        return false;
    const QByteArray before = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray after = flagsFor(before, true);
    // Blanks at the ends alone cause no rewrite.
    if (after != before.trimmed()) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", after);
        ZQLog(QStringLiteral("以 root 运行: 网页引擎不使用沙箱 (%1)").arg(QString::fromLatin1(kNoSandboxSwitch)));
    }
    return true;
}

} // namespace WebEngineSandbox
