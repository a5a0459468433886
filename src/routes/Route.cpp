/*
 * Keeps one process-wide list of route names, each paired with a check, and runs those checks anew
 * for every query, so a route that gets set later drops out of the unset list.
 */
#include "routes/Route.h"

#include "foundation/DebugLog.h"

#include <QList>
#include <QPair>

namespace {

QList<QPair<const char*, bool (*)()>>& table()
{
    // Being local to the function, the list exists before the first append, even when that comes
    // from another file's static initialiser.
    static QList<QPair<const char*, bool (*)()>> routes;
    return routes;
}

}

void RouteTable::declare(const char* name, bool (*isSet)())
{
    table().append({name, isSet});
}

QStringList RouteTable::declared()
{
    QStringList names;
    for (const auto& route : table()) {
        names.append(QString::fromLatin1(route.first));
    }
    names.removeDuplicates();
    return names;
}

QStringList RouteTable::unset()
{
    QStringList names;
    for (const auto& route : table()) {
        if (!route.second()) {
            names.append(QString::fromLatin1(route.first));
        }
    }
    names.removeDuplicates();
    return names;
}

void RouteTable::reportUnset(const char* name)
{
    DebugLog::log(__func__, __LINE__, QStringLiteral("route %1 is not set; nothing opens").arg(QString::fromLatin1(name)));
}
