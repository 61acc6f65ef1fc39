#pragma once
// The lower area reaching up into the higher one.
#include "high/High.h"
