#pragma once
#include <QtCore>
#include <QtGui>
#include <QtNetwork>
#include <QtWidgets>
#include <QtTest>
#include <functional>
#include <optional>
