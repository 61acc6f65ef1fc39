#pragma once

#include <QWidget>

class QLabel;

// The error banner of a page: a warning symbol and the message (plain text,
// wrapped) on a faint tint of the bad tone, radius 8.
class ErrorBanner : public QWidget {
    Q_OBJECT
public:
    explicit ErrorBanner(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    QLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* m_label;
};
