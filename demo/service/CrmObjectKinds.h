#pragma once

// The kinds of object the CRM keeps, numbered as its lists ("objType"),
// teams, privileges and acts number them. The model and its parts derive
// from it, so that each names the kinds alike.
struct CrmObjectKinds {
    enum ObjType : int { Customers = 0, Deals = 1, Contacts = 2 };
};
