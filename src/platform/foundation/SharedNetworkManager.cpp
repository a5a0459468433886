/*
 * Hands out network managers parented to the application object and keeps guarded pointers to
 * them, so one post routine can delete those still alive when that object goes.
 */
#include "foundation/SharedNetworkManager.h"

#include <QCoreApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <utility>

namespace {

QList<QPointer<QNetworkAccessManager>>& managers()
{
    static QList<QPointer<QNetworkAccessManager>> list;
    return list;
}

// Runs first thing when the application object goes (once for each one).
void tearDown()
{
    // Emptying the list lets make() register the routine again for a later application object.
    const QList<QPointer<QNetworkAccessManager>> list = std::exchange(managers(), {});
    for (const QPointer<QNetworkAccessManager>& manager : list)
        delete manager.data();
}

} // namespace

namespace SharedNetworkManager {

QNetworkAccessManager* make()
{
    auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
    manager->setAutoDeleteReplies(false);
    if (managers().isEmpty())
        qAddPostRoutine(tearDown);
    managers().append(manager);
    return manager;
}

} // namespace SharedNetworkManager
