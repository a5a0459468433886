// The profile part of the demo data set: the users' profile fields (the
// signed-in user's company, superior, signature and honour; colleagues'
// numbers, signatures, honours and web cards), how each colleague relates
// to the user, the honour titles of both kinds, and the notices.
#include "DemoDataSet.h"

#include <QJsonArray>

void DemoDataSet::fillProfile(FakeBackend& backend)
{
    const QString root = backend.httpRoot();
    // Each person's company and department are the company's own (what the
    // invitation card names, whoever shows it).
    const QString company = company_.value(QStringLiteral("companies")).toArray().at(0).toObject().value(QStringLiteral("name")).toString();
    const auto departmentOf = [this](const QString& id) {
        for (const QJsonValue& value : company_.value(QStringLiteral("colleagues")).toArray())
            if (value.toObject().value(QStringLiteral("id")).toString() == id)
                return value.toObject().value(QStringLiteral("dept")).toString();
        return QString();
    };
    for (const QJsonValue& value : profileData_.value(QStringLiteral("users")).toArray()) {
        QJsonObject user = value.toObject();
        const QString person = user.value(QStringLiteral("ID")).toString();
        if (user.value(QStringLiteral("Company")).toString().isEmpty())
            user.insert(QStringLiteral("Company"), company);
        if (user.value(QStringLiteral("Dept")).toString().isEmpty() && !departmentOf(person).isEmpty())
            user.insert(QStringLiteral("Dept"), departmentOf(person));
        const QString avatar = user.value(QStringLiteral("Avatar")).toString();
        if (avatar.startsWith(QLatin1Char('/')))
            user.insert(QStringLiteral("Avatar"), root + avatar);
        const QString id = user.value(QStringLiteral("ID")).toString();
        const QJsonValue relation = user.take(QStringLiteral("relation"));
        const QString card = user.take(QStringLiteral("wmpUrl")).toString();
        profile_.setUser(user);
        if (relation.isDouble())
            profile_.setRelation(id, relation.toInt());
        if (!card.isEmpty())
            profile_.setWebCard(id, card);
    }
    for (const QJsonValue& value : profileData_.value(QStringLiteral("honors")).toArray()) {
        const QJsonObject entry = value.toObject();
        profile_.setHonors(entry.value(QStringLiteral("user")).toString(), entry.value(QStringLiteral("type")).toString(),
                           entry.value(QStringLiteral("groups")).toArray());
    }
    routeOwner_ = QStringLiteral("profile");
    profile_.install(backend);
    // The invitation: the registration link; both card images are drawn by the model.
    const QString link = profileData_.value(QStringLiteral("invitation")).toObject().value(QStringLiteral("registerURL")).toString();
    if (!link.isEmpty())
        invite_.setRegisterURL(link);
    // Colleagues' numbers that already joined, as the address book may hold them.
    QStringList joined;
    for (const QJsonValue& number : profileData_.value(QStringLiteral("invitation")).toObject().value(QStringLiteral("joined")).toArray())
        joined.append(number.toString());
    invite_.setJoined(joined);
    invite_.setDepartmentOf(departmentOf);
    routeOwner_ = QStringLiteral("invite");
    invite_.install(backend);
    // The notices of the four boxes, read and unread, of every kind a notice opens.
    for (const QJsonValue& value : profileData_.value(QStringLiteral("notices")).toArray())
        notices_.addNotice(value.toObject());
    routeOwner_ = QStringLiteral("notices");
    notices_.install(backend);
    routeOwner_ = QStringLiteral("demo");
}
