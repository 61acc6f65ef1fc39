#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class Label;

// A section header: a 38 px symbol tile, the title over a wrapped muted sub
// line, and a refresh button ("Refresh") only when a refresh action is given.
class SOHeader : public QWidget {
    Q_OBJECT
public:
    SOHeader(const QString& symbol, const QString& title, const QString& sub, std::function<void()> refresh = {},
             QWidget* parent = nullptr);
    QAbstractButton* refreshButton() const { return m_refresh; }

private:
    QAbstractButton* m_refresh = nullptr;
};
