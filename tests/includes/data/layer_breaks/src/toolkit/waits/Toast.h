#pragma once

#include "records/Fine.h"
#include "server/Store.h"
#include "toolkit/look/Palette.h"
