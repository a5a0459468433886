#pragma once

#include "foundation/Fine.h"
#include "records/Fine.h"
