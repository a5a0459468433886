#include "toolkit/NSDictionaryGetValue.h"
