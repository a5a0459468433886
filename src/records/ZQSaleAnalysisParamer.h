#pragma once

#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"

// Requests and replies of the analyses, the colleague endpoints, the Work
// tab's web links and the business-card recognition.

// Sales ranking, sales ability and life-cycle analysis.
class ZQSaleAnalysisParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(timeType, TimeType)
    ZQ_TEXT(deptID, DeptID)
    ZQ_TEXT(sort, Sort)
    ZQ_TEXT(page, Page)
    ZQ_TEXT(rowsPerPage, RowsPerPage)
    ZQ_TEXT(order, Order)
    ZQ_RECORD(ZQFrontPageParamSubModel, sub, Sub)
};

class ZQSaleAnalysisResult final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(isMaster, IsMaster)
    ZQ_TEXT(rank, Rank)
    ZQ_TEXT(paidCount, PaidCount)
    ZQ_TEXT(payment, Payment)
    ZQ_TEXT(completeRate, CompleteRate)
    ZQ_TEXT(total, Total)
    ZQ_LIST(depts, Depts)
    ZQ_LIST(users, Users)
    ZQ_TEXT(totalCount, TotalCount)
    ZQ_TEXT(totalAmountPlan, TotalAmountPlan)
    ZQ_RECORD(ZQSaleAnalysisModel, dept, Dept)
    ZQ_RECORD(ZQSaleAnalysisListModel, siblingDepts, SiblingDepts)
    ZQ_ELEMENT_TABLE
};

class ZQLifeCycleListResult final : public ZQRecord {
    Q_OBJECT
    ZQ_LIST(list, List)
    ZQ_TEXT(isMaster, IsMaster)
    ZQ_ELEMENT_TABLE
};

// The deal-state analysis; `timeType` is sent as a number (1 this month, 2
// this quarter, 3 this year), 0 when unset.
class ZQBusinessStateAnalysisSectionParamsModel final : public ZQRecord {
    Q_OBJECT
    ZQ_INT64(timeType, TimeType)
    ZQ_RECORD(ZQFrontPageParamSubModel, sub, Sub)
};

// The analysis (its `list` holds the stage sections) and each section. Once
// a section is expanded its `list` holds the expansion reply followed by its rows.
class ZQBusinessStateAnalysisSectionResultModel final : public ZQRecord {
    Q_OBJECT
    ZQ_INT64(stage, Stage)
    ZQ_TEXT(per, Per)
    ZQ_LIST(list, List)
    ZQ_FLAG(h_isSelected, H_isSelected)
    ZQ_TEXT(isMaster, IsMaster)
    ZQ_ELEMENT_TABLE
};

// The rows of one stage, or the deals behind a row.
class ZQBusinessStateAnalysisRowParamsModel final : public ZQRecord {
    Q_OBJECT
    ZQ_INT64(timeType, TimeType)
    ZQ_INT64(stage, Stage)
    ZQ_TEXT(status, Status)
    ZQ_RECORD(ZQFrontPageParamSubModel, sub, Sub)
};

class ZQBusinessStateAnalysisRowListModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(status, Status)
    ZQ_INT64(count, Count)
    ZQ_TEXT(amount, Amount)
    ZQ_TEXT(per, Per)
};

class ZQBusinessStateAnalysisRowResultModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(totalAmount, TotalAmount)
    ZQ_INT64(totalCount, TotalCount)
    ZQ_LIST(list, List)
    ZQ_RECORD(ZQFrontPageParamSubModel, sub, Sub)
    ZQ_ELEMENT_TABLE
};

// A colleague's profile summary: `relation` 1 the viewer's own, 2 another's.
class ZQCRMUserDetailResult final : public ZQBaseResult {
    Q_OBJECT
    ZQ_RECORD(ZQCRMUserModel, obj, Obj)
    ZQ_NUMBER(relation, Relation)
    ZQ_NUMBER(noticeCount, NoticeCount)
    ZQ_TEXT(wmpUrl, WmpUrl)
    ZQ_ELEMENT_TABLE
};

class ZQCompanyContactListParameter final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(version, Version)
    ZQ_TEXT(search, Search)
};

class ZQCompanyContactListResult final : public ZQBaseResult {
    Q_OBJECT
    ZQ_LIST(list, List)
    ZQ_TEXT(version, Version)
    ZQ_TEXT(deptID, DeptID)
    ZQ_ELEMENT_TABLE
};

class ZQDeptContactResultModel final : public ZQBaseResult {
    Q_OBJECT
    ZQ_LIST(depts, Depts)
    ZQ_LIST(users, Users)
    ZQ_ELEMENT_TABLE
};

class ZQGetWebURLListParam final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(user, User)
};

// The Work tab's web applications; an empty address leaves its row out.
class ZQWebURLListResult final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(HXurl, HXurl)
    ZQ_TEXT(TTurl, TTurl)
    ZQ_TEXT(MQRurl, MQRurl)
};

// A recognised business card: every field a list of recognised items.
class ZQScanPersonInfoResult final : public ZQRecord {
    Q_OBJECT
    ZQ_LIST(address, Address)
    ZQ_LIST(comment, Comment)
    ZQ_LIST(email, Email)
    ZQ_LIST(formatted_name, Formatted_name)
    ZQ_LIST(im, Im)
    ZQ_LIST(sns, Sns)
    ZQ_LIST(role, Role)
    ZQ_LIST(label, Label)
    ZQ_LIST(name, Name)
    ZQ_LIST(organization, Organization)
    ZQ_LIST(telephone, Telephone)
    ZQ_LIST(title, Title)
    ZQ_LIST(url, Url)
    ZQ_ELEMENT_TABLE
};

// Department-ranking records that nothing sends or reads.
class ZQBDeptContactParamModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(timeType, TimeType)
    ZQ_TEXT(deptID, DeptID)
    ZQ_TEXT(page, Page)
    ZQ_TEXT(rowsPerPage, RowsPerPage)
    ZQ_TEXT(sort, Sort)
    ZQ_TEXT(order, Order)
};

class BDept final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_TEXT(Rank, Rank)
    ZQ_TEXT(PaymentAmountDisplay, PaymentAmountDisplay)
    ZQ_TEXT(CompleteRate, CompleteRate)
};

class BContact final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_TEXT(Rank, Rank)
    ZQ_TEXT(PaymentAmountDisplay, PaymentAmountDisplay)
    ZQ_TEXT(CompleteRate, CompleteRate)
    ZQ_TEXT(Honor, Honor)
};

class ZQBDeptContactResultModel final : public ZQBaseResult {
    Q_OBJECT
    ZQ_LIST(depts, Depts)
    ZQ_LIST(users, Users)
    ZQ_ELEMENT_TABLE
};
