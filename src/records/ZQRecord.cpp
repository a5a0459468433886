/*
 * Gives records their kind name, a default empty element table, and shallow copies of lists and
 * fields, using Qt's meta-object of the actual class.
 */
#include "records/ZQRecord.h"

#include <QMetaProperty>

ZQRecord::ZQRecord() = default;

ZQRecord::~ZQRecord() = default;

QString ZQRecord::kind() const
{
    return QString::fromLatin1(metaObject()->className());
}

const ZQElementTable& ZQRecord::elementTable() const
{
    static const ZQElementTable kNone;
    return kNone;
}

ListPtr ZQRecord::newList()
{
    return std::make_shared<QVariantList>();
}

ListPtr ZQRecord::copyList(const ListPtr& list)
{
    // Record elements are not cloned, but adding to one list leaves the other unchanged.
    return list ? std::make_shared<QVariantList>(*list) : ListPtr();
}

void ZQRecord::assignFields(const ZQRecord& from, ZQRecord& to)
{
    const QMetaObject* source = from.metaObject();
    const QMetaObject* target = to.metaObject();
    // Starting at ZQRecord's own property count skips QObject's `objectName`.
    for (int i = staticMetaObject.propertyCount(); i < source->propertyCount(); ++i) {
        const QMetaProperty property = source->property(i);
        // Looked up by name because a field's index can differ between kinds.
        const int index = target->indexOfProperty(property.name());
        if (index >= 0)
            target->property(index).write(&to, property.read(&from));
    }
}
