#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The messenger's people and call records as one feature hands them to
// another. The messenger's screens keep dictionaries; each feature
// translates these at its routes.

// A colleague (or a phone contact) as a chooser hands it on: the member id
// (empty for someone who is no colleague), the name, the picture (an
// address; for a phone-book entry the letter shown in its place) and the
// phone number, each empty when not known.
struct MemberRef {
    QString id;
    QString name;
    QString picture;
    QString phone;

    // The {"member_id", "name", "avatar", "mobile"} dictionary the messenger
    // keeps of a colleague; a value not known leaves its key out.
    QVariantMap toMap() const
    {
        QVariantMap member;
        if (!id.isEmpty())
            member.insert(QStringLiteral("member_id"), id);
        if (!name.isEmpty())
            member.insert(QStringLiteral("name"), name);
        if (!picture.isEmpty())
            member.insert(QStringLiteral("avatar"), picture);
        if (!phone.isEmpty())
            member.insert(QStringLiteral("mobile"), phone);
        return member;
    }
    static MemberRef fromMap(const QVariantMap& member)
    {
        return {member.value(QStringLiteral("member_id")).toString(), member.value(QStringLiteral("name")).toString(),
                member.value(QStringLiteral("avatar")).toString(), member.value(QStringLiteral("mobile")).toString()};
    }

    friend bool operator==(const MemberRef&, const MemberRef&) = default;
};

using MemberList = QList<MemberRef>;

// The member dictionaries of a list, element for element.
inline QVariantList memberMaps(const MemberList& members)
{
    QVariantList maps;
    maps.reserve(members.size());
    for (const MemberRef& member : members)
        maps.append(member.toMap());
    return maps;
}

// What a colleague chooser hands its receiver the chosen for: the receivers
// or the copy receivers of a mail, the people of a call (colleagues, or
// entries of the phone book), or a team's new members.
enum class MemberChoice { MailReceivers, MailCopies, CallColleagues, CallPhoneBook, TeamMembers };

// Where the messenger's colleague list is opened from: the message centre's
// list has the space menu and follows a space switch.
enum class ContactsListOrigin { MessageCentre };

// One row of the call records: the record's id, the number called (empty
// when the row has none) and the call's id.
struct CallRecordRef {
    qint64 id = 0;
    QString telephone;
    qint64 talkId = 0;

    // The {"id", "tel_val", "talk_id"} dictionary of the record screens.
    QVariantMap toMap() const
    {
        return {{QStringLiteral("id"), id}, {QStringLiteral("tel_val"), telephone}, {QStringLiteral("talk_id"), talkId}};
    }
    static CallRecordRef fromMap(const QVariantMap& record)
    {
        return {record.value(QStringLiteral("id")).toLongLong(), record.value(QStringLiteral("tel_val")).toString(),
                record.value(QStringLiteral("talk_id")).toLongLong()};
    }

    friend bool operator==(const CallRecordRef&, const CallRecordRef&) = default;
};
