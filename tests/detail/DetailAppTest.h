#pragma once

#include "ObjectAppTest.h"

#include "detail/ZQBusinessDetailViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "ui/UINavigationController.h"

// The whole client signed in on the CRM tab, with the detail screens of a
// customer, deal or contact pushed onto it as their openers push them.
class DetailAppTest : public ObjectAppTest {
protected:
    // The detail screen of `kind` (0 customer, 1 deal, 2 contact) with `id`,
    // not yet pushed.
    static UIViewController* makeDetail(int kind, const QString& id)
    {
        if (kind == 0) {
            auto* detail = new ZQCustomerDetailViewController;
            detail->ID = id;
            return detail;
        }
        if (kind == 1) {
            auto* detail = new ZQBusinessDetailViewController;
            detail->ID = id;
            return detail;
        }
        auto* detail = new ZQContactDetailViewController;
        detail->ID = id;
        return detail;
    }
    // The detail screen pushed over the CRM tab's root (`fromRoot`) or over
    // what the tab shows; null when it does not show.
    UIViewController* openDetail(int kind, const QString& id, bool fromRoot = true)
    {
        if (fromRoot && !onCrmRoot())
            return nullptr;
        UIViewController* screen = makeDetail(kind, id);
        crmNavigation()->pushViewController(screen, false);
        return pumpUntil([&] { return crmTop() == screen; }) ? screen : nullptr;
    }
};
