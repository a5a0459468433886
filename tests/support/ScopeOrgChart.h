#pragma once

// The org chart the scope pickers of the analyses, the maps and the home
// walk, answered by the CRM model's departments and colleagues as the
// service answers them: every user of the platform works in 销售中心, whose
// teams are 华东销售部, 华南销售部 and 华北销售部 and whose colleagues are
// 张三 and 李四; 华东销售部 has 上海销售部 below it, and that one 浦东销售组
// (added to those the test set).
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QList>
#include <QString>

inline void setScopeOrgChart(CrmModel& crm, AccountPlatformModel& platform)
{
    const QString centre = QStringLiteral("20");
    crm.setDepartments(
        crm.departments() +
        QList<CrmModel::Department>{
            {centre, QStringLiteral("销售中心"), QString()},
            {QStringLiteral("21"), QStringLiteral("华东销售部"), centre},
            {QStringLiteral("22"), QStringLiteral("华南销售部"), centre},
            {QStringLiteral("23"), QStringLiteral("华北销售部"), centre},
            {QStringLiteral("24"), QStringLiteral("上海销售部"), QStringLiteral("21")},
            {QStringLiteral("25"), QStringLiteral("浦东销售组"), QStringLiteral("24")}});
    crm.setColleagues(
        crm.colleagues() +
        QList<CrmModel::Colleague>{
            {.id = QStringLiteral("u1"), .name = QStringLiteral("张三"), .deptId = centre},
            {.id = QStringLiteral("u2"), .name = QStringLiteral("李四"), .deptId = centre}});
    for (const QString& phone : platform.phones())
        crm.setUserDepartment(phone, centre);
}
