#include "records/ZQAddPaymentResultOpportunityModel.h"
