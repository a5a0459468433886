#pragma once

#include "kits/voice/Voice.h"
