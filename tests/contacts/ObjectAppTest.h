#pragma once

#include "ContactsAppTest.h"

#include <QVariantList>
#include <initializer_list>

// The whole client signed in once per test, on the CRM tab, for the screens
// of one customer or deal that a test pushes (several times if it likes).
class ObjectAppTest : public ContactsAppTest {
protected:
    // Signs in the first time; afterwards back to the CRM tab's root.
    bool onCrmRoot()
    {
        if (signedIn_) {
            crmNavigation()->popToRootViewController(false);
            pump(50);
            return true;
        }
        signIn(kManager);
        signedIn_ = openCrmTab() != nullptr;
        return signedIn_;
    }
    // A privilege list of `size` entries, `other` in each, "1" in `granted`.
    static QVariantList grants(int size, std::initializer_list<int> granted, const QString& other = QStringLiteral("0"))
    {
        QVariantList list;
        for (int i = 0; i < size; ++i)
            list.append(other);
        for (int entry : granted)
            list[entry] = QStringLiteral("1");
        return list;
    }

private:
    bool signedIn_ = false;
};
