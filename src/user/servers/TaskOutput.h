#pragma once

#include <QWidget>

class PGCopyButton;
class QLabel;
class QPlainTextEdit;

// The output panel of a task run: "EXECUTION OUTPUT" with the state's symbol
// and a copy button, then the text, selectable and scrolling (at most 280 px).
class TaskOutput : public QWidget {
    Q_OBJECT
public:
    explicit TaskOutput(QWidget* parent = nullptr);
    void render(const QString& output, bool running, bool ok);
    QString text() const;
    int wantedHeight(int width) const;
    PGCopyButton* copyButton() const { return m_copy; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_symbol;
    PGCopyButton* m_copy;
    QPlainTextEdit* m_text;
    QString m_shown;
};
