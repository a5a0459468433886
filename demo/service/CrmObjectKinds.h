#pragma once

#include <QString>

// The kinds of object the CRM keeps, numbered as its lists ("objType"),
// teams, privileges and acts number them. The model and its parts derive
// from it, so that each names the kinds alike.
struct CrmObjectKinds {
    enum ObjType : int { Customers = 0, Deals = 1, Contacts = 2 };
    // An object's key where objects of every kind are kept together: "<kind>:<ID>".
    static QString objectKey(int kind, const QString& id) { return QString::number(kind) + QLatin1Char(':') + id; }
};
