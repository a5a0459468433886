#pragma once

#include "records/ZQCustomerModel.h"

// The deal a payment is recorded against, as the payment screens take it
// from their opener: its id, owner, participants, closing date, amount and name.
class ZQAddPaymentResultOpportunityModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_RECORD(ZQContactModel, OwnerID, OwnerID)
    ZQ_LIST(RelUsers, RelUsers)
    ZQ_TEXT(EndDate, EndDate)
    ZQ_TEXT(Amount, Amount)
    ZQ_TEXT(Name, Name)
};
