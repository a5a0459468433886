#pragma once

#include "foundation/Fine.h"
#include "records/Fine.h"
#include "recordscreens/Layout.h"
#include "server/Store.h"
#include <QString>
