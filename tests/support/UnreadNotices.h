#pragma once

// Unread notices a test gives one user, kept by the notice model as the
// service keeps them: the home's tiles, the unread count and the badges
// that follow it are counted from them.
#include "CrmModelNotices.h"
#include "ServiceHost.h"

#include <QJsonObject>
#include <QString>

namespace UnreadNotices {

// Adds `count` unread notices of `box` ("1" to "4") addressed to `member`.
inline void add(CrmNoticeModel& notices, const QString& member, const QString& box, int count)
{
    for (int i = 0; i < count; ++i) {
        QJsonObject notice = CrmNoticeModel::notice(notices.nextId(), box, QStringLiteral("1"),
                                                    QStringLiteral("通知%1").arg(i + 1));
        notice.insert(QStringLiteral("To"), member);
        notices.addNotice(notice);
    }
}

// Leaves `member` exactly `count` unread notices, in box 2: those the user
// had are read, as a listing of every box reads them.
inline void leave(CrmNoticeModel& notices, const QString& member, int count)
{
    constexpr int kEveryRow = 1 << 20;
    for (const char* box : {"1", "2", "3", "4"})
        notices.markListed(member, QString::fromLatin1(box), 1, kEveryRow, ServiceHost::now());
    add(notices, member, QStringLiteral("2"), count);
}

} // namespace UnreadNotices
