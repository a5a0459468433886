/*
 * Holds the account after login and converts it to and from a byte archive. Filling goes by the
 * key table, whereas the archive goes by the Qt properties, so a field outside the table is still
 * archived. Reading calls the setters by property name, which turns archived lists back into
 * records. Writer and reader must agree on the tag, the stream version and the order of the two
 * values.
 */
#include "im/store/UserModel.h"

#include "im/store/NSMutableArrayAddMember.h"

#include <QDataStream>
#include <QIODevice>
#include <QMetaProperty>

namespace {

// Written ahead of the fields and compared on reading; changing it makes existing archives give
// null.
const QByteArray kArchiveTag("UserModel/1");

} // namespace

ZQAttributeMap UserModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = [] {
        // Replaces the inherited table rather than extending it, so the three inherited fields are
        // listed again.
        ZQAttributeMap table;
        for (const char* name : {"qz_id", "qz_list", "module_list", "expires_in", "user_id", "email",
                                 "is_active", "scope", "access_token", "refresh_token", "uname",
                                 "avatar_middle", "PHPSESSID", "loginName", "isadmin", "mobile_bind",
                                 "email_bind", "qzname", "qzFlag", "redirectUrl", "qzQcShow"})
            table.append({QString::fromLatin1(name), QString::fromLatin1(name)});
        return table;
    }();
    return kTable;
}

bool UserModel::isMe(const QVariant& userId) const
{
    return NSMutableArrayAddMember::sameUserId(userId, user_id_);
}

QByteArray UserModel::encodeWithCoder() const
{
    QVariantMap fields;
    const QMetaObject* meta = metaObject();
    // Starts after the properties of ZQRecord, so the base's own are left out while those
    // inherited from MyCirclesModel are included.
    for (int i = ZQRecord::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(this);
        if (value.isValid())
            fields.insert(QString::fromLatin1(property.name()), archivedValue(value));
    }
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << kArchiveTag << fields;
    return archive;
}

std::shared_ptr<UserModel> UserModel::initWithCoder(const QByteArray& archive)
{
    QDataStream stream(archive);
    // Fixed to the version used for writing, so a newer Qt reads the same layout.
    stream.setVersion(QDataStream::Qt_6_4);
    QByteArray tag;
    QVariantMap fields;
    stream >> tag >> fields;
    // The status catches data that ends too early, the tag data that was written for something
    // else.
    if (stream.status() != QDataStream::Ok || tag != kArchiveTag)
        return nullptr;
    auto record = std::make_shared<UserModel>();
    const QMetaObject* meta = record->metaObject();
    for (int i = ZQRecord::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        // A field missing from the archive reaches its setter as an invalid value.
        record->callSetter(name, fields.value(name));
    }
    return record;
}
