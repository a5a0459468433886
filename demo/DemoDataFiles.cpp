// The data files of the demo company: read whole from its folder, checked
// (every list a file must have, no field the service works out typed beside
// its objects, a demo account), and the people placed in the org chart.
#include "DemoDataFiles.h"
#include "DemoJsonFields.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

using DemoJsonFields::list;
using DemoJsonFields::text;

QJsonObject colleagueIn(const QJsonArray& colleagues, const QString& id)
{
    for (const QJsonValue& value : colleagues)
        if (text(value.toObject(), "id") == id)
            return value.toObject();
    return {};
}

} // namespace

QString DemoDataFiles::load(const QString& folder)
{
    struct File {
        const char* name;
        QJsonObject* into;
        QStringList lists; // members that must be lists
    };
    const QList<File> files{
        {"company.json", &company_, {QStringLiteral("companies"), QStringLiteral("departments"), QStringLiteral("colleagues")}},
        {"customers.json", &customers_, {QStringLiteral("customers"), QStringLiteral("contacts")}},
        {"records.json", &records_, {QStringLiteral("records")}},
        {"deals.json", &deals_, {QStringLiteral("deals")}},
        {"messages.json", &messages_, {QStringLiteral("messages"), QStringLiteral("discussions"), QStringLiteral("talks")}},
        {"briefings.json", &briefings_, {QStringLiteral("briefings")}},
        {"home.json", &home_, {QStringLiteral("summaries")}},
        {"choosers.json", &choosers_, {QStringLiteral("colleagues"), QStringLiteral("teams"), QStringLiteral("followGroups")}},
        {"detail.json", &detail_, {QStringLiteral("records")}},
        {"heads.json", &heads_, {}},
        {"fieldwork.json", &fieldwork_, {}},
        {"profile.json", &profileData_, {QStringLiteral("users")}},
        {"payments.json", &payments_, {QStringLiteral("payments")}},
        {"briefingSums.json", &briefingSums_, {QStringLiteral("sums")}},
    };
    for (const File& file : files) {
        const QString path = QDir(folder).filePath(QLatin1String(file.name));
        QFile data(path);
        if (!data.open(QIODevice::ReadOnly))
            return QStringLiteral("演示数据文件 %1 无法读取: %2").arg(path, data.errorString());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(data.readAll(), &error);
        if (!document.isObject())
            return QStringLiteral("演示数据文件 %1 不是 JSON 对象: %2（位置 %3）")
                .arg(path, error.errorString()).arg(error.offset);
        *file.into = document.object();
        for (const QString& member : file.lists)
            if (!file.into->value(member).isArray())
                return QStringLiteral("演示数据文件 %1 缺少列表 \"%2\"").arg(path, member);
    }
    if (const QString typed = typedFields(folder); !typed.isEmpty())
        return typed;
    if (const QString typed = typedRightsIn(folder); !typed.isEmpty())
        return typed;
    placePeopleInTheChart();
    const QJsonObject account = company_.value(QStringLiteral("account")).toObject();
    if (text(account, "phone").isEmpty() || text(account, "password").isEmpty())
        return QStringLiteral("演示数据文件 %1 缺少演示账号（account 的 phone 和 password）")
            .arg(QDir(folder).filePath(QStringLiteral("company.json")));
    return {};
}

QString DemoDataFiles::typedFields(const QString& folder) const
{
    // What the service works out from its objects is not written beside
    // them: a deal's paid total is the sum of its payments.
    for (const QJsonValue& value : list(customers_, "deals"))
        if (value.toObject().contains(QStringLiteral("paymentAmount")))
            return QStringLiteral("演示数据文件 %1 的生意 %2 写有 paymentAmount：已回款由回款记录算出，不可写入")
                .arg(QDir(folder).filePath(QStringLiteral("customers.json")), text(value.toObject(), "id"));
    // The dynamics are the company's acts, told when they are asked.
    if (home_.contains(QStringLiteral("dynamics")))
        return QStringLiteral("演示数据文件 %1 写有 dynamics：动态由公司的动作算出，不可写入")
            .arg(QDir(folder).filePath(QStringLiteral("home.json")));
    // The home's records are those kept, each account's newest first.
    for (const char* member : {"feedRecords", "feedPages"})
        if (home_.contains(QLatin1String(member)))
            return QStringLiteral("演示数据文件 %1 写有 %2：首页记录由保存的记录算出，不可写入")
                .arg(QDir(folder).filePath(QStringLiteral("home.json")), QLatin1String(member));
    // The honours are the rankings' of the periods that have ended.
    if (profileData_.contains(QStringLiteral("honors")))
        return QStringLiteral("演示数据文件 %1 写有 honors：称号由各期排名算出，不可写入")
            .arg(QDir(folder).filePath(QStringLiteral("profile.json")));
    // A comment names its writer and time as the client reads them.
    const auto commentsRead = [](const QJsonArray& records) {
        for (const QJsonValue& record : records)
            for (const QJsonValue& comment : list(record.toObject(), "Comment"))
                if (!comment.toObject().value(QStringLiteral("OwnerID")).isObject()
                    || text(comment.toObject(), "Time").isEmpty())
                    return text(comment.toObject(), "ID").isEmpty() ? QStringLiteral("(无 ID)") : text(comment.toObject(), "ID");
        return QString();
    };
    if (const QString comment = commentsRead(list(records_, "records")); !comment.isNull())
        return QStringLiteral("演示数据文件 %1 的评论 %2 须以 OwnerID 写评论人、以 Time 写时间")
            .arg(QDir(folder).filePath(QStringLiteral("records.json")), comment);
    return {};
}

QString DemoDataFiles::typedRightsIn(const QString& folder) const
{
    // Rights and relations are the service's to work out for whoever asks:
    // a data file that still types them is refused, naming file and field.
    const auto refused = [&folder](const char* file, const QString& field) {
        return QStringLiteral("演示数据文件 %1 含有由服务推算的字段 \"%2\"，请删去")
            .arg(QDir(folder).filePath(QLatin1String(file)), field);
    };
    for (const char* field : {"customerPrivileges", "dealPrivileges", "contactPrivileges", "privileges"})
        if (heads_.contains(QLatin1String(field)))
            return refused("heads.json", QLatin1String(field));
    const QJsonArray users = profileData_.value(QStringLiteral("users")).toArray();
    for (qsizetype i = 0; i < users.size(); ++i)
        if (users.at(i).toObject().contains(QStringLiteral("relation")))
            return refused("profile.json", QStringLiteral("users[%1].relation").arg(i));
    return {};
}

void DemoDataFiles::placePeopleInTheChart()
{
    // One org chart: a colleague's department is the one of their "deptId",
    // by its name in the chart, and an account's department and title are
    // those of its person; none is typed beside them.
    QHash<QString, QString> departmentNames;
    for (const QJsonValue& value : list(company_, "departments"))
        departmentNames.insert(text(value.toObject(), "id"), text(value.toObject(), "name"));
    QJsonArray colleagues;
    for (const QJsonValue& value : list(company_, "colleagues")) {
        QJsonObject person = value.toObject();
        person.insert(QStringLiteral("dept"), departmentNames.value(text(person, "deptId")));
        colleagues.append(person);
    }
    company_.insert(QStringLiteral("colleagues"), colleagues);
    for (const QString& key : {QStringLiteral("account"), QStringLiteral("unboundAccount")}) {
        QJsonObject account = company_.value(key).toObject();
        const QJsonObject person = colleagueIn(colleagues, text(account, "muid"));
        if (account.isEmpty() || person.isEmpty())
            continue;
        account.insert(QStringLiteral("dept"), person.value(QStringLiteral("dept")));
        account.insert(QStringLiteral("title"), person.value(QStringLiteral("title")));
        company_.insert(key, account);
    }
}

QString DemoDataFiles::spokenName(QString name)
{
    for (const QString& suffix : {QStringLiteral("股份有限公司"), QStringLiteral("有限公司")})
        if (name.endsWith(suffix) && name.size() > suffix.size()) {
            name.chop(suffix.size());
            break;
        }
    return name;
}

QList<QJsonObject*> DemoDataFiles::datedFiles()
{
    return {&customers_, &records_, &deals_, &messages_, &briefings_, &home_, &choosers_, &detail_, &heads_,
            &fieldwork_, &profileData_, &payments_, &briefingSums_};
}

QString DemoDataFiles::accountPhone() const
{
    return text(company_.value(QStringLiteral("account")).toObject(), "phone");
}

QString DemoDataFiles::accountPassword() const
{
    return text(company_.value(QStringLiteral("account")).toObject(), "password");
}

QString DemoDataFiles::unboundPhone() const
{
    return text(company_.value(QStringLiteral("unboundAccount")).toObject(), "phone");
}

QString DemoDataFiles::unboundPassword() const
{
    return text(company_.value(QStringLiteral("unboundAccount")).toObject(), "password");
}

QString DemoDataFiles::companyId() const
{
    return text(list(company_, "companies").at(0).toObject(), "qzId");
}
