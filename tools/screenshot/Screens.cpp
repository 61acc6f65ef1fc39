#include "Screens.h"

std::map<QString, ShotEntry>& shotRegistry()
{
    static std::map<QString, ShotEntry> r;
    return r;
}
