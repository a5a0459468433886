#pragma once

#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"

// Summaries, analyses, places, honour titles and business-card items.

// The summary of a customer, deal or contact (the server spells `contatcs` so).
class ZQDRInfoResult final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQCustomDataModel, obj, Obj)
    ZQ_LIST(contatcs, Contatcs)
    ZQ_RECORD(ZQCustomRecordListModel, records, Records)
    ZQ_LIST(privileges, Privileges)
    ZQ_TEXT(opportunityCount, OpportunityCount)
    ZQ_TEXT(totalAmountPlan, TotalAmountPlan)
    ZQ_TEXT(totalAmount, TotalAmount)
    ZQ_TEXT(status, Status)
    ZQ_TEXT(opportunityStage, OpportunityStage)
    ZQ_TEXT(opportunityID, OpportunityID)
    ZQ_TEXT(paymentAmount, PaymentAmount)
    ZQ_ELEMENT_TABLE
};

// One customer life-cycle stage with its count.
class ZQLifeCycleModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(cycleType, CycleType)
    ZQ_TEXT(count, Count)
    ZQ_TEXT(desc, Desc)
    ZQ_TEXT(percent, Percent)
};

class ZQBusinessStatisticsModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(totalAmountPlan, TotalAmountPlan)
    ZQ_TEXT(totalCount, TotalCount)
};

// The deals of one period ("1" this month, "2" this quarter, "3" this year).
class ZQOpportunitySummaryModel final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQBusinessStatisticsModel, all, All)
    ZQ_RECORD(ZQBusinessStatisticsModel, paid, Paid)
    ZQ_RECORD(ZQBusinessStatisticsModel, won, Won)
    ZQ_TEXT(timeType, TimeType)
    ZQ_TEXT(target, Target)
    ZQ_TEXT(completeRate, CompleteRate)
};

class ZQHomePageNotiModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(box, Box)
    ZQ_TEXT(count, Count)
};

// The home page summary.
class ZQHomeDRInfoResult final : public ZQRecord {
    Q_OBJECT
    ZQ_LIST(accountSummary, AccountSummary)
    ZQ_LIST(opportunitySummary, OpportunitySummary)
    ZQ_LIST(notice, Notice)
    ZQ_RECORD(ZQCustomRecordListModel, records, Records)
    ZQ_NUMBER(isMaster, IsMaster)
    ZQ_ELEMENT_TABLE
};

// A person or department in a sales analysis.
class ZQSaleAnalysisModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_TEXT(Total, Total)
    ZQ_TEXT(Rank, Rank)
    ZQ_TEXT(PaymentAmountDisplay, PaymentAmountDisplay)
    ZQ_TEXT(PaymentAmount, PaymentAmount)
    ZQ_TEXT(CompleteRate, CompleteRate)
    ZQ_TEXT(TotalAmountPlan, TotalAmountPlan)
    ZQ_TEXT(Honor, Honor)
};

class ZQSaleAnalysisListModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(count, Count)
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};

// A place on a map. `inCustomerLocation`: check-in at the customer is allowed
// there; `zoomLevel`: the map zoom to show it with.
class ZQLBSLocationModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(AddrName, AddrName)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Address, Address)
    ZQ_FLAG(inCustomerLocation, InCustomerLocation)
    ZQ_FLAG(isSelected, IsSelected)
    ZQ_FLOAT(zoomLevel, ZoomLevel)
};

// `type` "0" praising titles, "1" teasing titles.
class ZQGetHonorListParam final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(type, Type)
    ZQ_TEXT(user, User)
};

// The honour titles of one year.
class ZQGetHonorListListRequest final : public ZQRecord {
    Q_OBJECT
    ZQ_LIST(list, List)
    ZQ_TEXT(year, Year)
    ZQ_ELEMENT_TABLE
};

class ZQGetHonorListRequest final : public ZQRecord {
    Q_OBJECT
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};

// The parts of a recognised card item; each item fills the parts of its kind.
class ZQScanItemDetailModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(country, Country)
    ZQ_TEXT(locality, Locality)
    ZQ_TEXT(street, Street)
    ZQ_TEXT(postal_code, Postal_code)
    ZQ_TEXT(address, Address)
    ZQ_TEXT(name, Name)
    ZQ_TEXT(unit, Unit)
    ZQ_TEXT(number, Number)
    ZQ_LIST(type, Type)
};

class ZQScanPersonItemAModel final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQScanItemDetailModel, item, Item)
    ZQ_TEXT(position, Position)
};

class ZQScanPersonItemSModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(item, Item)
    ZQ_TEXT(position, Position)
};

// `canScan` "1": the company may scan business cards.
class ZQCanScanModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(canScan, CanScan)
};
