// Precompiled header: the Qt headers nearly every file includes.
#pragma once
#include <QtCore>
#include <QtGui>
#include <QtNetwork>
#include <QtWidgets>
#include <functional>
#include <optional>
#include <variant>
