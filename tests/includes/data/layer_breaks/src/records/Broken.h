#pragma once

#include "foundation/Fine.h"
#include "records/Fine.h"
#include "server/Store.h"
#include <QString>
#include "recordscreens/Layout.h"
