#pragma once

#include "records/ZQCustomerModel.h"

// The payment records: what goes out to and comes back from the six payment
// paths of the CRM service. Every scalar travels as text.

// The base of every payment record. `error_code` and `error_description`
// are filled only when a reply without "data" is mapped onto a record (the
// deletion's answer); `timestamp` is the paging anchor a list reply carries
// and the next list request sends back.
class ZQPaymentModel : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(error_code, Error_code)
    ZQ_TEXT(error_description, Error_description)
    ZQ_TEXT(page, Page)
    ZQ_TEXT(rowsPerPage, RowsPerPage)
    ZQ_TEXT(timestamp, Timestamp)
};

// A page of the payments of one deal.
class ZQListParamsModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_TEXT(opportunityID, OpportunityID)
};

// A page of the payments of a user; `user` only for a given user.
class ZQPaymentListParamsModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_TEXT(user, User)
};

// The next instalment of a deal (`opportunityID` only), or one payment of
// it and its deletion (`opportunityID` and the payment's `ID`).
class ZQAvailStageParamsModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_TEXT(opportunityID, OpportunityID)
    ZQ_TEXT(ID, ID)
};

// The payment as saved. `ID` only for an edit; `OwnerID` is the owner's id;
// `Description` is left out unless the remark was touched. No instalment:
// the service numbers the payment.
class ZQAddPaymentDataParamsModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Amount, Amount)
    ZQ_TEXT(InvoiceType, InvoiceType)
    ZQ_TEXT(PaymentTime, PaymentTime)
    ZQ_TEXT(OwnerID, OwnerID)
    ZQ_TEXT(Type, Type)
    ZQ_TEXT(Description, Description)
};

// The save of a payment of deal `opportunityID`.
class ZQAddPaymentParamsModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_TEXT(opportunityID, OpportunityID)
    ZQ_RECORD(ZQAddPaymentDataParamsModel, data, Data)
};

// The instalment the next payment of a deal will get (lower-case key).
class ZQAvailStageResultModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_TEXT(stage, Stage)
};

// The deal as a payment carries it, or as a screen that opens the payments
// of a deal builds it. `data` is the client's own: the user's payment list
// keeps the payments of one section there (each section a copy of the deal
// record, never the record a payment holds, so no payment reaches itself).
class ZQAddPaymentResultOpportunityModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_TEXT(Name, Name)
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(PaymentAmountDisplay, PaymentAmountDisplay)
    ZQ_TEXT(EndDate, EndDate)
    ZQ_RECORD(ZQContactModel, OwnerID, OwnerID)
    ZQ_LIST(RelUsers, RelUsers)
    ZQ_TEXT(Amount, Amount)
    ZQ_LIST(data, Data)
    ZQ_ELEMENT_TABLE
public:
    // A new record with the same fields; the owner, the participants and
    // `data` are the same objects.
    std::shared_ptr<ZQAddPaymentResultOpportunityModel> copy() const;
};

// One payment: the answer of the save and of the single payment, and the
// element of both lists. `Stage()` reads "" when the service sent none.
class ZQAddPaymentResultDataModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(AmountDisplay, AmountDisplay)
    ZQ_TEXT(Amount, Amount)
    ZQ_TEXT(InvoiceType, InvoiceType)
    ZQ_TEXT(PaymentTime, PaymentTime)
    ZQ_TEXT(Type, Type)
    ZQ_TEXT_DISPLAYED(Stage, Stage)
    ZQ_TEXT(Description, Description)
    ZQ_RECORD(ZQContactModel, OwnerID, OwnerID)
    ZQ_RECORD(ZQAddPaymentResultOpportunityModel, OpportunityID, OpportunityID)
public:
    QString Stage() const;
    // A new record with the same fields; the owner and the deal are the same
    // objects (a form replaces them, never changes them).
    std::shared_ptr<ZQAddPaymentResultDataModel> copy() const;
};

// A page of the payments of one deal, with the deal's totals.
class ZQListResultModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_TEXT(count, Count)
    ZQ_LIST(list, List)
    ZQ_TEXT(opportunityCount, OpportunityCount)
    ZQ_TEXT(paymentCount, PaymentCount)
    ZQ_TEXT(amountDisplay, AmountDisplay)
    ZQ_TEXT(paymentAmountDisplay, PaymentAmountDisplay)
    ZQ_ELEMENT_TABLE
};

// A page of the payments of a user, those of one deal side by side.
class ZQPaymentListResultModel final : public ZQPaymentModel {
    Q_OBJECT
    ZQ_LIST(list, List)
    ZQ_TEXT(opportunityCount, OpportunityCount)
    ZQ_TEXT(paymentCount, PaymentCount)
    ZQ_ELEMENT_TABLE
};
