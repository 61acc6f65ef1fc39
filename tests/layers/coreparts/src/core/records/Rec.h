#pragma once
#include "core/Decode.h"
