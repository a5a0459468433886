#pragma once

#include "records/ZQCustomerModel.h"

// Requests and replies of the customer, deal and contact endpoints.
// List conditions (`conds`) are plain objects {"Name", "Operator", "Value1"}.

// The department or person scope of a request ("1" a person, "2" a department
// without, "3" with its sub-departments; `ID` "0" the user's own department).
class ZQFrontPageParamSubModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(type, Type)
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(name, Name)
    ZQ_TEXT(avatarUrl, AvatarUrl)
};

class ZQCustomerParamer final : public ZQBaseParams {
    Q_OBJECT
    ZQ_TEXT(listType, ListType)
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_TEXT(scope, Scope)
    ZQ_TEXT(sortAttr, SortAttr)
    ZQ_TEXT(sortDir, SortDir)
    ZQ_LIST(conds, Conds)
    ZQ_TEXT(cycleType, CycleType)
    ZQ_RECORD(ZQFrontPageParamSubModel, sub, Sub)
};

class ZQCustomerResult final : public ZQRecord {
    Q_OBJECT
    ZQ_NUMBER(count, Count)
    ZQ_LIST(list, List)
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_ELEMENT_TABLE
};

class ZQBusinessListParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(dbFlag, DbFlag)
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_TEXT(scope, Scope)
    ZQ_TEXT(sortAttr, SortAttr)
    ZQ_TEXT(sortDir, SortDir)
    ZQ_TEXT(page, Page)
    ZQ_TEXT(rowsPerPage, RowsPerPage)
    ZQ_LIST(conds, Conds)
    ZQ_TEXT(timeType, TimeType)
    ZQ_TEXT(stageType, StageType)
    ZQ_RECORD(ZQFrontPageParamSubModel, sub, Sub)
};

// A page of deals. `totalCount()` and `totalAmount()` read "0" when empty,
// and so does the mapping.
class ZQBuinessListResult final : public ZQRecord {
    Q_OBJECT
    ZQ_NUMBER(count, Count)
    ZQ_LIST(list, List)
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_TEXT_COMPUTED(totalCount, TotalCount)
    ZQ_TEXT_COMPUTED(totalAmount, TotalAmount)
    ZQ_TEXT(isMaster, IsMaster)
    ZQ_ELEMENT_TABLE
public:
    QString totalCount() const;
    QString totalAmount() const;
};

class ZQUCustomerBusinessListParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(sortAttr, SortAttr)
    ZQ_TEXT(sortDir, SortDir)
    ZQ_TEXT(page, Page)
    ZQ_TEXT(rowsPerPage, RowsPerPage)
    ZQ_LIST(conds, Conds)
};

// Deal fields shared by the read and the posted deal. `RelUsers`: person
// records when read, id texts when posted.
class ZQBusinessIntroParamer : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_TEXT(AmountPlan, AmountPlan)
    ZQ_TEXT(IsImportant, IsImportant)
    ZQ_TEXT(DiscoverDate, DiscoverDate)
    ZQ_TEXT(ExpectedCloseDate, ExpectedCloseDate)
    ZQ_LIST(RelUsers, RelUsers)
    ZQ_TEXT(Source, Source)
    ZQ_TEXT(Amount, Amount)
    ZQ_TEXT(EndDate, EndDate)
    ZQ_TEXT(Stage, Stage)
};

// A deal as read; the model of the deal form.
class ZQBusinessIntroGetParamer final : public ZQBusinessIntroParamer {
    Q_OBJECT
    ZQ_RECORD(ZQCustomerRequestModel, AccountID, AccountID)
    ZQ_RECORD(ZQContactModel, OwnerID, OwnerID)
    ZQ_TEXT(AmountPlanDisplay, AmountPlanDisplay)
    ZQ_TEXT(AmountDisplay, AmountDisplay)
    ZQ_TEXT(Status, Status)
    ZQ_TEXT(ModifiedTime, ModifiedTime)
    ZQ_ELEMENT_TABLE
};

// A deal as posted: customer and owner as ids, participants as a list of ids.
class ZQBusinessIntroSaveParamer final : public ZQBusinessIntroParamer {
    Q_OBJECT
    ZQ_TEXT(AccountID, AccountID)
    ZQ_TEXT(OwnerID, OwnerID)
    ZQ_TEXT(forceUpdate, ForceUpdate)
};

// The deal save; `forceUpdate` "1" when the form was opened from a closing notice.
class ZQBusinessSaveParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQBusinessIntroSaveParamer, data, Data)
    ZQ_TEXT(forceUpdate, ForceUpdate)
};

class ZQModifyStageParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(stage, Stage)
};

// Contact fields shared by the read and the posted contact; `file` holds the
// picture chosen in the form.
class ZQNewContactParamer : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_TEXT(Title, Title)
    ZQ_TEXT(Dept, Dept)
    ZQ_TEXT(Gender, Gender)
    ZQ_TEXT(BirthDate, BirthDate)
    ZQ_TEXT(Interest, Interest)
    ZQ_LIST(RelUsers, RelUsers)
    ZQ_TEXT(Role, Role)
    ZQ_TEXT(Relation, Relation)
    ZQ_TEXT(Phone, Phone)
    ZQ_TEXT(Mobile, Mobile)
    ZQ_TEXT(Email, Email)
    ZQ_TEXT(Wechat, Wechat)
    ZQ_TEXT(QQ, QQ)
    ZQ_TEXT(Address, Address)
    ZQ_TEXT(Description, Description)
    ZQ_TEXT(ImgPath, ImgPath)
    ZQ_TEXT(ThumbPath, ThumbPath)
    ZQ_DATA(file, File)
    ZQ_ELEMENT_TABLE
};

// A contact as read; the model of the contact form.
class ZQNewContactGetResult final : public ZQNewContactParamer {
    Q_OBJECT
    ZQ_RECORD(ZQContactModel, OwnerID, OwnerID)
    ZQ_RECORD(ZQCustomerRequestModel, AccountID, AccountID)
    ZQ_DATA(iMageData, IMageData)
};

// A contact as posted: owner and customer as ids.
class ZQNewContactSaveResult final : public ZQNewContactParamer {
    Q_OBJECT
    ZQ_TEXT(OwnerID, OwnerID)
    ZQ_TEXT(AccountID, AccountID)
};

// The contact save (multipart): `file` elements become file parts.
class ZQPostCotaceParmamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_RECORD(ZQNewContactSaveResult, data, Data)
    ZQ_LIST(file, File)
};

class ZQContactListParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(scope, Scope)
    ZQ_LIST(conds, Conds)
    ZQ_TEXT(version, Version)
    ZQ_RECORD(ZQFrontPageParamSubModel, sub, Sub)
};

class ZQContactListResult final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(version, Version)
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};

class ZQContactGetParamer : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
};

// Owner and participant changes: `users` the chosen participants' ids, `user`
// the participant removed or the new owner.
class ZQContactDeleteParamer final : public ZQContactGetParamer {
    Q_OBJECT
    ZQ_LIST(users, Users)
    ZQ_TEXT(user, User)
};

class ZQBusDeleteContactParamer final : public ZQContactGetParamer {
    Q_OBJECT
    ZQ_TEXT(contactID, ContactID)
};

class ZQAssociatContactParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_LIST(contactIDs, ContactIDs)
};

class ZQNewContactResult final : public ZQRecord {
    Q_OBJECT
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};

// Owner and participants of an object; `Privileges` the user's rights by position.
class ZQGetRelUsersResult final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQContactModel, OwnerID, OwnerID)
    ZQ_LIST(RelUsers, RelUsers)
    ZQ_LIST(Privileges, Privileges)
    ZQ_ELEMENT_TABLE
};

class ZQTarnAccountProfileCycleParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(cycle, Cycle)
    ZQ_TEXT(desc, Desc)
};

// The customer portrait (a reply despite its name).
class ZQTarnAccountProfileParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQCustomerRequestModel, obj, Obj)
    ZQ_LIST(opportunities, Opportunities)
    ZQ_TEXT(totalAmountPlan, TotalAmountPlan)
    ZQ_TEXT(totalAmount, TotalAmount)
    ZQ_TEXT(paymentAmount, PaymentAmount)
    ZQ_TEXT(lostAmount, LostAmount)
    ZQ_TEXT(latestVisitDate, LatestVisitDate)
    ZQ_TEXT(visitTimes, VisitTimes)
    ZQ_TEXT(latestAmount, LatestAmount)
    ZQ_LIST(cycle, Cycle)
    ZQ_LIST(privileges, Privileges)
    ZQ_ELEMENT_TABLE
};

// The list counts per scope.
class ZQObjNumModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(own, Own)
    ZQ_TEXT(sub, Sub)
    ZQ_TEXT(rel, Rel)
    ZQ_TEXT(all, All)
    ZQ_TEXT(dept, Dept)
    ZQ_TEXT(isMaster, IsMaster)
};
