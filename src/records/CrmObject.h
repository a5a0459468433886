#pragma once

#include <QString>
#include <QVariantMap>

// The words the screens of one feature use to tell another which CRM object
// they mean. Each screen keeps its own codes; the feature translates these at
// its routes.

// A customer, a deal or a contact.
enum class ObjectKind { Customer, Deal, Contact };

// Whose records a list shows: all in the user's reach, the user's own, those
// of one colleague, or (the customer list only) the customers of one
// life-cycle kind.
enum class ListScope { All, Mine, OfUser, Lifecycle };

// What a scope drop-down offers the scopes of: the customers, deals or
// contacts (with their counts), the briefings, or the departments.
enum class ScopeMenuKind { Customers, Deals, Contacts, Briefings, Departments };

// Where a record's detail was opened from: the home feed, a customer's, a
// deal's or a contact's detail, the profile's records or a colleague's. The
// detail tells that place of its likes and comments.
enum class RecordOrigin { HomeFeed, Customer, Deal, Contact, ProfileRecords, ColleagueRecords };

// A customer as an opener knows it: its id and its name. Empty (both unset)
// is no customer.
struct CustomerRef {
    QString id;
    QString name;

    bool isEmpty() const { return id.isEmpty() && name.isEmpty(); }

    // The {"ID", "Name"} dictionary the screens keep; a value not known
    // leaves its key out (none for no customer).
    QVariantMap toIdName() const
    {
        QVariantMap idName;
        if (!id.isEmpty())
            idName.insert(QStringLiteral("ID"), id);
        if (!name.isEmpty())
            idName.insert(QStringLiteral("Name"), name);
        return idName;
    }
    static CustomerRef fromIdName(const QVariantMap& idName)
    {
        return {idName.value(QStringLiteral("ID")).toString(), idName.value(QStringLiteral("Name")).toString()};
    }

    friend bool operator==(const CustomerRef&, const CustomerRef&) = default;
};
