#pragma once

#include <QWidget>

class QPlainTextEdit;

// A monospaced output box on a near-black panel (radius 8, hairline border).
// Lines are not wrapped; long ones scroll sideways. It shows "No output."
// when the text is empty and brings its end into view when it is shown and
// after every change of the text.
class LogBox : public QWidget {
    Q_OBJECT
public:
    explicit LogBox(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // What the box shows ("No output." for an empty text).
    QString shownText() const;

    QPlainTextEdit* view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void scrollToEndLater();

    QString m_text;
    bool m_showingPlaceholder = false;
    QPlainTextEdit* m_view;
};
