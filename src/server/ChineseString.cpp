#include "server/ChineseString.h"
