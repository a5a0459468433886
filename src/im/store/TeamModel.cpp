/*
 * Builds a team member straight from a dictionary by calling three setters, without a key table.
 */
#include "im/store/TeamModel.h"

std::shared_ptr<TeamModel> TeamModel::initWithDict(const QVariantMap& dictionary)
{
    auto record = std::make_shared<TeamModel>();
    record->setQz_id(dictionary.value(QStringLiteral("qz_id")));
    record->setAvatar(dictionary.value(QStringLiteral("avatar")));
    record->setName(dictionary.value(QStringLiteral("name")));
    return record;
}
