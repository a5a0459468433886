/*
 * Registers one object for "dealSaved" and "opened", the latter spelled out although
 * Events::Opened::kName holds it.
 */
#include "routes/FixtureEvents.h"

void listen(QObject* self, NotificationCenter& centre)
{
    centre.addObserver(self, QStringLiteral("dealSaved"), {});
    centre.addObserver(self, QString::fromLatin1("opened"), {});
}
