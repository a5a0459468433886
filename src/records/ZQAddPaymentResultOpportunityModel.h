#pragma once

// The deal a payment belongs to is one of the payment records; this name
// is kept for the screens that only build the deal to open its payments.
#include "records/ZQPaymentModel.h"
