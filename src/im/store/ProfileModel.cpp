/*
 * Fills the profile from server keys and keeps three optional fields, `qq`, `msn` and `birthday`,
 * from being read as nothing. Their setters pass the value through valueOrEmpty, and their getters
 * do so again for a field that was never assigned. The remaining fields hold what the fill gives
 * them.
 */
#include "im/store/ProfileModel.h"

ZQAttributeMap ProfileModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = [] {
        ZQAttributeMap table;
        for (const char* name : {"muid", "uid", "uname", "avatar", "follow", "phone", "dept_id", "dept_name",
                                 "sex", "duty", "email"})
            table.append({QString::fromLatin1(name), QString::fromLatin1(name)});
        // The one field whose server key differs from its name, which is why it stands outside the
        // loops.
        table.append({QStringLiteral("myDescription"), QStringLiteral("description")});
        for (const char* name : {"spcnum", "favnum", "flwnum", "fannum", "mobile", "spclist", "favlist",
                                 "flwlist", "fanlist", "agname", "qq", "msn", "birthday", "company",
                                 "mobile_bind", "email_bind"})
            table.append({QString::fromLatin1(name), QString::fromLatin1(name)});
        return table;
    }();
    return kTable;
}

void ProfileModel::setQq(const QVariant& value)
{
    qq_ = valueOrEmpty(value);
}

void ProfileModel::setMsn(const QVariant& value)
{
    msn_ = valueOrEmpty(value);
}

void ProfileModel::setBirthday(const QVariant& value)
{
    birthday_ = valueOrEmpty(value);
}

QVariant ProfileModel::getQq()
{
    // Writes the result back, so a later plain read of the field sees it too; this is why the
    // getter is not const.
    qq_ = valueOrEmpty(qq_);
    return qq_;
}

QVariant ProfileModel::getMsn()
{
    msn_ = valueOrEmpty(msn_);
    return msn_;
}

QVariant ProfileModel::getBirthday()
{
    birthday_ = valueOrEmpty(birthday_);
    return birthday_;
}
