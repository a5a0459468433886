/*
 * Computes a display length from UTF-16 units and reads memory figures from the Linux /proc files.
 * The two memory functions share one failure value, kNotFound, which the log text prints like a
 * normal number.
 */
#include "toolkit/text/NSStringUnicode.h"

#include "foundation/DebugLog.h"

#include <QFile>
#include <QRegularExpression>

#include <limits>
#include <unistd.h>

namespace {

constexpr double kNotFound = static_cast<double>(std::numeric_limits<qint64>::max());
constexpr double kBytesPerMiB = 1024.0 * 1024.0;

} // namespace

namespace NSStringUnicode {

int unicodeLength(const QString& text)
{
    // Counts in halves to stay in integers: "ab中" gives 1 + 1 + 2 = 4, so 2, and "a中" gives 3,
    // rounded up to 2. A character outside the BMP is two units and so counts 2.
    int units = 0;
    for (const QChar c : text)
        units += c.unicode() < 128 ? 1 : 2;
    return (units + 1) / 2;
}

double availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return kNotFound;
    static const QRegularExpression freeLine(QStringLiteral("^MemFree:\\s+(\\d+)\\s+kB"),
                                             QRegularExpression::MultilineOption);
    // The multiline option lets ^ match at the MemFree line inside the file. Without a match ok
    // stays false and kNotFound is returned.
    const QRegularExpressionMatch match = freeLine.match(QString::fromLatin1(meminfo.readAll()));
    bool ok = false;
    const double kib = match.hasMatch() ? match.captured(1).toDouble(&ok) : 0;
    return ok ? kib / 1024.0 : kNotFound;
}

double usedMemory()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return kNotFound;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    bool ok = false;
    // The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100
    // MiB.
    const double pages = fields.size() > 1 ? fields.at(1).toDouble(&ok) : 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    return ok && pageSize > 0 ? pages * static_cast<double>(pageSize) / kBytesPerMiB : kNotFound;
}

QString memoryInfoLogString()
{
    return QStringLiteral("Current Memory Info:%1MB,%2MB")
        .arg(availableMemory(), 0, 'f', 3)
        .arg(usedMemory(), 0, 'f', 3);
}

void memoryInfoLog()
{
    DebugLog::logObject(nullptr, __FILE__, __func__, __LINE__, memoryInfoLogString());
}

} // namespace NSStringUnicode
