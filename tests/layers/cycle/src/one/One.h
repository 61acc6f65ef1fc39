#pragma once
#include "two/Two.h"
