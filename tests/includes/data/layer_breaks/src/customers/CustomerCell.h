#pragma once

#include "deals/DealRow.h"
