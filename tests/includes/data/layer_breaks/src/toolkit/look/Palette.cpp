#include "toolkit/look/Palette.h"
#include "toolkit/waits/Toast.h"
