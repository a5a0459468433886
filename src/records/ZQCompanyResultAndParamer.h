#pragma once

#include "records/ZQRecord.h"

// The registered-company search of the add-company screen.

// One registered company; `enableJoin` read as a truth value: it accepts applications.
class ZQCompanyModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(companyId, CompanyId)
    ZQ_TEXT(iconUrl, IconUrl)
    ZQ_TEXT(companyName, CompanyName)
    ZQ_NUMBER(enableJoin, EnableJoin)
    ZQ_TEXT(founder, Founder)
};

class ZQCompanyListParam final : public ZQRecord {
    Q_OBJECT
    ZQ_NUMBER(count, Count)
    ZQ_NUMBER(page, Page)
    ZQ_TEXT(keyword, Keyword)
    ZQ_TEXT(fromType, FromType)
};

class ZQCompanyListResult final : public ZQRecord {
    Q_OBJECT
    ZQ_LIST(data, Data)
    ZQ_ELEMENT_TABLE
};
