#pragma once

#include "Platform.h"

// The local platform's lists `rows` long for the scope, then of their
// sample size again (a later test of the program starts narrow).
class WideLists {
public:
    WideLists(lp::Platform& platform, int rows) : m_platform(platform) { m_platform.setWideLists(rows); }
    ~WideLists() { m_platform.setWideLists(0); }
    WideLists(const WideLists&) = delete;
    WideLists& operator=(const WideLists&) = delete;

private:
    lp::Platform& m_platform;
};
