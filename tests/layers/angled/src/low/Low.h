#pragma once
// The lower area reaching up into the higher one, written with angle brackets.
#include <high/High.h>
