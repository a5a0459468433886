/*
 * Maps server replies onto records for spaces, their groups and their tiles. The key tables are
 * function-local statics, built on the first call and then shared by the records of a type. The
 * list setters turn raw contents into typed records, and getQz_type later searches those records,
 * so it needs both the list of spaces and the current id filled first.
 */
#include "im/store/MyCirclesModel.h"

ZQAttributeMap ModuleModel::mapAttributes() const
{
    static const ZQAttributeMap kTable =
        keyTable({"mfix", "mtype", "mid", "mtitle", "micon", "mbgcolor", "mnum"});
    return kTable;
}

ZQAttributeMap GroupModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = [] {
        ZQAttributeMap table = keyTable({"gid", "group_name", "qz_id", "muid", "uid", "uname", "avatar",
                                          "group_logo", "pub", "joined", "msg_num", "membernum"});
        // The pair names the field first and the server key second, so `desc` is filled from
        // "description".
        table.append({QStringLiteral("desc"), QStringLiteral("description")});
        table.append({QStringLiteral("grade"), QStringLiteral("grade")});
        return table;
    }();
    return kTable;
}

ZQAttributeMap CircleModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"qz_id", "qz_type", "qz_name", "short_name", "logo",
                                                    "member_num", "feed_num", "joined", "group_list"});
    return kTable;
}

void CircleModel::setGroup_list(const QVariant& value)
{
    // Assigned without the check that setQz_list makes: contents that give no list clear the
    // groups.
    group_list_ = recordsFromContents<GroupModel>(value);
}

ZQAttributeMap MyCirclesModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"qz_id", "qz_list", "module_list"});
    return kTable;
}

void MyCirclesModel::setQz_list(const QVariant& value)
{
    // Only a list replaces the circles; anything else keeps the old ones.
    if (ListPtr circles = recordsFromContents<CircleModel>(value))
        qz_list_ = std::move(circles);
}

void MyCirclesModel::setModule_list(const QVariant& value)
{
    module_list_ = recordsFromContents<ModuleModel>(value);
}

QString MyCirclesModel::getQz_type() const
{
    if (qz_list_) {
        const qint64 current = integerValue(qz_id_);
        for (const QVariant& element : std::as_const(*qz_list_)) {
            // An element that is no CircleModel is skipped. Ids compare as integers, so 12 matches
            // "12".
            const auto circle = recordCast<CircleModel>(element);
            if (circle && integerValue(circle->qz_id()) == current)
                return textValue(circle->qz_type());
        }
    }
    return QStringLiteral("0");
}
