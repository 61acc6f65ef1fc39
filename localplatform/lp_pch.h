#pragma once
#include <QtCore>
#include <QtNetwork>
#include <functional>
#include <optional>
