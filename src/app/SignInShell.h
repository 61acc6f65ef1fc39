#pragma once

#include <QWidget>

class QVBoxLayout;

// The frame of the two signed-out screens: the wordmark, a 380-wide card
// holding the screen's content, and the footer, centred on the canvas.
class SignInShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int CardWidth = 380;

    explicit SignInShell(QWidget* parent = nullptr);

    // The card's column (leading-aligned, 16 between children).
    QVBoxLayout* card() const { return m_card; }
    QWidget* cardWidget() const { return m_cardWidget; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_card = nullptr;
    QWidget* m_cardWidget = nullptr;
};
