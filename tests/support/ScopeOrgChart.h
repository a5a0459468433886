#pragma once

// The org chart the scope pickers of the analyses, the maps and the home
// walk, answered by the CRM model's departments and colleagues as the
// service answers them: every user of the platform works in 销售中心, whose
// teams are 华东销售部, 华南销售部 and 华北销售部 and whose colleagues are
// 张三 and 李四; 华东销售部 has 上海销售部 below it, and that one 浦东销售组
// (added to those the test set).
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "ServiceHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace ScopeOrgChart {

inline const QString kCentre = QStringLiteral("20");

inline QList<CrmModel::Department> departments()
{
    return {{kCentre, QStringLiteral("销售中心"), QString()},
            {QStringLiteral("21"), QStringLiteral("华东销售部"), kCentre},
            {QStringLiteral("22"), QStringLiteral("华南销售部"), kCentre},
            {QStringLiteral("23"), QStringLiteral("华北销售部"), kCentre},
            {QStringLiteral("24"), QStringLiteral("上海销售部"), QStringLiteral("21")},
            {QStringLiteral("25"), QStringLiteral("浦东销售组"), QStringLiteral("24")}};
}

inline QList<CrmModel::Colleague> colleagues()
{
    return {{.id = QStringLiteral("u1"), .name = QStringLiteral("张三"), .deptId = kCentre},
            {.id = QStringLiteral("u2"), .name = QStringLiteral("李四"), .deptId = kCentre}};
}

} // namespace ScopeOrgChart

inline void setScopeOrgChart(CrmModel& crm, AccountPlatformModel& platform)
{
    crm.setDepartments(crm.departments() + ScopeOrgChart::departments());
    crm.setColleagues(crm.colleagues() + ScopeOrgChart::colleagues());
    for (const QString& phone : platform.phones())
        crm.setUserDepartment(phone, ScopeOrgChart::kCentre);
}

// A screen a drive shows without signing in (--root) has no session the
// CRM model knows: the picker's levels of the same chart are answered for
// it whatever the token, each the teams and colleagues of the department
// asked ("0" the user's own, 销售中心).
inline void answerScopeOrgChartSignedOut(ServiceHost& backend)
{
    backend.onPost(
        QString::fromLatin1(CrmModel::kSubUsersAndDeptsPath), [](const RecordedRequest& request) {
            const QJsonObject param =
                QJsonDocument::fromJson(
                    request.field(QStringLiteral("param")).value_or(QString()).toUtf8())
                    .object();
            QString deptId = param.value(QStringLiteral("deptID")).toString();
            if (deptId.isEmpty() || deptId == QLatin1String("0"))
                deptId = ScopeOrgChart::kCentre;
            QJsonArray depts;
            for (const CrmModel::Department& department : ScopeOrgChart::departments())
                if (department.parentId == deptId)
                    depts.append(QJsonObject{{QStringLiteral("ID"), department.id},
                                             {QStringLiteral("Name"), department.name}});
            QJsonArray users;
            for (const CrmModel::Colleague& colleague : ScopeOrgChart::colleagues())
                if (colleague.deptId == deptId)
                    users.append(QJsonObject{{QStringLiteral("ID"), colleague.id},
                                             {QStringLiteral("Name"), colleague.name}});
            return ServiceHost::crmEnvelope(
                0, QString(),
                QJsonObject{{QStringLiteral("depts"), depts}, {QStringLiteral("users"), users}});
        });
}
