#pragma once

#include "records/ZQRecord.h"

// The base records every CRM record builds on.

class ZQBaseModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
};

// Base of the paged requests: `page` ("1" is the first page) and `rowsPerPage`.
class ZQBaseParams : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(page, Page)
    ZQ_TEXT(rowsPerPage, RowsPerPage)
};

// Base of replies; the result kind of every request that returns no data.
// `error_code` "0" is success (a numeric code maps to the same text).
class ZQBaseResult : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(error_code, Error_code)
    ZQ_TEXT(error_description, Error_description)
};

// A person as the CRM service sends it. `Title()` and `Dept()` show
// placeholders for display; the mapping, copies and the cache use the stored
// values (storedTitle(), storedDept()).
class ZQPersonModel : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_TEXT_DISPLAYED(Title, Title)
    ZQ_TEXT_DISPLAYED(Dept, Dept)
    ZQ_TEXT(Avatar, Avatar)
    ZQ_TEXT(Phone, Phone)
    ZQ_TEXT(Mobile, Mobile)
public:
    // The stored position, or "未设置职位" when it is empty.
    QString Title() const;
    // The stored department, or "未设置部门" when it is empty.
    QString Dept() const;

    // A new record of the same kind holding the seven person fields as stored;
    // the fields a derived kind adds start empty.
    std::shared_ptr<ZQPersonModel> copy() const;
};
