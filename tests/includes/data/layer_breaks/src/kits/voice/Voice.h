#pragma once

#include "kits/cells/Cell.h"
