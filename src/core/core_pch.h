// Precompiled header of the core layer (no widgets).
#pragma once
#include <QtCore>
#include <QtGui>
#include <QtNetwork>
#include <functional>
#include <optional>
#include <variant>
