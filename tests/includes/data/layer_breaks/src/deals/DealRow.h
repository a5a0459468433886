#pragma once

#include "customers/CustomerCell.h"
