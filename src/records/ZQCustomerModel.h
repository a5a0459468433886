#pragma once

#include "records/ZQBaseModel.h"

// Customers, contact persons, colleagues and departments.

// A contact person, and the shape of owners, participants and colleagues in
// lists. `master()` is computed from `IsMaster`.
class ZQContactModel final : public ZQPersonModel {
    Q_OBJECT
    ZQ_RECORD(ZQPersonModel, AccountID, AccountID)
    ZQ_TEXT(ImgPath, ImgPath)
    ZQ_TEXT(ThumbPath, ThumbPath)
    ZQ_FLAG(isSelected, IsSelected)
    ZQ_NUMBER(IsMaster, IsMaster)
    ZQ_TEXT_COMPUTED(master, Master)
    ZQ_NUMBER(Gender, Gender)
public:
    // "部门成员" for 0 or no value, "第一负责人" for 1, "负责人" otherwise.
    QString master() const;
};

// A colleague's current honour title.
class ZQGetHonorListModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(TimeType, TimeType)
    ZQ_TEXT(Honor, Honor)
    ZQ_TEXT(HonorTerm, HonorTerm)
    ZQ_TEXT(Year, Year)
    ZQ_TEXT(Dept, Dept)
};

// A colleague (CRM user). `genderString()` is computed from `Gender`.
class ZQCRMUserModel final : public ZQPersonModel {
    Q_OBJECT
    ZQ_TEXT(Superior, Superior)
    ZQ_TEXT(Company, Company)
    ZQ_TEXT(Email, Email)
    ZQ_TEXT(Signature, Signature)
    ZQ_RECORD(ZQGetHonorListModel, Honor, Honor)
    ZQ_TEXT_COMPUTED(genderString, GenderString)
    ZQ_TEXT(master, Master)
    ZQ_NUMBER(isMaster, IsMaster)
    ZQ_FLAG(isSelected, IsSelected)
    ZQ_NUMBER(Gender, Gender)
public:
    // "男" for 1, "女" for 2, "未知" otherwise (also with no value).
    QString genderString() const;
};

// A customer. `Address()` shows "未设置地址" when no address is stored.
class ZQCustomerModel : public ZQPersonModel {
    Q_OBJECT
    ZQ_LIST(RelUsers, RelUsers)
    ZQ_TEXT(ThumbPath, ThumbPath)
    ZQ_TEXT(ImgPath, ImgPath)
    ZQ_TEXT_DISPLAYED(Address, Address)
    ZQ_TEXT(WebSite, WebSite)
    ZQ_TEXT(Scale, Scale)
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(CreatedTime, CreatedTime)
    ZQ_TEXT(State, State)
    ZQ_TEXT(City, City)
    ZQ_TEXT(District, District)
    ZQ_ELEMENT_TABLE
public:
    QString Address() const;
};

// A customer as read, with its owner.
class ZQCustomerRequestModel : public ZQCustomerModel {
    Q_OBJECT
    ZQ_RECORD(ZQContactModel, OwnerID, OwnerID)
    ZQ_ELEMENT_TABLE
};

// A customer as posted: the owner's id; `RelUsers` holds the participants' ids.
class ZQCustomerPostModel final : public ZQCustomerModel {
    Q_OBJECT
    ZQ_TEXT(OwnerID, OwnerID)
    ZQ_ELEMENT_TABLE
};

// The object of a summary (customer, deal or contact); its participants are
// person records.
class ZQCustomDataModel final : public ZQCustomerRequestModel {
    Q_OBJECT
    ZQ_TEXT(IsImportant, IsImportant)
    ZQ_TEXT(DiscoverDate, DiscoverDate)
    ZQ_TEXT(ExpectedCloseDate, ExpectedCloseDate)
    ZQ_TEXT(EndDate, EndDate)
    ZQ_TEXT(Source, Source)
    ZQ_TEXT(AmountPlan, AmountPlan)
    ZQ_TEXT(AmountPlanDisplay, AmountPlanDisplay)
    ZQ_TEXT(AmountDisplay, AmountDisplay)
    ZQ_TEXT(Amount, Amount)
    ZQ_RECORD(ZQContactModel, AccountID, AccountID)
    ZQ_TEXT(Stage, Stage)
    ZQ_TEXT(Status, Status)
    ZQ_TEXT(BirthDate, BirthDate)
    ZQ_TEXT(Description, Description)
    ZQ_TEXT(Email, Email)
    ZQ_TEXT(Gender, Gender)
    ZQ_TEXT(Interest, Interest)
    ZQ_TEXT(QQ, QQ)
    ZQ_TEXT(Relation, Relation)
    ZQ_TEXT(Role, Role)
    ZQ_TEXT(Wechat, Wechat)
    ZQ_ELEMENT_TABLE
};

// Parameters of the customer save: `file` holds the customer picture's bytes.
class ZQCustomerSaveRequestModel final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQCustomerPostModel, data, Data)
    ZQ_LIST(file, File)
};

class ZQSearchDupModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(search, Search)
    ZQ_TEXT(page, Page)
    ZQ_TEXT(rowsPerPage, RowsPerPage)
};

class ZQSearchDupResultModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(count, Count)
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};

// A deal in the deal lists.
class ZQBuinessListModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_RECORD(ZQCustomerModel, AccountID, AccountID)
    ZQ_TEXT(Stage, Stage)
    ZQ_TEXT(AmountPlanDisplay, AmountPlanDisplay)
    ZQ_TEXT(AmountDisplay, AmountDisplay)
    ZQ_TEXT(PaymentAmountDisplay, PaymentAmountDisplay)
};

// The colleague fields the profile screens save; only changed fields are set.
class ZQCRMUserSaveModel final : public ZQRecord {
    Q_OBJECT
    ZQ_NUMBER(Gender, Gender)
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_TEXT(Title, Title)
    ZQ_TEXT(Dept, Dept)
    ZQ_TEXT(Avatar, Avatar)
    ZQ_TEXT(Phone, Phone)
    ZQ_TEXT(Mobile, Mobile)
    ZQ_TEXT(Signature, Signature)
};

class ZQUserSaveRequestModel final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQCRMUserSaveModel, data, Data)
};

// A call placed to, or a text sent to, a contact (inside a deal: its id).
class ZQTarnContactCallTextModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(opportunityID, OpportunityID)
};

class ZQDeptModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_NUMBER(HasSubDepts, HasSubDepts)
    ZQ_FLAG(isSelected, IsSelected)
};

// `deptID` "0" is the top; `onlyDepts` "1" asks for departments without people.
class ZQDeptParamModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(deptID, DeptID)
    ZQ_TEXT(onlyDepts, OnlyDepts)
};

// Records of the model file that nothing builds or maps.
class ZQCrmModel final : public ZQRecord {
    Q_OBJECT
};

class ZQCustomerParam final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQCustomerModel, data, Data)
};

class ZQCustomerAddResult final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(error_code, Error_code)
    ZQ_TEXT(error_description, Error_description)
    ZQ_RECORD(ZQCustomerModel, data, Data)
};

class ZQUserSaveAvatarRequestModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(access_token, Access_token)
    ZQ_DATA(avatar, Avatar)
};
