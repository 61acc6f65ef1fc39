#pragma once
#include "core/Decode.h"
#include "core/mesh/AllowedUse.h"
