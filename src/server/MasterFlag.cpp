/*
 * Reduces a flag that may arrive as text or as a number to a plain yes or no.
 */
#include "server/MasterFlag.h"

#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"

namespace MasterFlag {

bool isOn(const QVariant& value)
{
    // Chosen by the stored type, without conversion, so a boolean true or the text "01" counts as
    // off.
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString() == QStringLiteral("1");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() == 1;
    case QMetaType::Double:
        return value.toDouble() == 1.0;
    default:
        return false;
    }
}

bool loginUserIsMaster()
{
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    return user && isOn(user->isMaster());
}

} // namespace MasterFlag
